// The Team Shortlist against the stand-in's desk, offscreen: order and
// filters, rows with keys and picks, the team interest cell, removal with
// undo, the retained scroll position; screenshots in both themes under
// build/tests/publishing/desk/screenshots/editorial-shortlist/.
#include "publishing/EditorialDeskFixture.h"

#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/sheet/SheetHost.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/desk/EditorialShortlistRemoval.h"
#include "publishing/desk/EditorialShortlistRules.h"
#include "publishing/screens/desk/EditorialRemovalConfirmation.h"
#include "publishing/screens/desk/EditorialRemovalNotice.h"
#include "publishing/screens/desk/EditorialShortlistHeader.h"
#include "publishing/screens/desk/EditorialShortlistPage.h"
#include "publishing/screens/desk/EditorialShortlistRows.h"
#include "support/ScreenshotGuard.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace orvo::test {
namespace {

QString shortlistId(int n)
{
    return QStringLiteral("7e000000-0000-4000-8000-0000000001%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString colleagueId(int n)
{
    return QStringLiteral("7b000000-0000-4000-8000-0000000000%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A typed person: no Directory lookups, so the rows show what the test says.
QJsonObject shortlistPerson(const QString &name, const QJsonObject &extra = {})
{
    QJsonObject identity{{"state", "available"}, {"kind", "manual"}, {"name", name}, {"reference_revision", 1}};
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        identity.insert(it.key(), it.value());
    return identity;
}

QJsonObject shortlistEntry(int n, const QJsonObject &identity, const QJsonObject &extra = {},
                           const QString &issue = kDeskIssueA)
{
    QJsonObject entry = deskEntryJson(shortlistId(n), issue, identity);
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        entry.insert(it.key(), it.value());
    return entry;
}

class EditorialShortlistTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        registerBundledFonts();
        QSettings().remove(QStringLiteral("tovel.editorial.shortlist.sort"));
        QSettings().remove(QStringLiteral("tovel.editorial.shortlist.ascending"));
    }
    void TearDown() override
    {
        m_page.reset();
        m_window.reset();
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        EditorialDeskTest::TearDown();
    }

    // Four people on Issue A whose names, cities, disciplines and interests
    // tell every sort apart; the operator picked the second.
    void fourPeople()
    {
        data->entries = {
            shortlistEntry(1, shortlistPerson("Item 10", {{"city", "Paris"}, {"disciplines", QJsonArray{"writer"}}})),
            shortlistEntry(2, shortlistPerson("Item 2", {{"disciplines", QJsonArray{"stylist"}}}),
                           {{"current_city", "Amsterdam"}, {"agency_label", "North & Co"}}),
            shortlistEntry(3, shortlistPerson("item 3", {{"city", "Berlin"}, {"disciplines", QJsonArray{"art_director"}}})),
            shortlistEntry(4, shortlistPerson("Item 2", {{"city", "Paris"}, {"disciplines", QJsonArray{"writer"}}})),
        };
        // Two on the second counting the operator's pick, as on the fourth.
        interested(2, 1);
        interested(3, 1);
        interested(4, 2);
        loaded();
        // The operator's own pick, under the id the stand-in knows them by.
        QJsonObject picks = data->picks.value(shortlistId(2));
        picks.insert(lowerUuidText(*desk().access()->actorId),
                     QJsonObject{{"starred", true}, {"revision", 1}, {"name", "Demo Owner"}});
        data->picks.insert(shortlistId(2), picks);
        load(true);
    }
    // `count` colleagues interested in entry n; the fourth one has left.
    void interested(int n, int count)
    {
        QJsonObject picks;
        const char *names[] = {"Ada One", "Bo Two", "Cy Three", "Dee Four", "Eli Five"};
        for (int i = 0; i < count; ++i) {
            QJsonObject pick{{"starred", true}, {"revision", 1}, {"name", names[i]}};
            if (i == 3)
                pick.insert(QStringLiteral("active"), false);
            picks.insert(colleagueId(i), pick);
        }
        data->picks.insert(shortlistId(n), picks);
    }

    QStringList visibleNames() const
    {
        QStringList names;
        for (const EditorialEntry &entry : visibleShortlist(const_cast<EditorialShortlistTest *>(this)->desk(), view))
            names.append(entry.identity.name + QLatin1Char('/') + uuidText(entry.id).right(1));
        return names;
    }

    EditorialShortlistPage &page(QSize size = {1100, 520})
    {
        if (!m_page) {
            m_window = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(m_window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            m_notice = new EditorialRemovalNotice(desk(), view, m_window.get());
            layout->addWidget(m_notice);
            m_confirmation = new EditorialRemovalConfirmation(desk(), view, m_window.get());
            layout->addWidget(m_confirmation);
            m_page = std::make_unique<EditorialShortlistPage>(desk(), view, m_window.get());
            layout->addWidget(m_page.get());
            m_window->resize(size);
            m_window->show();
            QApplication::setActiveWindow(m_window.get());
            QApplication::processEvents();
        }
        return *m_page;
    }
    void rebuildPage(QSize size)
    {
        m_page.reset();
        m_window.reset();
        page(size);
    }
    QWidget *viewport() { return page().table()->listView()->viewport(); }
    QPoint rowPoint(int row) { return page().rowRect(row).topLeft() + QPoint(120, 30); }
    void clickRow(int row) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, rowPoint(row)); }
    QString rowName(int row) { return page().model()->entry(row).identity.name; }
    std::optional<QString> helpAt(const QPoint &at)
    {
        QHelpEvent help(QEvent::ToolTip, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &help);
        if (!QToolTip::isVisible())
            return std::nullopt;
        return QToolTip::text();
    }
    QList<QJsonObject> mutations(const char *action) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &call : standIn.callsOf(procedure(EditorialDeskState::kMutateProcedure))) {
            if (call.value(QStringLiteral("p_action")).toString() == QLatin1String(action))
                found.append(call.value(QStringLiteral("p_payload")).toObject());
        }
        return found;
    }
    void setFilter(const std::function<void(EditorialDeskState::Filters &)> &change)
    {
        EditorialDeskState::Filters filters = desk().filters();
        change(filters);
        desk().setFilters(filters);
    }

