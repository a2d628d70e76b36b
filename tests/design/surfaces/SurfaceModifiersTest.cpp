/*
 * Checks the hover, selection, focus and plate looks by their pixels: a modifier is attached to a
 * child widget, driven by synthetic pointer events or setters, and the grabbed window is compared
 * with colours blended from the palette. The fixture forces reduced motion and the dark theme
 * before the window exists, so a grab straight after an event shows the final look. Where a colour
 * is translucent, the expectation names the layer beneath it, which also pins what it is drawn on.
 * The shadow test needs no widgets and compares two renderings by alpha.
 */
#include "design/surfaces/OrvoRowHoverModifier.h"
#include "design/surfaces/OrvoSelectableRowModifier.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/surfaces/OrvoTileHoverModifier.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Drawing.h"
#include "design/theme/Palette.h"

#include <QEnterEvent>
#include <QLabel>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvo {
namespace {

using test::colorNear;
using test::over;
using test::pixel;

// A window of canvas with one child surface at (20, 20), 160 by 60.
class SurfaceTest : public ::testing::Test
{
protected:
    SurfaceTest()
        : m_window(palette::canvas(Appearance::Dark))
    {
        m_surface = new QWidget(&m_window);
        m_surface->setGeometry(20, 20, 160, 60);
        m_surface->setFocusPolicy(Qt::StrongFocus);
        m_window.resize(200, 100);
        m_window.show();
    }

    // sendEvent delivers synchronously, so the next grab already reflects the change; the real
    // pointer is not moved.
    void hover(bool inside)
    {
        if (inside) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(m_surface, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(m_surface, &leave);
        }
    }

    QImage shot() { return test::grabImage(&m_window); }
    // Inside the surface, clear of its outline and corners.
    QColor inside() { return pixel(shot(), 100, 50); }
    // On the surface's top edge.
    QColor edge() { return pixel(shot(), 100, 20); }

    // Members are destroyed in reverse order, so the window and its child surface go before the
    // previous theme and motion setting return.
    test::ScopedReduceMotion m_instant{true};
    test::ScopedAppearance m_dark{Appearance::Dark};
    test::Backdrop m_window;
    QWidget *m_surface = nullptr;
};

TEST_F(SurfaceTest, RowHoverWashesTheRowUnderThePointer)
{
    new OrvoRowHoverModifier(m_surface);
    const QColor bg = palette::canvas();
    EXPECT_TRUE(colorNear(inside(), bg, 0));
    hover(true);
    EXPECT_TRUE(colorNear(inside(), over(bg, palette::hoverWash()), 1));
    // The tolerance of 1 above could also pass for a wash that changes nothing, so a visible
    // difference is required as well.
    EXPECT_NE(inside(), bg);
    hover(false);
    EXPECT_TRUE(colorNear(inside(), bg, 0));
}

TEST_F(SurfaceTest, SelectableRowSelectionWinsOverHoverAndFocusDrawsAnOutline)
{
    auto *row = new OrvoSelectableRowModifier(m_surface);
    const QColor bg = palette::canvas();
    hover(true);
    EXPECT_TRUE(colorNear(inside(), over(bg, palette::hoverWash()), 1));
    // The pointer is still inside here: an exact match with the selection fill shows that no hover
    // wash is added on top.
    row->setSelected(true);
    EXPECT_TRUE(colorNear(inside(), palette::selectionFill(), 0));
    hover(false);
    EXPECT_TRUE(colorNear(inside(), palette::selectionFill(), 0));

    // Keyboard focus only moves within an active window, so the outline checks cannot start
    // without this.
    ASSERT_TRUE(test::activate(&m_window));
    // The surface accepts focus and may hold it already; clearing it gives an edge without the
    // ring to compare against.
    m_surface->clearFocus();
    EXPECT_TRUE(colorNear(edge(), palette::selectionFill(), 0));
    m_surface->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(colorNear(edge(), over(palette::selectionFill(), palette::focusRing()), 1));
    // Focus inside the row counts too.
    auto *child = new QLabel(QStringLiteral("x"), m_surface);
    child->setFocusPolicy(Qt::StrongFocus);
    child->show();
    child->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(colorNear(edge(), over(palette::selectionFill(), palette::focusRing()), 1));
    // Moves focus to the row's parent, which is outside the row, so the outline must go.
    m_window.setFocus();
    EXPECT_TRUE(colorNear(edge(), palette::selectionFill(), 0));
}

TEST_F(SurfaceTest, TileLightsItsOutlineUnderThePointer)
{
    const DynamicColor baseBg = palette::entry(palette::Name::surfaceRaised);
    const DynamicColor baseBorder = palette::entry(palette::Name::border);
    new OrvoTileHoverModifier(m_surface, baseBg, baseBorder);
    EXPECT_TRUE(colorNear(inside(), palette::surfaceRaised(), 0));
    EXPECT_TRUE(colorNear(edge(), palette::border(), 1));
    hover(true);
    // The hover fill is blended over the canvas, not over surfaceRaised: it replaces the base fill
    // instead of being laid on it.
    EXPECT_TRUE(colorNear(inside(), over(palette::canvas(), palette::hoverFill()), 1));
    EXPECT_TRUE(colorNear(edge(), palette::borderStrong(), 1));
}

TEST_F(SurfaceTest, TactilePlateLooks)
{
    auto *plate = tactilePlate(m_surface, false, true, std::nullopt, 10);
    EXPECT_TRUE(colorNear(inside(), palette::surfaceRaised(), 0));
    EXPECT_TRUE(colorNear(edge(), palette::border(), 1));
    {
        // A soft shadow falls just below the plate (too faint to see on dark).
        test::ScopedAppearance light(Appearance::Light);
        // The backdrop's colour was fixed when it was built, so a theme switch alone would leave
        // it dark.
        m_window.setPalette(QPalette(palette::canvas()));
        // The surface covers rows 20 to 79, so row 81 lies just outside it and row 90 is where the
        // shadow must have faded out completely.
        EXPECT_LT(pixel(shot(), 100, 81).lightness(), palette::canvas().lightness() - 2);
        EXPECT_TRUE(colorNear(pixel(shot(), 100, 90), palette::canvas(), 0));
        // The light theme is still in force inside this block, so the dark canvas has to be asked
        // for by name.
        m_window.setPalette(QPalette(palette::canvas(Appearance::Dark)));
    }

    hover(true);
    EXPECT_TRUE(colorNear(inside(), over(palette::surfaceRaised(), palette::hoverWash()), 1));
    EXPECT_TRUE(colorNear(edge(), palette::border(), 1)); // hover leaves the default outline

    // Selected: selection fill and the accent outline, whatever the tint and pointer.
    plate->setStateTint(palette::entry(palette::Name::danger));
    // Selected while hovered and tinted, so the accent outline has to win over both at once.
    plate->setSelected(true);
    EXPECT_TRUE(colorNear(inside(), palette::selectionFill(), 0));
    EXPECT_EQ(plate->outlineColor(), atOpacity(palette::accent(), 0.55));
    hover(false);
    EXPECT_TRUE(colorNear(inside(), palette::selectionFill(), 0));
    EXPECT_EQ(plate->outlineColor(), atOpacity(palette::accent(), 0.55));
}

TEST_F(SurfaceTest, TactilePlateStateTintAndNonInteractivePlates)
{
    auto *plate = tactilePlate(m_surface, false, true, palette::entry(palette::Name::danger), 10);
    // The tolerance is finer than an 8-bit alpha: 0.28 rounded to 71/255 is 0.2784, off by 0.0016,
    // and would fail.
    EXPECT_NEAR(plate->outlineColor().alphaF(), 0.28, 1e-3);
    const QColor restEdge = edge();
    hover(true);
    EXPECT_NEAR(plate->outlineColor().alphaF(), 0.42, 1e-3);
    EXPECT_GT(edge().red(), restEdge.red());
    hover(false);

    // Never interactive: the pointer is ignored.
    plate->setInteractive(false);
    hover(true);
    EXPECT_FALSE(plate->isHovered());
    EXPECT_TRUE(colorNear(inside(), palette::surfaceRaised(), 0));
    EXPECT_NEAR(plate->outlineColor().alphaF(), 0.28, 1e-3);
}

TEST_F(SurfaceTest, ModifiersStackOnOneWidgetAndTheWidgetStillPaints)
{
    // A widget that paints a marker in its own paint event.
    class Marked : public QWidget
    {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            // In window coordinates the marker covers x 160 to 169 and y 25 to 34, so the sample
            // at (165, 30) falls inside it.
            p.fillRect(QRect(140, 5, 10, 10), Qt::red);
        }
    };
    // Created after m_surface with the same geometry, so it is stacked above it and is what the
    // grab shows.
    auto *marked = new Marked(&m_window);
    marked->setGeometry(20, 20, 160, 60);
    marked->show();
    tactilePlate(marked, true, true, std::nullopt, 10);
    new OrvoRowHoverModifier(marked);
    const QImage image = shot();
    EXPECT_TRUE(colorNear(pixel(image, 100, 50), palette::selectionFill(), 0));
    EXPECT_EQ(pixel(image, 165, 30), QColor(Qt::red));
}

