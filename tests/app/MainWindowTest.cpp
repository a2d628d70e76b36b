/*
 * Builds the main window over a quiet application state, checks its placement, title and size
 * limits, then renders it to an image kept in a screenshots folder under the working directory.
 */
#include "app/root/MainWindow.h"
#include "app/root/RootTestSupport.h"
#include "app/root/RootView.h"
#include "support/ScreenshotGuard.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using MainWindowTest = RootViewTest;

TEST_F(MainWindowTest, OpensWithTitleAndSizesAndRendersOffscreen)
{
    AppState &s = quietState();
    MainWindow window(s);
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.centralWidget(), static_cast<QWidget *>(window.rootView()));
    // Checked before show(), so the centring has to come from the window's own construction.
    EXPECT_EQ(window.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvo Tovel"));
    EXPECT_EQ(window.minimumSize(), QSize(960, 600));
    EXPECT_EQ(window.size(), QSize(1280, 800));

    // Shrinking below the minimum is refused.
    window.resize(400, 300);
    EXPECT_EQ(window.size(), QSize(960, 600));

    window.resize(MainWindow::defaultWindowSize);
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The image counts device pixels: at a ratio of 2 it is 2560 by 1600, and the division gives
    // back 1280 by 800.
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(1280, 800));
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    EXPECT_TRUE(orvo::test::saveScreenshot(shot, QDir(dir).filePath(QStringLiteral("main-window.png"))));
}

} // namespace
} // namespace orvo::test
