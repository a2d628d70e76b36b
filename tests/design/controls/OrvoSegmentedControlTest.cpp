/*
 * Exercises OrvoSegmentedControl through clicks, keys, hover events, painted pixels and its
 * accessible interfaces. Most tests share a fixture holding a shown Day/Week/Month control with
 * motion reduced, so a grab taken straight after a change shows its final look. Tests that need
 * motion, or neighbours to tab between, build a control of their own. Throughout, the selection is
 * a value compared with the items' values, and the segments' selected, checked and focus states
 * are expected to follow it.
 */
#include "design/controls/OrvoSegmentedControl.h"
#include "design/surfaces/FocusRing.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"
#include "design/theme/Fonts.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QFontMetricsF>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using test::colorNear;
using test::over;
using test::pixel;

class SegmentedControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_control.setItems({{QStringLiteral("day"), QStringLiteral("Day"), {}},
                            {QStringLiteral("week"), QStringLiteral("Week"), {}},
                            {QStringLiteral("month"), QStringLiteral("Month"), {}}});
        m_control.adjustSize();
        m_control.show();
    }

    std::vector<bool> selectedFlags() const
    {
        // Comparing the flags of the whole row also catches a second segment left selected, which
        // a look at the expected one alone would miss.
        std::vector<bool> flags;
        for (int i = 0; i < m_control.count(); ++i)
            flags.push_back(m_control.segment(i)->isSelected());
        return flags;
    }

    // A point inside a segment, clear of its title and outline.
    QColor segmentFill(int index)
    {
        const QImage shot = test::grabImage(&m_control);
        // The geometry is in the control's coordinates, the same as the grabbed image. Four in
        // from the left edge falls within the padding before the title.
        const QRect g = m_control.segment(index)->geometry();
        return pixel(shot, g.left() + 4, g.center().y());
    }

    // Must stay above the control: members are built in this order and destroyed in reverse, so
    // the setting covers the control's whole life.
    test::ScopedReduceMotion m_instant{true};
    OrvoSegmentedControl m_control;
};

TEST_F(SegmentedControlTest, ClickingASegmentWritesItsItem)
{
    QSignalSpy changes(&m_control, &OrvoSegmentedControl::selectionChanged);
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, false, false}));

    QTest::mouseClick(m_control.segment(1), Qt::LeftButton);
    EXPECT_EQ(m_control.selection().toString(), QStringLiteral("week"));
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, true, false}));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("week"));

    // Clicking the selected segment again keeps it selected and reports nothing new.
    QTest::mouseClick(m_control.segment(1), Qt::LeftButton);
    // A plain checkable button would turn off on a second click, so the checked state is tested as
    // well as the signal count.
    EXPECT_TRUE(m_control.segment(1)->isChecked());
    EXPECT_EQ(changes.size(), 1);

    // The caller's own write moves the selection too.
    m_control.setSelection(QStringLiteral("month"));
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, false, true}));
}

TEST_F(SegmentedControlTest, ASelectionOutsideTheItemsSelectsNothing)
{
    m_control.setSelection(QStringLiteral("year"));
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, false, false}));
    // The unknown value is kept as written, so a caller reads back "year" even though no segment
    // matches it.
    EXPECT_EQ(m_control.selection().toString(), QStringLiteral("year")); // not corrected
}

TEST_F(SegmentedControlTest, SelectedAndHoveredLooks)
{
    for (Appearance a : {Appearance::Dark, Appearance::Light}) {
        test::ScopedAppearance theme(a);
        const QColor track = palette::surfaceInset();
        m_control.setSelection(QStringLiteral("day"));
        EXPECT_TRUE(colorNear(segmentFill(0), palette::selectionFill()));
        EXPECT_TRUE(colorNear(segmentFill(1), track));

        // Hover is sent as an event rather than by moving the pointer, so the result does not
        // depend on where the real cursor is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(m_control.segment(1), &enter);
        EXPECT_TRUE(m_control.segment(1)->isHovered());
        EXPECT_TRUE(colorNear(segmentFill(1), over(track, palette::hoverWash()), 1));
        // Guards the check above: if the wash were faint enough to fall within the colour
        // tolerance, a segment that ignored hover would pass it.
        EXPECT_NE(segmentFill(1), track);
        // The selection wins over hover.
        QApplication::sendEvent(m_control.segment(0), &enter);
        EXPECT_TRUE(colorNear(segmentFill(0), palette::selectionFill()));
        // Both segments must be left before the pass ends. The control is reused for the next
        // appearance, which begins by expecting segment 1 to show the bare track.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_control.segment(1), &leave);
        QApplication::sendEvent(m_control.segment(0), &leave);
        EXPECT_TRUE(colorNear(segmentFill(1), track));
    }
}

