// The desk under the operator's own rights: one who may read the editorial
// desk but not change it finds every lead control off and saying why on
// itself (the inspector's stage, tier, log, + STORY and EDIT OPPORTUNITY, the
// list's painted stage and tier chips), and a Story's sheet and its creative
// references (their folder editor too, the right going while it is open)
// the same, the shortlist's removal question asked before the
// right went, and the desk's forms (a board position, a person's
// details, a contributor's Story link, a Story's requirements, output,
// commission and release review) say so on
// their SAVE or decision; one who may read the shoots but not change them finds
// the Shoot panel's painted buttons and the shoot editor's SAVE off, saying
// why; one who may read the Directory but not change it finds the brand
// library's writes, a Story's Directory writes and a lead page's contact
// link off the same way, the lead's own writes still on; one who may read a
// Story's discussion but not post in it finds no composer, the read-only
// line in its place and every message's controls off saying so; and nothing
// is sent.
#include "BookedCandidate.h"
#include "PublishingReadOnlySupport.h"

#include "localbackend/demo/DemoAreas.h"
#include "platform/json/UuidText.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/shoots/SharedShootsStandIn.h"
#include "localbackend/communications/CommunicationsStandIn.h"
#include "communications/views/ContextDiscussionView.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/board/EditorialBoardEditor.h"
#include "publishing/forms/ContributorStoryLink.h"
#include "publishing/forms/views/ContributorStoryLinkView.h"
#include "publishing/production/views/EditorialScopeFormView.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/shoots/views/SharedShootEditor.h"
#include "publishing/shoots/views/SharedShootPanel.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "design/split/TovelInspectorSplit.h"
#include "design/table/PaintedTable.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "support/ReadOnlyTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonObject>
#include <QUuid>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

void withholdEditorialWrites(StandIn &, bool withheld)
{
    if (const std::shared_ptr<localbackend::RelationshipsStandIn> relationships =
            localbackend::demo::demoRelationshipsStandIn())
        relationships->editorialCanWrite = !withheld;
}

void withholdDirectoryWrites(StandIn &, bool withheld)
{
    if (const std::shared_ptr<localbackend::RelationshipsStandIn> relationships =
            localbackend::demo::demoRelationshipsStandIn())
        relationships->directoryCanWrite = !withheld;
}

void withholdDeskWrites(StandIn &, bool withheld)
{
    if (const std::shared_ptr<localbackend::EditorialDeskStandIn> desk = localbackend::demo::demoEditorialDeskStandIn())
        desk->canWrite = !withheld;
}

void withholdDeskDirectoryWrites(StandIn &, bool withheld)
{
    if (const std::shared_ptr<localbackend::EditorialDeskStandIn> desk = localbackend::demo::demoEditorialDeskStandIn())
        desk->directoryCanWrite = !withheld;
}

void withholdPosting(StandIn &, bool withheld)
{
    if (const std::shared_ptr<localbackend::CommunicationsStandIn> communications =
            localbackend::demo::demoCommunicationsStandIn())
        communications->canPost = !withheld;
}

void withholdShootWrites(StandIn &, bool withheld)
{
    if (const std::shared_ptr<localbackend::SharedShootsStandIn> shoots = localbackend::demo::demoSharedShootsStandIn())
        shoots->canWrite = !withheld;
}

// A Story's sheet row under a right that governs only some of its writes:
// the sheet's other writes (`others`, answered by other rights) keep working.
std::function<ReadOnlyRow(ReadOnlyShell &)> storySheetUnder(ReadOnlyRow (*make)(ReadOnlyShell &), QStringList others,
                                                            QStringList saysWhy)
{
    return [make, others, saysWhy](ReadOnlyShell &console) {
        ReadOnlyRow row = make(console);
        row.notWrites += others;
        row.stillWorks = saysWhy.isEmpty() ? std::function<void(QWidget &)>() : sayWhyThemselves(console.block(), saysWhy);
        return row;
    };
}

// The sheet's writes the relationships answer for (linking an opportunity)
// and, beside them, those of the desk (a candidate, references).
const QStringList kRelationshipsWrites{QStringLiteral("storyOpportunitiesLink")};
const QStringList kDeskWrites{QStringLiteral("addCandidateFromOverview"), QStringLiteral("addReferences")};

