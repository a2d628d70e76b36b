// The bell's panel in the seeded walk: its seeds, and each fault the walk
// found as the trace that showed it (the store in NotificationsWalkStore.h).
#include "NotificationsWalkStore.h"

namespace orvo::test {
namespace notifications_walk {

class NotificationsWalkTest : public DiscussionTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.notifications";
        DiscussionTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), nullptr, session}; }
    NotificationsWalkStore walkStore()
    {
        return NotificationsWalkStore(*session, *data, standIn, runs.manager().client().network());
    }
};

TEST_P(NotificationsWalkTest, HoldsTheSevenRules)
{
    NotificationsWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Notifications, NotificationsWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace. A clear answered 200
// with an error and no success was shown as done, the inbox left as it was.
TEST_F(NotificationsWalkTest, AnErrorAnswerIsNoReceipt)
{
    NotificationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: net:release; net:release; net:release; net:release; net:release; net:release; "
                                "net:release; net:release; net:release; net:release; net:release; net:release; "
                                "net:release; net:release; net:release; net:release; net:release; "
                                "net:ErrorWithoutSuccess@clear; op:clear-all"));
}

// A mark refused while the list could not be read again kept showing the
// notification read.
TEST_F(NotificationsWalkTest, ARefusedMarkIsTakenBackWhenTheListCannotBeRead)
{
    NotificationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 3148: op:mark-read; op:open-panel; op:dismiss; net:AppliedThen504@mark-all; "
                                "op:mark-read-twice; net:release; net:ReadFails@list; op:dismiss; op:mark-read; op:dismiss; "
                                "op:open-panel; session:signInRequired; session:back; op:open-panel; net:ReadFails@list; "
                                "net:ReadFails@list; net:RefusedWithCode@delete; op:mark-read; net:ErrorWithoutSuccess@delete; "
                                "net:ErrorWithoutSuccess@mark-read; op:mark-read"));
}

// A mark whose answer was lost while its check could not read left the row
// shown read with the word that it was unclear; the next mark's success took
// the word away, and the row stayed shown read though it was not.
TEST_F(NotificationsWalkTest, AnUnclearMarkKeepsItsWordUntilTheListIsReadAgain)
{
    NotificationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1396: net:release; colleague:new-notification; colleague:new-notification; colleague:read-one; "
                                "net:release; op:dismiss; inside:new-notification@count; colleague:read-one; op:open-panel; "
                                "op:mark-read-twice; net:release; op:open-panel; op:mark-read-twice; net:release; op:clear-all; "
                                "op:open-panel; op:open-panel; op:open-panel; colleague:new-notification; op:open-panel; "
                                "net:release; net:SaysNo@mark-all; op:open-panel; op:dismiss; op:open-panel; "
                                "inside:new-notification@clear; net:GateRecovering@clear; net:SaysNo@mark-read; op:open-panel; "
                                "net:LostThenCheckFails@mark-read; op:open-panel; colleague:new-notification; op:open-panel; "
                                "net:release; op:clear-all; op:open-panel; op:open-panel; colleague:new-notification; "
                                "colleague:new-notification; op:open-panel; net:ReadFails@list; op:open-panel; op:mark-read; "
                                "net:release; op:mark-read-twice"));
}

// A list read that began before the operator's change answered after it:
// the row dismissed came back (and one marked read showed unread again)
// while the stand-in and the count said otherwise, until the next read.
TEST_F(NotificationsWalkTest, AListReadBegunBeforeADismissalDoesNotBringTheRowBack)
{
    NotificationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 329: op:bell; op:bell; net:SlowAnswer@list; colleague:new-notification; net:release; "
                                "op:press-dismiss"));
}

TEST_F(NotificationsWalkTest, AListReadBegunBeforeMarkAllReadDoesNotShowTheRowsUnread)
{
    NotificationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 361: net:release; op:escape; colleague:read-one; op:bell; op:press-dismiss; op:escape; "
                                "colleague:remove-one; net:release; op:bell; colleague:new-notification; op:press-clear; "
                                "op:press-row; colleague:remove-one; net:SlowAnswer@list; op:bell; op:press-mark-all"));
}

// A list read held at the stand-in over the operator's change while a newer
// read landed: the held answer, older than the newer one, must not bring a
// dismissed row back nor show a row marked read unread.
TEST_F(NotificationsWalkTest, AHeldListAnswerOlderThanTheLastReadBringsNoDismissedRowBack)
{
    NotificationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 20: stale:bell-again@press-dismiss@bell-again; session:paused"));
}

TEST_F(NotificationsWalkTest, AHeldListAnswerOlderThanTheLastReadShowsNoMarkedRowUnread)
{
    NotificationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 18: op:bell; op:bell; stale:bell-again@press-mark-all@bell-again; op:press-dismiss-twice"));
}

// The second click of a quick double click on a row's cross landed on the
// row that moved up under the pointer and dismissed it too.
TEST_F(NotificationsWalkTest, ADoubleClickOnTheCrossDismissesOneRow)
{
    NotificationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1060: colleague:read-one; net:release; net:Late@count; op:press-mark-all; "
                                "op:press-dismiss-twice; net:ServerErrorNotApplied@delete; colleague:read-one; "
                                "op:press-clear; op:press-dismiss-twice"));
}

// A dismissal or a mark whose answer was lost, not made, while a burst of
// newer rows filled the inbox past what one read answers: the check read the
// newest rows only, did not find the row and took it for dismissed (or read).
TEST_F(NotificationsWalkTest, ADismissalsCheckFindsItsRowPastTheNewestRows)
{
    NotificationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 7: lost:fill-inbox@LostWhileAnotherChanges@delete; op:press-dismiss"));
}

TEST_F(NotificationsWalkTest, AMarksCheckFindsItsRowPastTheNewestRows)
{
    NotificationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 7: lost:fill-inbox@LostWhileAnotherChanges@mark-read; op:press-row"));
}

} // namespace notifications_walk
} // namespace orvo::test
