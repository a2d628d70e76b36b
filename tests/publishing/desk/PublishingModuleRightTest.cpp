// The desk under the operator's own rights: one who may read the editorial
// desk but not change it finds every lead control off and saying why on
// itself (the inspector's stage, tier, log, + STORY and EDIT OPPORTUNITY, the
// list's painted stage and tier chips), and a Story's sheet and its creative
// references the same; one who may read the shoots but not change them finds
// the Shoot panel's painted buttons and the shoot editor's SAVE off, saying
// why; one who may read the Directory but not change it finds the brand
// library's writes, a Story's Directory writes and a lead page's contact
// link off the same way, the lead's own writes still on; and nothing is
// sent.
#include "PublishingReadOnlySupport.h"

#include "localbackend/demo/DemoAreas.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/shoots/SharedShootsStandIn.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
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
#include "design/split/TovelInspectorSplit.h"
#include "design/table/PaintedTable.h"
#include "support/ReadOnlyTable.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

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

// One of the desk's sheets over the desk, with `typed` in its first field
// when given (so the form's own rule, a name first, is not what holds its
// save back).
std::function<ReadOnlyRow(ReadOnlyShell &)> deskSheet(EditorialSheet sheet, QString typed = {})
{
    return [sheet, typed](ReadOnlyShell &console) {
        ReadOnlyRow row;
        row.sheet = true;
        row.open = [&console, sheet, typed]() -> QWidget * {
            EditorialDeskView *view = publishingReadOnlyDesk(console);
            EditorialDeskState &desk = console.session().publishingState().editorialDesk();
            if (!view || !waitUntil([&] { return desk.workspace().has_value() && desk.selectedIssue(); }, kStandInFinishes))
                return nullptr;
            view->viewState().setSheet(sheet);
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
            {"CreativeReferences", TovelModule::publishing, "can_write", withholdDeskWrites,
             publishingCreativeReferencesRow},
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