// A shoot's editor opened from the Story sheet's Shoot panel over its first
// shoot, as its EDIT opens it; null when it does not show.
QWidget *shootEditorOver(ReadOnlyShell &console)
{
    QWidget *story = publishingReadOnlyShoots(console, [](QWidget &sheet) {
        auto *view = qobject_cast<EditorialStorySheetView *>(&sheet);
        const SharedShootState *shoots = view ? view->sheet().shootState() : nullptr;
        if (!shoots || !shoots->workspace() || shoots->workspace()->shoots.isEmpty())
            return false;
        for (SharedShootPanel *panel : sheet.findChildren<SharedShootPanel *>())
            if (panel->isVisible())
                return true;
        return false;
    });
    auto *view = story ? qobject_cast<EditorialStorySheetView *>(story) : nullptr;
    if (!view)
        return nullptr;
    SharedShootPanel *panel = nullptr;
    for (SharedShootPanel *each : view->findChildren<SharedShootPanel *>())
        if (each->isVisible())
            panel = each;
    if (!panel)
        return nullptr;
    panel->openEditor(QStringLiteral("edit"), view->sheet().shootState()->workspace()->shoots.first(), std::nullopt);
    SharedShootEditor *editor = nullptr;
    waitUntil([&] {
        SheetHost *shown = shownSheetUnder(*view);
        editor = shown ? qobject_cast<SharedShootEditor *>(shown->content()) : nullptr;
        return editor && editor->isVisible();
    }, kStandInFinishes);
    if (editor)
        console.drainRequests();
    return editor;
}

// The lead's discussion on its page: its writes are the discussion's own
// access's, not the relationships'.
const QStringList kLeadDiscussionWrites{QStringLiteral("discussion-archive"), QStringLiteral("Send discussion message")};

// A sheet the desk opens over itself once `start` asked for it, with `typed`
// in its first field when given (so the form's own rule, a name first, is
// not what holds its save back).
using DeskSheetStart = std::function<bool(EditorialDeskState &, EditorialDeskView &)>;

std::function<ReadOnlyRow(ReadOnlyShell &)> deskSheetBy(DeskSheetStart start, QString typed = {})
{
    return [start, typed](ReadOnlyShell &console) {
        ReadOnlyRow row;
        row.sheet = true;
        row.open = [&console, start, typed]() -> QWidget * {
            EditorialDeskView *view = publishingReadOnlyDesk(console);
            EditorialDeskState &desk = console.session().publishingState().editorialDesk();
            if (!view || !waitUntil([&] { return desk.workspace().has_value() && desk.selectedIssue(); }, kStandInFinishes)
                || !start(desk, *view))
                return nullptr;
            QWidget *shown = readOnlySheet(console, [](QWidget &content) { return content.findChild<QLineEdit *>(); });
            if (!shown || typed.isEmpty())
                return shown;
            QLineEdit *field = shown->findChild<QLineEdit *>();
            field->setFocus();
            QTest::keyClicks(field, typed);
            return shown;
        };
        return row;
    };
}

// One of the desk's own sheets (EditorialSheet).
std::function<ReadOnlyRow(ReadOnlyShell &)> deskSheet(EditorialSheet sheet, QString typed = {})
{
    return deskSheetBy(
        [sheet](EditorialDeskState &, EditorialDeskView &view) {
            view.viewState().setSheet(sheet);
            return true;
        },
        std::move(typed));
}

// The contact details of the current issue's first person typed by hand
// (the one whose details the desk itself keeps).
bool openManualContactDetails(EditorialDeskState &desk, EditorialDeskView &view)
{
    for (const EditorialEntry &entry : desk.workspace()->entries) {
        if (entry.archived || entry.issueId != *desk.selectedIssue() || entry.identity.kind != QLatin1String("manual"))
            continue;
        desk.selectEntry(entry.id);
        view.viewState().update(view.viewState().contactPage, QStringLiteral("edit"));
        view.viewState().setSheet(EditorialSheet::contact);
        return true;
    }
    return false;
}

