/*
 * Checks how the two sign-in buttons size and paint themselves, by placing both in one 300 point
 * wide window on the dark canvas and reading pixels from grabbed images. The tests change state
 * with hand-made enter and leave events, setDown and setEnabled, then grab again. Expected fills
 * are palette colours laid over the canvas at the opacity of the state. Label colours are found by
 * searching for the pixel farthest from a known background, so no glyph position has to be known.
 */
#include "design/controls/AuthPrimaryButton.h"
#include "design/controls/AuthQuietButton.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace orvo {
namespace {

using test::colorNear;
using test::over;
using test::pixel;

// sendEvent runs the handler before it returns, so the next grab already sees the new state and
// the real pointer plays no part.
void hover(QWidget *widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

// The label's ink: the pixel that differs most from the background.
QColor inkOf(const QImage &image, const QColor &bg)
{
    QColor ink = bg;
    // Starting below zero lets the first pixel win even at distance 0. The distance sums three
    // channels, so it runs from 0 to 765. Anything in the image competes, not just the label, so
    // bg must be the colour that surrounds the text.
    int best = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            const int d = std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) + std::abs(c.blue() - bg.blue());
            if (d > best) {
                best = d;
                ink = c;
            }
        }
    }
    return ink;
}

class AuthButtonsTest : public ::testing::Test
{
protected:
    AuthButtonsTest()
        : m_window(palette::canvas(Appearance::Dark))
    {
        auto *layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_primary);
        layout->addWidget(m_quiet);
        m_window.resize(300, 120);
        m_window.show();
    }

    // The order of these members matters: motion and theme are set before the window and its
    // buttons are built, and are restored only after the window has gone. The layout hands both
    // buttons to the window, which deletes them.
    test::ScopedReduceMotion m_instant{true};
    test::ScopedAppearance m_dark{Appearance::Dark};
    test::Backdrop m_window;
    AuthPrimaryButton *m_primary = new AuthPrimaryButton(QStringLiteral("Send code"));
    AuthQuietButton *m_quiet = new AuthQuietButton(QStringLiteral("Use another e-mail"));
};

TEST_F(AuthButtonsTest, PrimaryFillsTheWidthAndIsThirtyPointsTallerThanItsLabel)
{
    EXPECT_EQ(m_primary->width(), 300);
    EXPECT_EQ(m_primary->height(), int(std::ceil(QFontMetricsF(m_primary->font()).height() + 30)));
    EXPECT_EQ(m_primary->font().pixelSize(), 13);
    EXPECT_NEAR(m_primary->font().letterSpacing(), 1.0, 1.0 / 64);
}

TEST_F(AuthButtonsTest, PrimaryFillFollowsEnabledAndPointer)
{
    const QColor bg = palette::canvas();
    auto fill = [&] { return pixel(test::grabImage(m_primary), 20, m_primary->height() / 2); };
    EXPECT_TRUE(colorNear(fill(), palette::textPrimary()));
    hover(m_primary, true);
    EXPECT_TRUE(colorNear(fill(), over(bg, palette::textPrimary(), 0.9)));
    hover(m_primary, false);

    m_primary->setEnabled(false);
    EXPECT_TRUE(colorNear(fill(), over(bg, palette::textSecondary(), 0.3)));
    // Qt holds back mouse presses from a disabled widget but still delivers enter events, so it is
    // the button itself that must ignore this one.
    hover(m_primary, true); // no effect while disabled
    EXPECT_TRUE(colorNear(fill(), over(bg, palette::textSecondary(), 0.3)));
    // The label turns textSecondary on the faint plate.
    const QColor plate = over(bg, palette::textSecondary(), 0.3);
    EXPECT_TRUE(colorNear(inkOf(test::grabImage(m_primary), plate), palette::textSecondary()));
    m_primary->setEnabled(true);
    EXPECT_TRUE(colorNear(inkOf(test::grabImage(m_primary), palette::textPrimary()), palette::canvas()));
}

TEST_F(AuthButtonsTest, PrimaryShrinksWhileHeldOnlyWhenEnabled)
{
    const QColor bg = palette::canvas();
    // The plate's left edge at mid height: 0.99 of 300 points leaves 1.5 points.
    auto edge = [&] { return pixel(test::grabImage(m_primary), 0, m_primary->height() / 2); };
    EXPECT_TRUE(colorNear(edge(), palette::textPrimary()));
    // The held plate is 297 points wide and centred, so column 0 falls in the bare 1.5 points and
    // shows the canvas.
    m_primary->setDown(true);
    EXPECT_TRUE(colorNear(edge(), bg));
    m_primary->setDown(false);
    EXPECT_TRUE(colorNear(edge(), palette::textPrimary()));

    m_primary->setEnabled(false);
    // setDown sets the flag on a disabled button too. The faint plate must still reach column 0,
    // so the shrink has to depend on the enabled state as well.
    m_primary->setDown(true);
    EXPECT_TRUE(colorNear(edge(), over(bg, palette::textSecondary(), 0.3)));
}

// Mixed case would measure narrower than capitals, so the width shows that the size hint uses the
// upper-case form.
TEST_F(AuthButtonsTest, LabelsAreUpperCase)
{
    // The quiet label measures as its upper-case text, with the focus ring's room.
    EXPECT_EQ(m_quiet->sizeHint().width(),
              int(std::ceil(QFontMetricsF(m_quiet->font()).horizontalAdvance(QStringLiteral("USE ANOTHER E-MAIL"))))
                  + 2 * AuthQuietButton::kFocusPadX);
    EXPECT_EQ(m_quiet->text(), QStringLiteral("Use another e-mail")); // the text itself is kept
}

TEST_F(AuthButtonsTest, QuietLabelLightsUnderThePointerEvenWhenDisabled)
{
    auto ink = [&] { return inkOf(test::grabImage(m_quiet), palette::canvas()); };
    EXPECT_TRUE(colorNear(ink(), palette::textSecondary()));
    hover(m_quiet, true);
    EXPECT_TRUE(colorNear(ink(), palette::textPrimary()));
    hover(m_quiet, false);
    EXPECT_TRUE(colorNear(ink(), palette::textSecondary()));
    // Disabled looks the same and still answers the pointer.
    m_quiet->setEnabled(false);
    EXPECT_TRUE(colorNear(ink(), palette::textSecondary()));
    hover(m_quiet, true);
    EXPECT_TRUE(colorNear(ink(), palette::textPrimary()));
}

} // namespace
} // namespace orvo
