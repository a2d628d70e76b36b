// The Editorial Desk as the console shows it: the Publishing module's view
// in the shell over the demo workspace, its pages (the shortlist with its
// inspector, Leads, By Story, Production), a conversation's source that opens
// its Story, and screenshots of the desk; the desks the module's frame makes
// wait between their passes on the store's clock.
#include "DeskShellFixture.h"
#include "DeskViewFixture.h"
#include "PublishingReadOnlySupport.h"

#include "app/session/WorkspaceSession.h"
#include "communications/ContextDestination.h"
#include "communications/ContextSignalBus.h"
#include "design/table/PaintedTable.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueView.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/production/views/EditorialProductionView.h"
#include "publishing/production/views/ProductionCanvas.h"
#include "publishing/screens/desk/EditorialContributorInspector.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/module/PublishingModuleFrame.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/views/TovelRelationshipLinkRow.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadInspectorSections.h"
#include "support/StandIn.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace orvo::test {
namespace {

TEST_F(DeskShellTest, TheDemoFillsTheShortlistAndTheInspectorOpensOnTheSelectedEntry)
{
    ASSERT_TRUE(desk().workspace().has_value());
    qsizetype onIssue = 0;
    for (const EditorialEntry &entry : desk().workspace()->entries)
        onIssue += entry.issueId == *desk().selectedIssue() && !entry.archived;
    EXPECT_GE(onIssue, 12) << "enough people to fill the shortlist";
    EXPECT_EQ(view().content(), EditorialDeskView::Content::shortlist);
    screenshots(QStringLiteral("shortlist"));

    const EditorialEntry first = desk().workspace()->entries.first();
    desk().selectEntry(first.id);
    EditorialDeskState::Filters filters = desk().filters();
    filters.inspectorVisible = true;
    desk().setFilters(filters);
    EditorialContributorInspector *inspector = shownDeskInspector(view(), first.id);
    ASSERT_NE(inspector, nullptr) << "the inspector shows the selected entry's record";
    EXPECT_FALSE(inspector->visibleRegion().isEmpty()) << "the column takes room in the window";
    auto *name = inspector->findChild<QLabel *>(QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), first.identity.name.toUpper());
    QApplication::processEvents();
    screenshots(QStringLiteral("shortlist-inspector"));
}

// The pieces other areas lend the desk: the representation block of a
// Directory contact in the inspector, and the Leads page over the desk's
// relationship store.
TEST_F(DeskShellTest, TheInspectorHoldsTheRepresentationBlockAndLeadsListsTheDemoLeads)
{
    ASSERT_TRUE(desk().workspace().has_value());
    std::optional<EditorialEntry> contact;
    for (const EditorialEntry &entry : desk().workspace()->entries) {
        if (entry.identity.contactId && entry.identity.state == QLatin1String("available")
            && entry.issueId == *desk().selectedIssue() && !entry.archived) {
            contact = entry;
            break;
        }
    }
    ASSERT_TRUE(contact) << "the demo shortlist has a Directory contact";
    desk().selectEntry(contact->id);
    EditorialDeskState::Filters filters = desk().filters();
    filters.inspectorVisible = true;
    desk().setFilters(filters);
    EXPECT_TRUE(waitUntil([&] { return view().findChild<QWidget *>(QStringLiteral("deskRepresentationBlock")); }))
        << "the representation area's block stands in the inspector";
    // Its brand panel reads the session's one relationship store, as every
    // other host does: no store of its own over the same keychain item.
    TovelContactBrandAssociationsView *brands = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *block = view().findChild<QWidget *>(QStringLiteral("deskRepresentationBlock"));
        brands = block ? block->findChild<TovelContactBrandAssociationsView *>() : nullptr;
        return brands != nullptr;
    })) << "the block holds the person's brand panel";
    EXPECT_TRUE(brands->panel()->usesSharedRelationships());
    EXPECT_EQ(&brands->panel()->store(), desk().relationships());

    desk().showPage(QStringLiteral("Leads"));
    QWidget *leads = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        leads = view().findChild<QWidget *>(QStringLiteral("deskLeads"));
        return leads && leads->isVisible();
    })) << "the relationship area's Leads page replaces the placeholder";
    auto *actions = view().findChild<QWidget *>(QStringLiteral("leadHeaderActions"));
    ASSERT_NE(actions, nullptr) << "the header holds the Leads page's actions";
    EXPECT_TRUE(actions->isVisible());
    QApplication::processEvents();
    screenshots(QStringLiteral("leads"));

    // The spring cover lead plans two of the desk's Stories: its inspector
    // lists them with their history, and a row opens its Story on the desk.
    auto *page = view().findChild<EditorialLeadsView *>();
    ASSERT_NE(page, nullptr);
    std::optional<int> cover;
    for (int at = 0; at < page->rows().size(); ++at)
        if (page->rows().at(at).o.title == QLatin1String("Spring cover partnership"))
            cover = at;
    ASSERT_TRUE(cover) << "the demo's spring cover lead is listed";
    page->table()->rowClicked(*cover);
    QList<TovelRelationshipLinkRow *> stories;
    ASSERT_TRUE(waitUntil([&] {
        stories = view().findChildren<TovelRelationshipLinkRow *>(QStringLiteral("leadStoryRow"));
        return stories.size() == 2;
    }));
    EXPECT_EQ(stories.first()->text(), QStringLiteral("The Northern Coast"));
    EXPECT_FALSE(view().findChildren<LeadHistoryRow *>().isEmpty());
    QApplication::processEvents();
    screenshots(QStringLiteral("leads-inspector"));
    stories.first()->click();
    ASSERT_TRUE(desk().openedStoryRecord());
    EXPECT_EQ(desk().openedStoryRecord()->title, QStringLiteral("The Northern Coast"));
    desk().closeStory();
}