// A sheet the Story's sheet opens over itself (`start` asks for it), its
// content once `ready`, after `fill` typed what makes its save possible.
std::function<ReadOnlyRow(ReadOnlyShell &)> storyItemSheet(std::function<void(EditorialStorySheet &)> start,
                                                           std::function<bool(QWidget &)> ready,
                                                           std::function<void(QWidget &)> fill)
{
    return [start, ready, fill](ReadOnlyShell &console) {
        ReadOnlyRow row;
        row.sheet = true;
        row.open = [&console, start, ready, fill]() -> QWidget * {
            QWidget *story = publishingStorySheetRow(console).open();
            auto *view = story ? qobject_cast<EditorialStorySheetView *>(story) : nullptr;
            if (!view || !waitUntil([&] { return view->sheet().isIdle(); }, kStandInFinishes))
                return nullptr;
            start(view->sheet());
            QWidget *content = nullptr;
            waitUntil(
                [&] {
                    SheetHost *shown = shownSheetUnder(*view);
                    content = shown ? shown->content() : nullptr;
                    return content && content->isVisible() && ready(*content);
                },
                kStandInFinishes);
            if (!content)
                return nullptr;
            console.drainRequests();
            fill(*content);
            return content;
        };
        return row;
    };
}

// The desk read again until its access says `mayWrite`.
bool deskLearnt(ReadOnlyShell &console, bool mayWrite)
{
    EditorialDeskState &desk = console.session().publishingState().editorialDesk();
    await(desk.load(true, false, false), kStandInFinishes);
    return waitUntil([&] { return desk.canWrite() == mayWrite; }, kStandInFinishes) && console.drainRequests();
}

// The shortlist's removal question over the desk's first entry, asked while
// the desk may be changed; under the withheld right, the right goes while
// it is up and the desk is read again.
QWidget *shortlistRemovalAsked(ReadOnlyShell &console)
{
    const bool withheld = console.block() == WriteBlock::moduleRight;
    if (withheld)
        withholdDeskWrites(console.standIn(), false);
    EditorialDeskView *view = publishingReadOnlyDesk(console);
    if (!view || (withheld && !deskLearnt(console, true)))
        return nullptr;
    EditorialDeskState &desk = console.session().publishingState().editorialDesk();
    std::optional<EditorialEntry> first;
    for (const EditorialEntry &entry : desk.workspace()->entries)
        if (!first && !entry.archived && entry.issueId == *desk.selectedIssue())
            first = entry;
    if (!first)
        return nullptr;
    view->viewState().update(view->viewState().shortlistRemoval, first);
    OrvoRemovalSheet *sheet = nullptr;
    waitUntil(
        [&] {
            for (QWidget *each : QApplication::allWidgets())
                if (auto *found = qobject_cast<OrvoRemovalSheet *>(each); found && found->isVisible())
                    sheet = found;
            return sheet && sheet->canRemove();
        },
        kStandInFinishes);
    if (!sheet || !sheet->canRemove())
        return nullptr;
    QPointer<QWidget> shown(sheet);
    if (withheld) {
        withholdDeskWrites(console.standIn(), true);
        if (!deskLearnt(console, false))
            return nullptr;
        QCoreApplication::processEvents();
    }
    return shown.data();
}

// The Creative section's folder editor over the demo Story's Files, asked
// for a new folder while the desk may be changed and given a name; under the
// withheld right, the right goes while it is open and the desk is read again.
QWidget *folderEditorOpen(ReadOnlyShell &console)
{
    const bool withheld = console.block() == WriteBlock::moduleRight;
    if (withheld)
        withholdDeskWrites(console.standIn(), false);
    QWidget *story = publishingReadOnlyReferences(console, false);
    auto *view = story ? qobject_cast<EditorialStorySheetView *>(story) : nullptr;
    auto *board = view ? view->findChild<EditorialMoodboardView *>() : nullptr;
    const EditorialMoodboardState *references = view ? view->sheet().references() : nullptr;
    if (!board || !references || !waitUntil([&] { return references->canEdit(); }, kStandInFinishes))
        return nullptr;
    board->openFolderEditor(std::nullopt);
    SheetHost *sheet = board->folderSheet();
    if (!waitUntil([&] { return sheet->isShown() && sheet->content() && sheet->content()->isVisible(); },
                   kStandInFinishes))
        return nullptr;
    QPointer<QWidget> editor = sheet->content();
    QTest::keyClicks(editor->findChild<QLineEdit *>(QStringLiteral("folderName")), QStringLiteral("Selects"));
    if (withheld) {
        withholdDeskWrites(console.standIn(), true);
        if (!deskLearnt(console, false))
            return nullptr;
        QCoreApplication::processEvents();
    }
    return editor.data();
}

EditorialLeadsView *shownLeads(QWidget &screen)
{
    auto *leads = screen.findChild<EditorialLeadsView *>();
    return leads && leads->isVisible() ? leads : nullptr;
}

