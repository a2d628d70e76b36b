// The Team Shortlist against the stand-in's desk, offscreen: order and
// filters, rows with keys and picks, the team interest cell, the retained
// scroll position; screenshots in both themes under
// build/tests/publishing/desk/screenshots/editorial-shortlist/.
#include "EditorialShortlistFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/table/PaintedTable.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialShortlistRules.h"
#include "publishing/screens/desk/EditorialShortlistHeader.h"
#include "publishing/screens/desk/EditorialShortlistPage.h"
#include "publishing/screens/desk/EditorialShortlistRows.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

// Sorting is checked through the view's two fields, with rows written as name/number. A tie in the
// chosen column falls to the name, and a tie in the name falls to the id.
TEST_F(EditorialShortlistTest, OrderFollowsTheColumnThenNameThenId)
{
    fourPeople();
    // "/n" is the entry's number: the two "Item 2" differ only by id.
    const struct {
        // The column's title as the view stores it in `sortColumn`, not a field name of the entry.
        const char *column;
        bool ascending;
        // The expected rows from top to bottom.
        QStringList names;
    } cases[] = {
        {"Contributor", true, {"Item 2/2", "Item 2/4", "item 3/3", "Item 10/1"}},
        {"Contributor", false, {"Item 10/1", "item 3/3", "Item 2/4", "Item 2/2"}},
        // Same city: the names by code point, so "Item 10" before "Item 2".
        {"Location", true, {"Item 2/2", "item 3/3", "Item 10/1", "Item 2/4"}},
        {"Discipline", true, {"item 3/3", "Item 2/2", "Item 10/1", "Item 2/4"}},
        {"Team", true, {"Item 10/1", "item 3/3", "Item 2/2", "Item 2/4"}},
        {"Team", false, {"Item 2/4", "Item 2/2", "item 3/3", "Item 10/1"}},
        {"My Pick", true, {"Item 2/4", "item 3/3", "Item 10/1", "Item 2/2"}},
        {"My Pick", false, {"Item 2/2", "Item 10/1", "item 3/3", "Item 2/4"}},
    };
    // By contributor, letter case is ignored and numbers count as numbers: 2, 2, 3, 10. Descending
    // is the exact mirror, ties included, so "Item 2/4" comes before "Item 2/2" there. Reversing
    // only the column's comparison and leaving the id ascending would break that case.
    for (const auto &c : cases) {
        view.sortColumn = QString::fromLatin1(c.column);
        view.ascending = c.ascending;
        EXPECT_EQ(visibleNames(), c.names) << c.column << (c.ascending ? " ascending" : " descending");
    }

    // The view keeps the names' sort keys between keystrokes: a re-read
    // that renames someone is sorted by the new name.
    view.sortColumn = QStringLiteral("Contributor");
    view.ascending = true;
    // This read comes before the rename on purpose: it fills the kept sort keys, so the check
    // after the reload would catch a stale one.
    EXPECT_EQ(visibleNames(), (QStringList{"Item 2/2", "Item 2/4", "item 3/3", "Item 10/1"}));
    // Entry number 1 was "Item 10" and sorted last. As "Item 1" it must come first; with its old
    // key it would stay at the end.
    data->entries[0] =
        shortlistEntry(1, shortlistPerson("Item 1", {{"city", "Paris"}, {"disciplines", QJsonArray{"writer"}}}));
    load(true);
    EXPECT_EQ(visibleNames(), (QStringList{"Item 1/1", "Item 2/2", "Item 2/4", "item 3/3"}));
}