TEST_F(DeskShellTest, ByStoryShowsTheCatalogueOverTheDesksStoriesAndItsSelection)
{
    desk().showPage(QStringLiteral("By Story"));
    ASSERT_NO_THROW(await(desk().reloadIfFilterChanged(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return desk().storyPhase() == EditorialLoad::loaded; }, kStandInFinishes));
    ASSERT_EQ(view().content(), EditorialDeskView::Content::byStory);
    auto *catalogue = view().findChild<EditorialStoryCatalogueView *>();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(catalogue->isVisible());
    ASSERT_TRUE(desk().storyData().has_value());
    EXPECT_GE(desk().storyData()->stories.size(), 6) << "the demo's Stories";
    EXPECT_EQ(catalogue->table()->model()->rowCount(), desk().storyData()->stories.size());

    // The catalogue's choices are the store's.
    catalogue->moveFocus(1);
    EXPECT_TRUE(desk().selectedStory().has_value());
    catalogue->searchField()->setText(QStringLiteral("Harbour"));
    emit catalogue->searchField()->textEdited(QStringLiteral("Harbour"));
    EXPECT_EQ(desk().filters().storyQuery, QStringLiteral("Harbour"));
    EXPECT_EQ(catalogue->table()->model()->rowCount(), 1);
    screenshots(QStringLiteral("by-story"));
}

TEST_F(DeskShellTest, ProductionListsTheDemoIssuesStories)
{
    desk().showPage(QStringLiteral("Production"));
    ASSERT_NO_THROW(await(desk().reloadIfFilterChanged(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return desk().storyPhase() == EditorialLoad::loaded; }, kStandInFinishes));
    ASSERT_EQ(view().content(), EditorialDeskView::Content::production);
    auto *page = view().findChild<EditorialProductionView *>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    ASSERT_EQ(page->pageState(), EditorialProductionView::PageState::list);
    EXPECT_GT(page->canvas().count(), 0);
    screenshots(QStringLiteral("production"));
}

TEST_F(DeskShellTest, AConversationSourceForThisWorkspaceOpensItsStoryOnTheDesk)
{
    const EditorialStoryWorkspace stories = await(desk().readStories(), kStandInFinishes);
    ASSERT_FALSE(stories.stories.isEmpty());
    const QUuid story = stories.stories.first().id;
    ContextDestination source;
    source.subjectType = QStringLiteral("editorial_story");
    source.subjectId = story;
    source.threadId = QUuid::createUuid();
    source.actor = desk().access()->actorId;
    source.tenant = QUuid::createUuid();
    ContextSignalBus::shared().postSource(source);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view().viewState().discussionDestination) << "another workspace's source is dropped";

    source.tenant = session->context().tenantId;
    ContextSignalBus::shared().postSource(source);
    ASSERT_TRUE(waitUntil([&] { return desk().openedStory() == story; }, kStandInFinishes));
    ASSERT_TRUE(view().viewState().discussionDestination.has_value());
    EXPECT_EQ(view().viewState().discussionDestination->threadId, source.threadId)
        << "the Story's discussion button opens the thread from it";
    desk().closeStory();
    EXPECT_FALSE(view().viewState().discussionDestination) << "closing the Story ends the routed discussion";
}

