// The desk's header, Issue menu, plan tabs, saved-copy bar and window-size
// tracking on the stand-in's desk, offscreen: what the operator sees and can
// press, what reaches the server, and screenshots in both themes under
// build/tests/publishing/desk/screenshots/editorial-header/.
#include "publishing/EditorialDeskFixture.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/theme/Fonts.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/screens/desk/EditorialDeskHeader.h"
#include "publishing/screens/desk/EditorialIssueMenu.h"
#include "publishing/screens/desk/EditorialPlanTabs.h"
#include "publishing/screens/desk/EditorialSavedCopyBar.h"
#include "publishing/screens/desk/EditorialViewportTracking.h"
#include "support/ThemeScreenshots.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

namespace orvo::test {
namespace {

const QString kHeaderIssueC = QStringLiteral("7a000000-0000-4000-8000-00000000000c");

// The widgets in the tests are locals built on desk() and *view. They are destroyed when the test
// body ends, before TearDown() lets go of either object.
class EditorialDeskHeaderTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it prepares the data changed below. Fonts and symbols
        // follow before any widget is built, since texts and icons are part of what is checked.
        EditorialDeskTest::SetUp();
        registerBundledFonts();
        ensureSymbolTheme();
        // The ampersand is deliberate: Qt menus read a single one as a shortcut mark, so the item
        // must say "Print && Web" while the title says "Print & Web".
        data->issues[1].insert(QStringLiteral("name"), QStringLiteral("Print & Web"));
        view = makeView(false);
    }
    void TearDown() override
    {
        // Tasks a press started end before the workspace goes.
        waitUntil([&] { return !desk().writing() && desk().phase() != EditorialLoad::loading; }, kStandInFinishes);
        // Released only after the wait, as a task still running could reach the view state; the
        // base fixture is taken down last.
        view.reset();
        EditorialDeskTest::TearDown();
    }

    // Read-only is a property of the view state, not of the desk. A test can therefore put a
    // writable and a read-only widget side by side over one desk.
    std::unique_ptr<EditorialDeskViewState> makeView(bool readOnly)
    {
        EditorialDeskInputs inputs;
        inputs.context.tenantId = localbackend::demo::tenantId();
        inputs.context.isReadOnly = readOnly;
        return std::make_unique<EditorialDeskViewState>(std::move(inputs));
    }
    // Needs a desk read afterwards to show up, and even then the Issue is listed only while
    // archived Issues are included.
    void addArchivedIssueC()
    {
        data->issues.append({{"id", kHeaderIssueC}, {"name", "Issue C"}, {"revision", 4}, {"archived", true}});
    }
    // Copies all filters and changes one, so the others keep their values. It waits for no read;
    // its callers start one themselves.
    void showArchived(bool shown)
    {
        EditorialDeskState::Filters filters = desk().filters();
        filters.includeArchived = shown;
        desk().setFilters(filters);
    }
    // A failed read never counts as settled, so a wait on it runs into its limit. It can also be
    // true before an action has begun, which is why many waits add the outcome they expect.
    bool settled() { return !desk().writing() && desk().phase() == EditorialLoad::loaded; }

    static QStringList titles(const QMenu &menu)
    {
        // Separators become "-", so one list comparison covers the items, their order and their
        // grouping.
        QStringList shown;
        for (QAction *action : menu.actions())
            shown.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return shown;
    }
    static QAction *action(const QMenu &menu, const QString &text)
    {
        // Compares the exact menu text, with ampersands doubled, and returns the first match.
        for (QAction *item : menu.actions()) {
            if (item->text() == text)
                return item;
        }
        // Null means the item is not offered, and several tests check for just that. A test that
        // triggers an item relies on it being there.
        return nullptr;
    }
    QJsonObject lastMutation() const { return lastCall(EditorialDeskState::kMutateProcedure); }

    // make builds the widget inside the window it is given. grab can hand back a different widget
    // to picture, which the open menu needs because it is a window of its own.
    void screenshots(const QString &name, const std::function<QWidget *(QWidget &window)> &make, QSize size,
                     const std::function<QWidget *(QWidget &window)> &grab = {})
    {
        // The path starts from the working directory, so where the test is run decides where the
        // pictures land.
        saveThemeScreenshots(QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-header")), name, make,
                             size, grab);
    }

    std::unique_ptr<EditorialDeskViewState> view;
};

