/*
 * Checks the desk buttons' colours, sizes, press, hover, disabled and keyboard focus looks by
 * rendering them and reading single pixels back. Most tests get a button in a fresh window from
 * place(), change its state with hand-made pointer events, setDown, setEnabled or real focus, and
 * compare with palette colours laid over the canvas. Plate and outline are read from a grab of the
 * button, but the focus rings lie outside it and are read from a grab of the window. The focus
 * tests must activate their window first, and the theme has to be set before a button is placed.
 */
#include "design/controls/DeskButtonChrome.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Fonts.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace orvo {
namespace {

using test::colorNear;
using test::over;
using test::pixel;

// A button on a canvas-coloured window, with room around it for the focus rings.
class DeskButtonTest : public ::testing::Test
{
protected:
    // Builds a new window around a new button and keeps it in m_window. The previous window is
    // deleted with its button, so a pointer from an earlier call must not be used after the next
    // one. The canvas colour is read here for the current theme, so a ScopedAppearance has to come
    // first. The stretch leaves the button at its natural width, and the 20 point margins hold the
    // rings.
    template <typename Button, typename... Args>
    Button *place(Args &&...args)
    {
        m_window = std::make_unique<test::Backdrop>(palette::canvas());
        auto *layout = new QHBoxLayout(m_window.get());
        layout->setContentsMargins(20, 20, 20, 20);
        auto *button = new Button(std::forward<Args>(args)...);
        layout->addWidget(button);
        layout->addStretch();
        m_window->resize(260, 80);
        m_window->show();
        return button;
    }

    // The events are handled before this returns, so isHovered() and the next grab reflect them.
    static void hover(QWidget *widget, bool inside)
    {
        if (inside) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(widget, &leave);
        }
    }

    // A point on the plate away from the label and the outline, and one on the
    // top outline.
    static QColor plateAt(QWidget *button)
    {
        // Four points in is past the outline and still left of the label, as the smallest side
        // padding is 8 points.
        return pixel(test::grabImage(button), 4, button->height() / 2);
    }
    static QColor outlineAt(QWidget *button)
    {
        return pixel(test::grabImage(button), button->width() / 2, 0);
    }

    // Declared before the window, so reduced motion covers the window's whole life, including its
    // destruction.
    test::ScopedReduceMotion m_instant{true};
    std::unique_ptr<QWidget> m_window;
};


TEST_F(DeskButtonTest, RestAndHoverLooksInBothThemes)
{
    using palette::Name;
    // Gives a theme-independent colour, so one table row can be resolved for dark and for light.
    auto e = [](Name n, qreal opacity = 1.0) { return palette::entry(n).atOpacity(opacity); };
    const DynamicColor white = dynamicColor(Qt::white, Qt::white);
    // style: fill, hover fill, border, hover border, label
    const struct
    {
        const char *name;
        // A function and not a button, because each one must be built inside the loop under its
        // own theme, and because place() deletes the button before it.
        std::function<DeskButtonChrome *()> make;
        DynamicColor fill, hoverFill, border, hoverBorder, label;
    } cases[] = {
        {"primary", [this] { return place<OrvoPrimaryButton>(QStringLiteral("SAVE")); }, e(Name::accentFill),
         e(Name::accentFill, 0.88), e(Name::accentFill), e(Name::accentFill, 0.88), e(Name::onAccent)},
        {"destructive", [this] { return place<OrvoDestructiveButton>(QStringLiteral("REMOVE")); }, e(Name::danger),
         e(Name::danger, 0.85), e(Name::danger), e(Name::danger, 0.85), white},
        {"secondary", [this] { return place<OrvoSecondaryButton>(QStringLiteral("CANCEL")); },
         e(Name::surfaceRaised), e(Name::surfaceRaised), e(Name::border), e(Name::textPrimary), e(Name::textPrimary)},
        {"compact secondary",
         [this] { return place<OrvoCompactButton>(QStringLiteral("EDIT"), OrvoCompactButton::Kind::secondary); },
         e(Name::surfaceRaised), e(Name::surfaceRaised), e(Name::border), e(Name::textPrimary), e(Name::textPrimary)},
        {"compact selected",
         [this] { return place<OrvoCompactButton>(QStringLiteral("ON"), OrvoCompactButton::Kind::selected); },
         e(Name::selectionFill), e(Name::selectionFill), e(Name::accent, 0.55), e(Name::textPrimary),
         e(Name::textPrimary)},
        {"compact primary",
         [this] { return place<OrvoCompactButton>(QStringLiteral("ADD"), OrvoCompactButton::Kind::primary); },
         e(Name::accentFill), e(Name::accentFill, 0.88), e(Name::accentFill), e(Name::accentFill, 0.88),
         e(Name::onAccent)},
        {"compact destructive",
         [this] { return place<OrvoCompactButton>(QStringLiteral("DROP"), OrvoCompactButton::Kind::destructive); },
         e(Name::surfaceRaised), e(Name::surfaceRaised), e(Name::danger, 0.5), e(Name::danger), e(Name::danger)},
    };
    for (Appearance a : {Appearance::Dark, Appearance::Light}) {
        test::ScopedAppearance theme(a);
        const QColor bg = palette::canvas(a);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (a == Appearance::Dark ? " dark" : " light"));
            DeskButtonChrome *button = c.make();
            EXPECT_EQ(button->look().label, c.label);
            // A translucent fill lets the canvas through: at 0.88, 12 percent of the colour comes
            // from the canvas.
            EXPECT_TRUE(colorNear(plateAt(button), over(bg, c.fill.resolve(a))));
            // The border is expected over the canvas, not over the fill. For the compact selected
            // button, whose border has opacity 0.55, a fill reaching under the outline would give
            // another colour.
            EXPECT_TRUE(colorNear(outlineAt(button), over(bg, c.border.resolve(a))));
            hover(button, true);
            EXPECT_TRUE(button->isHovered());
            EXPECT_TRUE(colorNear(plateAt(button), over(bg, c.hoverFill.resolve(a))));
            EXPECT_TRUE(colorNear(outlineAt(button), over(bg, c.hoverBorder.resolve(a))));
            hover(button, false);
            // Leaving must bring back the resting fill, so the hover look may not stick once the
            // pointer has gone.
            EXPECT_TRUE(colorNear(plateAt(button), over(bg, c.fill.resolve(a))));
        }
    }
}

