// The desk's sheets and menus in the console's shell over the demo
// workspace, swept for text shown as typed.
#include "DeskShellFixture.h"

#include "design/controls/OrvoFilterMenu.h"
#include "design/sheet/SheetHost.h"
#include "publishing/board/views/EditorialBoardNewIssueFormView.h"
#include "publishing/board/views/EditorialBoardStructureFormView.h"
#include "publishing/contacts/views/EditorialContactDetailsSheet.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/forms/views/EditorialIssueFormView.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "support/SheetGateFlip.h"
#include "support/ShownAsTyped.h"
#include "support/StandIn.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Every sheet and menu the desk, its board and a Story's sheet open shows
// its text as typed (the demo's "&" names among them): each row opens what
// the operator opens, every menu in the window is filled as it would be on
// show, and the whole window is swept.
TEST_F(DeskShellTest, EverySheetAndMenuTheDeskOpensShowsItsTextAsTyped)
{
    QWidget &window = stage->shell();
    // Events are processed first so that what a row has just opened is built before the menus are
    // gathered. They run again after the filling, so that entries the menus added are in place
    // when the whole window is checked against data.
    const auto sweep = [&](const QStringList &data) {
        QApplication::processEvents();
        // A menu's filling may build others again: each is asked only while it lives.
        QList<QPointer<QMenu>> menus;
        for (QMenu *menu : window.findChildren<QMenu *>())
            menus.append(menu);
        // The signal is emitted instead of opening the menu, so its filling code runs without a
        // popup appearing. Menus created during this loop are not in the list and are not asked in
        // turn.
        for (const QPointer<QMenu> &menu : menus)
            if (menu)
                emit menu->aboutToShow();
        QApplication::processEvents();
        expectShownAsTyped(window, data);
    };
    // Waits until a sheet is shown under owner and ready accepts it. The predicate runs again on
    // each poll, so ready may be called many times, but never with a null sheet. A timeout comes
    // back as false for the caller to assert on.
    const auto shownUnder = [&](const QObject &owner, auto ready) {
        return waitUntil([&] {
            SheetHost *shown = shownSheetUnder(owner);
            return shown && ready(*shown);
        }, kStandInFinishes);
    };
    const auto shown = [&](auto ready) { return shownUnder(stage->shell(), ready); };
    // A sheet's content may be the wanted view itself or a widget that holds it, so the content is
    // cast first and its children are searched second. The result is null when neither fits or the
    // sheet has no content. View can't be deduced from the argument, which is why callers spell
    // out operator()<View>.
    const auto content = []<typename View>(SheetHost &sheet) -> View * {
        View *view = qobject_cast<View *>(sheet.content());
        return view ? view : sheet.content() ? sheet.content()->findChild<View *>() : nullptr;
    };
    // Opens a desk sheet through the view state and waits for the view it should hold. The check
    // is not fatal, so a sheet that fails to appear is reported by its id and the row goes on to
    // its sweep.
    const auto deskSheet = [&]<typename View>(EditorialSheet sheet) {
        view().viewState().setSheet(sheet);
        EXPECT_TRUE(shown([&](SheetHost &s) { return content.operator()<View>(s) != nullptr; }))
            << editorialSheetId(sheet).toStdString();
    };
    // Set by openStory, used by storyItem and closeAll. It is a plain pointer that doesn't notice
    // its view being deleted, so closeAll resets it before the Story is closed.
    EditorialStorySheetView *story = nullptr;
    // Brings the desk back to no open sheet between rows. The Story's item sheets go first, while
    // the view that owns their state still exists, then the desk's sheet, the board editor and the
    // Story itself. Closing is asked for whether or not the row opened that sheet, so one routine
    // serves all rows.
    const auto closeAll = [&] {
        if (story) {
            EditorialStorySheet &sheet = story->sheet();
            sheet.closeCandidate();
            sheet.closeOutput();
            sheet.closeCommission();
            QApplication::processEvents();
            story = nullptr;
        }
        view().viewState().dismissSheet();
        view().sheets().closeBoardEditor();
        desk().closeStory();
        waitUntil([&] { return !shownSheetUnder(stage->shell()); }, kStandInFinishes);
    };
    // The first unarchived entry of the selected Issue, as a copy, or a default entry when there
    // is none. The workspace must be loaded and an Issue selected, as both are dereferenced.
    const auto firstEntry = [&] {
        for (const EditorialEntry &entry : desk().workspace()->entries)
            if (!entry.archived && entry.issueId == *desk().selectedIssue())
                return entry;
        return EditorialEntry{};
    };
    // Finds a Story by exact title and returns a copy. The load runs only while the desk has no
    // Story data, so later calls reuse what the first one read. If the load leaves no data, the
    // loop walks an empty list and the result is nullopt.
    const auto storyTitled = [&](const QString &title) -> std::optional<EditorialStory> {
        desk().storyReadsRequested = true;
        if (!desk().storyData())
            await(desk().load(true, false, false), kStandInFinishes);
        for (const EditorialStory &listed : desk().storyData() ? desk().storyData()->stories : QList<EditorialStory>())
            if (listed.title == title)
                return listed;
        return std::nullopt;
    };
    // Qt reads a single "&" in menu and button text as the mark of a shortcut letter and hides it:
    // passed on unescaped, this name would show as "BlackWhite Studio". That is the loss the sweep
    // looks for.
    const QString blackAndWhite = QStringLiteral("Black&White Studio");
    const QString features = QStringLiteral("Features & Picture Desk");
    // The Story sheet over the demo's "&" Story, and one of its item sheets.
    const auto openStory = [&] {
        const std::optional<EditorialStory> found = storyTitled(blackAndWhite);
        ASSERT_TRUE(found);
        desk().openStory(found->id);
        // The predicate also stores the view in story. It waits for the Story to be read and
        // editable, not just for the sheet to show, since the rows go on to add items to it.
        ASSERT_TRUE(shown([&](SheetHost &s) {
            story = qobject_cast<EditorialStorySheetView *>(s.content());
            return story && story->sheet().currentStory() && story->sheet().canEdit();
        }));
    };
    // Opens the Story, lets start ask for one item sheet, then waits for that sheet to be shown
    // with content. The item and the call made in start must name the same sheet, or the wait runs
    // out.
    const auto storyItem = [&](StorySheetItem item, std::function<void(EditorialStorySheet &)> start) {
        openStory();
        // A failed assertion in openStory returns from that lambda alone, not from the test, so
        // the pointer is checked again here before it is used.
        ASSERT_NE(story, nullptr);
        start(story->sheet());
        EXPECT_TRUE(waitUntil([&] {
            SheetHost *sheet = story->itemSheet(item);
            return sheet && sheet->isShown() && sheet->content();
        }, kStandInFinishes));
    };

    struct Row
    {
        const char *name;
        std::function<void()> open;
        QStringList data;
    };
    // The rows share one desk and run in this order. The first sweeps the desk as it stands; the
    // second turns to the "By Issue" page, and since closeAll closes sheets but doesn't change the
    // page, the later rows open over it.
    const std::vector<Row> rows{
        {"the shortlist with its header's menus", [] {}, {}},
        {"the board with its toolbar",
         [&] {
             desk().showPage(QStringLiteral("By Issue"));
             waitUntil([&] { return desk().board().phase() == EditorialLoad::loaded; }, kStandInFinishes);
         },
         {}},
        {"the new Issue form over a template",
         [&] {
             deskSheet.operator()<EditorialBoardNewIssueFormView>(EditorialSheet::newIssue);
             // deskSheet reports a missing form without stopping, so the form is looked up again
             // and asserted before its picker is used.
             SheetHost *sheet = shownSheetUnder(stage->shell());
             auto *form = sheet ? content.operator()<EditorialBoardNewIssueFormView>(*sheet) : nullptr;
             ASSERT_NE(form, nullptr);
             // The operator picks the desk's Issue as the template.
             // The choice is found first and triggered after: choosing rebuilds
             // the menu, so the other choices are gone once it is triggered.
             const QString issue = desk().selectedIssueRecord()->name;
             QPointer<QAction> chosen;
             for (QAction *choice : form->sourcePicker()->menu()->actions())
                 if (!chosen && choice->text() == issue)
                     chosen = choice;
             ASSERT_TRUE(chosen) << "the template menu offers the desk's Issue";
             chosen->trigger();
             // The template's structure arrives some time after the choice. The heading "CHAPTERS"
             // among the form's texts shows that it has, so the sweep also covers the chapter
             // names.
             EXPECT_TRUE(waitUntil([&] { return form->structureTexts().join(u'\n').contains(QStringLiteral("CHAPTERS")); },
                                   kStandInFinishes))
                 << form->structureTexts().join(u'\n').toStdString();
         },
         {QStringLiteral("Food & Drink")}},
        {"rename the Issue", [&] { deskSheet.operator()<EditorialIssueFormView>(EditorialSheet::renameIssue); }, {}},
        {"add a contributor", [&] { deskSheet.operator()<EditorialPersonFormView>(EditorialSheet::add); }, {}},
        {"contributor details",
         [&] {
             desk().selectEntry(firstEntry().id);
             deskSheet.operator()<EditorialContactDetailsSheet>(EditorialSheet::contact);
         },
         {}},
        {"link a contributor to a Story",
         [&] {
             // The entry is stored before the sheet is asked for, so the sheet has its contributor
             // from the start.
             view().viewState().update(view().viewState().developmentEntry, std::optional<EditorialEntry>(firstEntry()));
             view().viewState().setSheet(EditorialSheet::linkStory);
             // The view is matched by its class name, namespace included, which needs no header
             // for it. Only the content itself is tested here, not its children.
             EXPECT_TRUE(shown([](SheetHost &s) { return s.content() && s.content()->inherits("orvo::ContributorStoryLinkView"); }));
         },
         {}},
        {"a new Story", [&] { deskSheet.operator()<EditorialNewStoryFormView>(EditorialSheet::newStory); }, {features}},
        {"develop a Story",
         [&] {
             view().viewState().update(view().viewState().developmentEntry, std::optional<EditorialEntry>(firstEntry()));
             deskSheet.operator()<EditorialNewStoryFormView>(EditorialSheet::developStory);
         },
         {features}},
        {"a board position",
         [&] {
             view().sheets().openBoardEditor(EditorialBoardEditor::make(QStringLiteral("slot")));
             EXPECT_TRUE(shown([&](SheetHost &s) { return content.operator()<EditorialBoardStructureFormView>(s) != nullptr; }));
         },
         {}},
        {"a board chapter",
         [&] {
             view().sheets().openBoardEditor(EditorialBoardEditor::make(QStringLiteral("chapter")));
             EXPECT_TRUE(shown([&](SheetHost &s) { return content.operator()<EditorialBoardStructureFormView>(s) != nullptr; }));
         },
         {}},
        {"a Story's sheet with its menus", [&] { openStory(); }, {blackAndWhite, features}},
        {"the Story's person picker",
         [&] { storyItem(StorySheetItem::candidate, [](EditorialStorySheet &sheet) { sheet.addCandidate(); }); },
         {}},
        {"the Story's output form",
         [&] { storyItem(StorySheetItem::output, [](EditorialStorySheet &sheet) { sheet.addOutput(); }); },
         {}},
        {"the Story's commission review",
         [&] {
             // The current Story is dereferenced without a check because openStory has waited for
             // it to be there.
             storyItem(StorySheetItem::commission, [](EditorialStorySheet &sheet) {
                 sheet.openCommissionReview(*sheet.currentStory(), false);
             });
         },
         {}},
    };
    // A fatal assertion inside open leaves only that row's lambda, so the sweep, the closing and
    // the remaining rows still run. The trace adds the row's name to each failure reported
    // meanwhile.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.open();
        sweep(row.data);
        closeAll();
    }
}

} // namespace
} // namespace orvo::test
