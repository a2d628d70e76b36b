#include "app/shell/ShellBanners.h"

#include "app/state/ClientVersion.h"
#include "design/icons/OrvoSymbols.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

const QString kReadOnlyText = QStringLiteral(
    "READ-ONLY MODE — this workspace is currently locked. Data remains visible, but changes are disabled.");
const QString kBelowMinimumText =
    QStringLiteral("This version will not reopen after you quit. Download the current Tovel to continue.");
const QString kSoonText = QStringLiteral("A newer Tovel will be required soon. This version keeps working until then.");
const QString kLostConnectionText = QStringLiteral("Orvo can't be reached. Your work is still here and will reconnect.");

// A banner row: its tint at 12 % behind, with an optional bottom rule at 35 %.
class BannerRow final : public QWidget
{
public:
    BannerRow(DynamicColor tint, bool rule, QWidget *parent)
        : QWidget(parent)
        , m_tint(tint)
        , m_rule(rule)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_tint.atOpacity(0.12).current());
        if (m_rule)
            painter.fillRect(QRect(0, height() - 1, width(), 1), m_tint.atOpacity(0.35).current());
    }

private:
    DynamicColor m_tint;
    bool m_rule;
};

QPushButton *linkButton(const QString &text, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(monoFont(10, FontWeight::Bold));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; background: transparent; }")
                              .arg(color.name(QColor::HexArgb)));
    return button;
}

} // namespace

QUrl downloadPageUrl()
{
    static const QUrl url(QStringLiteral("https://orvo-tovel.app/download"));
    return url;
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
}

QWidget *ShellBannerStack::makeBanner(const ShellBanner &banner)
{
    const bool amber = banner.kind != ShellBanner::Kind::version;
    const DynamicColor tint = amber ? palette::entry(palette::Name::warning) : palette::entry(palette::Name::info);
    auto *row = new BannerRow(tint, banner.kind != ShellBanner::Kind::lostConnection, this);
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
    auto *text = new QLabel(banner.text, row);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(banner.kind != ShellBanner::Kind::readOnly);
    text->setFont(withTracking(monoFont(10), 0.3));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(palette::textSecondary().name(QColor::HexArgb)));
    layout->addWidget(text, 1);
    const QColor tintNow = tint.current();
    if (banner.kind == ShellBanner::Kind::version) {
        auto *about = linkButton(QStringLiteral("ABOUT"), tintNow, row);
        connect(about, &QPushButton::clicked, this, [this] { if (m_actions.about) m_actions.about(); });
        layout->addWidget(about);
        const QUrl url = downloadPageUrl();
        auto *download = linkButton(url.host() + url.path(), tintNow, row);
        connect(download, &QPushButton::clicked, this, [this] { if (m_actions.download) m_actions.download(); });
        layout->addWidget(download);
    } else if (banner.kind == ShellBanner::Kind::lostConnection) {
        auto *retry = linkButton(QStringLiteral("[ TRY AGAIN ]"), tintNow, row);
        connect(retry, &QPushButton::clicked, this, [this] { if (m_actions.retry) m_actions.retry(); });
        layout->addWidget(retry);
    }
    return row;
}

} // namespace orvo
