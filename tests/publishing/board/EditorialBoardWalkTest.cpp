// The board walk's seeds, and each fault it found as the trace that showed it
// (the store in EditorialBoardWalkStore.h).
#include "publishing/board/EditorialBoardWalkStore.h"

#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using board_walk::BoardWalkStore;

class BoardWalkFixture : public EditorialBoardTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.board";
        EditorialBoardTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    BoardWalkStore walkStore()
    {
        BoardWalkStore walked(desk(), board(), data, [this] { boardLoaded(); });
        walked.countCalls([this] { return standIn.callsOf(QString::fromLatin1(EditorialDeskState::kMutateProcedure)).size(); });
        return walked;
    }
};

class BoardWalkTest : public BoardWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(BoardWalkTest, HoldsTheSixRules)
{
    BoardWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Board, BoardWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class BoardWalkTraceTest : public BoardWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(BoardWalkTraceTest, Holds)
{
    BoardWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kBoardFoundTraces[] = {
    // A Story taken out was refused as stale and the press was judged only
    // once the sign-in had been lost: the desk, unbound, showed nothing, and
    // that was taken for a change shown saved.
    {"APressEndingUnderALostSignInShowsNothing",
     "seed 10633: net:release; net:AppliedThenReadFails@mutate; op:cover; net:AppliedThenReadFails@mutate; "
     "inside:move-story@mutate; net:release; colleague:move-story; op:reload; op:reload; colleague:move-story; "
     "op:unassign; op:retry; session:signInRequired"},
    // Checks of one lost change pressed on several steps, all out at once: the
    // first answered ended it, a Story then placed was refused (the board had
    // moved), and a later check's answer ended that placement and said
    // "Your change is saved.".
    {"ALateCheckLeavesTheNewerChangeAlone",
     "seed 383: op:reload; keychain:failsAfterReceipt/remove; net:AppliedThenTimedOut@mutate; op:unassign; "
     "session:back; op:reload; op:check; net:AppliedThenCheckFails@mutate; colleague:move-story; op:retry; op:check; "
     "op:retry; net:AppliedThenReadFails@mutate; colleague:move-story; colleague:move-story; colleague:move-story; "
     "net:AppliedThenTimedOut@mutate; net:AppliedThen504@mutate; net:Late@stories-read; op:unassign; op:place"},
};

INSTANTIATE_TEST_SUITE_P(Board, BoardWalkTraceTest, ::testing::ValuesIn(kBoardFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
