// Publishing's most used screens and sheets in the console's shell over the
// demo desk, as the keyboard and a screen reader meet them: a Story's sheet
// on each of its pages, the new-Story form, the letters (list, detail and
// composer), the call sheets (list, detail and the send sheet) and a Story's
// discussion (its composer and a message in edit).
#include "support/KeyboardTable.h"

#include "communications/views/ContextDiscussionButton.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextMessageFeed.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/document/LivePDFPreview.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "localbackend/demo/DemoAreas.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetDeliveryPane.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterDocumentCanvas.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"
#include "publishing/screens/module/PublishingModuleFrame.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/story-documents/StoryDocumentShoots.h"
#include "publishing/story-documents/StoryDocumentState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>

namespace orvo::test {
namespace {

// Each case is an index into one table of rows, and a row holds the steps that bring a screen up
// plus the controls expected on it. The open functions build on one another: openDesk loads the
// desk, openStory and openDocuments start from it, and openLetter, openCallSheet and
// openStoryDiscussion go one level deeper. They return nullptr when a step they check does not
// come about in time, so a caller has to test the result before using it.
class PublishingKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    // The table is read while the test cases are being registered, before any console exists.
    // Entries therefore hold only names and functions, and whatever needs a console waits inside a
    // function that is handed one.
    static const std::vector<KeyboardRowEntry> &rows();
};

EditorialDeskState &deskOf(KeyboardConsole &console)
{
    return console.session().publishingState().editorialDesk();
}

// The desk in the shell once the demo's Issue and its Stories are read.
EditorialDeskView *openDesk(KeyboardConsole &console)
{
    // Fonts are registered before the shell is asked for, so the widgets built with it can already
    // find them.
    registerBundledFonts();
    console.shell(TovelModule::publishing);
    console.session().publishingState().setSubarea(PublishingSubarea::editorialDesk);
    auto *view = console.stage().moduleView<EditorialDeskView>();
    EditorialDeskState &desk = deskOf(console);
    // A missing view fails at once through the short circuit, without spending the wait. Both the
    // workspace and a selected Issue are needed before Stories can be asked for.
    if (!view || !waitUntil([&] { return desk.workspace().has_value() && desk.selectedIssue(); }, kStandInFinishes))
        return nullptr;
    desk.storyReadsRequested = true;
    // An empty list counts as not read yet. When the flag alone brings no Stories within the full
    // wait, the "By Story" page is shown and the wait is run once more; a desk that still has no
    // Stories ends in nullptr.
    if (!waitUntil([&] { return desk.storyData() && !desk.storyData()->stories.isEmpty(); }, kStandInFinishes)) {
        desk.showPage(QStringLiteral("By Story"));
        if (!waitUntil([&] { return desk.storyData() && !desk.storyData()->stories.isEmpty(); }, kStandInFinishes))
            return nullptr;
    }
    return view;
}

// The sheet shown over the shell once `ready` holds for its content; its dialog.
QWidget *shownSheet(KeyboardConsole &console, const std::function<bool(QWidget &)> &ready = {})
{
    SheetHost *sheet = nullptr;
    // The condition is polled, so `ready` can run many times before it holds. It may act on the
    // content, as openStory's does when it switches the page, but it has to bear being called
    // again. Without a `ready`, a visible dialog with content is enough.
    if (!waitUntil(
            [&] {
                sheet = shownSheetUnder(console.stage().shell());
                // The order matters: the sheet, its dialog and its content are each checked before
                // `ready` is handed the dereferenced content.
                return sheet && sheet->dialog() && sheet->dialog()->isVisible() && sheet->content()
                       && (!ready || ready(*sheet->content()));
            },
            kStandInFinishes))
        return nullptr;
    // The offscreen screen is small: a window opens at two thirds of it at
    // most. The sheet is shown at the size it asks for, as on a desk's screen.
    sheet->dialog()->resize(sheet->dialog()->sizeHint().expandedTo(sheet->dialog()->size()));
    return sheet->dialog();
}

// Every phase other than idle and loading counts as an answer, whatever its outcome, so a wait
// does not hang on a read that ended badly. Idle is left out because a read that has not begun
// would otherwise pass for a finished one.
bool answered(EditorialLoad phase)
{
    return phase != EditorialLoad::idle && phase != EditorialLoad::loading;
}

// What a Story's sheet reads as it opens has answered: its documents, the
// Story's shoots and its discussion's note count.
bool storyReadsAnswered(QWidget &content)
{
    // Content of another type gives false, which keeps the caller polling instead of failing it
    // straight away.
    auto *view = qobject_cast<EditorialStorySheetView *>(&content);
    if (!view)
        return false;
    const EditorialStorySheet &sheet = view->sheet();
    // Documents that are absent do not hold the sheet back. Where they exist, both the phase and
    // busy() must have settled, since work can still be running after the phase has answered.
    if (const StoryDocumentState *documents = sheet.documents();
        documents && (!answered(documents->phase()) || documents->busy()))
        return false;
    if (const StoryDocumentShoots *shoots = sheet.documentShoots(); shoots && !answered(shoots->phase()))
        return false;
    // An entry that is missing or hidden is not waited for. For a visible one it is the presence
    // of a count that matters, so a count of zero is an answer too.
    const auto *entry = content.findChild<ContextDiscussionButton *>(QStringLiteral("discussionEntry"));
    return !entry || !entry->isVisible() || entry->count().has_value();
}

QUuid demoStory(const char *key)
{
    // The id is derived from the path, so "coast" becomes the stable id of "desk/story/coast". It
    // finds a Story only if the demo data derives its ids from the same path, and a changed prefix
    // here would open nothing.
    return localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/") + QLatin1String(key));
}

// A demo Story's sheet on `tab`.
QWidget *openStory(KeyboardConsole &console, const char *story, const QString &tab)
{
    if (!openDesk(console))
        return nullptr;
    deskOf(console).openStory(demoStory(story));
    // Capturing `tab` by reference holds because shownSheet has finished calling the function
    // before it returns.
    return shownSheet(console, [&tab](QWidget &content) {
        auto *view = qobject_cast<EditorialStorySheetView *>(&content);
        // The title widget has to be there before the page is switched, so the switch is made on a
        // sheet that has been filled.
        if (!view || !content.findChild<QWidget *>(QStringLiteral("storyTitle")))
            return false;
        // The page is set only when it differs, as this runs on each poll. The tab is then read
        // back below, so a switch that has not taken effect yet is tried again on the next round.
        if (view->sheet().tab() != tab)
            view->sheet().setTab(tab);
        return view->sheet().tab() == tab && storyReadsAnswered(content);
    });
}

// The Documents page on `kind`, once its list is read.
PublishingDocumentsPage *openDocuments(KeyboardConsole &console, PublishingDocumentKind kind)
{
    // Going through the desk first means the workspace is loaded before the module moves to
    // another subarea.
    if (!openDesk(console))
        return nullptr;
    PublishingState &store = console.session().publishingState();
    store.setSubarea(PublishingSubarea::documents);
    store.setDocumentKind(kind);
    PublishingDocumentsPage *page = nullptr;
    CallSheetState &sheets = console.session().callSheetState();
    waitUntil(
        [&] {
            // The frame is looked up afresh on each poll, because it may not exist until the
            // module has moved to the documents; until then the page stays null.
            auto *frame = console.stage().moduleView<PublishingModuleFrame>();
            page = frame ? frame->documentsPage() : nullptr;
            // Each kind has its own store. Having loaded once is not enough: a reload under way
            // also counts as unread, so the rows are not walked while the list may still change.
            const bool read = kind == PublishingDocumentKind::letters
                                  ? store.letters().hasLoaded && !store.letters().loading
                                  : sheets.hasLoaded() && !sheets.loading;
            return page && page->isVisible() && read;
        },
        kStandInFinishes);
    return page;
}

// The letters with a live one open in the detail.
QWidget *openLetter(KeyboardConsole &console)
{
    if (!openDocuments(console, PublishingDocumentKind::letters))
        return nullptr;
    PublishingState &store = console.session().publishingState();
    if (store.segmentCredentials().isEmpty())
        return nullptr;
    const QUuid letter = store.segmentCredentials().first().id;
    // The first letter in the list is used, so the row does not depend on a particular id in the
    // demo data.
    store.selectCredential(letter);
    // The detail shows the letter once its stored document is read.
    QWidget *window = console.stage().shell().window();
    // Canvas keys are matched by prefix and startsWith is case sensitive, hence the upper case: an
    // id beginning 1a2b is looked for as 1A2B. The closing bar ends the match exactly at the id,
    // and whatever follows it in the key is ignored.
    const QString key = letter.toString(QUuid::WithoutBraces).toUpper() + u'|';
    const bool shown = waitUntil(
        [&] {
            // The canvases are collected again on each poll, since they can be created or replaced
            // while the letter loads. One visible canvas that carries this letter and is no longer
            // loading is enough.
            const QList<LetterDocumentCanvas *> canvases = window->findChildren<LetterDocumentCanvas *>();
            return std::any_of(canvases.cbegin(), canvases.cend(), [&](const LetterDocumentCanvas *canvas) {
                return canvas->isVisible() && canvas->key().startsWith(key) && !canvas->isLoading();
            });
        },
        kStandInFinishes);
    return shown ? window : nullptr;
}

// The call sheets with the live one open on its delivery pane.
CallSheetDetailView *openCallSheet(KeyboardConsole &console)
{
    PublishingDocumentsPage *page = openDocuments(console, PublishingDocumentKind::callSheets);
    if (!page)
        return nullptr;
    CallSheetState &sheets = console.session().callSheetState();
    // With no active sheet the loop selects nothing, which is why the selection is checked before
    // the crew is waited for. A sheet without crew would run out the wait and give nullptr.
    for (const CallSheetRead &sheet : sheets.filteredSheets()) {
        if (sheet.status == QLatin1String("active"))
            sheets.select(sheet.id);
    }
    if (!sheets.selectedSheet() || !waitUntil([&] { return !sheets.crew.isEmpty(); }, kStandInFinishes))
        return nullptr;
    auto *detail = page->findChild<CallSheetDetailView *>();
    if (!detail)
        return nullptr;
    detail->setPane(CallSheetDetailView::Pane::delivery);
    // The pane shows the crew and what the operator may do with it.
    if (!waitUntil(
            [&] {
                return detail->pane() == CallSheetDetailView::Pane::delivery && detail->deliveryPane()
                       && detail->deliveryPane()->isVisible() && sheets.authoring != CallSheetAuthoring::loading;
            },
            kStandInFinishes))
        return nullptr;
    return detail;
}

// A demo Story's discussion, opened from its sheet's entry: the popover's
// thread once its notes are read.
ContextDiscussionView *openStoryDiscussion(KeyboardConsole &console)
{
    QWidget *sheet = openStory(console, "coast", QStringLiteral("Overview"));
    auto *entry = sheet ? sheet->findChild<ContextDiscussionButton *>(QStringLiteral("discussionEntry")) : nullptr;
    // The entry must be enabled before it is clicked, because a Qt button ignores click() while
    // disabled.
    if (!entry || !waitUntil([&] { return entry->isEnabled() && entry->count().has_value(); }, kStandInFinishes))
        return nullptr;
    entry->click();
    // The popover is asked for only after the click that opens it.
    ContextDiscussionView *thread = entry->popover() ? entry->popover()->thread() : nullptr;
    if (!thread
        || !waitUntil(
            [&] {
                const ContextDiscussionState &store = thread->store();
                // A loaded store does not mean the rows are drawn, so the feed is compared with
                // the page: three messages need three rows. A discussion without messages passes
                // with zero of each.
                return store.phase() == ContextDiscussionState::Phase::loaded && store.inputReady()
                       && thread->isVisible() && store.page() && thread->feed()
                       && thread->feed()->rowCount() == store.page()->messages.size();
            },
            kStandInFinishes))
        return nullptr;
    return thread;
}

// Fills only the parts that the rows share. Callers that need a fixed dialog name, a name known
// only after opening, or known faults set those on the returned row.
KeyboardRow row(std::function<QWidget *()> open, QStringList labels = {}, QStringList controls = {})
{
    KeyboardRow made;
    made.open = std::move(open);
    made.labels = std::move(labels);
    made.controls = std::move(controls);
    return made;
}

// An item sheet of the demo Story's sheet, opened by `start`; its dialog.
KeyboardRowEntry storyItemRow(const char *name, StorySheetItem item, std::function<void(EditorialStorySheet &)> start,
                              QStringList controls, std::vector<KeyboardKnownFault> known = {})
{
    // Two functions are nested here. The outer one keeps copies of its arguments, since it runs
    // long after the table was built; the inner one refers to the console, so the row it makes
    // must not outlive that console.
    return {name, [item, start, controls, known](KeyboardConsole &console) {
                KeyboardRow made = row(
                    [&console, item, start]() -> QWidget * {
                        QWidget *dialog = openStory(console, "coast", QStringLiteral("Overview"));
                        auto *story = dialog ? dialog->findChild<EditorialStorySheetView *>() : nullptr;
                        // A current Story is required before `start` runs, because a start
                        // function may dereference it, as the commission review's does.
                        if (!story || !story->sheet().currentStory())
                            return nullptr;
                        start(story->sheet());
                        SheetHost *shown = nullptr;
                        if (!waitUntil(
                                [&] {
                                    // The item sheet is asked for again on each poll, as it may be
                                    // null until it has been made.
                                    shown = story->itemSheet(item);
                                    return shown && shown->isShown() && shown->dialog() && shown->dialog()->isVisible();
                                },
                                kStandInFinishes))
                            return nullptr;
                        return shown->dialog();
                    },
                    {}, controls);
                made.knownFaults = known;
                return made;
            }};
}

KeyboardRowEntry storyRow(const char *name, const QString &tab, QStringList controls)
{
    return {name, [tab, controls](KeyboardConsole &console) {
                // The title is known only once the sheet is open, while the row is put together
                // before that. Both functions share this string: opening fills it and
                // dialogOnceOpen reads it later. A plain copy would stay empty.
                auto title = std::make_shared<QString>();
                KeyboardRow made = row(
                    [&console, tab, title]() -> QWidget * {
                        QWidget *dialog = openStory(console, "coast", tab);
                        auto *story = dialog ? dialog->findChild<EditorialStorySheetView *>() : nullptr;
                        if (story && story->sheet().currentStory())
                            *title = story->sheet().currentStory()->title;
                        return dialog;
                    },
                    {}, controls);
                // Read by its Story's title on every page, not by the page's heading.
                made.dialogOnceOpen = [title] { return *title; };
                return made;
            }};
}

const std::vector<KeyboardRowEntry> &PublishingKeyboardTest::rows()
{
    // Built on the first call and kept for the whole run, so an index handed out at registration
    // still means the same row when its test runs.
    static const std::vector<KeyboardRowEntry> table = {
        storyRow("StoryOverview", QStringLiteral("Overview"),
                 {QStringLiteral("Close Story"), QStringLiteral("Story format"),
                  QStringLiteral("Story accountable owner"), QStringLiteral("Toggle cover Story intention"),
                  QStringLiteral("Story Issue"), QStringLiteral("Story status"), QStringLiteral("Add Story candidate"),
                  QStringLiteral("Edit Story concept")}),
        storyRow("StoryTeam", QStringLiteral("Team"), {QStringLiteral("Close Story")}),
        storyRow("StoryFiles", QStringLiteral("Files"), {QStringLiteral("Close Story")}),
        {"StoryOutputForm",
         [](KeyboardConsole &console) {
             return row(
                 [&console]() -> QWidget * {
                     QWidget *dialog = openStory(console, "coast", QStringLiteral("Overview"));
                     auto *story = dialog ? dialog->findChild<EditorialStorySheetView *>() : nullptr;
                     if (!story)
                         return nullptr;
                     // The form is opened through the sheet's own state rather than by pressing a
                     // button, then waited for through the view that owns the item sheets.
                     story->sheet().addOutput();
                     SheetHost *item = nullptr;
                     if (!waitUntil(
                             [&] {
                                 item = story->itemSheet(StorySheetItem::output);
                                 return item && item->isShown() && item->dialog() && item->dialog()->isVisible();
                             },
                             kStandInFinishes))
                         return nullptr;
                     return item->dialog();
                 },
                 {},
                 {QStringLiteral("Output title"), QStringLiteral("Output purpose"),
                  QStringLiteral("Additional output destination Issue")});
         }},
        storyItemRow("StoryCommissionReview", StorySheetItem::commission,
                     [](EditorialStorySheet &sheet) { sheet.openCommissionReview(*sheet.currentStory(), false); },
                     {QStringLiteral("Close commission review")}),
        storyItemRow("StoryCandidateForm", StorySheetItem::candidate,
                     [](EditorialStorySheet &sheet) { sheet.addCandidate(); },
                     {QStringLiteral("Close person form"), QStringLiteral("Person name"), QStringLiteral("Based in")}),
        {"NewStory",
         [](KeyboardConsole &console) {
             return row(
                 [&console]() -> QWidget * {
                     EditorialDeskView *view = openDesk(console);
                     if (!view)
                         return nullptr;
                     view->viewState().setSheet(EditorialSheet::newStory);
                     return shownSheet(console);
                 },
                 {},
                 {QStringLiteral("Close New Story"), QStringLiteral("New Story title"), QStringLiteral("New Story brief"),
                  QStringLiteral("New Story format"), QStringLiteral("Show formats")});
         }},
        {"Letters",
         [](KeyboardConsole &console) {
             // The row is opened on the whole window instead of a dialog, so the controls around
             // the letter belong to it as well.
             return row([&console] { return openLetter(console); }, {},
                        {QStringLiteral("Refresh documents"), QStringLiteral("New document")});
         }},
        {"LetterComposer",
         [](KeyboardConsole &console) {
             KeyboardRow made = row([&console]() -> QWidget * {
                 if (!openDocuments(console, PublishingDocumentKind::letters))
                     return nullptr;
                 console.session().publishingState().beginNewLetter(console.session().context());
                 // The live preview's first answer is in (a failed one brings its retry).
                 return shownSheet(console, [](QWidget &content) {
                     const QList<LivePDFPreview *> previews = content.findChildren<LivePDFPreview *>();
                     // The check for an empty list is needed because all_of is true for no
                     // elements; without it the composer would count as ready before it had a
                     // preview.
                     return !previews.isEmpty()
                            && std::all_of(previews.cbegin(), previews.cend(), [](const LivePDFPreview *preview) {
                                   // Not loading is also true of a preview that has not started,
                                   // so a result or a failure is asked for as well.
                                   return !preview->isLoading() && (preview->hasPreview() || preview->hasFailed());
                               });
                 });
             });
             // Read by its own title, not by the notice it shows.
             made.dialog = QStringLiteral("Issue letter of responsibility");
             return made;
         }},
        {"CallSheets",
         [](KeyboardConsole &console) {
             return row(
                 [&console]() -> QWidget * {
                     CallSheetDetailView *detail = openCallSheet(console);
                     return detail ? detail->window() : nullptr;
                 },
                 {}, {QStringLiteral("Refresh documents"), QStringLiteral("New document"), QStringLiteral("Call sheets")});
         }},
        {"CallSheetSend",
         [](KeyboardConsole &console) {
             return row([&console]() -> QWidget * {
                 CallSheetDetailView *detail = openCallSheet(console);
                 if (!detail)
                     return nullptr;
                 // openCallSheet has already waited for the delivery pane and for authoring to
                 // leave its loading state, so the button is pressed only once the pane has
                 // settled.
                 detail->mainButton()->click();
                 return shownSheet(console);
             });
         }},
        {"StoryDiscussion",
         [](KeyboardConsole &console) {
             return row(
                 [&console]() -> QWidget * {
                     // The thread's window is returned rather than the thread, so that controls
                     // placed around the messages are covered too.
                     ContextDiscussionView *thread = openStoryDiscussion(console);
                     return thread ? thread->window() : nullptr;
                 },
                 {},
                 {QStringLiteral("Close discussion"), QStringLiteral("Mention colleague"),
                  QStringLiteral("Archive conversation"), QStringLiteral("Unfollow discussion")});
         }},
    };
    return table;
}

// The sheet opens on its close button; Tab goes on to the header's
// discussion, beside it, before the page, on every page.
TEST(PublishingStoryKeyboardTest, TabGoesFromCloseToTheHeadersDiscussion)
{
    for (const QString &tab : {QStringLiteral("Overview"), QStringLiteral("Team")}) {
        SCOPED_TRACE(tab.toStdString());
        // A new console for each page keeps focus and sheet state from carrying over from the one
        // before.
        KeyboardConsole console;
        QWidget *dialog = openStory(console, "coast", tab);
        ASSERT_NE(dialog, nullptr);
        QApplication::setActiveWindow(dialog);
        // Qt gives a widget keyboard focus only while its window is active, so without this wait
        // focusWidget() could still be null after the key press.
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == dialog; }));
        auto *close = dialog->findChild<QWidget *>(QStringLiteral("closeStory"));
        ASSERT_NE(close, nullptr);
        // Focus is placed on the close button explicitly, so the check below concerns the single
        // step from it and not where focus happened to be.
        close->setFocus(Qt::TabFocusReason);
        QTest::keyClick(close, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The target is recognised by its accessible name, which is what a screen reader would
        // announce, and not by its object name. A mismatch is recorded and the loop still goes on
        // to the next page.
        EXPECT_EQ(keyboard_detail::accessibleName(*QApplication::focusWidget()), QStringLiteral("Team discussion"));
    }
}

TEST_P(PublishingKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    // The parameter is the row's index, so the test body stays the same for every screen; a new
    // screen needs only a new entry in the table.
    runKeyboardCase(rows(), GetParam());
}

// Cases and their names both come from the same table, which keeps a test's name in step with the
// row it runs.
INSTANTIATE_TEST_SUITE_P(Publishing, PublishingKeyboardTest, keyboardCases(PublishingKeyboardTest::rows()),
                         keyboardCaseName(PublishingKeyboardTest::rows()));

} // namespace
} // namespace orvo::test
