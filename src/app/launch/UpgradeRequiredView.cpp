#include "app/launch/UpgradeRequiredView.h"

#include "app/state/ClientVersion.h"
#include "design/theme/Fonts.h"

#include <QLabel>

namespace orvo {

UpgradeRequiredView::UpgradeRequiredView(QString minVersion, qint64 minBuild, QWidget *parent)
    : PlaceholderScreen(parent)
    , m_minVersion(std::move(minVersion))
    , m_minBuild(minBuild)
{
    setObjectName(QStringLiteral("upgradeRequired"));
    addText(QStringLiteral("Update required"), interFont(28, FontWeight::Black), palette::Name::textPrimary,
            QStringLiteral("title"));
    addText(requirementText(m_minVersion, m_minBuild), interFont(15), palette::Name::textPrimary,
            QStringLiteral("requirement"));
    addText(runningText(), monoFont(11), palette::Name::textSecondary, QStringLiteral("running"));
}

UpgradeRequiredView::~UpgradeRequiredView() = default;

// One arg() call, so a version text holding "%2" stays as written.
QString UpgradeRequiredView::requirementText(const QString &minVersion, qint64 minBuild)
{
    return QStringLiteral("Version %1 (build %2) or later is required.").arg(minVersion, QString::number(minBuild));
}

QString UpgradeRequiredView::runningText()
{
    return QStringLiteral("This is version %1 (build %2).").arg(clientVersion(), QString::number(clientBuild()));
}

} // namespace orvo