// The store's page rules as the page switch, the plan tabs, routed
// discussions and the Publishing module use them.
TEST_F(EditorialDeskHeaderTest, PageRulesRememberThePlanPage)
{
    struct Step
    {
        bool tab; // a plan tab instead of showPage
        const char *page;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        const char *deskPage;
        const char *lastPlanPage;
    };
    // showPage() records the plan page being left, while choosePlanPage() records the page chosen.
    // Going from "By Story" to "By Issue" by showPage() therefore leaves "By Story" remembered,
    // and the same move by a tab leaves "By Issue". "Editorial Plan" is no page of its own: after
    // "Production" and "Leads" it resolves to "Production".
    const Case cases[] = {
        {"plan opens the remembered board", {{false, "Editorial Plan"}}, "By Issue", "By Issue"},
        {"back from leads to production",
         {{false, "Production"}, {false, "Leads"}, {false, "Editorial Plan"}},
         "Production",
         "Production"},
        {"a move between plan pages records the page left", {{false, "By Story"}, {false, "By Issue"}}, "By Issue",
         "By Story"},
        {"leaving the plan records the page shown",
         {{false, "By Story"}, {false, "By Issue"}, {false, "Leads"}},
         "Leads",
         "By Issue"},
        {"a tab records itself", {{false, "By Story"}, {true, "By Issue"}}, "By Issue", "By Issue"},
        {"the shown tab again", {{true, "By Issue"}, {true, "By Issue"}}, "By Issue", "By Issue"},
    };
    for (const Case &c : cases) {
        // A new state for each case, so no page remembered by one case leaks into the next.
        EditorialDeskState fresh(desk().client(), runs.keychain);
        for (const Step &step : c.steps) {
            if (step.tab)
                fresh.choosePlanPage(QString::fromLatin1(step.page));
            else
                fresh.showPage(QString::fromLatin1(step.page));
        }
        EXPECT_EQ(fresh.deskPage(), QString::fromLatin1(c.deskPage)) << c.name;
        EXPECT_EQ(fresh.lastPlanPage(), QString::fromLatin1(c.lastPlanPage)) << c.name;
    }
}

TEST_F(EditorialDeskHeaderTest, FormFollowsTheMeasuredWidth)
{
    loaded();
    EditorialDeskHeader header(desk(), *view);
    // Qt holds back resize events for a widget that is not shown, and the header measures itself
    // from its size.
    header.show();
    using Form = EditorialDeskHeader::Form;
    struct Case
    {
        const char *page;
        int width;
        std::optional<double> measured; // a fractional measurement given over the widget's own
        Form form;
        bool compact;
    };
    // The width at which the header turns wide depends on the page: 1100 is enough for "By Story",
    // while "Team Shortlist" needs 1300 and drops to fitted labels at 1299. The 1099.5 row catches
    // rounding, since rounded up to 1100 it would count as wide. Keep the 420 row last, because
    // the checks after the loop read the header as that row leaves it.
    const Case cases[] = {
        {"By Story", 1100, std::nullopt, Form::wide, false},
        {"By Story", 1100, 1099.5, Form::fittedLabels, false},
        {"Team Shortlist", 1300, std::nullopt, Form::wide, false},
        {"Team Shortlist", 1299, std::nullopt, Form::fittedLabels, false},
        {"Leads", 1299, std::nullopt, Form::fittedLabels, false},
        {"Team Shortlist", 799, std::nullopt, Form::fittedCompact, true},
        {"Team Shortlist", 680, std::nullopt, Form::fittedCompact, true},
        {"Team Shortlist", 420, std::nullopt, Form::fittedSymbols, true},
    };
    for (const Case &c : cases) {
        const std::string name = std::string(c.page) + " at " + std::to_string(c.width);
        desk().showPage(QString::fromLatin1(c.page));
        header.resize(c.width, header.sizeHint().height());
        // Lets the pending resize and layout work run before the measured width is read.
        QApplication::processEvents();
        EXPECT_EQ(view->toolbarWidth, c.width) << name << ": the header measures itself";
        // Written after the header has measured itself, otherwise its own whole-number width would
        // replace the fraction.
        if (c.measured)
            view->update(view->toolbarWidth, *c.measured);
        EXPECT_EQ(header.form(), c.form) << name;
        EXPECT_EQ(header.compactToolbar(), c.compact) << name;
    }

    // Compact: symbols in place of the captions, the caption still read out.
    EXPECT_TRUE(header.agenciesButton()->text().isEmpty());
    EXPECT_FALSE(header.agenciesButton()->icon().isNull());
    EXPECT_EQ(header.agenciesButton()->accessibleName(), QStringLiteral("Manage agencies"));
    EXPECT_FALSE(header.addButton()->icon().isNull());
    // Narrowest: the page switch shows symbols, its labels stay as help.
    OrvoSegmentButton *contributors = header.pageControl()->segment(1);
    EXPECT_TRUE(contributors->hasSymbol());
    EXPECT_EQ(contributors->toolTip(), QStringLiteral("Contributors"));
    // The selection holds the page's name, not the label: the segment labelled "Contributors"
    // stands for "Team Shortlist".
    EXPECT_EQ(header.pageControl()->selection().toString(), QStringLiteral("Team Shortlist"));

    // Growing past 1300 must undo the compact look, so captions come back and the symbols go from
    // the page switch.
    header.resize(1400, header.height());
    QApplication::processEvents();
    EXPECT_EQ(header.agenciesButton()->text(), QStringLiteral("[ MANAGE AGENCIES ]"));
    EXPECT_FALSE(header.pageControl()->segment(1)->hasSymbol());
}