// A board paints hundreds of plates: their shadow is drawn in slices of one
// small blurred plate. Around a long plate, and a small one, it must look as
// the whole plate blurred at once does.
TEST(TactilePlateShadowTest, TheSlicedShadowLooksLikeTheWholePlateBlurred)
{
    // On the small plate two corners of 11 leave only 2 of its 24 points of height straight, the
    // tight case for slicing.
    for (const QRectF plate : {QRectF(20, 20, 320, 90), QRectF(20, 20, 30, 24)}) {
        SCOPED_TRACE(plate.width());
        const QSize canvas(int(plate.right()) + 40, int(plate.bottom()) + 40);
        QImage sliced(canvas, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels; from a transparent start, the alpha read later
        // is the shadow's alone.
        sliced.fill(Qt::transparent);
        {
            QPainter p(&sliced);
            paintTactilePlateShadow(p, plate, 11);
        }
        QImage whole(canvas, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter p(&whole);
            // Black at 0.05 opacity reaches an alpha of about 13 of 255 at most, so the allowed
            // difference of 1 is small but not negligible.
            drawBlurredShape(p, continuousRoundedRect(plate, 11), QColor::fromRgbF(0, 0, 0, 0.05), 3, QPointF(0, 1));
        }
        int compared = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                // Tests pixel centres: for a plate starting at x = 20, column 19 (19.5) is
                // compared and column 20 (20.5) is skipped within the plate's rows. The corner
                // notches inside the rectangle are skipped too.
                if (plate.contains(QPointF(x + 0.5, y + 0.5)))
                    continue;
                const int a = qAlpha(sliced.pixel(x, y));
                const int b = qAlpha(whole.pixel(x, y));
                // An ASSERT stops at the first differing pixel instead of reporting thousands.
                ASSERT_LE(std::abs(a - b), 1) << x << "," << y;
                compared += b > 0;
            }
        }
        // Without this, two blank images would pass.
        EXPECT_GT(compared, 0);
    }
}

} // namespace
} // namespace orvo
