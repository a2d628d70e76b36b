// The header strip of list tables: 34 points high whatever its content's
// font, the content inset 12 points on each side and centred, and the bar
// background out to the strip's edges in both themes.
#include "design/table/TableHeaderStrip.h"

#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(TableHeaderStripTest, FixedHeightInsetContentAndTheBarBackground)
{
    // The mode is shared by the whole process and restored on the last line; the loop uses only
    // EXPECT checks, because a failing ASSERT would return before that.
    const QString modeBefore = ThemeManager::shared().mode();
    for (const auto &[mode, bar] : {std::pair{"dark", QColor(0x18, 0x18, 0x18)}, std::pair{"light", QColor(Qt::white)}}) {
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        // At size 40 the font is larger than the strip's 34 points, so the height must hold
        // against its content.
        for (const int size : {9, 14, 40}) {
            SCOPED_TRACE(std::string(mode) + " at " + std::to_string(size));
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *caption = new QLabel(QStringLiteral("NAME"));
            caption->setFont(monoFont(size));
            QWidget *strip = tableHeaderStrip(caption);
            layout->addWidget(strip);
            // Takes up the other 86 of the window's 120 points, so the layout has no reason to
            // stretch the strip.
            layout->addStretch(1);
            window.resize(300, 120);
            window.show();
            // Lets pending layout and show events run before geometry is read.
            QApplication::processEvents();

            EXPECT_EQ(strip->geometry(), QRect(0, 0, 300, 34));
            EXPECT_EQ(caption->geometry().left(), 12);
            // QRect::right() is left + width - 1: a caption 276 wide starting at 12 ends at 287.
            EXPECT_EQ(caption->geometry().right(), 300 - 12 - 1);
            EXPECT_LE(caption->height(), 34);
            EXPECT_NEAR(caption->geometry().center().y(), 17, 1) << "centred in the strip";
            const QImage shot = window.grab().toImage();
            // The strip's outermost pixels, with 33 as its last row, lie outside the 12 point
            // inset, so the background must ignore that inset.
            for (const QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 33), QPoint(299, 33)})
                EXPECT_EQ(shot.pixelColor(corner), bar) << "the bar reaches the window's edge at " << corner.x() << ","
                                                        << corner.y();
        }
    }
    ThemeManager::shared().setMode(modeBefore);
}

} // namespace
} // namespace orvo