// A screen opens with its selection already drawn; a change on a shown
// control still moves.
TEST_F(SegmentedControlTest, ASelectionMadeBeforeShowingIsDrawnInTheFirstFrame)
{
    // Overrides the fixture's reduced motion for this test. With motion reduced, the last check
    // would fail because the change would be drawn at once.
    test::ScopedReduceMotion moving{false};
    OrvoSegmentedControl control;
    control.setItems({{QStringLiteral("active"), QStringLiteral("Active"), {}},
                      {QStringLiteral("archived"), QStringLiteral("Archived"), {}}});
    control.setSelection(QStringLiteral("active"));
    control.adjustSize();
    control.show();
    // Same sample point as segmentFill(), which reads only the fixture's control.
    const auto fill = [&](int index) {
        const QRect g = control.segment(index)->geometry();
        return pixel(test::grabImage(&control), g.left() + 4, g.center().y());
    };
    EXPECT_TRUE(colorNear(fill(0), palette::selectionFill()));
    EXPECT_TRUE(colorNear(fill(1), palette::surfaceInset()));

    // The grab follows this write with no wait between, so a moving selection cannot yet have
    // settled on segment 1.
    control.setSelection(QStringLiteral("archived"));
    EXPECT_FALSE(colorNear(fill(1), palette::selectionFill())) << "the change is drawn at once, not moved";
}

TEST_F(SegmentedControlTest, SymbolSegmentsShowTheIconWithTheTitleAsTooltip)
{
    QPixmap glyph(14, 14);
    glyph.fill(Qt::black);
    // These items replace the fixture's three. The first has an icon and shows it; the second has
    // a null icon and falls back to its title. The values are integers here, where other tests use
    // strings.
    m_control.setItems({{1, QStringLiteral("List"), QIcon(glyph)}, {2, QStringLiteral("Grid"), {}}});
    OrvoSegmentButton *icon = m_control.segment(0);
    EXPECT_TRUE(icon->hasSymbol());
    EXPECT_EQ(icon->toolTip(), QStringLiteral("List"));
    EXPECT_EQ(icon->accessibleName(), QStringLiteral("List"));
    EXPECT_FALSE(m_control.segment(1)->hasSymbol());
    // The icon segment is the symbol's 14 points plus its padding.
    EXPECT_EQ(icon->sizeHint().width(), 14 + 24);
}

TEST_F(SegmentedControlTest, LongTitlesGrowAndFillingSharesTheWidth)
{
    const QString longTitle = QStringLiteral("Everything that was ever archived");
    m_control.setItems({{1, longTitle, {}}, {2, QStringLiteral("Live"), {}}});
    m_control.adjustSize();
    OrvoSegmentButton *segment = m_control.segment(0);
    const QFont font = segment->font();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.weight(), QFont::Normal);
    // The 24 is the padding across the segment, the same amount that the icon segment adds to its
    // symbol.
    EXPECT_GE(segment->width(), QFontMetricsF(font).horizontalAdvance(longTitle) + 24);
    // A narrower control cannot squeeze a hugging segment.
    EXPECT_GE(m_control.minimumSizeHint().width(), segment->sizeHint().width());

    m_control.setItems({{1, QStringLiteral("A"), {}}, {2, QStringLiteral("Bbbbbbbb"), {}}});
    m_control.setFillsWidth(true);
    m_control.resize(400, m_control.sizeHint().height());
    // Lets pending layout work run, so the widths read below belong to the 400-wide control.
    QApplication::processEvents();
    // One point of slack covers a width that does not divide evenly. An equal share of 400 is near
    // 200 each, so 150 leaves room for insets while still ruling out an "A" segment that merely
    // hugs its title.
    EXPECT_NEAR(m_control.segment(0)->width(), m_control.segment(1)->width(), 1);
    EXPECT_GT(m_control.segment(0)->width(), 150);
}

} // namespace
} // namespace orvo