// The arrow in a label tells the state: up for ascending, down for descending, both ways for a
// column that is not the sorted one. The choice is also written to the settings, which a later
// view reads back.
TEST_F(EditorialShortlistTest, HeaderClicksSortAndTheChoiceOutlivesThePage)
{
    fourPeople();
    EditorialShortlistHeader *header = page().columnHeader();
    EXPECT_EQ(header->label(QStringLiteral("Contributor"))->shownText(), QStringLiteral("CONTRIBUTOR \u2191"));
    QTest::mouseClick(header->label(QStringLiteral("Team")), Qt::LeftButton);
    EXPECT_EQ(view.sortColumn, QStringLiteral("Team"));
    EXPECT_TRUE(view.ascending);
    EXPECT_EQ(rowName(0), QStringLiteral("Item 10"));
    // A second click on the sorted column turns the direction round and keeps the column.
    QTest::mouseClick(header->label(QStringLiteral("Team")), Qt::LeftButton);
    EXPECT_FALSE(view.ascending);
    EXPECT_EQ(header->label(QStringLiteral("Team"))->shownText(), QStringLiteral("TEAM \u2193"));
    EXPECT_EQ(header->label(QStringLiteral("Location"))->shownText(), QStringLiteral("LOCATION \u2195"));
    // Another column starts ascending whatever the direction was.
    QTest::mouseClick(header->label(QStringLiteral("My Pick")), Qt::LeftButton);
    EXPECT_TRUE(view.ascending);
    // Clicked twice so that the kept choice is "My Pick" descending. Both parts differ from the
    // default of "Contributor" ascending, so the restore below cannot pass by chance.
    QTest::mouseClick(header->label(QStringLiteral("My Pick")), Qt::LeftButton);

    // The next desk starts with the kept choice; an unknown one is ignored.
    EditorialDeskViewState next{EditorialDeskInputs{}};
    // `next` was built with empty inputs and shares nothing with `view`, so the choice can only
    // come from the settings.
    restoreShortlistSort(next);
    EXPECT_EQ(next.sortColumn, QStringLiteral("My Pick"));
    EXPECT_FALSE(next.ascending);
    // Only the letter case differs from a real column, which shows that the match is exact. The
    // fallback replaces the column and the direction together, although `next` still held "My
    // Pick" descending.
    QSettings().setValue(QStringLiteral("tovel.editorial.shortlist.sort"), QStringLiteral("my pick"));
    restoreShortlistSort(next);
    EXPECT_EQ(next.sortColumn, QStringLiteral("Contributor"));
    EXPECT_TRUE(next.ascending);
}

