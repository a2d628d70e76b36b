// The editorial desk's own sheets in the console's shell over the demo desk,
// as the keyboard and a screen reader meet them: the Issue forms, a
// contributor's details, a contributor's Story links, the board's position
// editor, and over a Story's sheet its requirements, a release review and a
// new shoot.
#include "BookedCandidate.h"
#include "support/KeyboardTable.h"

#include "design/sheet/SheetHost.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "platform/json/UuidText.h"
#include "design/theme/Fonts.h"
#include "publishing/board/EditorialBoardEditor.h"
#include "publishing/board/views/EditorialBoardCanvas.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/shoots/views/SharedShootPanel.h"
#include "publishing/stories/StorySheetState.h"

#include <QAbstractButton>
#include <QJsonObject>

#include <QLineEdit>
#include <QMenu>

#include <algorithm>

#include <gtest/gtest.h>

namespace orvo::test {
// Named: the unity build joins this file with the other keyboard rows.
namespace desk_keyboard {
namespace {

// Builds a table of rows, each bringing the board or one sheet up in a console and handing back
// the widget to be tested with the keyboard. The test's parameter is an index into that table; the
// row found there makes a KeyboardRow for the console, whose open function loads the desk, asks
// for the sheet and waits until it shows. Rows over a Story load the desk first and open the Story
// on top of it. A step that fails makes open return null instead of asserting. The open functions
// keep a reference to the console, so it must outlive the row.
class EditorialDeskKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    static const std::vector<KeyboardRowEntry> &rows();
};

EditorialDeskState &deskOf(KeyboardConsole &console)
{
    return console.session().publishingState().editorialDesk();
}

// The desk in the shell once the demo's workspace is read and may be written.
EditorialDeskView *openDesk(KeyboardConsole &console)
{
    registerBundledFonts();
    console.shell(TovelModule::publishing);
    console.session().publishingState().setSubarea(PublishingSubarea::editorialDesk);
    auto *view = console.stage().moduleView<EditorialDeskView>();
    EditorialDeskState &desk = deskOf(console);
    // Without a view the wait is skipped at once, as || stops at the first true side.
    if (!view
        || !waitUntil(
            [&] {
                // The loaded phase alone is not enough: firstEntry dereferences the workspace and
                // the selected Issue unchecked, and the sheets asked for later edit the desk.
                return desk.phase() == EditorialLoad::loaded && desk.workspace().has_value() && desk.selectedIssue()
                       && desk.canWrite();
            },
            kStandInFinishes))
        return nullptr;
    return view;
}

// The desk sheet shown over the shell once its content is, or shows, a
// `form`; the sheet's dialog at the size it asks for.
QWidget *shownSheet(KeyboardConsole &console, const char *form)
{
    // Looked up afresh on each poll, because the sheet may not exist yet or may be another one
    // than at the poll before.
    SheetHost *sheet = nullptr;
    if (!waitUntil(
            [&] {
                sheet = shownSheetUnder(console.stage().shell());
                if (!sheet || !sheet->dialog() || !sheet->dialog()->isVisible() || !sheet->content())
                    return false;
                // The form is matched by its full class name, namespace included, through Qt's
                // meta-object. A name that matches nothing is no compile error: the wait simply
                // runs out and the row gets null.
                if (sheet->content()->inherits(form))
                    return true;
                // The form may also sit inside the sheet's content. A child must be visible to
                // count, so a form that exists on a hidden page does not end the wait early.
                const QList<QWidget *> shown = sheet->content()->findChildren<QWidget *>();
                return std::any_of(shown.cbegin(), shown.cend(),
                                   [form](const QWidget *child) { return child->inherits(form) && child->isVisible(); });
            },
            kStandInFinishes))
        return nullptr;
    // The offscreen screen is small: the sheet is shown at its asked size,
    // as on a desk's screen.
    sheet->dialog()->resize(sheet->dialog()->sizeHint().expandedTo(sheet->dialog()->size()));
    // The resize takes the larger value on each axis: a hint of 600 x 900 over a dialog of 640 x
    // 480 gives 640 x 900. The events are then run so that the new layout is in place before the
    // caller looks at the controls.
    QCoreApplication::processEvents();
    return sheet->dialog();
}

// The desk's first entry on the selected Issue (`manual`: one typed by hand).
std::optional<EditorialEntry> firstEntry(EditorialDeskState &desk, bool manual = false)
{
    // Call this only once openDesk has succeeded, since both the workspace and the selected Issue
    // are dereferenced here without a check.
    for (const EditorialEntry &entry : desk.workspace()->entries) {
        // Archived entries and those of other Issues are passed over. With `manual` set the
        // identity's kind must match as well, so an earlier entry of another kind is skipped and
        // the first one typed by hand is returned.
        if (!entry.archived && entry.issueId == *desk.selectedIssue()
            && (!manual || entry.identity.kind == QLatin1String("manual")))
            return entry;
    }
    return std::nullopt;
}

// Makes a row for a sheet opened from the desk itself: `start` puts the desk in the state that
// shows the sheet and returns false where it can't, and shownSheet then waits for `form`.
KeyboardRowEntry deskSheetRow(const char *name, std::function<bool(KeyboardConsole &, EditorialDeskView &)> start,
                              const char *form, QStringList controls, QStringList outOfReach = {})
{
    // Everything is captured by value, because the row is made long after this function has
    // returned. `form` is copied as a pointer only, so it must be a string literal or live as long
    // as the table.
    return {name, [start, form, controls, outOfReach](KeyboardConsole &console) {
                KeyboardRow made;
                made.open = [&console, start, form]() -> QWidget * {
                    EditorialDeskView *view = openDesk(console);
                    // `start` runs only on a desk that is loaded and writable, so it may read the
                    // workspace without waiting for it.
                    if (!view || !start(console, *view))
                        return nullptr;
                    return shownSheet(console, form);
                };
                made.controls = controls;
                made.outOfReach = outOfReach;
                return made;
            }};
}

// The sheet of the desk's first Story with a format, once it may be edited.
EditorialStorySheetView *openStory(KeyboardConsole &console)
{
    if (!openDesk(console))
        return nullptr;
    EditorialDeskState &desk = deskOf(console);
    // openDesk does not wait for the Stories. The flag is set, and where no Story data is there
    // yet the By Story page is shown, before the wait below looks for the data.
    desk.storyReadsRequested = true;
    if (!desk.storyData())
        desk.showPage(QStringLiteral("By Story"));
    // An empty list keeps the wait going, so the loop below has at least one Story to look at.
    if (!waitUntil([&] { return desk.storyData() && !desk.storyData()->stories.isEmpty(); }, kStandInFinishes))
        return nullptr;
    std::optional<QUuid> chosen;
    for (const EditorialStory &story : desk.storyData()->stories) {
        // The first match is kept while the loop runs on: with formats none, A, B the second Story
        // is chosen.
        if (story.formatId && !chosen)
            chosen = story.id;
    }
    if (!chosen)
        return nullptr;
    desk.openStory(*chosen);
    EditorialStorySheetView *story = nullptr;
    // The wait's own answer is dropped: what is returned is what the last poll found, null where
    // the sheet shown holds no Story view.
    waitUntil(
        [&] {
            SheetHost *shown = shownSheetUnder(console.stage().shell());
            // The cast gives null for any other content, so a different sheet over the shell does
            // not end the wait.
            story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
            return story && story->sheet().currentStory() && story->sheet().canEdit();
        },
        kStandInFinishes);
    return story;
}

// A row of an item sheet over a Story's sheet: `start` asks for it, the row
// is its dialog once it shows a `form`.
KeyboardRowEntry storyItemRow(const char *name, StorySheetItem item, const char *form,
                              std::function<bool(EditorialStorySheetView &)> start, QStringList controls)
{
    // Works like deskSheetRow, but the Story's own sheet is already over the shell here. The item
    // sheet is therefore asked of the Story view by its `item` and not looked up under the shell.
    // The captures are by value for the same reason as there, and `form` must again outlive the
    // table.
    return {name, [item, form, start, controls](KeyboardConsole &console) {
                KeyboardRow made;
                made.open = [&console, item, form, start]() -> QWidget * {
                    EditorialStorySheetView *story = openStory(console);
                    if (!story || !start(*story))
                        return nullptr;
                    SheetHost *shown = nullptr;
                    if (!waitUntil(
                            [&] {
                                shown = story->itemSheet(item);
                                // Here the content itself must be the form; a form nested deeper
                                // in the content would not be found.
                                return shown && shown->isShown() && shown->dialog() && shown->dialog()->isVisible()
                                       && shown->content() && shown->content()->inherits(form);
                            },
                            kStandInFinishes))
                        return nullptr;
                    shown->dialog()->resize(shown->dialog()->sizeHint().expandedTo(shown->dialog()->size()));
                    QCoreApplication::processEvents();
                    return shown->dialog();
                };
                made.controls = controls;
                return made;
            }};
}

// Only sets the view state; the sheet itself appears later, which shownSheet waits for. The fixed
// true lets a `start` function end with this call.
bool openSheet(EditorialDeskView &view, EditorialSheet sheet)
{
    view.viewState().setSheet(sheet);
    return true;
}

// The Creative section's folder editor over a Story's Files, asked for a
// new folder; its dialog.
QWidget *folderEditor(KeyboardConsole &console)
{
    EditorialStorySheetView *story = openStory(console);
    if (!story)
        return nullptr;
    // The moodboard view looked for below belongs to this tab, so the tab is chosen first.
    story->sheet().setTab(QStringLiteral("Files"));
    EditorialMoodboardView *board = nullptr;
    waitUntil(
        [&] {
            // Cleared on each poll, so that a board seen earlier but hidden since is not kept.
            // Where several are visible the last one wins.
            board = nullptr;
            for (EditorialMoodboardView *each : story->findChildren<EditorialMoodboardView *>())
                if (each->isVisible())
                    board = each;
            // A visible board is not enough to go on: its references must exist and allow editing
            // before a new folder is asked for.
            const EditorialMoodboardState *references = story->sheet().references();
            return board && references && references->canEdit();
        },
        kStandInFinishes);
    if (!board)
        return nullptr;
    board->openFolderEditor(std::nullopt);
    SheetHost *sheet = board->folderSheet();
    if (!waitUntil([&] { return sheet->isShown() && sheet->dialog() && sheet->dialog()->isVisible(); },
                   kStandInFinishes))
        return nullptr;
    return sheet->dialog();
}

const std::vector<KeyboardRowEntry> &EditorialDeskKeyboardTest::rows()
{
    // Built once, on the first call, and then kept, so the returned reference stays good and an
    // index means the same row to each caller. Building it opens nothing; the consoles come later,
    // when a row is made.
    static const std::vector<KeyboardRowEntry> table = {
        // The board's cards are painted: Tab stops at each card, then at its
        // manage button, whose menu Return opens.
        {"Board",
         [](KeyboardConsole &console) {
             // Written out by hand because the board is no sheet: open returns the whole window,
             // and the row adds an action of its own.
             KeyboardRow row;
             row.open = [&console]() -> QWidget * {
                 EditorialDeskView *view = openDesk(console);
                 if (!view)
                     return nullptr;
                 chooseEditorialPlanTab(deskOf(console), QString::fromLatin1(kEditorialByIssuePage));
                 EditorialBoardCanvas *canvas = nullptr;
                 if (!waitUntil(
                         [&] {
                             canvas = view->findChild<EditorialBoardCanvas *>();
                             // The cards have no widgets to look for, so the canvas's layout tells
                             // when they are there. With no cards there would be no stop for the
                             // keys below.
                             return canvas && canvas->isVisible() && !canvas->layout().cards.isEmpty();
                         },
                         kStandInFinishes))
                     return nullptr;
                 pauseFor(std::chrono::milliseconds(300));
                 return view->window();
             };
             // The keys follow the order given above the row: Tab goes from the card to its manage
             // button, and Return opens that button's menu.
             row.actions = {{"open a card's manage menu", QStringLiteral("Issue board"), {Qt::Key_Tab, Qt::Key_Return},
                             [] {
                                 // Qt gives null when no popup is open, and a popup of another
                                 // kind fails the cast, so only a visible menu passes.
                                 QWidget *popup = QApplication::activePopupWidget();
                                 return popup && qobject_cast<QMenu *>(popup) && popup->isVisible();
                             }}};
             return row;
         }},
        deskSheetRow(
            "NewIssue", [](KeyboardConsole &, EditorialDeskView &view) { return openSheet(view, EditorialSheet::newIssue); },
            "orvo::EditorialBoardNewIssueFormView", {}),
        deskSheetRow(
            "RenameIssue",
            [](KeyboardConsole &, EditorialDeskView &view) { return openSheet(view, EditorialSheet::renameIssue); },
            "orvo::EditorialIssueFormView", {}),
        deskSheetRow(
            "ContributorDetails",
            [](KeyboardConsole &console, EditorialDeskView &view) {
                // Asks for an entry typed by hand. If the selected Issue has none, the row's open
                // function returns null.
                const std::optional<EditorialEntry> entry = firstEntry(deskOf(console), true);
                if (!entry)
                    return false;
                deskOf(console).selectEntry(entry->id);
                // The entry and the page are set first and the sheet is asked for last, so that it
                // opens on the edit page of that entry.
                view.viewState().update(view.viewState().contactPage, QStringLiteral("edit"));
                return openSheet(view, EditorialSheet::contact);
            },
            "orvo::EditorialContactDetailsSheet", {}),
        deskSheetRow(
            "ContributorStoryLinks",
            [](KeyboardConsole &console, EditorialDeskView &view) {
                const std::optional<EditorialEntry> entry = firstEntry(deskOf(console));
                if (!entry)
                    return false;
                // Unlike the contact row, this one leaves the desk's selection alone and hands the
                // entry over through the view state, again before the sheet is asked for.
                view.viewState().update(view.viewState().developmentEntry, entry);
                return openSheet(view, EditorialSheet::linkStory);
            },
            // The Story list opens as the search takes the focus and as one
            // types: its chevron is the pointer's way to it.
            "orvo::ContributorStoryLinkView", {QStringLiteral("Search Stories")}, {QStringLiteral("open")}),
        deskSheetRow(
            "BoardPosition",
            [](KeyboardConsole &, EditorialDeskView &view) {
                // The board editor is opened through the sheets object and not by an
                // EditorialSheet value, so openSheet does not serve here.
                view.sheets().openBoardEditor(EditorialBoardEditor::make(QStringLiteral("slot")));
                return true;
            },
            "orvo::EditorialBoardStructureFormView", {}),
        storyItemRow("StoryRequirements", StorySheetItem::scope, "orvo::EditorialScopeFormView",
                     [](EditorialStorySheetView &story) {
                         auto *requirements = story.findChild<QAbstractButton *>(QStringLiteral("storyRequirements"));
                         // The button can be found while it is still disabled, and Qt ignores
                         // click() on a disabled button, so the wait has to come before the click.
                         if (!requirements || !waitUntil([&] { return requirements->isEnabled(); }, kStandInFinishes))
                             return false;
                         requirements->click();
                         return true;
                     },
                     {QStringLiteral("Image route")}),
        {"ReleaseReview",
         [](KeyboardConsole &console) {
             // The `start` of an item row is given only the Story view, but booking a candidate
             // needs the desk too. The inner row is therefore made here, where the console can be
             // captured, and its make function is called at once with that same console.
             return storyItemRow("ReleaseReview", StorySheetItem::booking, "orvo::EditorialBookingReviewView",
                                 [&console](EditorialStorySheetView &story) {
                                     // There must be a booking before it can be reviewed; without
                                     // one the row stops here.
                                     const std::optional<EditorialCandidate> booked =
                                         bookFirstCandidate(deskOf(console), story.sheet());
                                     if (!booked)
                                         return false;
                                     // The review's task is started and not awaited, as the row's
                                     // own wait sees the sheet appear. The Story's sheet state is
                                     // the context, so the callback is not run once that is gone.
                                     QCoro::connect(story.sheet().reviewBooking(*booked), &story.sheet(), [] {});
                                     return true;
                                 },
                                 {QStringLiteral("Close booking review"), QStringLiteral("Contributor release reason")})
                 .make(console);
         }},
        {"FolderEditor",
         [](KeyboardConsole &console) {
             KeyboardRow made;
             made.open = [&console] { return folderEditor(console); };
             made.controls = {QStringLiteral("Folder name")};
             return made;
         }},
        {"NewShoot",
         [](KeyboardConsole &console) {
             KeyboardRow made;
             made.open = [&console]() -> QWidget * {
                 EditorialStorySheetView *story = openStory(console);
                 if (!story)
                     return nullptr;
                 story->sheet().setPanel(QStringLiteral("Shoot"));
                 SharedShootPanel *panel = nullptr;
                 waitUntil(
                     [&] {
                         // Cleared on each poll for the same reason as in folderEditor: only a
                         // panel visible now counts.
                         panel = nullptr;
                         for (SharedShootPanel *each : story->findChildren<SharedShootPanel *>())
                             if (each->isVisible())
                                 panel = each;
                         SharedShootState *shoots = story->sheet().shootState();
                         // The shoots must be editable and their workspace read before the editor
                         // is asked for.
                         return panel && shoots && shoots->canEdit() && shoots->workspace();
                     },
                     kStandInFinishes);
                 if (!panel)
                     return nullptr;
                 // The two empty values go with "create": there is no existing item to name.
                 panel->openEditor(QStringLiteral("create"), std::nullopt, std::nullopt);
                 // The editor's sheet is the Story view's.
                 SheetHost *editor = nullptr;
                 if (!waitUntil(
                         [&] {
                             editor = shownSheetUnder(*story);
                             return editor && editor->dialog() && editor->dialog()->isVisible() && editor->content()
                                    && editor->content()->inherits("orvo::SharedShootEditor");
                         },
                         kStandInFinishes))
                     return nullptr;
                 editor->dialog()->resize(editor->dialog()->sizeHint().expandedTo(editor->dialog()->size()));
                 QCoreApplication::processEvents();
                 return editor->dialog();
             };
             // No control names are given for this row, so the list keeps its default.
             return made;
         }},
    };
    return table;
}

TEST_P(EditorialDeskKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    // The parameter is the row's place in the table, so adding a row there adds a case with no
    // other change.
    runKeyboardCase(rows(), GetParam());
}

// The cases and their names are made from the same table that the test body reads, which keeps
// each name with its row.
INSTANTIATE_TEST_SUITE_P(EditorialDesk, EditorialDeskKeyboardTest, keyboardCases(EditorialDeskKeyboardTest::rows()),
                         keyboardCaseName(EditorialDeskKeyboardTest::rows()));

} // namespace
} // namespace desk_keyboard
} // namespace orvo::test
