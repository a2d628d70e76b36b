/*
 * Drives an OrvoRecordToggle with synthetic clicks and reads its painted pixels back to check
 * value, size and colours. The fixture shows one row with motion reduced; colour checks set the
 * value first and grab afterwards, because the sampling helper picks its points from the current
 * checked state. The disabled case builds its own toggle on a backdrop, since the colours it
 * expects are blends with what lies behind the row.
 */
#include "design/controls/OrvoRecordToggle.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using test::colorNear;
using test::pixel;

class RecordToggleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_toggle.resize(320, m_toggle.sizeHint().height());
        m_toggle.show();
    }

    // Samples of the switch: the knob's centre and the track away from the knob.
    std::pair<QColor, QColor> knobAndTrack()
    {
        const QImage shot = test::grabImage(&m_toggle);
        const QRectF sw = m_toggle.switchRect();
        // With the switch 34 wide, the knob's centre is 9.5 in from the end it rests at: left +
        // 9.5 when off, left + 24.5 when on. The track sample is 6 in from the opposite end, so
        // the points swap sides with the value.
        const qreal knobX = m_toggle.isChecked() ? sw.right() - 2 - 7.5 : sw.left() + 2 + 7.5;
        const qreal trackX = m_toggle.isChecked() ? sw.left() + 6 : sw.right() - 6;
        const int y = int(sw.center().y());
        return {pixel(shot, int(knobX), y), pixel(shot, int(trackX), y)};
    }

    // Declared before the toggle, so it is in force when the toggle is built and undone only after
    // the toggle is destroyed.
    test::ScopedReduceMotion m_instant{true};
    OrvoRecordToggle m_toggle{QStringLiteral("Plus one allowed")};
};

TEST_F(RecordToggleTest, ClickingTheRowFlipsTheValue)
{
    QSignalSpy toggles(&m_toggle, &QAbstractButton::toggled);
    EXPECT_FALSE(m_toggle.isChecked());
    // Anywhere on the row, the label included.
    QTest::mouseClick(&m_toggle, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_TRUE(m_toggle.isChecked());
    QTest::mouseClick(&m_toggle, Qt::LeftButton, {}, m_toggle.switchRect().center().toPoint());
    EXPECT_FALSE(m_toggle.isChecked());
    EXPECT_EQ(toggles.size(), 2);
    EXPECT_EQ(m_toggle.height(), 40);
    EXPECT_EQ(m_toggle.switchRect().size(), QSizeF(34, 20));
}

TEST_F(RecordToggleTest, SwitchColoursInBothThemes)
{
    const struct
    {
        Appearance appearance;
        QRgb knob;
        QRgb offTrack;
    } cases[] = {
        {Appearance::Light, 0xFFFFFF, 0xF1EFEA},
        {Appearance::Dark, 0xF4F4F1, 0x0F0F0F},
    };
    for (const auto &c : cases) {
        test::ScopedAppearance theme(c.appearance);
        // One toggle serves both passes, and the first pass leaves it on.
        m_toggle.setChecked(false);
        auto [knob, track] = knobAndTrack();
        EXPECT_TRUE(colorNear(knob, QColor(c.knob), 1));
        EXPECT_TRUE(colorNear(track, QColor(c.offTrack), 1));
        m_toggle.setChecked(true);
        std::tie(knob, track) = knobAndTrack();
        EXPECT_TRUE(colorNear(knob, QColor(c.knob), 1)); // now at the right end
        EXPECT_TRUE(colorNear(track, palette::accentFill(), 1));
        // The row itself.
        EXPECT_TRUE(colorNear(pixel(test::grabImage(&m_toggle), 8, 20), palette::surfaceInset()));
    }
}

TEST(RecordToggle, DisabledRowFadesAsOne)
{
    test::ScopedAppearance dark(Appearance::Dark);
    test::Backdrop window(palette::canvas());
    auto *toggle = new OrvoRecordToggle(QStringLiteral("Seated"), &window);
    toggle->resize(300, 40);
    window.resize(300, 40);
    window.show();
    toggle->setChecked(true);
    toggle->setEnabled(false);
    const QImage shot = test::grabImage(toggle);
    // Six in from the left is bare track while the knob rests at the right. The colour expected
    // there is 0.45 accent over 0.55 canvas; fading each part by itself would let the row's fill
    // into that 0.55.
    const QPointF onTrack = toggle->switchRect().topLeft() + QPointF(6, 10);
    // The whole row at 0.45 over the window: the track does not mix with the
    // row beneath it.
    EXPECT_TRUE(colorNear(pixel(shot, int(onTrack.x()), int(onTrack.y())),
                          test::over(palette::canvas(), palette::accentFill(), 0.45)));
    EXPECT_TRUE(colorNear(pixel(shot, 8, 20), test::over(palette::canvas(), palette::surfaceInset(), 0.45)));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
}

} // namespace
} // namespace orvo