    void screenshots(const QString &name, const std::function<void()> &arrange = {})
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-shortlist"));
        QDir().mkpath(dir);
        for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
            ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
            OrvoProxyStyle style;
            page();
            m_window->setPalette(orvoQPalette(a));
            m_window->setAutoFillBackground(true);
            for (QWidget *w : m_window->findChildren<QWidget *>())
                w->setStyle(&style);
            if (arrange)
                arrange();
            QApplication::processEvents();
            const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light");
            EXPECT_TRUE(orvo::test::saveScreenshot(m_window->grab(), QDir(dir).filePath(file))) << file.toStdString();
            m_page.reset();
            m_window.reset();
        }
    }

    EditorialDeskViewState view{EditorialDeskInputs{}};
    EditorialRemovalNotice *m_notice = nullptr;
    EditorialRemovalConfirmation *m_confirmation = nullptr;

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<EditorialShortlistPage> m_page;
};

TEST_F(EditorialShortlistTest, OrderFollowsTheColumnThenNameThenId)
{
    fourPeople();
    // "/n" is the entry's number: the two "Item 2" differ only by id.
    const struct {
        const char *column;
        bool ascending;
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
    for (const auto &c : cases) {
        view.sortColumn = QString::fromLatin1(c.column);
        view.ascending = c.ascending;
        EXPECT_EQ(visibleNames(), c.names) << c.column << (c.ascending ? " ascending" : " descending");
    }

    // The view keeps the names' sort keys between keystrokes: a re-read
    // that renames someone is sorted by the new name.
    view.sortColumn = QStringLiteral("Contributor");
    view.ascending = true;
    EXPECT_EQ(visibleNames(), (QStringList{"Item 2/2", "Item 2/4", "item 3/3", "Item 10/1"}));
    data->entries[0] =
        shortlistEntry(1, shortlistPerson("Item 1", {{"city", "Paris"}, {"disciplines", QJsonArray{"writer"}}}));
    load(true);
    EXPECT_EQ(visibleNames(), (QStringList{"Item 1/1", "Item 2/2", "Item 2/4", "item 3/3"}));
}

TEST_F(EditorialShortlistTest, HeaderClicksSortAndTheChoiceOutlivesThePage)
{
    fourPeople();
    EditorialShortlistHeader *header = page().columnHeader();
    EXPECT_EQ(header->label(QStringLiteral("Contributor"))->shownText(), QStringLiteral("CONTRIBUTOR \u2191"));
    QTest::mouseClick(header->label(QStringLiteral("Team")), Qt::LeftButton);
    EXPECT_EQ(view.sortColumn, QStringLiteral("Team"));
    EXPECT_TRUE(view.ascending);
    EXPECT_EQ(rowName(0), QStringLiteral("Item 10"));
    QTest::mouseClick(header->label(QStringLiteral("Team")), Qt::LeftButton);
    EXPECT_FALSE(view.ascending);
    EXPECT_EQ(header->label(QStringLiteral("Team"))->shownText(), QStringLiteral("TEAM \u2193"));
    EXPECT_EQ(header->label(QStringLiteral("Location"))->shownText(), QStringLiteral("LOCATION \u2195"));
    // Another column starts ascending whatever the direction was.
    QTest::mouseClick(header->label(QStringLiteral("My Pick")), Qt::LeftButton);
    EXPECT_TRUE(view.ascending);
    QTest::mouseClick(header->label(QStringLiteral("My Pick")), Qt::LeftButton);

    // The next desk starts with the kept choice; an unknown one is ignored.
    EditorialDeskViewState next{EditorialDeskInputs{}};
    restoreShortlistSort(next);
    EXPECT_EQ(next.sortColumn, QStringLiteral("My Pick"));
    EXPECT_FALSE(next.ascending);
    QSettings().setValue(QStringLiteral("tovel.editorial.shortlist.sort"), QStringLiteral("my pick"));
    restoreShortlistSort(next);
    EXPECT_EQ(next.sortColumn, QStringLiteral("Contributor"));
    EXPECT_TRUE(next.ascending);
}

TEST_F(EditorialShortlistTest, FiltersCountAndEmptyStates)
{
    fourPeople();
    EditorialShortlistPage &shown = page();
    EXPECT_EQ(shown.countLabel()->text(), QStringLiteral("4 PEOPLE"));

    const struct {
        const char *typed;
        const char *count;
    } searches[] = {
        {"ITEM 3", "1 PERSON"},   // case folded
        {"north & co", "1 PERSON"}, // the agency is searched
        {"berlin", "1 PERSON"},   // and the city
        {" ", "4 PEOPLE"},        // never trimmed: the separators match
        {"nobody", "0 PEOPLE"},
    };
    for (const auto &s : searches) {
        shown.searchField()->clear();
        QTest::keyClicks(shown.searchField(), QString::fromLatin1(s.typed));
        EXPECT_EQ(desk().filters().shortlistQuery, QString::fromLatin1(s.typed));
        EXPECT_EQ(shown.countLabel()->text(), QString::fromLatin1(s.count)) << s.typed;
    }
    EXPECT_TRUE(shown.emptyState()->isVisible());
    EXPECT_EQ(shown.emptyTitle()->text(), QStringLiteral("No matching contributors"));
    ASSERT_TRUE(shown.clearFiltersButton()->isVisible());

    // The discipline menu lists every loaded key; a choice narrows the list.
    QStringList choices;
    for (QAction *action : shown.disciplineMenu()->menu()->actions())
        choices.append(action->data().toString());
    EXPECT_EQ(choices, (QStringList{"All disciplines", "art_director", "stylist", "writer"}));
    setFilter([](auto &f) { f.shortlistCity = QStringLiteral("slug:nowhere"); });
    EXPECT_EQ(shown.cityButton()->value(), QStringLiteral("City"));
    // The city button opens its panel; the panel's own choice closes it.
    QTest::mouseClick(shown.cityButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.cityPopover());
    EXPECT_TRUE(view.showCityFilter);
    // It lists the choices the page keeps for the desk: the typed cities.
    QStringList listed;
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
    ASSERT_TRUE(waitUntil([&] { return !shown.cityPopover() && !view.showCityFilter; }, kStandInFinishes));
    EXPECT_EQ(desk().filters().shortlistCity, QStringLiteral("All cities"));
    setFilter([](auto &f) { f.shortlistCity = QStringLiteral("slug:nowhere"); });

    // "[ CLEAR FILTERS ]" resets the search and both filters, not the sort.
    view.update(view.sortColumn, QStringLiteral("Team"));
    QTest::mouseClick(shown.clearFiltersButton(), Qt::LeftButton);
    EXPECT_EQ(desk().filters().shortlistQuery, QString());
    EXPECT_EQ(desk().filters().shortlistCity, QStringLiteral("All cities"));
    EXPECT_EQ(shown.countLabel()->text(), QStringLiteral("4 PEOPLE"));
    EXPECT_EQ(view.sortColumn, QStringLiteral("Team"));

    shown.disciplineMenu()->menu()->actions().at(3)->trigger();
    EXPECT_EQ(desk().filters().shortlistDiscipline, QStringLiteral("writer"));
    EXPECT_EQ(shown.countLabel()->text(), QStringLiteral("2 PEOPLE"));

    // A loaded Issue without anyone says so, without the clear button.
    data->entries.clear();
    load(true);
    EXPECT_EQ(shown.emptyTitle()->text(), QStringLiteral("No contributors yet"));
    EXPECT_FALSE(shown.clearFiltersButton()->isVisible());
}

TEST_F(EditorialShortlistTest, ArrowKeysMoveTheSelectionButNotWhileAFieldIsEdited)
{
    fourPeople();
    EditorialShortlistPage &shown = page();
    setFilter([](auto &f) { f.inspectorVisible = false; });
    EXPECT_FALSE(shown.inspectorToggle()->isEnabled());
    clickRow(1);
    const QUuid second = shown.model()->entry(1).id;
    EXPECT_EQ(desk().selectedEntry(), second);
    EXPECT_TRUE(desk().filters().inspectorVisible);
    EXPECT_EQ(view.rowFocus, second);
    EXPECT_TRUE(shown.inspectorToggle()->isEnabled());

    QWidget *list = shown.table()->listView();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(desk().selectedEntry(), shown.model()->entry(2).id);
    EXPECT_EQ(view.contributorScroll, uuidText(shown.model()->entry(2).id));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    // The first row holds, and still opens the inspector.
    setFilter([](auto &f) { f.inspectorVisible = false; });
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(desk().selectedEntry(), shown.model()->entry(0).id);
    EXPECT_TRUE(desk().filters().inspectorVisible);

    // With the search field being edited the arrows stay in the field.
    shown.searchField()->setFocus();
    QTest::keyClicks(shown.searchField(), QStringLiteral("it"));
    QTest::keyClick(shown.searchField(), Qt::Key_Down);
    QTest::keyClick(shown.searchField(), Qt::Key_Down);
    EXPECT_EQ(desk().selectedEntry(), shown.model()->entry(0).id);
    EXPECT_EQ(desk().filters().shortlistQuery, QStringLiteral("it"));

    // A selected entry that the filters hide disables the inspector toggle.
    QTest::keyClicks(shown.searchField(), QStringLiteral("em 3"));
    EXPECT_FALSE(shown.inspectorToggle()->isEnabled());
}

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

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, shown.pickRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return !mutations("preference").isEmpty(); }, kStandInFinishes));
    const QJsonObject payload = mutations("preference").first();
    EXPECT_EQ(payload.value("id").toString(), lowerUuidText(other));
    EXPECT_EQ(payload.value("revision").toInteger(), 0);
    EXPECT_TRUE(payload.value("starred").toBool());
    EXPECT_EQ(desk().selectedEntry(), selected);
    // Shown at once, with the operator among the interested colleagues.
    const std::optional<int> row = shown.model()->rowOfId(uuidText(other));
    ASSERT_TRUE(row);
    EXPECT_TRUE(shown.model()->entry(*row).mine);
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
    const qsizetype before = mutations("preference").size();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, shown.pickRect(*archived).center());
    QApplication::processEvents();
    EXPECT_EQ(mutations("preference").size(), before);
}

