/*
 * Shows which version is running and how it stands against the latest release and the workspace's
 * minimum version. The constructor builds the fixed version rows once and connects the store's and
 * the updater's change signals to sync, which picks one badge, its sentences, rows and button from
 * the current state. sync joins the chosen parts into a key and replaces the update section only
 * when that key differs from the last one. Checks run through the application state, and their
 * results return to the page through the store's signal. Buttons install through the updater or
 * open an address through the injected opener, else the desktop's.
 */
#include "settings/views/AboutView.h"

#include "appstate/AppState.h"
#include "appstate/ClientVersion.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/IsoDateTime.h"
#include "platform/updater/Updater.h"
#include "settings/SettingsState.h"
#include "settings/SettingsUpdater.h"
#include "settings/views/SettingsLayout.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor alertRed() { return dynamicColor(QColor(255, 51, 51), QColor(255, 51, 51)); }
DynamicColor accentBlue() { return dynamicColor(QColor(59, 130, 246), QColor(59, 130, 246)); }
DynamicColor successGreen() { return dynamicColor(QColor(18, 184, 102), QColor(8, 122, 67)); }

// Stacks a small caption over its value. The value label's name is "value:" plus the caption, such
// as "value:VERSION", so each value can be found by its caption.
QWidget *labelledValue(const QString &label, const QString &value, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(themedLabel(label, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                  palette::entry(palette::Name::textSecondary), box));
    column->addWidget(themedLabel(value, interFont(13), palette::entry(palette::Name::textPrimary), box,
                                  QStringLiteral("value:") + label));
    return box;
}

QWidget *valuePair(const QString &firstLabel, const QString &first, const QString &secondLabel, const QString &second,
                   QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(32);
    // Equal stretch gives both cells half the row, and the top alignment keeps the captions level
    // when one value is taller.
    layout->addWidget(labelledValue(firstLabel, first, row), 1, Qt::AlignTop);
    layout->addWidget(labelledValue(secondLabel, second, row), 1, Qt::AlignTop);
    return row;
}

// A sentence names the release feed's version: it wraps, breaking a run too
// long for a line, and takes the height its lines need.
QLabel *sentence(const QString &text, QWidget *parent)
{
    return new WrappingLabel(text, interFont(12), palette::entry(palette::Name::textSecondary), parent,
                             QStringLiteral("aboutMessage"));
}

// The release's publication day in the operator's long date style; text
// that is no instant shows as it is.
QString releaseDate(const QString &text)
{
    // The instant is turned into local time before its day is taken, so a release published at
    // 23:30 UTC reads as the next day at UTC+2.
    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    return parsed ? QLocale().toString(parsed->toLocalTime().date(), QLocale::LongFormat) : text;
}

// An address as host and path, without its scheme.
QString shortAddress(const QUrl &url)
{
    // Dropping the scheme leaves "//host/path", so the two leading slashes go as well. A user name
    // or password in the address is never shown; a port or a query stays.
    QString address = url.toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo);
    if (address.startsWith(QLatin1String("//")))
        address.remove(0, 2);
    return address;
}

} // namespace

