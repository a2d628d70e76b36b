#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// Whether `widget` shows whole inside the viewport it scrolls in.
bool wholeInStrip(const QWidget &widget, const DeskSearchToolbar &bar)
{
    auto *strip = bar.findChild<QScrollArea *>(QStringLiteral("filterScroll"));
    if (!strip)
        return false;
    const QRect at(widget.mapTo(strip->viewport(), QPoint(0, 0)), widget.size());
    return strip->viewport()->rect().contains(at);
}

// A filter given a width of its own (wider than its text asks) and a row of
// chips: each shows whole whenever the bar has room for it beside the
// field, and scrolls, the field kept, only when it has not.
TEST(DeskSearchToolbarTest, FiltersShowWholeWhenThereIsRoomAndScrollOnlyWhenThereIsNot)
{
    struct Case
    {
        const char *what;
        int barWidth;
        bool scrolls;
    };
    const Case cases[] = {
        {"a wide bar", 900, false},
        {"a bar with just the room", 180 + 165, false},
        {"a bar a point too narrow", 180 + 164, true},
        {"a narrow bar", 240, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::Backdrop window(palette::canvas());
        auto *menu = new OrvoFilterMenu;
        menu->setValue(QStringLiteral("All statuses"));
        menu->setFixedWidth(165);
        ASSERT_LT(menu->sizeHint().width(), 165) << "the case needs a filter wider than its text";
        auto *bar = new DeskSearchToolbar(QStringLiteral("Search"), menu, &window);
        bar->resize(c.barWidth, 45);
        window.resize(c.barWidth, 60);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(bar->filtersScroll(), c.scrolls);
        EXPECT_EQ(menu->width(), 165);
        if (!c.scrolls)
            EXPECT_TRUE(wholeInStrip(*menu, *bar)) << "the filter is cut";
        EXPECT_GE(bar->field()->width(), 120);
    }
}

// Tab goes from the field to the filters beside it, as they read, whatever
// order they were made in.
TEST(DeskSearchToolbarTest, TabGoesFromTheFieldToTheFiltersAsTheyRead)
{
    test::Backdrop window(palette::canvas());
    auto *column = new QHBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    column->addWidget(before);
    // The filters are made first, as a page makes them before its bar.
    auto *chips = new QWidget(&window);
    auto *row = new QHBoxLayout(chips);
    auto *one = new DeskFilterChip(QStringLiteral("One"), true, chips);
    auto *two = new DeskFilterChip(QStringLiteral("Two"), false, chips);
    row->addWidget(one);
    row->addWidget(two);
    auto *bar = new DeskSearchToolbar(QStringLiteral("Search"), chips, &window);
    column->addWidget(bar);
    window.resize(900, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus(Qt::TabFocusReason);
    QList<QWidget *> order;
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget());
    }
    EXPECT_EQ(order, (QList<QWidget *>{bar->field(), one, two}));
}

// The strip the filters scroll in shows what the bar stands on, in either
// theme: no box of another colour round a filter that does not fill it.
TEST(DeskSearchToolbarTest, TheFilterStripShowsWhatTheBarStandsOn)
{
    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        SCOPED_TRACE(appearance == Appearance::Dark ? "dark" : "light");
        test::ScopedAppearance theme(appearance);
        const QColor ground(90, 40, 120);
        test::Backdrop window(ground);
        auto *menu = new OrvoFilterMenu;
        menu->setValue(QStringLiteral("All statuses"));
        auto *bar = new DeskSearchToolbar(QStringLiteral("Search"), menu, &window);
        bar->resize(600, 45);
        window.resize(600, 60);
        window.show();
        QApplication::processEvents();
        const QImage shot = test::grabImage(&window);
        // The capsule's top corner leaves the strip's own corner bare.
        const QPoint corner = menu->mapTo(&window, QPoint(1, 1));
        EXPECT_TRUE(test::colorNear(test::pixel(shot, corner.x(), corner.y()), ground))
            << "the strip paints a box of its own";
    }
}

// A bar that offers a clear button shows it only while the field holds
// text, names it "Clear search", and pressing it (or Return on it) empties
// the field and writes the empty query; Tab goes field, clear, filters.
TEST(DeskSearchToolbarTest, TheClearButtonShowsWhileThereIsTextAndEmptiesTheQuery)
{
    test::Backdrop window(palette::canvas());
    auto *menu = new OrvoFilterMenu;
    menu->setValue(QStringLiteral("All statuses"));
    auto *bar = new DeskSearchToolbar(QStringLiteral("Search"), menu, &window);
    bar->showClearButton();
    bar->resize(600, 45);
    window.resize(600, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAbstractButton *clear = bar->clearButton();
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isVisible()) << "nothing to clear";
    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(clear);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->text(QAccessible::Name), QStringLiteral("Clear search"));

    QStringList queries;
    QObject::connect(bar, &DeskSearchToolbar::queryEdited, [&](const QString &query) { queries.append(query); });
    QTest::keyClicks(bar->field(), QStringLiteral("Knit"));
    EXPECT_TRUE(clear->isVisible());
    QTest::keyClick(bar->field(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), clear);
    QTest::keyClick(clear, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), menu);
    QTest::keyClick(menu, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), clear);
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_TRUE(bar->field()->text().isEmpty());
    ASSERT_FALSE(queries.isEmpty());
    EXPECT_EQ(queries.last(), QString()) << "the empty query is written";
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar->field()) << "the focus goes back to the field";

    // A query set from outside shows the button too.
    bar->setQuery(QStringLiteral("Silk"));
    EXPECT_TRUE(clear->isVisible());
}

} // namespace
} // namespace orvo