TEST_F(EditorialShortlistTest, TeamCellShowsThreePortraitsThenTheRestAsACount)
{
    data->entries = {shortlistEntry(1, shortlistPerson("Four Fans", {{"city", "Oslo"}})),
                     shortlistEntry(2, shortlistPerson("Three Fans", {{"city", "Rome"}})),
                     shortlistEntry(3, shortlistPerson("No Fans", {{"city", "Oslo"}}), {{"current_city", "OSLO"}})};
    interested(1, 4);
    interested(2, 3);
    loaded();
    EditorialShortlistPage &shown = page();
    ASSERT_EQ(rowName(0), QStringLiteral("Four Fans"));
    const QRect four = shown.rowRect(0);
    const ShortlistRowGeometry g = ShortlistRowGeometry::of(four, four.width());
    EXPECT_EQ(helpAt(g.interestPortrait(0).center().toPoint() - QPoint(4, 0)), QStringLiteral("Ada One"));
    EXPECT_EQ(helpAt(g.interestPortrait(2).center().toPoint()), QStringLiteral("Cy Three"));
    // "+1": the fourth colleague, who has left.
    const InterestSummary summary = interestSummary(shown.model()->entry(0).interests);
    ASSERT_EQ(summary.extraText, QStringLiteral("+1"));
    EXPECT_EQ(helpAt(g.interestCount(3, *summary.extraText).center().toPoint()), QStringLiteral("Dee Four (former)"));

    EXPECT_FALSE(interestSummary(shown.model()->entry(2).interests).extraText); // exactly three
    EXPECT_TRUE(shown.model()->entry(1).interests.isEmpty());
    // The same city in other letter case is no current city.
    EXPECT_FALSE(shortlistLocation(shown.model()->entry(1)).current);
    screenshots(QStringLiteral("team-interest"));
}