// Which actions show on which page, and what stops them.
TEST_F(EditorialDeskHeaderTest, ToolbarFollowsThePageAndTheDesk)
{
    addArchivedIssueC();
    loaded();
    EditorialDeskHeader header(desk(), *view);
    header.resize(1400, 120);
    header.show();
    auto shown = [&] {
        QStringList names;
        // Collects the names in this fixed order, whatever the layout. isVisibleTo() asks about
        // the widget relative to the header, so the answer does not hang on the header's own
        // window. The casts give the list a single pointer type.
        for (QWidget *w : {header.savingIndicator(), static_cast<QWidget *>(header.agenciesButton()),
                           static_cast<QWidget *>(header.addButton()), static_cast<QWidget *>(header.addMenuButton()),
                           static_cast<QWidget *>(header.addStoryButton())})
            if (w->isVisibleTo(&header))
                names.append(w->accessibleName());
        return names.join(QLatin1Char(','));
    };
    EXPECT_EQ(shown(), QStringLiteral("Manage agencies,Add contributor"));
    EXPECT_TRUE(header.addButton()->isEnabled());
    EXPECT_FALSE(header.planTabs()->isVisibleTo(&header));

    // Choosing "Editorial Plan" opens the plan page shown last.
    header.pageControl()->segment(0)->click();
    EXPECT_EQ(desk().deskPage(), QStringLiteral("By Issue"));
    EXPECT_TRUE(header.planTabs()->isVisibleTo(&header));
    EXPECT_EQ(shown(), QString()) << "the board's own toolbar comes with the board";
    // Lets any read begun by the page switch finish, so the following checks start from a loaded
    // desk.
    ASSERT_TRUE(waitUntil([&] { return settled(); }, kStandInFinishes));
    desk().choosePlanPage(QStringLiteral("By Story"));
    EXPECT_EQ(shown(), QStringLiteral("Add Story"));
    EXPECT_TRUE(header.addStoryButton()->isEnabled());
    desk().choosePlanPage(QStringLiteral("Production"));
    EXPECT_EQ(shown(), QString());
    desk().showPage(QStringLiteral("Leads"));
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(header.pageControl()->selection().toString(), QStringLiteral("Leads"));
    desk().showPage(QStringLiteral("Team Shortlist"));

    // While a change is written: the indicator, no page switch, no adding;
    // the agencies stay open.
    standIn.suspendNext(procedure(EditorialDeskState::kMutateProcedure));
    auto writing = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(desk().mutate(QStringLiteral("archive_entry"), archiveAda()), writing);
    ASSERT_TRUE(standIn.waitForSuspended());
    // The add button stays visible while the write runs and is merely disabled, so the toolbar
    // keeps its buttons.
    EXPECT_EQ(shown(), QStringLiteral("Saving contributors,Manage agencies,Add contributor"));
    EXPECT_FALSE(header.pageControl()->isEnabled());
    EXPECT_FALSE(header.planTabs()->tabs().first()->isEnabled());
    EXPECT_FALSE(header.addButton()->isEnabled());
    EXPECT_EQ(header.addButton()->toolTip(), QStringLiteral("Finish or resolve your pending change first."));
    EXPECT_TRUE(header.agenciesButton()->isEnabled());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([writing] { return writing->done; }, kStandInFinishes));
    // The end of the write and the return of the right to write are separate conditions, and the
    // page switch is checked only once both hold.
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
    EXPECT_TRUE(header.pageControl()->isEnabled());

    // An archived Issue takes no new contributors.
    showArchived(true);
    // Archived Issues are switched on first, so that Issue C is among the Issues the desk reads
    // and its record can be found.
    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kHeaderIssueC)), kStandInFinishes));
    ASSERT_TRUE(desk().selectedIssueRecord() && desk().selectedIssueRecord()->archived);
    EXPECT_FALSE(header.addButton()->isEnabled());
    EXPECT_EQ(header.addButton()->toolTip(), QStringLiteral("Restore the Issue before adding contributors."));
    EXPECT_TRUE(header.agenciesButton()->isEnabled());

    // A read-only workspace offers no write at all.
    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes));
    std::unique_ptr<EditorialDeskViewState> readOnly = makeView(true);
    EditorialDeskHeader reading(desk(), *readOnly);
    // Both headers share the desk, so the difference between them can come only from the view
    // state.
    EXPECT_TRUE(header.addButton()->isEnabled());
    EXPECT_FALSE(reading.addButton()->isEnabled());
    EXPECT_EQ(reading.addButton()->toolTip(), QStringLiteral("This workspace is read-only."));
    EXPECT_FALSE(reading.addStoryButton()->isEnabled());

    // The toolbar's buttons open their sheets.
    header.agenciesButton()->click();
    EXPECT_EQ(view->sheet, EditorialSheet::agencies);
    header.addButton()->click();
    EXPECT_EQ(view->sheet, EditorialSheet::add);
}