// The steps build on each other: the search left by one is the starting state of the next, so
// moving a block changes what the later checks mean.
TEST_F(EditorialShortlistTest, FiltersCountAndEmptyStates)
{
    fourPeople();
    EditorialShortlistPage &shown = page();
    EXPECT_EQ(shown.countLabel()->text(), QStringLiteral("4 PEOPLE"));

    const struct {
        // Typed key by key into the search field.
        const char *typed;
        // The count label's full text. Only one person takes the singular; zero reads "PEOPLE".
        const char *count;
    } searches[] = {
        {"ITEM 3", "1 PERSON"},   // case folded
        {"north & co", "1 PERSON"}, // the agency is searched
        {"berlin", "1 PERSON"},   // and the city
        {" ", "4 PEOPLE"},        // never trimmed: the separators match
        {"nobody", "0 PEOPLE"},
    };
    for (const auto &s : searches) {
        // Without the clear, each search would be added to the one before it.
        shown.searchField()->clear();
        QTest::keyClicks(shown.searchField(), QString::fromLatin1(s.typed));
        // The desk keeps the text exactly as typed, the single space included.
        EXPECT_EQ(desk().filters().shortlistQuery, QString::fromLatin1(s.typed));
        EXPECT_EQ(shown.countLabel()->text(), QString::fromLatin1(s.count)) << s.typed;
    }
    // The last search, "nobody", is still in place and hides every row. It has to stay last in the
    // table for this check.
    EXPECT_TRUE(shown.emptyState()->isVisible());
    EXPECT_EQ(shown.emptyTitle()->text(), QStringLiteral("No matching contributors"));
    ASSERT_TRUE(shown.clearFiltersButton()->isVisible());

    // The discipline menu lists every loaded key; a choice narrows the list.
    QStringList choices;
    // The key is read from the action's data, which is what a choice filters by, and not from its
    // shown text.
    for (QAction *action : shown.disciplineMenu()->menu()->actions())
        choices.append(action->data().toString());
    // The search still hides everyone, so the choices come from the loaded entries and not from
    // the visible rows.
    EXPECT_EQ(choices, (QStringList{"All disciplines", "art_director", "stylist", "writer"}));
    setFilter([](auto &f) { f.shortlistCity = QStringLiteral("slug:nowhere"); });
    // A city key that matches none of the choices leaves the button with its plain title instead
    // of showing the raw key.
    EXPECT_EQ(shown.cityButton()->value(), QStringLiteral("City"));
    // The city button opens its panel; the panel's own choice closes it.
    QTest::mouseClick(shown.cityButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.cityPopover());
    EXPECT_TRUE(view.showCityFilter);
    // It lists the choices the page keeps for the desk: the typed cities.
    QStringList listed;
    // The choices may arrive after the panel opens, so the list is collected afresh on every poll.
    // Bracketed texts such as "[ ALL CITIES ]" are commands, not cities, and are skipped.
    EXPECT_TRUE(waitUntil([&] {
        listed.clear();
        for (QAbstractButton *button : shown.cityPopover()->findChildren<QAbstractButton *>())
            if (!button->text().startsWith(QLatin1Char('[')))
                listed.append(button->text());
        return listed == QStringList{"Berlin", "Paris"};
    }, kStandInFinishes)) << listed.join(QLatin1Char(',')).toStdString();
    QAbstractButton *all = nullptr;
    for (QAbstractButton *button : shown.cityPopover()->findChildren<QAbstractButton *>())
        if (button->text() == QStringLiteral("[ ALL CITIES ]"))
            all = button;
    ASSERT_TRUE(all);
    QTest::mouseClick(all, Qt::LeftButton);
    // The panel and the view's flag must both go, or the flag would still say that the panel is
    // open.
    ASSERT_TRUE(waitUntil([&] { return !shown.cityPopover() && !view.showCityFilter; }, kStandInFinishes));
    EXPECT_EQ(desk().filters().shortlistCity, QStringLiteral("All cities"));
    // Choosing all cities has just reset this filter, so it is set again to give the clear button
    // a city to reset.
    setFilter([](auto &f) { f.shortlistCity = QStringLiteral("slug:nowhere"); });

    // "[ CLEAR FILTERS ]" resets the search and both filters, not the sort.
    view.update(view.sortColumn, QStringLiteral("Team"));
    // The sort was moved to "Team" just before, so a clear that also reset the sort would show in
    // the last check.
    QTest::mouseClick(shown.clearFiltersButton(), Qt::LeftButton);
    EXPECT_EQ(desk().filters().shortlistQuery, QString());
    EXPECT_EQ(desk().filters().shortlistCity, QStringLiteral("All cities"));
    EXPECT_EQ(shown.countLabel()->text(), QStringLiteral("4 PEOPLE"));
    EXPECT_EQ(view.sortColumn, QStringLiteral("Team"));

    // Index 3 in the menu checked above is "writer", after the entry for all disciplines,
    // "art_director" and "stylist". Two of the four people have it.
    shown.disciplineMenu()->menu()->actions().at(3)->trigger();
    EXPECT_EQ(desk().filters().shortlistDiscipline, QStringLiteral("writer"));
    EXPECT_EQ(shown.countLabel()->text(), QStringLiteral("2 PEOPLE"));

    // A loaded Issue without anyone says so, without the clear button.
    data->entries.clear();
    load(true);
    // The "writer" filter is still on, yet the title does not speak of matches: an Issue with no
    // entries at all comes before active filters.
    EXPECT_EQ(shown.emptyTitle()->text(), QStringLiteral("No contributors yet"));
    EXPECT_FALSE(shown.clearFiltersButton()->isVisible());
}