namespace orvo {
namespace {

// The keyboard meets the control as one stop: Tab reaches the selected
// segment (the first while none is), the arrows, Home and End move the
// selection and the focus with it (a disabled segment is passed over, the
// ends do not wrap), and the focus rings the whole control.
TEST_F(SegmentedControlTest, TheKeyboardMeetsOneStopMovedByTheArrows)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *control = new OrvoSegmentedControl(&window);
    // Qt's default tab chain follows the order in which widgets are made, so the items are set
    // before the second field exists.
    control->setItems({{QStringLiteral("contacts"), QStringLiteral("Contacts"), {}},
                       {QStringLiteral("groups"), QStringLiteral("Groups"), {}},
                       {QStringLiteral("invites"), QStringLiteral("Invites"), {}},
                       {QStringLiteral("archive"), QStringLiteral("Archive"), {}}});
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(control);
    layout->addWidget(after);
    // Without an active window no widget reports focus, and the checks below would mean nothing.
    ASSERT_TRUE(test::activate(&window));

    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(control->segment(0)->hasFocus()) << "nothing selected: the first segment";
    QTest::keyClick(control->segment(0), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "one stop for the whole control";

    control->setSelection(QStringLiteral("groups"));
    // Shift+Tab reaches widgets as Key_Backtab. Coming from behind, focus must land on the
    // selected segment, not on the last one.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(control->segment(1)->hasFocus()) << "the selected segment is the stop";
    EXPECT_TRUE(showsFocusRing(control->segment(1)));

    control->segment(2)->setEnabled(false);
    // Created after the write of "groups", so it counts only changes made by the keys.
    QSignalSpy changes(control, &OrvoSegmentedControl::selectionChanged);
    struct Step
    {
        Qt::Key key;
        int focused;
        const char *selected;
    };
    // Starting at segment 1, Right passes the disabled 2 and lands on 3, and a second Right stays
    // there. Left returns to 1, Up goes to 0, and another Left stays. End, Home and Down then go
    // to 3, 0 and 1. Two of the eight steps go nowhere, which leaves six changes.
    for (const Step &step : {Step{Qt::Key_Right, 3, "archive"}, Step{Qt::Key_Right, 3, "archive"},
                             Step{Qt::Key_Left, 1, "groups"}, Step{Qt::Key_Up, 0, "contacts"},
                             Step{Qt::Key_Left, 0, "contacts"}, Step{Qt::Key_End, 3, "archive"},
                             Step{Qt::Key_Home, 0, "contacts"}, Step{Qt::Key_Down, 1, "groups"}}) {
        SCOPED_TRACE(step.selected);
        // Each key goes to whichever segment holds the focus, so a step starts where the one
        // before it ended and the order of the table matters.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_TRUE(control->segment(step.focused)->hasFocus());
        EXPECT_EQ(control->selection().toString(), QString::fromLatin1(step.selected));
        // The tab stop travels with the focus: one segment accepts Tab at a time, which is what
        // keeps the control a single stop.
        for (int i = 0; i < control->count(); ++i)
            EXPECT_EQ(bool(control->segment(i)->focusPolicy() & Qt::TabFocus), i == step.focused);
    }
    EXPECT_EQ(changes.size(), 6) << "a step that cannot move changes nothing";
}

// Read as a group with its selected item; its segments as radio buttons,
// checked while selected.
TEST_F(SegmentedControlTest, AssistiveTechnologyReadsAGroupWithItsSelectedItem)
{
    m_control.setSelection(QStringLiteral("week"));
    // Qt owns this interface, so it is not deleted here. It is kept and read again after later
    // changes, which shows that name and value follow the control rather than being fixed at the
    // first query.
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(&m_control);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    // With no accessible name set, the titles joined by commas stand in; a name set explicitly
    // replaces them. The value read out is the item's title, "Week", not its stored value "week".
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Day, Week, Month"));
    EXPECT_EQ(group->text(QAccessible::Value), QStringLiteral("Week"));
    m_control.setAccessibleName(QStringLiteral("Calendar range"));
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Calendar range"));
    for (int i = 0; i < m_control.count(); ++i) {
        QAccessibleInterface *segment = QAccessible::queryAccessibleInterface(m_control.segment(i));
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->role(), QAccessible::RadioButton);
        EXPECT_EQ(segment->state().checked, i == 1);
    }
    m_control.setSelection(QStringLiteral("month"));
    EXPECT_EQ(group->text(QAccessible::Value), QStringLiteral("Month"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(m_control.segment(2))->state().checked);
}

} // namespace
} // namespace orvo
