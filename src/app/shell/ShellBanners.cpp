#include "app/shell/ShellBanners.h"

#include "app/launch/UpgradeRequiredView.h"
#include "platform/settings/BuildSettings.h"

#include "app/launch/ScreenLabel.h"
#include "app/shell/ChromeLabelButton.h"
#include "app/shell/ThemedPane.h"
#include "appstate/ClientVersion.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ShownNow.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace {

const QString kReadOnlyText = QStringLiteral(
    "READ-ONLY MODE — this workspace is currently locked. Data remains visible, but changes are disabled.");
const QString kBelowMinimumText =
    QStringLiteral("This version will not reopen after you quit. Download the current Tovel to continue.");
const QString kSoonText = QStringLiteral("A newer Tovel will be required soon. This version keeps working until then.");
const QString kLostConnectionText = QStringLiteral("Orvo can't be reached. Your work is still here and will reconnect.");

// A link in a banner: its text in the banner's tint, as a button.
QAbstractButton *linkButton(const QString &text, const DynamicColor &color, QWidget *parent)
{
    auto *button = new ChromeLabelButton(parent);
    button->setText(text); // not drawn: read by assistive tools
    auto *label = new ScreenLabel(text, monoFont(10, FontWeight::Bold), color);
    // Inside a button it would otherwise draw in the button-text role.
    label->setForegroundRole(QPalette::WindowText);
    button->setLabel(label);
    return button;
}

} // namespace

QUrl downloadPageUrl()
{
    // One setting serves the banner and the upgrade screen.
    return UpgradeRequiredView::downloadUrl(BuildSettings());
}

std::optional<QString> versionBannerText(const TenantContext &context, const QString &version, qint64 build)
{
    if (context.minSupportedVersion
        && isClientOlderThan(version, build, *context.minSupportedVersion, context.minSupportedBuild.value_or(0)))
        return kBelowMinimumText;
    const bool pendingComplete = context.pendingMinSupportedVersion && context.pendingMinSupportedBuild
                                 && context.pendingEffectiveAt;
    const bool warn = context.upgradeWarning
                          ? *context.upgradeWarning
                          : pendingComplete
                                && isClientOlderThan(version, build, *context.pendingMinSupportedVersion,
                                                     *context.pendingMinSupportedBuild);
    if (!warn)
        return std::nullopt;
    if (!pendingComplete)
        return kSoonText;
    return QStringLiteral("A newer Tovel will be required from ") + formatUpgradeDate(*context.pendingEffectiveAt)
           + QStringLiteral(" — ") + *context.pendingMinSupportedVersion + QStringLiteral(" (")
           + QString::number(*context.pendingMinSupportedBuild) + QStringLiteral("). This version keeps working until then.");
}

QList<ShellBanner> shellBanners(const TenantContext &context, TovelSessionGate gate, const QString &version,
                                qint64 build)
{
    QList<ShellBanner> banners;
    if (context.isReadOnly)
        banners.append({ShellBanner::Kind::readOnly, kReadOnlyText});
    if (std::optional<QString> text = versionBannerText(context, version, build))
        banners.append({ShellBanner::Kind::version, *text});
    if (gate == TovelSessionGate::recovering)
        banners.append({ShellBanner::Kind::lostConnection, kLostConnectionText});
    return banners;
}

ShellBannerStack::ShellBannerStack(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("banners"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ShellBannerStack::show(const QList<ShellBanner> &banners)
{
    if (banners == m_banners && !banners.isEmpty() == isVisibleTo(parentWidget()))
        return;
    m_banners = banners;
    while (QLayoutItem *item = layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ShellBanner &banner : banners)
        layout()->addWidget(makeBanner(banner));
    setVisible(!banners.isEmpty());
    // The banners made stand in place, and the column under them moves up
    // or down, before the next frame (a banner gone left an empty band).
    if (isVisible())
        showMadeNowIn(*layout());
    if (parentWidget())
        placeNow(*parentWidget());
}

QWidget *ShellBannerStack::makeBanner(const ShellBanner &banner)
{
    const bool amber = banner.kind != ShellBanner::Kind::version;
    const DynamicColor tint = amber ? palette::entry(palette::Name::warning) : palette::entry(palette::Name::info);
    // The tint at 12 % behind, with a bottom rule at 35 % between banners.
    auto *row = new ThemedPane(tint.atOpacity(0.12), this,
                               banner.kind != ShellBanner::Kind::lostConnection
                                   ? std::optional(tint.atOpacity(0.35))
                                   : std::nullopt);
    row->setObjectName(banner.kind == ShellBanner::Kind::readOnly  ? QStringLiteral("readOnlyBanner")
                       : banner.kind == ShellBanner::Kind::version ? QStringLiteral("versionBanner")
                                                                   : QStringLiteral("lostConnectionBanner"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->setSpacing(8);
    if (banner.kind == ShellBanner::Kind::readOnly) {
        auto *lock = new QLabel(row);
        lock->setObjectName(QStringLiteral("lockSymbol"));
        setTintedSymbol(lock, QStringLiteral("lock"), 11, palette::entry(palette::Name::warning));
        layout->addWidget(lock);
    }
    auto *text = new ScreenLabel(banner.text, withTracking(monoFont(10), 0.3), palette::entry(palette::Name::textSecondary), row);
    text->setObjectName(QStringLiteral("bannerText"));
    text->setWordWrap(banner.kind != ShellBanner::Kind::readOnly);
    layout->addWidget(text, 1);
    if (banner.kind == ShellBanner::Kind::version) {
        auto *about = linkButton(QStringLiteral("ABOUT"), tint, row);
        connect(about, &QAbstractButton::clicked, this, [this] { if (m_actions.about) m_actions.about(); });
        layout->addWidget(about);
        const QUrl url = downloadPageUrl();
        auto *download = linkButton(url.host() + url.path(), tint, row);
        connect(download, &QAbstractButton::clicked, this, [this] { if (m_actions.download) m_actions.download(); });
        layout->addWidget(download);
    } else if (banner.kind == ShellBanner::Kind::lostConnection) {
        auto *retry = linkButton(QStringLiteral("[ TRY AGAIN ]"), tint, row);
        connect(retry, &QAbstractButton::clicked, this, [this] { if (m_actions.retry) m_actions.retry(); });
        layout->addWidget(retry);
    }
    return row;
}

} // namespace orvo
