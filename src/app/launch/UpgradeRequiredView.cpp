/*
 * Shows a blocking screen with a download button, a caption naming the page, a version line and a
 * sign-out button. The address is settled once, while the members are initialised, and both the
 * caption and the button work from that copy. A press on download goes through a last check of the
 * address before the browser is called. Sign-out is handed to the shared state as a detached task.
 */
#include "app/launch/UpgradeRequiredView.h"

#include "app/launch/ScreenLabel.h"
#include "appstate/AppState.h"
#include "appstate/ClientVersion.h"
#include "design/brand/ZazaZidorLockup.h"
#include "design/controls/AuthPrimaryButton.h"
#include "design/controls/AuthQuietButton.h"
#include "design/theme/Fonts.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/settings/BuildSettings.h"

#include <QBoxLayout>
#include <QDesktopServices>

namespace orvo {

namespace {

// Gives the address caption and the version line one look. The label has no parent yet, so the
// caller must put it in a layout.
QLabel *captionLine(const QString &text)
{
    auto *label = new ScreenLabel(text, withTracking(monoFont(10), 0.8),
                                  palette::entry(palette::Name::textSecondary).atOpacity(0.6));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// The version text is moved into its member, so the body has to read m_minVersion; the parameter's
// old content is no longer to be relied on.
UpgradeRequiredView::UpgradeRequiredView(AppState &state, QString minVersion, qint64 minBuild, QWidget *parent)
    : LaunchScreen(parent)
    , m_minVersion(std::move(minVersion))
    , m_minBuild(minBuild)
    , m_downloadUrl(downloadUrl(BuildSettings()))
{
    setObjectName(QStringLiteral("upgradeRequired"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *column = addCentredColumn(outer, kColumnWidth, 0);

    column->addWidget(new ZazaZidorLockup(26, ZazaZidorLockup::Mark::dormant), 0, Qt::AlignHCenter);
    column->addSpacing(32);
    auto *heading = new ScreenLabel(QStringLiteral("A new version of Tovel is ready"),
                                    withTracking(interFont(18, FontWeight::Bold), -0.2),
                                    palette::entry(palette::Name::textPrimary));
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignHCenter);
    heading->setWordWrap(true);
    // Added without an alignment flag, so the label gets the full column width to wrap in; the
    // centring comes from the label's own alignment.
    column->addWidget(heading);
    column->addSpacing(12);
    auto *detail = new ScreenLabel(QStringLiteral("Download it to continue. Your session and data stay exactly as they are."),
                                   interFont(14), palette::entry(palette::Name::textSecondary));
    detail->setAlignment(Qt::AlignHCenter);
    detail->setWordWrap(true);
    column->addWidget(detail);

    column->addSpacing(32);
    m_download = new AuthPrimaryButton(QStringLiteral("Download Orvo Tovel"));
    m_download->setObjectName(QStringLiteral("download"));
    column->addWidget(m_download);
    column->addSpacing(16);
    m_caption = captionLine(downloadCaption(m_downloadUrl));
    m_caption->setObjectName(QStringLiteral("downloadCaption"));
    column->addWidget(m_caption);

    column->addSpacing(32);
    m_version = captionLine(versionLine(clientVersion(), clientBuild(), m_minVersion, m_minBuild));
    m_version->setObjectName(QStringLiteral("versionLine"));
    m_signOut = new AuthQuietButton(QStringLiteral("Sign out"));
    m_signOut->setObjectName(QStringLiteral("signOut"));
    column->addWidget(row({m_version, m_signOut}, 8), 0, Qt::AlignHCenter);

    // Bound to this view, while sign-out below is bound to the state it calls: each connection
    // ends with the object its lambda uses.
    connect(m_download, &QAbstractButton::clicked, this, [this] { openDownloadPage(); });
    // The returned task is dropped on purpose: it frees itself when it ends.
    connect(m_signOut, &QAbstractButton::clicked, &state, [&state] { state.runDetached(state.signOut()); });
}

UpgradeRequiredView::~UpgradeRequiredView() = default;

// A value of nothing but spaces counts as not configured and gives the default. Strict parsing
// turns a malformed address into an invalid URL instead of repairing it; there is no fall back to
// the default then, and openDownloadPage refuses it.
QUrl UpgradeRequiredView::downloadUrl(const BuildSettings &settings)
{
    const std::optional<QString> configured = settings.value(QString::fromLatin1(kDownloadUrlKey));
    if (configured && !configured->trimmed().isEmpty())
        return QUrl(configured->trimmed(), QUrl::StrictMode);
    return QUrl(QString::fromLatin1(kDefaultDownloadUrl));
}

// A user name or password in the configured address is left out of the caption. An invalid URL
// gives an empty text. The capitals are for display only: paths can be case-sensitive, so the
// button opens the stored URL, not this text.
QString UpgradeRequiredView::downloadCaption(const QUrl &url)
{
    QString address = url.toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo);
    // Removing the scheme leaves the two slashes that stood before the host.
    if (address.startsWith(QLatin1String("//")))
        address.remove(0, 2);
    return address.toUpper();
}

// Capitals apply to the whole line, version texts included: a minimum of "1.5.0-beta" with build
// 130 ends as "MINIMUM 1.5.0-BETA (130)".
QString UpgradeRequiredView::versionLine(const QString &installedVersion, qint64 installedBuild,
                                         const QString &minVersion, qint64 minBuild)
{
    // Concatenated, not arg()-built, so version texts holding "%1" stay as written.
    return (QStringLiteral("Installed ") + installedVersion + QStringLiteral(" (") + QString::number(installedBuild)
            + QStringLiteral(") \u00B7 Minimum ") + minVersion + QStringLiteral(" (") + QString::number(minBuild)
            + QStringLiteral(")"))
        .toUpper();
}

// QUrl keeps schemes in lower case, so an address configured with "HTTPS" passes too. The host is
// tested separately because a URL can be valid without one.
void UpgradeRequiredView::openDownloadPage() const
{
    // Only a secure page is handed to the browser; a misconfigured build
    // says so rather than opening something else.
    if (m_downloadUrl.isValid() && m_downloadUrl.scheme() == QLatin1String("https") && !m_downloadUrl.host().isEmpty()) {
        QDesktopServices::openUrl(m_downloadUrl);
        return;
    }
    diagnostic(u"Tovel", u"the download page is not an https address; not opened");
}

} // namespace orvo