// In "All issues" mode the add control asks for the Issue first.
TEST_F(EditorialDeskHeaderTest, AllIssuesAddMenuOpensTheSheetForTheChosenIssue)
{
    addArchivedIssueC();
    // Issue C is made visible on the desk on purpose. The add menu must then leave it out by
    // itself, not merely because the desk never listed it.
    showArchived(true);
    loaded();
    EditorialDeskHeader header(desk(), *view);
    EditorialIssueMenu issues(desk(), *view);
    issues.rebuildMenu();
    action(*issues.menu(), QStringLiteral("All issues"))->trigger();
    EXPECT_EQ(issues.title(), QStringLiteral("All issues")) << "at once, before the read";
    ASSERT_TRUE(waitUntil([&] { return settled() && desk().canWrite(); }, kStandInFinishes));
    // The mode has to reach the server as an argument of the read, not just change the title.
    EXPECT_TRUE(lastCall(EditorialDeskState::kContributorsProcedure).value(QStringLiteral("p_all_issues")).toBool());
    EXPECT_FALSE(header.addButton()->isVisibleTo(&header));
    EXPECT_TRUE(header.addMenuButton()->isVisibleTo(&header));

    header.rebuildAddMenu();
    EXPECT_EQ(titles(*header.addMenu()), (QStringList{QStringLiteral("Issue A"), QStringLiteral("Print && Web")}))
        << "open Issues only, names as typed";
    action(*header.addMenu(), QStringLiteral("Print && Web"))->trigger();
    // The filter is dropped as soon as the item is pressed, while the sheet opens later. By then
    // the chosen Issue must be selected, so that the sheet belongs to it.
    EXPECT_FALSE(desk().filters().allContributorIssues);
    ASSERT_TRUE(waitUntil([&] { return view->sheet == EditorialSheet::add; }, kStandInFinishes));
    EXPECT_EQ(desk().selectedIssue(), QUuid(kDeskIssueB));
}