// A row click and an arrow key both select an entry and open the inspector. The inspector is
// hidden before the steps that should open it, so its return can be credited to them.
TEST_F(EditorialShortlistTest, ArrowKeysMoveTheSelectionButNotWhileAFieldIsEdited)
{
    fourPeople();
    EditorialShortlistPage &shown = page();
    setFilter([](auto &f) { f.inspectorVisible = false; });
    EXPECT_FALSE(shown.inspectorToggle()->isEnabled());
    clickRow(1);
    const QUuid second = shown.model()->entry(1).id;
    // One click sets three things: the desk's selection, the inspector's visibility and the view's
    // focused row.
    EXPECT_EQ(desk().selectedEntry(), second);
    EXPECT_TRUE(desk().filters().inspectorVisible);
    EXPECT_EQ(view.rowFocus, second);
    EXPECT_TRUE(shown.inspectorToggle()->isEnabled());

    QWidget *list = shown.table()->listView();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(desk().selectedEntry(), shown.model()->entry(2).id);
    // The move also names the row to bring into view, by the entry's id as text.
    EXPECT_EQ(view.contributorScroll, uuidText(shown.model()->entry(2).id));
    QTest::keyClick(list, Qt::Key_Up);
    // Two steps up from row 2 end on row 0.
    QTest::keyClick(list, Qt::Key_Up);
    // The first row holds, and still opens the inspector.
    setFilter([](auto &f) { f.inspectorVisible = false; });
    // At the top the key neither wraps to the last row nor clears the selection.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(desk().selectedEntry(), shown.model()->entry(0).id);
    EXPECT_TRUE(desk().filters().inspectorVisible);

    // With the search field being edited the arrows stay in the field.
    shown.searchField()->setFocus();
    // "it" is found in all four names, so no row is filtered out and the selection can only change
    // if an arrow key leaks through to the list.
    QTest::keyClicks(shown.searchField(), QStringLiteral("it"));
    QTest::keyClick(shown.searchField(), Qt::Key_Down);
    QTest::keyClick(shown.searchField(), Qt::Key_Down);
    EXPECT_EQ(desk().selectedEntry(), shown.model()->entry(0).id);
    EXPECT_EQ(desk().filters().shortlistQuery, QStringLiteral("it"));

    // A selected entry that the filters hide disables the inspector toggle.
    QTest::keyClicks(shown.searchField(), QStringLiteral("em 3"));
    // The field now reads "item 3", which leaves a single row, and the selected entry is not that
    // one.
    EXPECT_FALSE(shown.inspectorToggle()->isEnabled());
}