// The state and updater pointers are read from m_inputs, since the parameter has been moved from;
// m_inputs is declared before them and so is initialised first. Both are held as QPointer and turn
// null when their object is destroyed. m_inputs.appState stays a raw pointer that clicks and show
// events use, so it must outlive the view.
AboutView::AboutView(AboutInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_state(m_inputs.state)
    , m_updater(m_inputs.updater)
{
    setObjectName(QStringLiteral("aboutView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *column = new SettingsColumn(true, this);
    layout->addWidget(column);

    auto *application = new SettingsGroup(QStringLiteral("APPLICATION"));
    application->body()->setSpacing(16);
    application->body()->addWidget(labelledValue(QStringLiteral("NAME"), QStringLiteral("Orvo Tovel"), application));
    application->body()->addWidget(valuePair(QStringLiteral("VERSION"), runningVersion(), QStringLiteral("BUILD"),
                                             QString::number(runningBuild()), application));
    column->addItem(application);
    // This group stays for the life of the page; sync swaps only the one widget inside its body.
    m_update = new SettingsGroup(QStringLiteral("SOFTWARE UPDATE"));
    column->addItem(m_update);

    if (m_state)
        connect(m_state, &SettingsState::changed, this, &AboutView::sync);
    if (m_updater)
        connect(m_updater, &SettingsUpdater::changed, this, &AboutView::sync);
    // Fills the section before any signal arrives. Without a store, sync returns at once and the
    // group stays empty.
    sync();
}

QString AboutView::runningVersion() const
{
    // An injected version replaces the client's own both in the row shown and in the comparison
    // with the release.
    return m_inputs.version.value_or(clientVersion());
}

qint64 AboutView::runningBuild() const
{
    return m_inputs.build.value_or(clientBuild());
}

// Reads the store without a null check, so callers test m_state first, as sync does. No known
// release counts as not newer.
bool AboutView::releaseIsNewer() const
{
    const std::optional<TovelRelease> &release = m_state->latestRelease();
    return release && isClientOlderThan(runningVersion(), runningBuild(), release->version, release->buildNumber());
}

// An empty address means there is no page: openRelease then opens nothing, and sync leaves out the
// link.
QUrl AboutView::downloadPage() const
{
    return m_updater ? m_updater->downloadPage() : QUrl();
}

void AboutView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first visit checks; later ones only until a check succeeded.
    if (m_state && !m_state->hasCheckedUpdate() && m_inputs.appState)
        m_inputs.appState->runDetached(m_state->checkForUpdate());
}

void AboutView::openRelease(const TovelRelease &release)
{
    // Strict parsing rejects a malformed address where the tolerant mode would try to repair it.
    // The release's address comes from outside, so an http address, one without a host or an
    // unreadable one gives way to the download page.
    const QUrl url(release.url, QUrl::StrictMode);
    const bool usable = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
    const QUrl target = usable ? url : downloadPage();
    if (target.isEmpty())
        return;
    if (m_inputs.openUrl)
        m_inputs.openUrl(target);
    else
        QDesktopServices::openUrl(target);
}

// Runs on each change of the store or the updater, so it works out everything shown first and
// touches widgets only after comparing the key.
void AboutView::sync()
{
    if (!m_state)
        return;
    const SettingsState &s = *m_state;
    const std::optional<TovelRelease> &release = s.latestRelease();
    const std::optional<TenantContext> &context = s.context();
    const bool below = s.isBelowMinimumVersion();
    const bool coming = s.showsUpgradeWarning();
    const bool newer = releaseIsNewer();
    const bool started = m_updater && m_updater->started();
    const bool installing = m_updater && m_updater->installing();
    // All three values must be present before any of them is dereferenced; the sentence, the rows
    // and the key below rely on this flag.
    const bool pendingComplete = context && context->pendingMinSupportedVersion && context->pendingMinSupportedBuild
                                 && context->pendingEffectiveAt;

    // Once a check has succeeded its answer stays on screen while the next
    // one runs (only the button waits), so a check that finds nothing new
    // changes nothing the operator is looking at.
    const bool showsChecking = s.updateChecking() && !s.hasCheckedUpdate();
    QString badge;
    // Grey stays for the states that give no verdict: CHECKING, UNAVAILABLE and NOT CHECKED.
    DynamicColor colour = settingsMutedGrey();
    QStringList sentences;
    // Records which rows follow the sentences, so that the choice can enter the key before any
    // widget is built.
    enum class Extra { none, publication, upcomingRows, published, announcedRows, publishedAnnounced } extra = Extra::none;
    // The order is the priority, and the first match wins. A copy below the minimum with a newer
    // release out reads UPDATE REQUIRED, not UPDATE AVAILABLE, and the version gate's message also
    // outranks a failed check.
    if (showsChecking) {
        badge = QStringLiteral("CHECKING");
        sentences << QStringLiteral("Checking for a newer release.");
    } else if (below) {
        badge = QStringLiteral("UPDATE REQUIRED");
        colour = alertRed();
        sentences << QStringLiteral("This version is no longer supported. Orvo Tovel will not reopen until you update. "
                                    "Your session and data stay exactly as they are.");
        extra = Extra::publication;
    } else if (coming) {
        badge = QStringLiteral("UPDATE COMING");
        colour = accentBlue();
        // The exact sentence needs the date, version and build together; if one is missing, the
        // general wording takes its place and no rows follow.
        if (pendingComplete) {
            sentences << QStringLiteral("From ") + formatUpgradeDate(*context->pendingEffectiveAt)
                             + QStringLiteral(", Orvo Tovel will require ") + *context->pendingMinSupportedVersion
                             + QStringLiteral(" (") + QString::number(*context->pendingMinSupportedBuild)
                             + QStringLiteral("). This version keeps working until then. Your session and data stay "
                                              "exactly as they are.");
            extra = Extra::upcomingRows;
        } else {
            sentences << QStringLiteral("A newer version of Tovel will be required soon. This version keeps working "
                                        "until then.");
        }
    } else if (s.updateError()) {
        // This comes before the newer case, so a failed check shows UNAVAILABLE even when an
        // earlier release is known. If that release is newer, its button still appears below.
        badge = QStringLiteral("UNAVAILABLE");
        sentences << QStringLiteral("Orvo could not check for a newer version, so it is unknown whether this one is "
                                    "current. ")
                         + *s.updateError();
    } else if (newer) {
        badge = QStringLiteral("UPDATE AVAILABLE");
        colour = accentBlue();
        // newer is true only when a release is present, so release can be dereferenced here and in
        // the rows this case asks for.
        sentences << QStringLiteral("Version ") + release->version
                         + QStringLiteral(" is available. Your session and data stay exactly as they are.");
        extra = Extra::publishedAnnounced;
    } else if (!release) {
        badge = QStringLiteral("NOT CHECKED");
        sentences << QStringLiteral("No check has run yet.");
    } else {
        badge = QStringLiteral("UP TO DATE");
        colour = successGreen();
        sentences << QStringLiteral("This is the latest published version of Orvo Tovel.");
        extra = Extra::announcedRows;
    }
    // A release is required because the button names its version and opens its address. Below the
    // minimum with no release known, the page offers CHECK AGAIN instead.
    const bool releaseActions = release && (newer || below || coming);
    // The menu's "Check for Updates…" is off in a copy whose updater did not
    // start; the page says so, so both tell the same account of updates.
    if (releaseActions && !started)
        sentences << QString::fromUtf8(kNoUpdateFeedText);

    // Rebuilt only when something it shows changed.
    const QString key = QStringList{badge, sentences.join(u'\n'), QString::number(int(extra)),
                                    release ? release->version + release->build + release->publishedAt.value_or(QString())
                                            : QString(),
                                    QString::number(releaseActions), QString::number(started),
                                    QString::number(installing), QString::number(showsChecking),
                                    pendingComplete ? *context->pendingEffectiveAt + *context->pendingMinSupportedVersion
                                                    : QString(),
                                    downloadPage().toString()}
                            .join(QChar(0x1F));
    // The same content keeps its widgets, so focus and hover survive frequent change signals.
    // Whether a check is running is not part of the key once one has succeeded, so the button's
    // enabled state is updated here.
    if (key == m_shownKey) {
        if (m_again)
            m_again->setEnabled(!s.updateChecking());
        return;
    }
    m_shownKey = key;
    // The old button lives until its deferred deletion, so the QPointer would not clear by itself
    // yet. It stays null when the new body has no CHECK AGAIN button.
    m_again = nullptr;
    m_badgeText = badge;
    if (m_updateBody) {
        // A click on a button in the old body can lead here, so the body must not be deleted while
        // that click is still being delivered. It leaves the layout and the parent at once, so
        // lookups by object name find only the new widgets, and is deleted from the event loop.
        m_update->body()->removeWidget(m_updateBody);
        m_updateBody->hide();
        m_updateBody->setParent(nullptr);
        m_updateBody->deleteLater();
    }
    m_updateBody = new QWidget(m_update);
    auto *body = new QVBoxLayout(m_updateBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);

    // The badge: a dot and the word in the badge's colour on its 10 % wash.
    auto *plate = new QWidget(m_updateBody);
    plate->setObjectName(QStringLiteral("aboutBadge"));
    setThemedPlate(plate, ThemedPlate{colour.atOpacity(0.10), colour.atOpacity(0.30), 6});
    auto *plateRow = new QHBoxLayout(plate);
    plateRow->setContentsMargins(16, 8, 16, 8);
    plateRow->setSpacing(8);
    auto *dot = new QWidget(plate);
    dot->setFixedSize(8, 8);
    setThemedPlate(dot, ThemedPlate{colour, std::nullopt, 4});
    plateRow->addWidget(dot, 0, Qt::AlignVCenter);
    plateRow->addWidget(themedLabel(badge, withTracking(monoFont(13, FontWeight::Bold), 0.5), colour, plate,
                                    QStringLiteral("aboutBadgeText")));
    body->addWidget(plate, 0, Qt::AlignLeft);

    for (const QString &text : sentences)
        body->addWidget(sentence(text, m_updateBody));
    // Dereferences the context and its pending values, so it may be called only when
    // pendingComplete holds: upcomingRows is chosen only then, and the other calls test announced.
    const auto pendingRows = [&](const QString &firstLabel) {
        body->addWidget(valuePair(firstLabel, formatUpgradeDate(*context->pendingEffectiveAt),
                                  QStringLiteral("MINIMUM VERSION"),
                                  *context->pendingMinSupportedVersion + QStringLiteral(" (")
                                      + QString::number(*context->pendingMinSupportedBuild) + u')',
                                  m_updateBody));
    };
    const bool announced = !coming && pendingComplete;
    switch (extra) {
    case Extra::none: break;
    case Extra::publication:
        // A required update can be shown before any release is known, or for one without a date;
        // the download page's address then stands in for the date.
        if (release && release->publishedAt)
            body->addWidget(labelledValue(QStringLiteral("PUBLISHED"), releaseDate(*release->publishedAt), m_updateBody));
        else
            body->addWidget(sentence(QStringLiteral("Download the current version from ") + shortAddress(downloadPage())
                                         + u'.',
                                     m_updateBody));
        break;
    case Extra::upcomingRows: pendingRows(QStringLiteral("REQUIRED FROM")); break;
    case Extra::published:
    case Extra::publishedAnnounced:
        if (release->publishedAt)
            body->addWidget(labelledValue(QStringLiteral("PUBLISHED"), releaseDate(*release->publishedAt), m_updateBody));
        if (extra == Extra::publishedAnnounced && announced)
            pendingRows(QStringLiteral("STARTING"));
        break;
    case Extra::announcedRows:
        if (announced)
            pendingRows(QStringLiteral("STARTING"));
        break;
    }

    if (releaseActions) {
        auto *actions = new QWidget(m_updateBody);
        auto *stack = new QVBoxLayout(actions);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        // The updater installs only when there is something to move to. With an updater started, a
        // coming requirement and no newer release, the button is a download; a newer release turns
        // it into an install.
        const bool install = started && (newer || below);
        auto *primary = new OrvoPrimaryButton(
            install ? (installing ? QStringLiteral("[ INSTALLING\u2026 ]") : QStringLiteral("[ INSTALL UPDATE ]"))
                    : QStringLiteral("[ DOWNLOAD ") + release->version + QStringLiteral(" ]"),
            actions);
        primary->setObjectName(QStringLiteral("aboutPrimary"));
        if (!install) {
            // The feed's version is its text: a long one is cut with "…", so
            // the button keeps to the page; the whole of it is the tooltip.
            const QString version = primary->fontMetrics().elidedText(release->version, Qt::ElideRight, 220);
            primary->setText(QStringLiteral("[ DOWNLOAD ") + version + QStringLiteral(" ]"));
            if (version != release->version)
                primary->setToolTip(plainToolTip(release->version));
        }
        // Only the install button waits for a running install; a download stays available.
        primary->setEnabled(!(install && installing));
        // The store may replace its release before the click, so the handler keeps a copy of the
        // one the button names instead of a reference into the store.
        const TovelRelease shown = *release;
        connect(primary, &QAbstractButton::clicked, this, [this, install, shown] {
            if (install) {
                // The updater may have been destroyed since the button was built, so it is tested
                // again at the click.
                if (m_updater)
                    m_updater->installUpdate();
            } else {
                openRelease(shown);
            }
        });
        stack->addWidget(primary, 0, Qt::AlignLeft);
        // The plain page link stands under the main button, whether that installs or downloads,
        // and is left out when there is no page.
        const QUrl page = downloadPage();
        if (!page.isEmpty()) {
            auto *link = new QPushButton(shortAddress(page), actions);
            link->setObjectName(QStringLiteral("aboutDownloadPage"));
            link->setFlat(true);
            link->setFont(monoFont(10));
            setThemedInk(link, settingsMutedGrey());
            link->setCursor(Qt::PointingHandCursor);
            connect(link, &QPushButton::clicked, this, [this, page] {
                if (m_inputs.openUrl)
                    m_inputs.openUrl(page);
                else
                    QDesktopServices::openUrl(page);
            });
            stack->addWidget(link, 0, Qt::AlignLeft);
        }
        body->addWidget(actions);
    } else if (!showsChecking) {
        auto *again = new OrvoSecondaryButton(QStringLiteral("[ CHECK AGAIN ]"), m_updateBody);
        again->setObjectName(QStringLiteral("aboutCheckAgain"));
        // Disabled while a repeat check runs after an earlier success. When it ends with the same
        // content, the early return above enables the button again. During a check with no success
        // before it, no button is built at all.
        again->setEnabled(!s.updateChecking());
        m_again = again;
        connect(again, &QAbstractButton::clicked, this, [this] {
            if (m_state && m_inputs.appState)
                m_inputs.appState->runDetached(m_state->checkForUpdate());
        });
        body->addWidget(again, 0, Qt::AlignLeft);
    }
    m_update->body()->addWidget(m_updateBody);
}

} // namespace orvo