class PublishingModuleRightTest : public ::testing::TestWithParam<ModuleRightRowEntry>
{
public:
    static std::vector<ModuleRightRowEntry> rows()
    {
        return {
            {"Leads", TovelModule::publishing, "editorial_can_write", withholdEditorialWrites,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row = publishingReadOnlyPage("Leads", "Leads").make(console);
                 const std::function<QWidget *()> page = row.open;
                 // The first lead selected, its inspector shown beside the list.
                 row.open = [page]() -> QWidget * {
                     QWidget *screen = page();
                     EditorialLeadsView *leads = screen ? shownLeads(*screen) : nullptr;
                     if (!leads || !waitUntil([&] { return leads->ready() && !leads->rows().isEmpty(); }, kStandInFinishes))
                         return nullptr;
                     // Without a selection the first row is selected, the inspector shown.
                     if (!leads->inspector() || !leads->split()->showsInspector())
                         leads->toggleInspector();
                     if (!waitUntil([&] { return leads->inspector() && leads->inspector()->isVisible(); }, kStandInFinishes))
                         return nullptr;
                     return screen;
                 };
                 row.writeControls = {QStringLiteral("leadStage"), QStringLiteral("leadEdit")};
                 row.paintedControls = [](QWidget &screen, WriteBlock block) {
                     EditorialLeadsView *leads = shownLeads(screen);
                     ASSERT_NE(leads, nullptr);
                     for (const EditorialLeadsView::LeadChip chip :
                          {EditorialLeadsView::LeadChip::stage, EditorialLeadsView::LeadChip::tier}) {
                         const std::optional<QString> why = leads->chipRefusal(0, chip);
                         EXPECT_TRUE(why && saysWriteBlock(*why, block))
                             << "the chip says why: " << why.value_or(QStringLiteral("nothing")).toStdString();
                     }
                     EXPECT_FALSE(leads->openStageMenu(0)) << "a press on the stage chip opens no menu";
                     EXPECT_FALSE(leads->openTierMenu(0)) << "nor on the tier chip";
                     EXPECT_EQ(leads->rowMenu(), nullptr);
                 };
                 return row;
             }},
            {"ByStory", TovelModule::publishing, "can_write", withholdDeskWrites,
             [](ReadOnlyShell &console) { return publishingReadOnlyPage("ByStory", "By Story").make(console); }},
            {"Board", TovelModule::publishing, "can_write", withholdDeskWrites,
             [](ReadOnlyShell &console) { return publishingReadOnlyPage("Board", "By Issue").make(console); }},
            {"Production", TovelModule::publishing, "can_write", withholdDeskWrites,
             [](ReadOnlyShell &console) { return publishingReadOnlyPage("Production", "Production").make(console); }},
            {"StorySheet", TovelModule::publishing, "can_write", withholdDeskWrites,
             storySheetUnder(publishingStorySheetRow, kRelationshipsWrites, {QStringLiteral("addCandidateFromOverview")})},
            {"StorySheet", TovelModule::publishing, "directory_can_write", withholdDeskDirectoryWrites,
             storySheetUnder(publishingStorySheetRow, kRelationshipsWrites + kDeskWrites, {})},
            {"ShootPanel", TovelModule::publishing, "can_write", withholdShootWrites,
             storySheetUnder(publishingShootPanelRow, kRelationshipsWrites + kDeskWrites, {})},
            {"ShootEditor", TovelModule::publishing, "can_write", withholdShootWrites,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row;
                 row.sheet = true;
                 row.open = [&console]() -> QWidget * { return shootEditorOver(console); };
                 return row;
             }},
            {"AddToShortlist", TovelModule::publishing, "can_write", withholdDeskWrites, publishingAddToShortlistRow},
            {"RenameIssue", TovelModule::publishing, "can_write", withholdDeskWrites, deskSheet(EditorialSheet::renameIssue)},
            {"NewIssue", TovelModule::publishing, "can_write", withholdDeskWrites,
             deskSheet(EditorialSheet::newIssue, QStringLiteral("Issue 10"))},
            {"NewStory", TovelModule::publishing, "can_write", withholdDeskWrites,
             deskSheet(EditorialSheet::newStory, QStringLiteral("Tide pools"))},
            {"BoardPosition", TovelModule::publishing, "can_write", withholdDeskWrites,
             deskSheetBy(
                 [](EditorialDeskState &, EditorialDeskView &view) {
                     view.sheets().openBoardEditor(EditorialBoardEditor::make(QStringLiteral("slot")));
                     return true;
                 },
                 QStringLiteral("Back page"))},
            {"ContributorDetails", TovelModule::publishing, "can_write", withholdDeskWrites,
             deskSheetBy(openManualContactDetails, QStringLiteral(" Jr"))},
            {"ContributorStoryLink", TovelModule::publishing, "can_write", withholdDeskWrites,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row = deskSheetBy([](EditorialDeskState &desk, EditorialDeskView &view) {
                     for (const EditorialEntry &entry : desk.workspace()->entries) {
                         if (entry.archived || entry.issueId != *desk.selectedIssue())
                             continue;
                         view.viewState().update(view.viewState().developmentEntry, entry);
                         view.viewState().setSheet(EditorialSheet::linkStory);
                         return true;
                     }
                     return false;
                 })(console);
                 const std::function<QWidget *()> sheet = row.open;
                 // A Story chosen, so that only the right holds the link back.
                 row.open = [&console, sheet]() -> QWidget * {
                     QWidget *shown = sheet();
                     auto *link = shown ? qobject_cast<ContributorStoryLinkView *>(shown) : nullptr;
                     EditorialDeskState &desk = console.session().publishingState().editorialDesk();
                     if (!link || !waitUntil([&] { return desk.storyData() && !desk.storyData()->stories.isEmpty(); },
                                             kStandInFinishes))
                         return nullptr;
                     link->link().choose(desk.storyData()->stories.first());
                     QCoreApplication::processEvents();
                     return shown;
                 };
                 row.writeControls = {QStringLiteral("link-save")};
                 return row;
             }},
            {"StoryRequirements", TovelModule::publishing, "can_write", withholdDeskWrites,
             storyItemSheet([](EditorialStorySheet &sheet) { sheet.openRequirements(); },
                            [](QWidget &content) { return qobject_cast<EditorialScopeFormView *>(&content) != nullptr; },
                            [](QWidget &content) {
                                auto *form = qobject_cast<EditorialScopeFormView *>(&content);
                                form->textBox()->setChecked(!form->textBox()->isChecked());
                                QTest::keyClicks(form->reasonField(), QStringLiteral("Images only"));
                            })},
            {"StoryOutput", TovelModule::publishing, "can_write", withholdDeskWrites,
             storyItemSheet([](EditorialStorySheet &sheet) { sheet.addOutput(); },
                            [](QWidget &content) { return content.findChild<QLineEdit *>(QStringLiteral("outputTitle")); },
                            [](QWidget &content) {
                                QTest::keyClicks(content.findChild<QLineEdit *>(QStringLiteral("outputTitle")),
                                                 QStringLiteral("Web cut"));
                            })},
            {"ReleaseReview", TovelModule::publishing, "can_write", withholdDeskWrites,
             storyItemSheet(
                 [](EditorialStorySheet &sheet) {
                     if (const std::optional<EditorialCandidate> booked = bookFirstCandidate(sheet.desk(), sheet))
                         QCoro::connect(sheet.reviewBooking(*booked), &sheet, [] {});
                 },
                 [](QWidget &content) { return content.objectName() == QLatin1String("bookingReview"); },
                 [](QWidget &content) {
                     // A reason given, so that only the right holds the release back.
                     for (QLineEdit *field : content.findChildren<QLineEdit *>())
                         if (field->accessibleName() == QLatin1String("Contributor release reason"))
                             QTest::keyClicks(field, QStringLiteral("Dates moved"));
                 })},
            {"CommissionReview", TovelModule::publishing, "can_write", withholdDeskWrites,
             storyItemSheet(
                 [](EditorialStorySheet &sheet) {
                     if (const std::optional<EditorialStory> story = sheet.currentStory())
                         sheet.openCommissionReview(*story, false);
                 },
                 [](QWidget &content) { return content.objectName() == QLatin1String("commissionReview"); },
                 [](QWidget &) {})},
            {"CreativeReferences", TovelModule::publishing, "can_write", withholdDeskWrites,
             publishingCreativeReferencesRow},
            {"FolderEditor", TovelModule::publishing, "can_write", withholdDeskWrites,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row;
                 row.sheet = true;
                 row.open = [&console]() -> QWidget * { return folderEditorOpen(console); };
                 row.writeControls = {QStringLiteral("saveFolder")};
                 return row;
             }},
            {"RelationshipPage", TovelModule::publishing, "editorial_can_write", withholdEditorialWrites,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row = publishingRelationshipPageRow(console);
                 row.notWrites = kLeadDiscussionWrites + QStringList{QStringLiteral("contactsLink")};
                 row.stillWorks = sayWhyThemselves(console.block(),
                                                   {QStringLiteral("opportunityEdit"), QStringLiteral("opportunityArchive"),
                                                    QStringLiteral("relationshipStoryMenu")});
                 return row;
             }},
            {"RelationshipPage", TovelModule::publishing, "directory_can_write", withholdDirectoryWrites,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row = publishingRelationshipPageRow(console);
                 row.notWrites = kLeadDiscussionWrites
                                 + QStringList{QStringLiteral("opportunityEdit"), QStringLiteral("opportunityArchive"),
                                               QStringLiteral("relationshipStoryMenu")};
                 row.stillWorks = sayWhyThemselves(console.block(), {QStringLiteral("contactsLink")});
                 return row;
             }},
            // Its only way in is off without the right: opened with it, then
            // the right taken away while it is open, learnt at the next read.
            {"OpportunityEditor", TovelModule::publishing, "editorial_can_write", withholdEditorialWrites,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row;
                 row.sheet = true;
                 row.open = [&console]() -> QWidget * {
                     const bool withheld = console.block() == WriteBlock::moduleRight;
                     if (withheld)
                         withholdEditorialWrites(console.standIn(), false);
                     QWidget *page = publishingRelationshipPageRow(console).open();
                     auto *edit = page ? page->findChild<QAbstractButton *>(QStringLiteral("opportunityEdit")) : nullptr;
                     if (!edit || !waitUntil([&] { return edit->isEnabled(); }, kStandInFinishes))
                         return nullptr;
                     edit->click();
                     OpportunityEditorView *editor = nullptr;
                     waitUntil(
                         [&] {
                             for (QWidget *each : QApplication::allWidgets())
                                 if (auto *found = qobject_cast<OpportunityEditorView *>(each); found && found->isVisible())
                                     editor = found;
                             return editor != nullptr;
                         },
                         kStandInFinishes);
                     if (!editor)
                         return nullptr;
                     if (QLineEdit *field = editor->findChild<QLineEdit *>()) {
                         field->setFocus();
                         QTest::keyClicks(field, QStringLiteral(" II"));
                     }
                     console.drainRequests();
                     if (withheld) {
                         withholdEditorialWrites(console.standIn(), true);
                         TovelRelationshipState *store = console.session().publishingState().editorialDesk().relationships();
                         await(store->refresh(), kStandInFinishes);
                         if (!waitUntil([&] { return store->data() && !store->data()->access.editorialCanWrite && !store->isBusy(); },
                                        kStandInFinishes))
                             return nullptr;
                         console.drainRequests();
                     }
                     return editor;
                 };
                 return row;
             }},
            // The question before an entry leaves the shortlist: asked with
            // the right, which goes while it is up.
            {"StoryDiscussion", TovelModule::publishing, "can_post", withholdPosting,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row;
                 row.sheet = true;
                 row.open = [&console]() -> QWidget * { return openStoryDiscussion(console, "coast"); };
                 // Archiving is the managers' (`can_manage`), following the thread is reading.
                 row.notWrites = {QStringLiteral("discussion-archive")};
                 row.stillWorks = threadWithoutPosting();
                 return row;
             },
             "Read-only discussion"},
            {"ShortlistRemoval", TovelModule::publishing, "can_write", withholdDeskWrites,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row;
                 row.sheet = true;
                 row.open = [&console]() -> QWidget * { return shortlistRemovalAsked(console); };
                 return row;
             }},
            {"BrandLibrary", TovelModule::publishing, "directory_can_write", withholdDirectoryWrites,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row;
                 row.sheet = true;
                 row.open = [&console]() -> QWidget * {
                     EditorialDeskView *view = publishingReadOnlyDesk(console);
                     if (!view)
                         return nullptr;
                     view->viewState().setSheet(EditorialSheet::agencies);
                     return readOnlySheet(console);
                 };
                 row.writeControls = {QStringLiteral("libraryNew")};
                 return row;
             }},
        };
    }
};

TEST_P(PublishingModuleRightTest, EveryWriteControlRefusesAndSaysWhy)
{
    runModuleRightCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Publishing, PublishingModuleRightTest, ::testing::ValuesIn(PublishingModuleRightTest::rows()),
                         moduleRightCaseName);

} // namespace
} // namespace orvo::test