TEST_F(DeskButtonTest, SizesAndLabelFonts)
{
    auto *primary = place<OrvoPrimaryButton>(QStringLiteral("SAVE CONTACT"));
    const QFont big = primary->font();
    EXPECT_EQ(big.pixelSize(), 11);
    EXPECT_EQ(big.weight(), QFont::Bold);
    EXPECT_EQ(big.family(), faceFamily(FontFace::JetBrainsMonoBold));
    // QFont keeps letter spacing in steps of 1/64, so 0.66 is stored as 42/64, about 0.656. Both
    // sizes use 6 percent of the pixel size: 11 gives 0.66 and 9 gives 0.54.
    EXPECT_NEAR(big.letterSpacing(), 0.66, 1.0 / 64);
    // A floor, not the sum of label and padding: a label 15 points high with 6 above and below
    // would come to only 27.
    EXPECT_EQ(primary->height(), 32);
    EXPECT_EQ(primary->labelPadding(), QSizeF(12, 6));
    // The 24 is the side padding of 12 taken twice. The width may be larger because it is rounded
    // to whole points.
    EXPECT_GE(primary->width(), QFontMetricsF(big).horizontalAdvance(QStringLiteral("SAVE CONTACT")) + 24);

    // This deletes the window that holds primary. The font was copied into big beforehand, and
    // primary is not used again.
    auto *compact = place<OrvoCompactButton>(QStringLiteral("EDIT"));
    const QFont small = compact->font();
    EXPECT_EQ(small.pixelSize(), 9);
    EXPECT_NEAR(small.letterSpacing(), 0.54, 1.0 / 64);
    EXPECT_EQ(compact->labelPadding(), QSizeF(8, 4));
    // No minimum height: the label and 4 points above and below.
    EXPECT_EQ(compact->height(), int(std::ceil(QFontMetricsF(small).height())) + 8);
    EXPECT_LT(compact->height(), 32);
}

