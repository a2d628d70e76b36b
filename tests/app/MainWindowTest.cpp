#include "app/MainWindow.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(MainWindow, OpensWithTitleAndSizesAndRendersOffscreen)
{
    MainWindow window;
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
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(1280, 800));
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("main-window.png"))));
}

} // namespace
} // namespace orvo
