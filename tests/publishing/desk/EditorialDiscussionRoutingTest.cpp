// The routing of a conversation's source on the stand-in's desk: what is
// dropped, a shortlist entry on another Issue and the way back, an entry
// that is not on its shortlist, and a way back that a workspace switch
// overtook.
#include "publishing/EditorialDeskFixture.h"

#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/desk/EditorialDiscussionRouting.h"

namespace orvo::test {
namespace {

// The routing is built straight over the desk and a real view state, so the tests read its effects
// from those two objects and need no inspector widget.
class DiscussionRoutingTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        EditorialDeskInputs in;
        in.context = session->context();
        view = std::make_unique<EditorialDeskViewState>(in);
        routing = std::make_unique<EditorialDiscussionRouting>(desk(), *view);
    }
    void TearDown() override
    {
        // The routing was built on *view, so it is destroyed first, then the view, and only then
        // the desk underneath in the base teardown.
        routing.reset();
        view.reset();
        EditorialDeskTest::TearDown();
    }
    // Builds a destination that matches the signed-in operator and workspace, so a test has to
    // spoil a field to see it dropped. It dereferences desk().access(), so the desk must be loaded
    // before this is called. The thread id is new on each call, and the Issue stays unset unless
    // it is given.
    EditorialDiscussionDestination destination(const char *type, const QString &subject,
                                               std::optional<QUuid> issue = std::nullopt)
    {
        EditorialDiscussionDestination d;
        d.subjectType = QString::fromLatin1(type);
        d.subjectId = QUuid(subject);
        d.threadId = QUuid::createUuid();
        d.actor = desk().access()->actorId;
        d.tenant = session->context().tenantId;
        d.issueId = issue;
        return d;
    }
    // The desk on Issue A with Bo selected, inspector hidden, on "By Story".
    void atOrigin()
    {
        // The page, the inspector and the all-Issues filter are set to the opposite of what
        // opening a shortlist entry leaves behind. Without that difference a way back that
        // restored nothing would still pass. setFilters takes a whole filter set, so the current
        // one is copied and two fields are changed.
        loaded();
        await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes);
        desk().selectEntry(QUuid(kDeskEntryBo));
        EditorialDeskState::Filters f = desk().filters();
        f.inspectorVisible = false;
        f.allContributorIssues = true;
        desk().setFilters(f);
        desk().showPage(QStringLiteral("By Story"));
    }

    std::unique_ptr<EditorialDeskViewState> view;
    std::unique_ptr<EditorialDiscussionRouting> routing;
};