TEST_F(EditorialDeskHeaderTest, IssueMenuTitleAndItemsFollowTheDesk)
{
    // Built before the first read on purpose, to see the title and items of an empty desk.
    EditorialIssueMenu menu(desk(), *view);
    menu.rebuildMenu();
    // Nothing read yet: no Issue, nothing to rename or archive.
    EXPECT_EQ(menu.title(), QStringLiteral("Choose Issue"));
    EXPECT_EQ(titles(*menu.menu()), (QStringList{"All issues", "-", "New Issue", "Rename Issue", "-", "Show archived"}));
    EXPECT_FALSE(action(*menu.menu(), QStringLiteral("Rename Issue"))->isEnabled());
    EXPECT_FALSE(action(*menu.menu(), QStringLiteral("New Issue"))->isEnabled()) << "no write before the desk opens";

    loaded();
    menu.rebuildMenu();
    EXPECT_EQ(menu.title(), QStringLiteral("Issue A"));
    EXPECT_EQ(titles(*menu.menu()), (QStringList{"All issues", "Issue A", "Print && Web", "-", "New Issue",
                                                 "Rename Issue", "Archive Issue", "-", "Show archived"}));
    action(*menu.menu(), QStringLiteral("New Issue"))->trigger();
    EXPECT_EQ(view->sheet, EditorialSheet::newIssue);

    // A read-only workspace offers no write, and says why.
    std::unique_ptr<EditorialDeskViewState> readOnly = makeView(true);
    QMenu reading;
    // The free function fills any QMenu, so the read-only items can be compared without a second
    // menu widget.
    populateEditorialIssueMenu(reading, desk(), *readOnly);
    for (const char *item : {"New Issue", "Rename Issue", "Archive Issue"}) {
        EXPECT_FALSE(action(reading, QString::fromLatin1(item))->isEnabled()) << item;
        EXPECT_EQ(action(reading, QString::fromLatin1(item))->toolTip(), QStringLiteral("This workspace is read-only."));
    }
    EXPECT_TRUE(action(reading, QStringLiteral("Issue A"))->isEnabled()) << "choosing what to see is no write";
    // Hovering shows the reason; an Issue name never becomes a tooltip.
    reading.popup(QPoint(0, 0));
    // popup() returns at once, unlike exec(). Running the events gets the menu laid out before
    // actionGeometry() is asked for positions.
    QApplication::processEvents();
    // Sends the help event straight to the menu, which avoids the hover delay, and returns an
    // empty string when no tip is showing. It matters for Issue names because QAction::toolTip()
    // falls back to the action's text when none was set.
    auto hover = [&](const char *item) {
        const QPoint at = reading.actionGeometry(action(reading, QString::fromLatin1(item))).center();
        QHelpEvent help(QEvent::ToolTip, at, reading.mapToGlobal(at));
        QApplication::sendEvent(&reading, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The item without a tip is asked first: a tip still showing from another item would be taken
    // for its own.
    EXPECT_EQ(hover("Print && Web"), QString());
    EXPECT_EQ(hover("New Issue"), QStringLiteral("This workspace is read-only."));
    reading.hide();
    action(*menu.menu(), QStringLiteral("Rename Issue"))->trigger();
    EXPECT_EQ(view->sheet, EditorialSheet::renameIssue);

    // "All issues" belongs to the shortlist: elsewhere the Issue stays named.
    EditorialDeskState::Filters filters = desk().filters();
    filters.allContributorIssues = true;
    desk().setFilters(filters);
    // The title follows the filter at once, without a rebuild; the items below need one.
    EXPECT_EQ(menu.title(), QStringLiteral("All issues"));
    menu.rebuildMenu();
    // With all Issues shown there is no single Issue to act on. Renaming stays listed but
    // disabled, while archiving is left out altogether.
    EXPECT_FALSE(action(*menu.menu(), QStringLiteral("Rename Issue"))->isEnabled());
    EXPECT_FALSE(action(*menu.menu(), QStringLiteral("Archive Issue")));
    desk().showPage(QStringLiteral("Production"));
    // The filter is still set here, so the title must also take the page into account.
    EXPECT_EQ(menu.title(), QStringLiteral("Issue A"));
    menu.rebuildMenu();
    EXPECT_FALSE(action(*menu.menu(), QStringLiteral("All issues")));
    EXPECT_TRUE(action(*menu.menu(), QStringLiteral("Archive Issue")));

    // While a change is written nothing that changes the view is offered,
    // not even by a menu left open since before.
    QMenu stale;
    // Filled before the write begins, so its items were made for a desk that was not writing.
    // Triggering them later tests the check made at the press, not just the disabled look.
    populateEditorialIssueMenu(stale, desk(), *view);
    // The rename above left a sheet open. It is closed so that an empty sheet at the end proves
    // "New Issue" did nothing.
    view->dismissSheet();
    standIn.suspendNext(procedure(EditorialDeskState::kMutateProcedure));
    auto writing = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(desk().mutate(QStringLiteral("archive_entry"), archiveAda()), writing);
    ASSERT_TRUE(standIn.waitForSuspended());
    menu.rebuildMenu();
    for (const char *item : {"Issue A", "Print && Web", "Show archived", "New Issue", "Archive Issue"})
        EXPECT_FALSE(action(*menu.menu(), QString::fromLatin1(item))->isEnabled()) << item;
    // trigger() does nothing on a disabled action, so only items filled before the write can show
    // whether the press itself is refused.
    action(stale, QStringLiteral("Show archived"))->trigger();
    action(stale, QStringLiteral("New Issue"))->trigger();
    EXPECT_FALSE(desk().filters().includeArchived);
    EXPECT_FALSE(view->sheet);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([writing] { return writing->done; }, kStandInFinishes));
}

TEST_F(EditorialDeskHeaderTest, ArchiveAndRestoreSendTheIssueAndShowArchivedIssues)
{
    loaded();
    // Changes the row behind the desk's back and reads it again, so the 7 expected in the payload
    // has to come from the desk's latest read.
    data->issues[0].insert(QStringLiteral("revision"), 7);
    load(true);
    EditorialIssueMenu menu(desk(), *view);
    menu.rebuildMenu();
    action(*menu.menu(), QStringLiteral("Archive Issue"))->trigger();
    // Waits for the archived record as well, since settled() alone could still describe the desk
    // before the write. The record is checked for null first.
    ASSERT_TRUE(waitUntil([&] { return settled() && desk().selectedIssueRecord() && desk().selectedIssueRecord()->archived; },
                          kStandInFinishes));
    QJsonObject call = lastMutation();
    EXPECT_EQ(call.value(QStringLiteral("p_action")).toString(), QStringLiteral("archive_issue"));
    QJsonObject payload = call.value(QStringLiteral("p_payload")).toObject();
    EXPECT_EQ(payload.value(QStringLiteral("id")).toString(), kDeskIssueA) << "lower-case id text";
    EXPECT_TRUE(payload.value(QStringLiteral("revision")).isDouble()) << "a number, not text";
    EXPECT_EQ(payload.value(QStringLiteral("revision")).toInteger(), 7);
    // Archiving turns this filter on; otherwise the Issue just archived would vanish from the menu
    // together with its "Restore Issue" item.
    EXPECT_TRUE(desk().filters().includeArchived);
    EXPECT_EQ(menu.title(), QStringLiteral("Issue A \u00B7 Archived"));
    menu.rebuildMenu();
    EXPECT_EQ(titles(*menu.menu()), (QStringList{"All issues", "Issue A \u00B7 Archived", "Print && Web", "-",
                                                 "New Issue", "Rename Issue", "Restore Issue", "-", "Hide archived"}));

    action(*menu.menu(), QStringLiteral("Restore Issue"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return settled() && !desk().selectedIssueRecord()->archived; }, kStandInFinishes));
    call = lastMutation();
    EXPECT_EQ(call.value(QStringLiteral("p_action")).toString(), QStringLiteral("restore_issue"));
    // The archive raised the revision from 7 to 8 and the desk read it again, so the restore must
    // send 8. A 7 here would mean an outdated record was used.
    EXPECT_EQ(call.value(QStringLiteral("p_payload")).toObject().value(QStringLiteral("revision")).toInteger(), 8);
    EXPECT_TRUE(desk().filters().includeArchived) << "archived Issues stay shown";

    // A refused archive leaves the list as it was.
    showArchived(false);
    load(true);
    // The filter was switched off just before, so an archive that turned it on despite the refusal
    // would be noticed.
    refuse(EditorialDeskState::kMutateProcedure, QStringLiteral("P0001"), QStringLiteral("issue_locked"));
    menu.rebuildMenu();
    action(*menu.menu(), QStringLiteral("Archive Issue"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return settled() && desk().notice(); }, kStandInFinishes));
    EXPECT_FALSE(desk().filters().includeArchived);
    EXPECT_FALSE(desk().selectedIssueRecord()->archived);
    menu.rebuildMenu();
    // This item reads "Hide archived" while the filter is on, so finding "Show archived" confirms
    // from the menu that it stayed off.
    EXPECT_TRUE(action(*menu.menu(), QStringLiteral("Show archived")));
}

