#include "communications/views/ContextDiscussionView.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterDetailView.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "localbackend/demo/DemoAreas.h"
#include "publishing/shoots/views/SharedShootCards.h"
#include "editorial/EditorialJournal.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "publishing/shoots/SharedShootState.h"
#include "relationships/TovelRelationshipState.h"
#include "localbackend/communications/CommunicationsStandIn.h"
#include "support/ReadOnlyTable.h"
#include "PublishingReadOnlySupport.h"

#include <QAction>

#include <algorithm>
#include <QClipboard>
#include <QMenu>
#include <QToolButton>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Publishing's screens in the console's shell over the demo desk: the
// shortlist and its inspector, the plan's pages, Leads, Documents (a letter
// and a call sheet) and a
// Story's sheet, the relationship page with its lead's discussion and the
// brand library.
class PublishingReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    // Public and static because the suite's instantiation below calls it from outside the class,
    // with no fixture object at hand.
    static const std::vector<ReadOnlyRowEntry> &rows();
};

const std::vector<ReadOnlyRowEntry> &PublishingReadOnlyTest::rows()
{
    // Built on the first call, whichever caller comes first, and then shared by reference, so the
    // cases, their names and the test body all see the same rows. The factories capture nothing
    // and take the console as an argument, so no console outlives its test inside this long-lived
    // table.
    static const std::vector<ReadOnlyRowEntry> table = {
        {"DeskShortlist", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             // Opening is put off until the runner calls it. The console is held by reference here
             // and in the rows below, so a row must not be used after its console is gone.
             row.open = [&console]() -> QWidget * { return publishingReadOnlyDesk(console); };
             return row;
         }},
        {"DeskInspector", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 EditorialDeskView *view = publishingReadOnlyDesk(console);
                 if (!view)
                     return nullptr;
                 EditorialDeskState &desk = console.session().publishingState().editorialDesk();
                 // Takes whichever entry the demo shortlist puts first, so the row needs a demo
                 // workspace that is loaded and not empty.
                 const QUuid entry = desk.workspace()->entries.first().id;
                 desk.selectEntry(entry);
                 // A copy is changed and set back whole: the desk's other filters stay as they
                 // were and just the inspector is turned on. The entry is selected beforehand, so
                 // the inspector has a record to build.
                 EditorialDeskState::Filters filters = desk.filters();
                 filters.inspectorVisible = true;
                 desk.setFilters(filters);
                 // The inspector is waited for as proof that this entry's record was built, but
                 // the desk is what the row hands back, so the shortlist beside the inspector
                 // stays part of the screen under check.
                 return shownDeskInspector(*view, entry) ? view : nullptr;
             };
             // "MY PICK" names no change; it toggles the operator's pick.
             row.writeControls = {QStringLiteral("pick")};
             row.stillWorks = sayWhyThemselves(
                 console.block(), {QStringLiteral("pick"), QStringLiteral("quickStoryMenu"), QStringLiteral("storyMenu"),
                                   QStringLiteral("carry"), QStringLiteral("remove"), QStringLiteral("removeCandidate"),
                                   QStringLiteral("panelLink")});
             return row;
         }},
        publishingReadOnlyPage("ByStory", "By Story"),
        publishingReadOnlyPage("Board", "By Issue"),
        publishingReadOnlyPage("Production", "Production"),
        publishingReadOnlyPage("Leads", "Leads", {QStringLiteral("[ + OPPORTUNITY ]")}),
        {"Documents", TovelModule::publishing, publishingDocumentsRow},
        {"CallSheets", TovelModule::publishing, publishingCallSheetsRow},
        {"StorySheet", TovelModule::publishing, publishingStorySheetRow},
        {"ShootPanel", TovelModule::publishing, publishingShootPanelRow},
        {"CreativeReferences", TovelModule::publishing, publishingCreativeReferencesRow},
        {"CreativeReferencesUnfinished", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.sheet = true;
             // The flag asks for the references with an earlier upload kept, the state that offers
             // the two buttons named below.
             row.open = [&console]() -> QWidget * { return publishingReadOnlyReferences(console, true); };
             // The kept upload's buttons: none acts.
             row.writeControls = {QStringLiteral("continuePending"), QStringLiteral("cancelUpload")};
             return row;
         }},
        {"ShootPendingStrip", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.sheet = true;
             row.open = [&console]() -> QWidget * {
                 return publishingReadOnlyShoots(
                     console,
                     [](QWidget &sheet) {
                         // This condition acts as well as tests. While the check button is on and
                         // no retry exists, a call presses it; once a retry exists it is left
                         // alone, so the finished check is not started again. For example, one
                         // call clicks and answers false, and a later one finds the retry showing
                         // and answers true.
                         auto *check = sheet.findChild<QAbstractButton *>(QStringLiteral("checkShootSave"));
                         if (check && check->isVisible() && check->isEnabled()
                             && !sheet.findChild<QAbstractButton *>(QStringLiteral("retryShootSave")))
                             check->click();
                         // Looked up afresh after the click, which may have brought the button in.
                         // Visibility is enough: the retry is a write, so waiting for it to be
                         // enabled would wait for what a read-only console withholds.
                         auto *retry = sheet.findChild<QAbstractButton *>(QStringLiteral("retryShootSave"));
                         return retry && retry->isVisible();
                     },
                     [&console](EditorialDeskState &desk, const EditorialStory &story) {
                         // A shoot change of an earlier run, kept: it is checked,
                         // and found unsaved, so its retry is offered.
                         if (!desk.access() || !desk.access()->tenantId || !desk.access()->actorId)
                             return;
                         // Tenant, actor and Story together name the journal scope. The same
                         // context fills the mutation and the scope it is kept under, so the
                         // change belongs to this Story's shoots for this operator and to no other
                         // Story. The guard above makes both dereferences valid; when it returns
                         // early nothing is kept, and no retry can come from here.
                         const SharedShootContext shoots{*desk.access()->tenantId, *desk.access()->actorId, story.id};
                         EditorialJournal journal(console.app().auth().keychain());
                         // Awaited rather than left running: the journal is a local object, and
                         // the kept change has to be stored before the shoots are read for the
                         // strip to have anything to show.
                         await(journal.write(EditorialMutation::create(shoots.tenant, shoots.actor, QStringLiteral("edit"),
                                                                       {{QStringLiteral("title"),
                                                                         EditorialJSON::string(QStringLiteral("Kept & unsaved"))}}),
                                             SharedShootState::journalScope(shoots)),
                               kStandInFinishes);
                     });
             };
             row.writeControls = {QStringLiteral("retryShootSave")};
             // Checking a kept change reads whether it was saved.
             row.notWrites = {QStringLiteral("checkShootSave")};
             return row;
         }},
        {"RelationshipPage", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             // Starts from the row shared with the module-right table and sets what is particular
             // to this one. The assignment below replaces any such check the shared row might
             // carry, so a check added there would not run here.
             ReadOnlyRow row = publishingRelationshipPageRow(console);
             row.stillWorks = sayWhyThemselves(console.block(),
                                               {QStringLiteral("opportunityEdit"), QStringLiteral("opportunityArchive"),
                                                QStringLiteral("relationshipStoryMenu"), QStringLiteral("contactsLink")});
             return row;
         }},
        {"LeadDiscussion", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             // The thread is part of the relationship page, a sheet.
             row.sheet = true;
             row.open = [&console]() -> QWidget * {
                 EditorialDeskView *view = publishingReadOnlyDesk(console);
                 if (!view)
                     return nullptr;
                 // The id is worked out from this key, so the spelling must match the demo data's
                 // own. Another spelling gives another id, and the wait below would find no
                 // messages.
                 const QUuid lead = localbackend::demo::demo_directory_detail::stableId(
                     QStringLiteral("relationships/lead/verrier-cover"));
                 view->viewState().update(view->viewState().discussionOpportunity, std::optional<QUuid>(lead));
                 ContextDiscussionView *thread = nullptr;
                 // The returned sheet is dropped because the row wants the thread inside it, which
                 // the condition stores on its way. The order matters: the page is read after the
                 // phase says loaded. A loaded but empty thread does not count, as it has no
                 // message to check.
                 readOnlySheet(console, [&](QWidget &sheet) {
                     thread = sheet.findChild<ContextDiscussionView *>();
                     return thread && thread->isVisible()
                            && thread->store().phase() == ContextDiscussionState::Phase::loaded
                            && !thread->store().page()->messages.isEmpty();
                 });
                 return thread;
             };
             // The composer's send and the follow control are icons or toggles.
             row.writeControls = {QStringLiteral("discussion-follow")};
             row.stillWorks = threadReadsAndSendsNothing(console.block());
             return row;
         }},
        {"StoryDiscussion", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             // The popover hangs from the Story's sheet.
             row.sheet = true;
             row.open = [&console]() -> QWidget * { return openStoryDiscussion(console, "coast"); };
             row.writeControls = {QStringLiteral("discussion-follow")};
             row.stillWorks = threadReadsAndSendsNothing(console.block());
             return row;
         }},
        {"StoryConversations", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.sheet = true;
             row.open = [&console]() -> QWidget * {
                 // Every conversation of the ateliers archived: Reopen and Start.
                 const auto threadId = [](const char *key) {
                     // The key "ateliers-1" becomes "communications/thread/ateliers-1" before the
                     // id is derived, so callers pass the short name alone.
                     return localbackend::demo::demo_directory_detail::stableId(QStringLiteral("communications/thread/")
                                                                                + QLatin1String(key));
                 };
                 if (const auto data = localbackend::demo::demoCommunicationsStandIn())
                     for (QJsonObject &thread : data->threads)
                         if (thread.value("id").toString() == threadId("ateliers-2").toString(QUuid::WithoutBraces))
                             thread.insert("archived_at", "2026-01-02T00:00:00Z");
                 ContextDiscussionView *thread = openStoryDiscussion(console, "ateliers");
                 if (!thread)
                     return nullptr;
                 // Reading an archived conversation is no change: it opens.
                 thread->openBranch(threadId("ateliers-1"));
                 // Loaded alone is not enough, since a conversation still open would satisfy it
                 // too. The archive date shows that an archived one is on screen, the state in
                 // which Reopen and Start are offered.
                 if (!waitUntil([&] { return thread->store().phase() == ContextDiscussionState::Phase::loaded
                                             && thread->store().page()->archive
                                             && thread->store().page()->archive->archivedAt; },
                                kStandInFinishes))
                     return nullptr;
                 return thread;
             };
             row.writeControls = {QStringLiteral("discussion-reopen"), QStringLiteral("discussion-start")};
             row.stillWorks = sayWhyThemselves(console.block(),
                                               {QStringLiteral("discussion-reopen"), QStringLiteral("discussion-start")});
             return row;
         }},
        {"BrandLibrary", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.sheet = true;
             row.open = [&console]() -> QWidget * {
                 EditorialDeskView *view = publishingReadOnlyDesk(console);
                 if (!view)
                     return nullptr;
                 // The sheet is asked for through the view state, with no button pressed, so the
                 // row does not depend on a way in that the read-only console might turn off.
                 view->viewState().setSheet(EditorialSheet::agencies);
                 return readOnlySheet(console);
             };
             row.stillWorks = sayWhyThemselves(console.block(), {QStringLiteral("libraryNew")});
             return row;
         }},
        // The new-Story sheet: its create and the owner and Issue it is
        // created with are off, each saying why.
        {"NewStory", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.sheet = true;
             row.open = [&console]() -> QWidget * {
                 EditorialDeskView *view = publishingReadOnlyDesk(console);
                 if (!view)
                     return nullptr;
                 view->viewState().setSheet(EditorialSheet::newStory);
                 return readOnlySheet(console);
             };
             row.writeControls = {QStringLiteral("selection")};
             return row;
         }},
    };
    return table;
}

TEST_P(PublishingReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    // The parameter picks out a case and the table supplies its row, so this must be the same
    // table the cases were made from below.
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Publishing, PublishingReadOnlyTest, readOnlyCases(PublishingReadOnlyTest::rows()),
                         readOnlyCaseName(PublishingReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
