#pragma once

#include "app/launch/PlaceholderScreen.h"

namespace orvo {

// The workspace needs a newer console than this one.
class UpgradeRequiredView : public PlaceholderScreen
{
    Q_OBJECT

public:
    UpgradeRequiredView(QString minVersion, qint64 minBuild, QWidget *parent = nullptr);
    ~UpgradeRequiredView() override;

    // "Version 2.1.0 (build 240) or later is required."
    static QString requirementText(const QString &minVersion, qint64 minBuild);
    // The running console's version and build.
    static QString runningText();

    const QString &minVersion() const noexcept { return m_minVersion; }
    qint64 minBuild() const noexcept { return m_minBuild; }

private:
    QString m_minVersion;
    qint64 m_minBuild;
};

} // namespace orvo