// Row 0 is selected and row 1 is picked, so a pick that also moved the selection would be noticed.
// The pick shows in the model without a reload.
TEST_F(EditorialShortlistTest, PickGoesThroughTheStoreAndLeavesTheSelection)
{
    fourPeople();
    EditorialShortlistPage &shown = page();
    clickRow(0);
    const std::optional<QUuid> selected = desk().selectedEntry();
    ASSERT_EQ(rowName(1), QStringLiteral("Item 2"));
    const QUuid other = shown.model()->entry(1).id;
    ASSERT_FALSE(shown.model()->entry(1).mine);
    EXPECT_EQ(helpAt(shown.pickRect(1).center()), QStringLiteral("Pick for this issue. Your team can see your choice."));

    // The row rectangles are in the viewport's coordinates, so the click goes to the viewport and
    // not to the list around it.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, shown.pickRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return !mutations("preference").isEmpty(); }, kStandInFinishes));
    const QJsonObject payload = mutations("preference").first();
    EXPECT_EQ(payload.value("id").toString(), lowerUuidText(other));
    // The operator had no pick on this entry yet, and a first pick is sent with revision 0.
    EXPECT_EQ(payload.value("revision").toInteger(), 0);
    EXPECT_TRUE(payload.value("starred").toBool());
    EXPECT_EQ(desk().selectedEntry(), selected);
    // Shown at once, with the operator among the interested colleagues.
    const std::optional<int> row = shown.model()->rowOfId(uuidText(other));
    ASSERT_TRUE(row);
    EXPECT_TRUE(shown.model()->entry(*row).mine);
    // Two colleagues were interested before, and the operator makes three.
    EXPECT_EQ(shown.model()->entry(*row).interests.size(), 3);
    EXPECT_EQ(helpAt(shown.pickRect(*row).center()), QStringLiteral("Remove from my picks for this issue"));

    // An archived entry, listed with archived entries, cannot be picked.
    ASSERT_TRUE(waitUntil([&] { return desk().pickQueue().isEmpty() && !desk().sendingPicks(); }, kStandInFinishes));
    data->entries[2].insert(QStringLiteral("archived"), true);
    setFilter([](auto &f) {
        f.includeArchived = true;
        f.allContributorIssues = true;
    });
    load(true);
    const std::optional<int> archived = shown.model()->rowOfId(uuidText(QUuid(shortlistId(3))));
    ASSERT_TRUE(archived);
    EXPECT_EQ(shortlistDetailLine(desk(), shown.model()->entry(*archived)), QStringLiteral("Issue A \u00B7 Archived"));
    EXPECT_FALSE(canPick(desk(), shown.model()->entry(*archived)));
    // The earlier pick is already in the log, so the count is compared with itself instead of with
    // zero.
    const qsizetype before = mutations("preference").size();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, shown.pickRect(*archived).center());
    // Gives anything the click has queued a chance to run before the count is read again.
    QApplication::processEvents();
    EXPECT_EQ(mutations("preference").size(), before);
}

// Rows are sorted by name, so they do not follow the entry numbers: row 0 is "Four Fans", row 1
// "No Fans" and row 2 "Three Fans". The model's rows below are to be read that way.
TEST_F(EditorialShortlistTest, TeamCellShowsThreePortraitsThenTheRestAsACount)
{
    data->entries = {shortlistEntry(1, shortlistPerson("Four Fans", {{"city", "Oslo"}})),
                     shortlistEntry(2, shortlistPerson("Three Fans", {{"city", "Rome"}})),
                     shortlistEntry(3, shortlistPerson("No Fans", {{"city", "Oslo"}}), {{"current_city", "OSLO"}})};
    // The first number is the entry's, the second how many colleagues are interested in it.
    interested(1, 4);
    interested(2, 3);
    loaded();
    EditorialShortlistPage &shown = page();
    ASSERT_EQ(rowName(0), QStringLiteral("Four Fans"));
    const QRect four = shown.rowRect(0);
    // The cell's places are worked out from the row's rectangle, so each help text is asked for at
    // the point where its portrait or count belongs.
    const ShortlistRowGeometry g = ShortlistRowGeometry::of(four, four.width());
    EXPECT_EQ(helpAt(g.interestPortrait(0).center().toPoint() - QPoint(4, 0)), QStringLiteral("Ada One"));
    EXPECT_EQ(helpAt(g.interestPortrait(2).center().toPoint()), QStringLiteral("Cy Three"));
    // "+1": the fourth colleague, who has left.
    const InterestSummary summary = interestSummary(shown.model()->entry(0).interests);
    // Four colleagues less the three portraits leave one. The assertion also guards the next line,
    // which reads the optional text.
    ASSERT_EQ(summary.extraText, QStringLiteral("+1"));
    EXPECT_EQ(helpAt(g.interestCount(3, *summary.extraText).center().toPoint()), QStringLiteral("Dee Four (former)"));

    EXPECT_FALSE(interestSummary(shown.model()->entry(2).interests).extraText); // exactly three
    EXPECT_TRUE(shown.model()->entry(1).interests.isEmpty());
    // The same city in other letter case is no current city.
    EXPECT_FALSE(shortlistLocation(shown.model()->entry(1)).current);
    screenshots(QStringLiteral("team-interest"));
}