TEST_F(DeskButtonTest, DisabledIsFaintAndIgnoresThePointer)
{
    test::ScopedAppearance dark(Appearance::Dark);
    const QColor bg = palette::canvas();
    auto *button = place<OrvoPrimaryButton>(QStringLiteral("SAVE"));
    button->setEnabled(false);
    hover(button, true);
    // Qt delivers the enter event to a disabled widget too, so the button has to turn it down
    // itself.
    EXPECT_FALSE(button->isHovered());
    EXPECT_TRUE(colorNear(plateAt(button), over(bg, palette::accentFill(), 0.45)));

    // Hovered, then disabled: the flag stays, the look does not show it.
    button->setEnabled(true);
    hover(button, true);
    button->setEnabled(false);
    // The leave is ignored just as the enter was, so the button still counts as hovered. Enabling
    // it again below shows the 0.88 hover fill at once, with no new enter event.
    hover(button, false);
    EXPECT_TRUE(button->isHovered());
    EXPECT_TRUE(colorNear(plateAt(button), over(bg, palette::accentFill(), 0.45)));
    button->setEnabled(true);
    EXPECT_TRUE(colorNear(plateAt(button), over(bg, palette::accentFill(), 0.88)));

    // A disabled container disables the button inside it.
    auto *secondary = place<OrvoSecondaryButton>(QStringLiteral("BACK"));
    // Qt passes the disabled state down to the children. The button was not disabled by its own
    // setEnabled call, so its look has to follow the effective state.
    m_window->setEnabled(false);
    EXPECT_TRUE(colorNear(plateAt(secondary), over(bg, palette::surfaceRaised(), 0.45)));
}

TEST_F(DeskButtonTest, PressedIsDrawnAtNinetyTwoPercent)
{
    test::ScopedAppearance light(Appearance::Light);
    const QColor bg = palette::canvas();
    auto *button = place<OrvoSecondaryButton>(QStringLiteral("CANCEL"));
    hover(button, true);
    // Pressed while hovered, so both looks apply together: the colours are those of hover and the
    // 0.92 is laid over them. After the release the hover outline is back at full strength.
    button->setDown(true);
    // The hover border at 0.92.
    EXPECT_TRUE(colorNear(outlineAt(button), over(bg, palette::textPrimary(), 0.92)));
    EXPECT_TRUE(colorNear(plateAt(button), over(bg, palette::surfaceRaised(), 0.92)));
    button->setDown(false);
    EXPECT_TRUE(colorNear(outlineAt(button), palette::textPrimary()));
}

TEST_F(DeskButtonTest, KeyboardFocusShowsTwoRingsOutsideTheButton)
{
    test::ScopedAppearance dark(Appearance::Dark);
    const QColor bg = palette::canvas();
    auto *button = place<OrvoPrimaryButton>(QStringLiteral("SAVE"));
    // Without an active window setFocus would not give the button focus, and the ring checks would
    // have nothing to measure.
    ASSERT_TRUE(test::activate(m_window.get()));
    auto ringPixels = [&] {
        // The rings lie outside the button's rectangle, so a grab of the button alone would miss
        // them.
        const QImage shot = test::grabImage(m_window.get());
        // With the 20 point margin the left edge is at 20, so the samples are taken at 15 for the
        // outer ring and 17 for the inner one.
        const QRect g = button->geometry();
        const int y = g.center().y();
        // The outer ring's stroke runs 4 to 6 points out, the inner one 2 to 4.
        return std::pair{pixel(shot, g.left() - 5, y), pixel(shot, g.left() - 3, y)};
    };
    // Activation may already have tabbed into the first button.
    button->clearFocus();
    EXPECT_TRUE(colorNear(ringPixels().first, bg));

    // The clearFocus above matters here: setFocus on a widget that already has focus sends no new
    // focus event, so the Tab reason would not reach the button.
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    auto [outer, inner] = ringPixels();
    EXPECT_TRUE(colorNear(outer, over(bg, palette::focusRing()), 6));
    EXPECT_TRUE(colorNear(inner, bg, 6)); // the canvas gap ring

    // Held down: the rings too are drawn at 0.92.
    button->setDown(true);
    EXPECT_TRUE(colorNear(ringPixels().first, over(bg, palette::focusRing(), 0.92), 6));
    button->setDown(false);

    // Disabled: no rings (the toolkit also moves focus off a disabled widget).
    button->setEnabled(false);
    EXPECT_TRUE(colorNear(ringPixels().first, bg));
    button->setEnabled(true);
    // Enabling does not give back the focus that was lost on disabling, so it has to be set again
    // before the rings can return.
    button->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(colorNear(ringPixels().first, over(bg, palette::focusRing()), 6));
    button->clearFocus();
    EXPECT_TRUE(colorNear(ringPixels().first, bg));
}

