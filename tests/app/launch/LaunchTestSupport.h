#pragma once

#include "app/root/RootTestSupport.h"
#include "appstate/ClientVersion.h"
#include "design/theme/Palette.h"
#include "localbackend/Fault.h"
#include "support/FitChecks.h"
#include "support/ScreenshotGuard.h"

#include <QDir>
#include <QJsonDocument>
#include <QString>

namespace orvo::test {

inline QString launchScreenshotDir()
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/launch"));
    QDir().mkpath(dir);
    return dir;
}

inline QString appearanceName(Appearance appearance)
{
    return appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Saves the widget as <name>-<appearance>.png under the launch screenshots,
// once its frame on this turn is found to be the settled one.
inline ::testing::AssertionResult saveShot(QWidget *widget, const QString &name, Appearance appearance)
{
    if (const QStringList late = placedLate(*widget); !late.isEmpty())
        return ::testing::AssertionFailure() << "placed late: " << late.join(QStringLiteral("; ")).toStdString();
    const QString file = QDir(launchScreenshotDir()).filePath(name + QLatin1Char('-') + appearanceName(appearance)
                                                               + QStringLiteral(".png"));
    if (orvo::test::saveScreenshot(grabImage(widget), file))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "could not save " << file.toStdString();
}

// Screens over a state that shows them without starting up by itself.
class LaunchScreenTest : public RootViewTest
{
protected:
    // The JSON bodies the stand-in received at a path, oldest first.
    QList<QJsonObject> bodiesAt(const QString &path) const
    {
        QList<QJsonObject> bodies;
        for (const auto &request : backend->requests()) {
            if (request.path == path)
                bodies.append(QJsonDocument::fromJson(request.body).object());
        }
        return bodies;
    }
};

} // namespace orvo::test