// Each Issue gets 40 people with ids of their own, 0 to 39 for A and 50 to 89 for B, so a row id
// also tells which Issue a position belongs to.
TEST_F(EditorialShortlistTest, ScrollPositionIsKeptPerIssue)
{
    for (int n = 0; n < 40; ++n) {
        data->entries.append(shortlistEntry(n, shortlistPerson(QStringLiteral("A Person %1").arg(n, 2, 10, QLatin1Char('0')))));
        data->entries.append(shortlistEntry(50 + n, shortlistPerson(QStringLiteral("B Person %1").arg(n, 2, 10, QLatin1Char('0'))),
                                            {}, kDeskIssueB));
    }
    desk().selectEntry(std::nullopt);
    loaded();
    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes));
    // The page is kept low so that the 40 rows do not fit and row 20 can really be scrolled to the
    // top.
    EditorialShortlistPage &shown = page({900, 400});
    PaintedTable *table = shown.table();
    ASSERT_EQ(rowName(0), QStringLiteral("A Person 00"));
    ASSERT_TRUE(table->scrollRowToTop(uuidText(QUuid(shortlistId(20)))));
    // The position is kept as the top row's id, not as a pixel offset.
    EXPECT_EQ(desk().shortlistScroll(), uuidText(QUuid(shortlistId(20))));

    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueB)), kStandInFinishes));
    ASSERT_EQ(rowName(0), QStringLiteral("B Person 00"));
    // Issue B has not been scrolled yet, so it starts at its first row and does not take over A's
    // position.
    EXPECT_EQ(table->topRowId(), uuidText(QUuid(shortlistId(50))));
    ASSERT_TRUE(table->scrollRowToTop(uuidText(QUuid(shortlistId(60)))));

    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes));
    // Going back and forth shows that the two positions are held side by side: scrolling B to 60
    // left A at 20, and the return to A leaves B at 60.
    EXPECT_EQ(table->topRowId(), uuidText(QUuid(shortlistId(20))));
    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueB)), kStandInFinishes));
    EXPECT_EQ(table->topRowId(), uuidText(QUuid(shortlistId(60))));

    // A page built again (the desk came back to the shortlist) starts there too.
    rebuildPage({900, 400});
    // The position outlives the page because the desk holds it, so a new page can begin where the
    // old one stood.
    EXPECT_EQ(page().table()->topRowId(), uuidText(QUuid(shortlistId(60))));
}

TEST_F(EditorialShortlistTest, ShortlistScreenshots)
{
    fourPeople();
    const char *more[] = {"Noor Haddad", "Rosa Albers", "Tove Lindqvist"};
    // Numbers 5 to 7 follow the four people already there, and `n - 5` turns them into places 0 to
    // 2 in `more`. Number 6, "Rosa Albers", is the one given Tokyo as her current city.
    for (int n = 5; n < 8; ++n)
        data->entries.append(shortlistEntry(n, shortlistPerson(more[n - 5], {{"city", "Lisbon"},
                                                                             {"disciplines", QJsonArray{"photographer"}}}),
                                            {{"current_city", n == 6 ? "Tokyo" : ""}}));
    // Five colleagues give three portraits and "+2", while three on entry 1 fill the cell without
    // a count, so the pictures hold both forms.
    interested(5, 5);
    interested(1, 3);
    load(true);
    // The callback puts the selection and the focused row on entry 2 and the keyboard focus on the
    // list, so the pictures can show those states as well as plain rows.
    screenshots(QStringLiteral("shortlist"), [&] {
        desk().selectEntry(QUuid(shortlistId(2)));
        page().table()->listView()->setFocus();
        view.update(view.rowFocus, std::optional<QUuid>(QUuid(shortlistId(2))));
    });
}

} // namespace
} // namespace orvo::test