TEST_F(EditorialDeskHeaderTest, ShowArchivedAndIssueItemsReadTheDeskAgain)
{
    addArchivedIssueC();
    loaded();
    EditorialIssueMenu menu(desk(), *view);
    menu.rebuildMenu();
    EXPECT_FALSE(action(*menu.menu(), QStringLiteral("Issue C \u00B7 Archived")));
    action(*menu.menu(), QStringLiteral("Show archived"))->trigger();
    // Three Issues are A, B and the archived C; the count shows that the new read has arrived,
    // which settled() alone would not.
    ASSERT_TRUE(waitUntil([&] { return settled() && desk().workspace()->issues.size() == 3; }, kStandInFinishes));
    EXPECT_TRUE(lastCall(EditorialDeskState::kContributorsProcedure).value(QStringLiteral("p_include_archived")).toBool());
    menu.rebuildMenu();
    action(*menu.menu(), QStringLiteral("Issue C \u00B7 Archived"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return settled() && desk().selectedIssue() == QUuid(kHeaderIssueC); }, kStandInFinishes));
    EXPECT_EQ(menu.title(), QStringLiteral("Issue C \u00B7 Archived"));
}

// Another Issue's desk starts empty, but the menu names the Issue chosen while
// its read is held at the stand-in, never "Choose Issue"; "Show archived" keeps
// the Issues listed meanwhile.
TEST_F(EditorialDeskHeaderTest, TheIssueMenuKeepsItsIssuesWhileAnotherDeskOpens)
{
    loaded();
    EditorialIssueMenu menu(desk(), *view);
    menu.rebuildMenu();
    // Set up before the item is triggered, or the read could be answered before the test looks.
    standIn.suspendNext(procedure(EditorialDeskState::kContributorsProcedure));
    action(*menu.menu(), QStringLiteral("Print && Web"))->trigger();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(desk().workspace()) << "another Issue's desk is read afresh";
    // There is no workspace at this point, so the name has to come from the Issues the menu
    // already knew.
    EXPECT_EQ(menu.title(), QStringLiteral("Print & Web"));
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return settled() && desk().workspace(); }, kStandInFinishes));
    EXPECT_EQ(menu.title(), QStringLiteral("Print & Web"));

    menu.rebuildMenu();
    standIn.suspendNext(procedure(EditorialDeskState::kContributorsProcedure));
    action(*menu.menu(), QStringLiteral("Show archived"))->trigger();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(menu.title(), QStringLiteral("Print & Web"));
    // Rebuilding in the middle of the read is the point here: the items must come from the Issues
    // kept so far, not from the answer still held back.
    menu.rebuildMenu();
    EXPECT_TRUE(action(*menu.menu(), QStringLiteral("Issue A")));
    EXPECT_TRUE(action(*menu.menu(), QStringLiteral("Print && Web")));
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return settled(); }, kStandInFinishes));
    // Still two, because this test adds no archived Issue; showing archived ones changes the
    // filter but not the list.
    EXPECT_EQ(desk().workspace()->issues.size(), 2);
}