// A button that fills its bar (a header, a form's row) still shows its
// whole ring: the ring is not cut at the bar's edges, and follows the
// button when the bar moves.
TEST_F(DeskButtonTest, TheRingOfAButtonFillingItsBarIsWhole)
{
    test::ScopedAppearance dark(Appearance::Dark);
    const QColor bg = palette::canvas();
    test::Backdrop window(bg);
    window.resize(300, 120);
    auto *bar = new QWidget(&window);
    auto *row = new QHBoxLayout(bar);
    // With no margins and a bar of exactly the button's size hint, there is no room for a ring
    // inside the bar. Anything drawn by the button or the bar would be cut at the bar's edge.
    row->setContentsMargins(0, 0, 0, 0);
    auto *button = new OrvoPrimaryButton(QStringLiteral("[ + CONTACT ]"), bar);
    row->addWidget(button);
    bar->setGeometry(40, 40, button->sizeHint().width(), button->sizeHint().height());
    ASSERT_TRUE(test::activate(&window));
    // Activation may already have focused it, which draws no ring.
    button->clearFocus();
    button->setFocus(Qt::TabFocusReason);
    auto ringAbove = [&] {
        const QImage shot = test::grabImage(&window);
        // The button's own geometry is relative to the bar, so the points have to be mapped to the
        // window. With the bar at y 40 the upper sample is at 35, and for a height of 32 the lower
        // one is at 76, both 4 to 5 points outside the button.
        const QPoint top = button->mapTo(&window, QPoint(button->width() / 2, 0));
        const QPoint bottom = button->mapTo(&window, QPoint(button->width() / 2, button->height() - 1));
        return std::pair{pixel(shot, top.x(), top.y() - 5), pixel(shot, bottom.x(), bottom.y() + 5)};
    };
    auto [above, below] = ringAbove();
    EXPECT_TRUE(colorNear(above, over(bg, palette::focusRing()), 6));
    EXPECT_TRUE(colorNear(below, over(bg, palette::focusRing()), 6));
    // Only the bar moves; the button keeps its place inside it. The ring must therefore follow its
    // position in the window, not just moves of the button itself.
    bar->move(60, 30);
    std::tie(above, below) = ringAbove();
    EXPECT_TRUE(colorNear(above, over(bg, palette::focusRing()), 6));
    EXPECT_TRUE(colorNear(below, over(bg, palette::focusRing()), 6));
    button->clearFocus();
    EXPECT_TRUE(colorNear(ringAbove().first, bg));
}

// The ring's layer hangs in the window the button was focused in: a button
// moved to another window outlives that one, and its ring is drawn again
// in its new window (it was left pointing at the deleted layer).
TEST_F(DeskButtonTest, AButtonMovedOutOfAClosedWindowStillShowsItsRing)
{
    test::ScopedAppearance dark(Appearance::Dark);
    const QColor bg = palette::canvas();
    // Held by pointer so that this window can be destroyed in the middle of the test while the
    // button lives on.
    auto first = std::make_unique<test::Backdrop>(bg);
    first->resize(260, 80);
    auto *button = new OrvoPrimaryButton(QStringLiteral("SAVE"), first.get());
    button->move(40, 20);
    ASSERT_TRUE(test::activate(first.get()));
    button->clearFocus();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    button->clearFocus();

    test::Backdrop second(bg);
    second.resize(260, 80);
    // This has to come before first is reset, or the button would be deleted with its old parent.
    button->setParent(&second);
    button->move(40, 20);
    // Changing the parent hides a widget, so it must be shown again explicitly.
    button->show();
    first.reset();
    ASSERT_TRUE(test::activate(&second));
    // Clearing first makes sure that the next call sends a focus event with the Tab reason even if
    // activation has already focused the button.
    button->clearFocus();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    const QImage shot = test::grabImage(&second);
    const QRect g = button->geometry();
    EXPECT_TRUE(colorNear(pixel(shot, g.left() - 5, g.center().y()), over(bg, palette::focusRing()), 6));
    // Taking the ring down uses its layer once more, so this also checks that the button now works
    // with the one in the second window.
    button->setEnabled(false);
    EXPECT_TRUE(colorNear(pixel(test::grabImage(&second), g.left() - 5, g.center().y()), bg));
}

TEST_F(DeskButtonTest, CompactKindCanChange)
{
    test::ScopedAppearance dark(Appearance::Dark);
    auto *button = place<OrvoCompactButton>(QStringLiteral("PIN"));
    // The button was built with the default kind, so the new look must come from this call alone,
    // without building the button again.
    button->setKind(OrvoCompactButton::Kind::selected);
    EXPECT_EQ(button->kind(), OrvoCompactButton::Kind::selected);
    EXPECT_TRUE(colorNear(plateAt(button), palette::selectionFill()));
    hover(button, true);
    // Hovering keeps the fill and changes only the outline.
    EXPECT_TRUE(colorNear(plateAt(button), palette::selectionFill()));
    EXPECT_TRUE(colorNear(outlineAt(button), palette::textPrimary()));
}

} // namespace
} // namespace orvo