TEST_F(EditorialShortlistTest, RemovalConfirmedThenUndoneSendsBothPayloads)
{
    loaded();
    page();
    const std::optional<EditorialEntry> ada = [&]() -> std::optional<EditorialEntry> {
        for (const EditorialEntry &entry : desk().workspace()->entries)
            if (entry.id == QUuid(kDeskEntryAda))
                return entry;
        return std::nullopt;
    }();
    ASSERT_TRUE(ada);
    view.update(view.shortlistRemoval, ada);
    SheetHost *host = m_confirmation->sheetHost();
    ASSERT_TRUE(waitUntil([&] { return host->isShown() && m_confirmation->sheet(); }, kStandInFinishes));
    OrvoRemovalSheet *sheet = m_confirmation->sheet();
    EXPECT_EQ(sheet->questionLabel()->text(), QStringLiteral("Remove Ada Marsh from the Issue A shortlist?"));
    ASSERT_TRUE(sheet->removeButton()->isEnabled());
    QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
    EXPECT_FALSE(view.shortlistRemoval);
    ASSERT_TRUE(waitUntil([&] { return desk().removal().has_value() && !desk().writing(); }, kStandInFinishes));
    EXPECT_EQ(mutations("archive_entry"),
              (QList<QJsonObject>{{{"id", kDeskEntryAda}, {"revision", 1}}}));
    EXPECT_FALSE(host->isRequested());

    // The notice names both and offers the undo, without a dismiss button.
    EXPECT_TRUE(m_notice->isVisible());
    EXPECT_EQ(m_notice->textLabel()->text(), QStringLiteral("Removed Ada Marsh from Issue A."));
    EXPECT_FALSE(m_notice->dismissButton()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return m_notice->undoButton()->isEnabled(); }, kStandInFinishes));
    screenshots(QStringLiteral("removal-notice"));
    page();
    QTest::mouseClick(m_notice->undoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !desk().removal() && !desk().writing(); }, kStandInFinishes));
    // The receipt's revision, and the Issue it goes back to.
    EXPECT_EQ(mutations("restore_entry"),
              (QList<QJsonObject>{{{"id", kDeskEntryAda}, {"revision", 2}, {"issue_id", kDeskIssueA}}}));
    EXPECT_EQ(m_notice->textLabel()->text(), QStringLiteral("Restored to the shortlist."));
    EXPECT_TRUE(m_notice->dismissButton()->isVisible());
    EXPECT_FALSE(m_notice->undoButton()->isVisible());
    QTest::mouseClick(m_notice->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(m_notice->isVisible());
}