TEST_F(EditorialDeskHeaderTest, PlanTabsShowTheChosenPage)
{
    loaded();
    // Starts on the first tab, so that the click on the second has a visible effect on both.
    desk().showPage(QStringLiteral("By Story"));
    EditorialPlanTabs tabs(desk());
    ASSERT_EQ(tabs.tabs().size(), 3);
    // The shown text is bracketed and in capitals, while the accessible name stays a plain word.
    // Neither is the page name: "Board" opens "By Issue".
    EXPECT_EQ(tabs.tabs().at(1)->text(), QStringLiteral("[ BOARD ]"));
    EXPECT_EQ(tabs.tabs().at(1)->accessibleName(), QStringLiteral("Board"));
    EXPECT_TRUE(tabs.tabs().at(0)->isChecked());
    // Reset by hand, as opening a plan page earlier may have set it; only the click can set it
    // again before the check.
    desk().storyReadsRequested = false;
    tabs.tabs().at(1)->click();
    EXPECT_EQ(desk().deskPage(), QStringLiteral("By Issue"));
    EXPECT_EQ(desk().lastPlanPage(), QStringLiteral("By Issue"));
    EXPECT_TRUE(tabs.tabs().at(1)->isChecked());
    EXPECT_FALSE(tabs.tabs().at(0)->isChecked());
    EXPECT_TRUE(desk().storyReadsRequested) << "the plan pages want the Stories";
}

TEST_F(EditorialDeskHeaderTest, SavedCopyBarShowsWhileTheSavedDeskIsShown)
{
    loaded();
    EditorialSavedCopyBar bar(desk(), *view);
    EXPECT_TRUE(bar.isHidden());

    // The first read has to succeed so that a saved copy exists to fall back on. This failure is
    // used up by the next read, and the refreshes further down get normal answers.
    standIn.addFault(rpc(EditorialDeskState::kContributorsProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
    load();
    ASSERT_TRUE(desk().usingSavedCopy());
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.noticeLabel()->text(), QStringLiteral("Showing the last saved Desk. Refresh to try again."));

    // Each press is one read; the later answer is the one shown.
    const qsizetype before = calls(EditorialDeskState::kAccessProcedure);
    bar.refreshButton()->click();
    bar.refreshButton()->click();
    // The button stays enabled while a refresh runs, so the second press is not swallowed.
    EXPECT_TRUE(bar.refreshButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !desk().mirrorNotice() && settled(); }, kStandInFinishes));
    EXPECT_EQ(calls(EditorialDeskState::kAccessProcedure), before + 2);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_FALSE(desk().usingSavedCopy());
}

