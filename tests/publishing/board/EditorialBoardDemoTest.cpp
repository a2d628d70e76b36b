// The demo workspace's board: the spring Issue opens with its chapters,
// positions and Stories, and a drag there persists.
#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "app/session/WorkspaceSession.h"
#include "localbackend/demo/DemoConstants.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"

namespace orvo::test {
namespace {

class EditorialBoardDemoTest : public DemoWorkspaceTest
{
};

// Works on the demo data instead of the board fixture, so the expected names and counts are those
// of the demo workspace.
TEST_F(EditorialBoardDemoTest, TheDemoIssueBoardOpensAndADropPersists)
{
    EditorialDeskState &desk = session->publishingState().editorialDesk();
    desk.adoptTenant(localbackend::demo::tenantId());
    desk.showPage(QStringLiteral("By Issue"));
    // Set before the load, as the board fixture does too, so that the Stories are requested along
    // with it.
    desk.storyReadsRequested = true;
    ASSERT_NO_THROW(await(desk.load(false, false, false), kStandInFinishes));
    auto &board = static_cast<EditorialBoardState &>(desk.board());
    // The end of the load is not taken as proof that the board is ready, so writability is waited
    // for separately.
    ASSERT_TRUE(waitUntil([&] { return board.canWrite(); }, kStandInFinishes));
    EXPECT_EQ(desk.selectedIssueRecord()->name, QStringLiteral("Spring 2027"));
    ASSERT_EQ(board.chapters().size(), 3);
    EXPECT_EQ(board.chapters().first().title, QStringLiteral("Front of Book"));
    EXPECT_EQ(board.visibleSlots().size(), 8);
    ASSERT_FALSE(board.unassignedStories().isEmpty());

    const EditorialStory story = board.unassignedStories().first();
    const EditorialBoardSlot target = board.visibleSlots().first();
    // An empty target keeps this a plain placement, with no Story to be replaced.
    ASSERT_FALSE(board.occupant(target.id));
    const qint64 revision = board.record()->revision;
    ASSERT_TRUE(board.acceptDrop(*board.dragPayload(QStringLiteral("story"), story.id), target, std::nullopt, false));
    // Accepting the drop does not mean it is stored. A higher revision does, and the record is
    // tested first because it may be absent during a reload.
    ASSERT_TRUE(waitUntil([&] { return board.record() && board.record()->revision > revision && board.canWrite(); },
                          kStandInFinishes));
    EXPECT_EQ(board.occupant(target.id)->id, story.id);
    EXPECT_TRUE(board.record()->undo);
}

} // namespace
} // namespace orvo::test