TEST_F(EditorialShortlistTest, RemovalOfAnEntryWhoseIssueIsGoneOrArchived)
{
    loaded();
    page();
    EditorialEntry stray = desk().workspace()->entries.first();
    stray.issueId = QUuid::createUuid();
    EXPECT_EQ(removalQuestion(desk(), stray), QStringLiteral("Remove Ada Marsh from this issue\u2019s shortlist?"));
    EXPECT_FALSE(canConfirmRemoval(desk(), stray));

    // The sheet in both themes; its back closes it without a write.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-shortlist"));
    QDir().mkpath(dir);
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        view.update(view.shortlistRemoval, desk().workspace()->entries.at(1));
        ASSERT_TRUE(waitUntil([&] { return m_confirmation->sheetHost()->isShown() && m_confirmation->sheet(); },
                              kStandInFinishes));
        QApplication::processEvents();
        const QString file = QStringLiteral("removal-sheet-%1.png").arg(a == Appearance::Dark ? "dark" : "light");
        EXPECT_TRUE(orvo::test::saveScreenshot(m_confirmation->sheet()->window()->grab(), QDir(dir).filePath(file)));
        QTest::mouseClick(m_confirmation->sheet()->backButton(), Qt::LeftButton);
        EXPECT_FALSE(view.shortlistRemoval);
        ASSERT_TRUE(waitUntil([&] { return !m_confirmation->sheetHost()->isShown(); }, kStandInFinishes));
    }
    EXPECT_TRUE(mutations("archive_entry").isEmpty());
    // Asked about another entry while the sheet is up: the sheet names that one.
    view.update(view.shortlistRemoval, desk().workspace()->entries.at(1));
    ASSERT_TRUE(waitUntil([&] { return m_confirmation->sheet() != nullptr; }, kStandInFinishes));
    view.update(view.shortlistRemoval, desk().workspace()->entries.at(2));
    ASSERT_TRUE(waitUntil([&] {
        return m_confirmation->sheet()
               && m_confirmation->sheet()->questionLabel()->text() == QStringLiteral("Remove Cy Tan from the Issue A shortlist?");
    }, kStandInFinishes));
    EXPECT_TRUE(m_confirmation->sheetHost()->isShown());
    view.update(view.shortlistRemoval, std::nullopt);

    view.update(view.shortlistRemoval, desk().workspace()->entries.first());
    ASSERT_TRUE(waitUntil([&] { return m_confirmation->sheet() != nullptr; }, kStandInFinishes));
    QTest::mouseClick(m_confirmation->sheet()->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return desk().removal().has_value() && desk().canWrite(); }, kStandInFinishes));

    // The Issue archived meanwhile: the undo is refused and stays offered.
    data->issues[0].insert(QStringLiteral("archived"), true);
    setFilter([](auto &f) { f.includeArchived = true; });
    load(true);
    ASSERT_TRUE(waitUntil([&] { return m_notice->undoButton()->isEnabled(); }, kStandInFinishes));
    QTest::mouseClick(m_notice->undoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return desk().notice().has_value(); }, kStandInFinishes));
    EXPECT_EQ(desk().notice(), QStringLiteral("Restore the Issue before undoing this removal."));
    EXPECT_TRUE(mutations("restore_entry").isEmpty());
    EXPECT_TRUE(m_notice->undoButton()->isVisible());
}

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
    EditorialShortlistPage &shown = page({900, 400});
    PaintedTable *table = shown.table();
    ASSERT_EQ(rowName(0), QStringLiteral("A Person 00"));
    ASSERT_TRUE(table->scrollRowToTop(uuidText(QUuid(shortlistId(20)))));
    EXPECT_EQ(desk().shortlistScroll(), uuidText(QUuid(shortlistId(20))));

    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueB)), kStandInFinishes));
    ASSERT_EQ(rowName(0), QStringLiteral("B Person 00"));
    EXPECT_EQ(table->topRowId(), uuidText(QUuid(shortlistId(50))));
    ASSERT_TRUE(table->scrollRowToTop(uuidText(QUuid(shortlistId(60)))));

    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes));
    EXPECT_EQ(table->topRowId(), uuidText(QUuid(shortlistId(20))));
    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueB)), kStandInFinishes));
    EXPECT_EQ(table->topRowId(), uuidText(QUuid(shortlistId(60))));

    // A page built again (the desk came back to the shortlist) starts there too.
    rebuildPage({900, 400});
    EXPECT_EQ(page().table()->topRowId(), uuidText(QUuid(shortlistId(60))));
}

TEST_F(EditorialShortlistTest, ShortlistScreenshots)
{
    fourPeople();
    const char *more[] = {"Noor Haddad", "Rosa Albers", "Tove Lindqvist"};
    for (int n = 5; n < 8; ++n)
        data->entries.append(shortlistEntry(n, shortlistPerson(more[n - 5], {{"city", "Lisbon"},
                                                                             {"disciplines", QJsonArray{"photographer"}}}),
                                            {{"current_city", n == 6 ? "Tokyo" : ""}}));
    interested(5, 5);
    interested(1, 3);
    load(true);
    screenshots(QStringLiteral("shortlist"), [&] {
        desk().selectEntry(QUuid(shortlistId(2)));
        page().table()->listView()->setFocus();
        view.update(view.rowFocus, std::optional<QUuid>(QUuid(shortlistId(2))));
    });
}

} // namespace
} // namespace orvo::test