// A dropped destination means three things here: openSource answers false, no destination is kept
// on the view, and the desk page does not move.
TEST_F(DiscussionRoutingTest, ADestinationForAnotherWorkspaceOperatorOrABusyDeskIsDropped)
{
    loaded();
    struct Case
    {
        const char *name;
        std::function<void(EditorialDiscussionDestination &)> arrange;
        std::function<void()> undo;
    };
    // Each case spoils one condition, and its undo puts the desk or view back so the next case
    // fails for its own reason only. The first two change just the local destination, which is
    // built anew per case, so they have nothing to undo.
    const Case cases[] = {
        {"another tenant", [](auto &d) { d.tenant = QUuid::createUuid(); }, [] {}},
        {"another operator", [](auto &d) { d.actor = QUuid::createUuid(); }, [] {}},
        {"a desk sheet up", [&](auto &) { view->setSheet(EditorialSheet::add); }, [&] { view->dismissSheet(); }},
        {"a Story open", [&](auto &) { desk().openStory(QUuid(kDeskStory)); }, [&] { desk().closeStory(); }},
        {"a relationship page up",
         [&](auto &) { view->discussionOpportunity = QUuid::createUuid(); },
         [&] { view->discussionOpportunity.reset(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorialDiscussionDestination d = destination(EditorialDiscussionRouting::kStory, kDeskStory);
        c.arrange(d);
        // The page is read after arrange, because opening a Story may itself change it. The
        // comparison then covers openSource alone.
        const QString page = desk().deskPage();
        EXPECT_FALSE(routing->openSource(d));
        EXPECT_FALSE(view->discussionDestination);
        EXPECT_EQ(desk().deskPage(), page);
        c.undo();
    }

    // A change on its way.
    standIn.suspendNext(procedure(EditorialDeskState::kMutateProcedure));
    // The change is started without being awaited, since its reply is held and awaiting it here
    // would block. waitForSuspended then confirms that the request is really under way before the
    // routing is tried.
    QCoro::connect(desk().mutate(QStringLiteral("archive_entry"), archiveAda()), &desk(), [](bool) {});
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(routing->openSource(destination(EditorialDiscussionRouting::kStory, kDeskStory)));
    EXPECT_FALSE(view->discussionDestination);
    standIn.releaseSuspended();
    // Lets the released change finish, so that teardown does not run while a request is still
    // open.
    ASSERT_TRUE(waitUntil([&] { return !desk().writing() && !desk().pending(); }, kStandInFinishes));
}

TEST_F(DiscussionRoutingTest, AnUnknownSubjectTypeClearsTheDestinationAndChangesNothingElse)
{
    atOrigin();
    // True only says that the destination was not dropped. The unknown type is dealt with
    // afterwards, which is why the clearing is waited for and not checked at once.
    ASSERT_TRUE(routing->openSource(destination("editorial_memo", kDeskEntryAda)));
    EXPECT_TRUE(waitUntil([&] { return !view->discussionDestination; }));
    EXPECT_EQ(desk().deskPage(), QStringLiteral("By Story"));
    EXPECT_EQ(desk().selectedEntry(), QUuid(kDeskEntryBo));
    // With no origin recorded there is no way back to offer, which fits a desk that never moved.
    EXPECT_FALSE(view->discussionHasOrigin);
}

TEST_F(DiscussionRoutingTest, AShortlistEntryOnAnotherIssueOpensInTheInspectorAndTheWayBackRestoresTheOrigin)
{
    data->entries.append(deskEntryJson(QStringLiteral("7e000000-0000-4000-8000-000000000009"), kDeskIssueB,
                                       deskIdentityJson(QStringLiteral("Dee Orr"),
                                                        QStringLiteral("7d000000-0000-4000-8000-000000000009"))));
    atOrigin();
    const EditorialDiscussionDestination d = destination(EditorialDiscussionRouting::kShortlistEntry,
                                                         QStringLiteral("7e000000-0000-4000-8000-000000000009"),
                                                         QUuid(kDeskIssueB));
    ASSERT_TRUE(routing->openSource(d));
    // Waits for the entry's record and not merely its id, so the checks below run once Issue B's
    // entry is really there.
    ASSERT_TRUE(waitUntil([&] { return desk().selectedEntryRecord().has_value(); }, kStandInFinishes));
    EXPECT_EQ(desk().selectedIssue(), QUuid(kDeskIssueB));
    EXPECT_EQ(desk().deskPage(), QStringLiteral("Team Shortlist"));
    // Both filters are now the reverse of atOrigin: the inspector went from hidden to visible and
    // the all-Issues filter from on to off.
    EXPECT_TRUE(desk().filters().inspectorVisible);
    EXPECT_FALSE(desk().filters().allContributorIssues);
    EXPECT_EQ(view->discussionDestination, d) << "the entry's button opens the thread from it";
    EXPECT_TRUE(view->discussionHasOrigin);

    routing->returnFromDiscussion();
    EXPECT_FALSE(view->discussionDestination);
    // Page and filters are checked without waiting, because the way back restores them during the
    // call. The selection follows later, once Issue A has been read again, so it needs the wait
    // below.
    EXPECT_EQ(desk().deskPage(), QStringLiteral("By Story"));
    EXPECT_FALSE(desk().filters().inspectorVisible);
    EXPECT_TRUE(desk().filters().allContributorIssues);
    ASSERT_TRUE(waitUntil([&] { return desk().selectedEntry() == QUuid(kDeskEntryBo); }, kStandInFinishes));
    EXPECT_EQ(desk().selectedIssue(), QUuid(kDeskIssueA));
}

TEST_F(DiscussionRoutingTest, AnEntryThatIsNotOnItsIssuesShortlistTakesTheOperatorBackAtOnce)
{
    atOrigin();
    // openSource still answers true, as the missing entry shows only after Issue B has been read.
    // The test never calls returnFromDiscussion: the routing goes back by itself, and the falling
    // origin flag is the sign that it has begun.
    ASSERT_TRUE(routing->openSource(destination(EditorialDiscussionRouting::kShortlistEntry,
                                                QStringLiteral("7e000000-0000-4000-8000-0000000000ee"),
                                                QUuid(kDeskIssueB))));
    ASSERT_TRUE(waitUntil([&] { return !view->discussionHasOrigin; }, kStandInFinishes));
    EXPECT_FALSE(view->discussionDestination);
    EXPECT_EQ(desk().deskPage(), QStringLiteral("By Story"));
    ASSERT_TRUE(waitUntil([&] { return desk().selectedEntry() == QUuid(kDeskEntryBo); }, kStandInFinishes));
    EXPECT_EQ(desk().selectedIssue(), QUuid(kDeskIssueA));
}

TEST_F(DiscussionRoutingTest, AWayBackOvertakenByAWorkspaceSwitchSelectsNothingOfTheOldWorkspace)
{
    atOrigin();
    ASSERT_TRUE(routing->openSource(destination(EditorialDiscussionRouting::kShortlistEntry, kDeskEntryCy,
                                                QUuid(kDeskIssueA))));
    // Cy must be selected before the way back starts. If Bo were still selected, the final check
    // could not tell a stopped restore from a finished one.
    ASSERT_TRUE(waitUntil([&] { return desk().selectedEntry() == QUuid(kDeskEntryCy); }, kStandInFinishes));

    // The way back's Issue read is held; the workspace changes meanwhile.
    standIn.suspendNext(procedure(EditorialDeskState::kAccessProcedure));
    // restore is called directly to keep hold of its task, so the test can await the very run that
    // was overtaken.
    QCoro::Task<void> restoring = routing->restore(QUuid(kDeskIssueA), QUuid(kDeskEntryBo));
    ASSERT_TRUE(standIn.waitForSuspended());
    // The order matters: the tenant changes and the routing is reset while the read is still held,
    // so the released reply reaches a restore that belongs to the workspace before the switch.
    desk().adoptTenant(QUuid(QStringLiteral("0b000000-0000-4000-8000-0000000000ff")));
    routing->reset();
    standIn.releaseSuspended();
    // The overtaken restore has to end without throwing. Awaiting it also makes sure that the
    // selection is checked after its last step and not in the middle.
    ASSERT_NO_THROW(await(std::move(restoring), kStandInFinishes));
    EXPECT_NE(desk().selectedEntry(), QUuid(kDeskEntryBo)) << "the old workspace's entry is not selected again";
}

} // namespace
} // namespace orvo::test