// The wait between the desk's periodic passes, set on the store before the
// shell opens the module: the desk the frame makes sleeps on it from its
// first pass, and so does the one it makes again after the Documents page.
TEST_F(ShellWorkspaceTest, TheFramesDesksWaitOnTheStoresPassClock)
{
    DeskTestSleeps sleeps;
    PublishingState &publishing = session->publishingState();
    publishing.setSubarea(PublishingSubarea::editorialDesk);
    publishing.setDeskPassSleep(sleeps.sleep());
    stage = std::make_unique<ShellSheetStage>(*session, TovelModule::publishing);
    for (const char *shown : {"first", "made again"}) {
        SCOPED_TRACE(shown);
        // The page the frame shows now (the one it replaced goes later).
        auto *desk = qobject_cast<EditorialDeskView *>(stage->moduleView<PublishingModuleFrame>()->shownPage());
        ASSERT_NE(desk, nullptr);
        ASSERT_TRUE(waitUntil([&] { return sleeps.sleeping() == 1; }, kStandInFinishes))
            << "the desk's first pass waits on the store's clock";
        EXPECT_EQ(desk->lifecycle().periodicRefreshes(), 0);
        sleeps.advance(EditorialDeskLifecycle::kRefreshPeriod);
        EXPECT_TRUE(waitUntil([&] { return desk->lifecycle().periodicRefreshes() == 1 && sleeps.sleeping() == 1; },
                              kStandInFinishes))
            << "the clock moved on lets the pass read, then it waits again";
        publishing.openDestination(QStringLiteral("Documents"));
        ASSERT_TRUE(waitUntil([&] { return sleeps.sleeping() == 0; }, kStandInFinishes)) << "the desk's loop ends";
        publishing.openDestination(QStringLiteral("Editorial Desk"));
    }
}

// The desk is built again each time the module is shown: built from what
// the store holds, it reads nothing while its access check is fresh, and once
// that check is old it asks only its access (the desk's revision unchanged
// says its rows are as held), so a return costs the same however many rows
// the workspace has.
TEST_F(ShellWorkspaceTest, TheDeskShownAgainReadsOnlyWhatMayHaveChanged)
{
    DeskTestSleeps sleeps;
    PublishingState &publishing = session->publishingState();
    EditorialDeskState &desk = publishing.editorialDesk();
    // Shared with the desk, which outlives this body until the fixture's end.
    const auto now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    desk.setClock([now] { return *now; });
    publishing.setSubarea(PublishingSubarea::editorialDesk);
    publishing.setDeskPassSleep(sleeps.sleep());
    stage = std::make_unique<ShellSheetStage>(*session, TovelModule::publishing);
    ASSERT_TRUE(waitUntil([&] { return sleeps.sleeping() == 1; }, kStandInFinishes)) << "the first pass ended";
    ASSERT_EQ(desk.phase(), EditorialLoad::loaded);

    const char *const reads[] = {EditorialDeskState::kAccessProcedure,    EditorialDeskState::kWorkspaceProcedure,
                                 EditorialDeskState::kContributorsProcedure, EditorialDeskState::kBoardProcedure,
                                 EditorialDeskState::kStoriesProcedure,   EditorialDeskState::kRelationshipsProcedure};
    const auto served = [&] {
        std::map<std::string, qsizetype> counts;
        for (const char *read : reads)
            counts[read] = standIn.rpcRequests(QString::fromLatin1(read)).size();
        return counts;
    };
    const auto shownAgain = [&] {
        stage->select(TovelModule::settings);
        ASSERT_TRUE(waitUntil([&] { return sleeps.sleeping() == 0; }, kStandInFinishes)) << "the desk's loop ends";
        stage->select(TovelModule::publishing);
        ASSERT_TRUE(waitUntil([&] { return sleeps.sleeping() == 1; }, kStandInFinishes)) << "the new desk's pass";
    };

    std::map<std::string, qsizetype> before = served();
    shownAgain();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(served(), before) << "within its access check's freshness the desk reads nothing";

    *now += std::chrono::seconds(6);
    before = served();
    std::map<std::string, qsizetype> expected = before;
    ++expected[EditorialDeskState::kAccessProcedure];
    shownAgain();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(served(), expected) << "past it, only the access and its revision are asked";
    EXPECT_EQ(desk.phase(), EditorialLoad::loaded);
}

} // namespace
} // namespace orvo::test