// Sheets size themselves to the desk's own window, whichever window is active.
TEST_F(EditorialDeskHeaderTest, ViewportIsTheDesksOwnWindow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The margins keep the two sizes apart: in a window of 1000 by 700 the desk's widget gets 940
    // by 660, so a tracker that measured the widget would fail.
    layout->setContentsMargins(30, 20, 30, 20);
    auto *deskWidget = new QWidget(&window);
    layout->addWidget(deskWidget);
    trackEditorialViewport(deskWidget, *view);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(view->viewport, QSize(1000, 700)) << "the window, not the desk's own frame";

    QWidget other;
    other.resize(400, 300);
    other.show();
    // With this window active, a tracker that asked for the active window would report 400 by 300
    // instead of 1100 by 760.
    QApplication::setActiveWindow(&other);
    window.resize(1100, 760);
    QApplication::processEvents();
    EXPECT_EQ(view->viewport, QSize(1100, 760));
    // Resizing the foreign window must leave the value alone, so events from other windows have to
    // be ignored.
    other.resize(500, 320);
    QApplication::processEvents();
    EXPECT_EQ(view->viewport, QSize(1100, 760));
}

TEST_F(EditorialDeskHeaderTest, Screenshots)
{
    addArchivedIssueC();
    showArchived(true);
    loaded();
    // The window is the parent and so owns the header; the pointer is returned without being kept.
    auto header = [&](QWidget &window) -> QWidget * { return new EditorialDeskHeader(desk(), *view, &window); };
    // 1400 lies above the 1300 this page needs for the wide form, and 720 lies between 680 and
    // 799, both of which give the compact form.
    screenshots(QStringLiteral("header-shortlist-wide"), header, QSize(1400, 120));
    screenshots(QStringLiteral("header-shortlist-compact"), header, QSize(720, 120));
    screenshots(QStringLiteral("header-shortlist-symbols"), header, QSize(440, 120));
    desk().choosePlanPage(QStringLiteral("By Story"));
    screenshots(QStringLiteral("header-plan-wide"), header, QSize(1200, 140));
    desk().showPage(QStringLiteral("Team Shortlist"));

    // Shared by the two functions below: the first stores the menu it builds, the second opens
    // that same one.
    EditorialIssueMenu *shown = nullptr;
    screenshots(
        QStringLiteral("issue-menu-open"),
        [&](QWidget &window) -> QWidget * {
            shown = new EditorialIssueMenu(desk(), *view, &window);
            shown->setBordered(true);
            return shown;
        },
        QSize(320, 44), [&](QWidget &window) -> QWidget * {
             // The open menu under its title, as the operator sees them.
             shown->showMenu();
             // Lets the menu appear before it is pictured. Grabbing the window does not include
             // the menu, which is a separate top-level window, so the two pictures are joined by
             // hand.
             QApplication::processEvents();
             const QPixmap base = window.grab();
             const QPixmap menu = shown->menu()->grab();
             // bottomLeft() is the last row inside the widget. For a title 44 high at the top that
             // is row 43, so the menu starts at 45, and a menu 200 high makes the picture 245
             // high.
             const QPoint at = shown->geometry().bottomLeft() + QPoint(0, 2);
             // Takes the wider of the two, so neither a long title nor a wide menu is cut off.
             QPixmap both(std::max(base.width(), at.x() + menu.width()), at.y() + menu.height());
             both.fill(window.palette().color(QPalette::Window));
             QPainter painter(&both);
             painter.drawPixmap(0, 0, base);
             painter.drawPixmap(at, menu);
             // Ended before the pixmap is passed on, as a pixmap should not be copied while a
             // painter is still active on it.
             painter.end();
             shown->menu()->hide();
             // The window flag makes the label a window of its own, outside the layout, while the
             // parent still deletes it.
             auto *composed = new QLabel(&window, Qt::Window);
             composed->setPixmap(both);
             composed->resize(both.size());
             return composed;
        });
    // The menu belongs to the window it was built in, so the pointer is not kept beyond the
    // pictures.
    shown = nullptr;

    standIn.addFault(rpc(EditorialDeskState::kContributorsProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
    load();
    // Without the notice the bar would be hidden and the picture would show nothing useful.
    ASSERT_TRUE(desk().mirrorNotice());
    screenshots(
        QStringLiteral("saved-copy-bar"),
        [&](QWidget &window) -> QWidget * { return new EditorialSavedCopyBar(desk(), *view, &window); },
        QSize(900, 48));
}

} // namespace
} // namespace orvo::test
