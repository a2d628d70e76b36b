// The discussion on screen in the seeded walk: its seeds, and each fault the
// walk found as the trace that showed it (the store in
// DiscussionScreenWalkStore.h).
#include "DiscussionScreenWalkStore.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using discussion_screen_walk::DiscussionScreenWalkStore;

class DiscussionScreenWalkTest : public DiscussionTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.discussion-screen";
        DiscussionTest::SetUp();
    }
    void TearDown() override
    {
        if (data)
            data->pageSize = 50;
        DiscussionTest::TearDown();
    }

    // The session's keychain: the one the console's sign-out erases.
    WalkContext walkContext()
    {
        return {standIn, session->appState(), runs.manager().client().network(), &runs.keychain, session};
    }
    // The view as the console makes it, protecting its input through the
    // session's one queue, so the sign-out's erase is the console's own.
    DiscussionScreenWalkStore walkStore()
    {
        AppState &state = session->appState();
        ConversationThreadMaker make = sessionThreadMaker(state, directContextTransport(runs.manager().client().http()));
        return DiscussionScreenWalkStore(
            standIn, [this, make](ContextDiscussionPresentation presentation, std::optional<QUuid> thread) {
                ContextDiscussionView::Inputs inputs{story("coast"), actor(), tenant(), thread, std::nullopt, presentation};
                return std::unique_ptr<ContextDiscussionView>(make(inputs, nullptr));
            },
            *data, actor());
    }
};

TEST_P(DiscussionScreenWalkTest, HoldsTheSevenRules)
{
    DiscussionScreenWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(DiscussionScreen, DiscussionScreenWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
const NamedWalkTrace kDiscussionScreenCases[] = {
    // An edit kept while a colleague's notes pushed its message out of the
    // window read: no row showed the editor, nothing ended the edit, and
    // every other control said to finish it first.
    {"AnEditWhoseMessageLeftTheWindowCanBeEnded",
     "seed 156: op:resize; op:resize; net:SaysNo@mutate; op:type; op:send-twice; op:type; op:send; op:edit-own; "
     "net:Late@read; keychain:unreadable; net:AppliedThen504@mutate; colleague:post-many; op:react; op:leave-and-back"},
    // The same with the message gone from the server.
    {"AnEditWhoseMessageIsGoneCanBeEnded",
     "seed 291: op:type; op:send; op:edit-own; net:AppliedThenTimedOut@mutate; colleague:delete-operators-message; "
     "net:AppliedThenCheckFails@mutate; op:leave-and-back"},
    // A reaction's protected action, then a sign-out: the operator's index
    // and the thread's copy outlived it.
    {"AReactionThenASignOutLeavesNoInputBehind", "seed 28: op:react; session:signOut"},
    // Earlier messages read, a note whose answer was lost confirmed as the
    // read again of the operator's return landed past a colleague's post:
    // the latest window it reads took the inbox's feed from where the
    // operator was (102, its end 185) to its new end (427).
    {"AHeldReadAgainAsTheOperatorComesBackKeepsTheFeedsPlace",
     "seed 1090870609: "
     "net:ErrorWithoutSuccess@private-reply; net:ErrorWithoutSuccess@private-reply; "
     "op:back-from-another-app; net:AppliedThenDropped@mutate; op:open-in-inbox; colleague:post-many; "
     "session:ended; op:open-record-page; session:back; session:signInRequired; op:resize; op:resize; "
     "net:SlowAnswer@read; net:Late@operation; op:leave-and-back; op:open-in-inbox; "
     "net:AppliedThenDropped@private-reply; op:leave-and-back; net:AppliedThenCheckFails@react; "
     "op:resize; op:open-record-page; net:SlowAnswer@read; keychain:unreadable; session:back; "
     "net:ErrorWithoutSuccess@react; session:paused; op:resize; session:back; "
     "net:AppliedThenDropped@react; op:open-in-inbox; op:earlier; "
     "unclear:type-send@AppliedThenDropped@mutate; keychain:failsAfterReceipt/read; "
     "inside:post-equal@private-reply; op:react; stale:back-from-another-app@colleague:post"},
    // Earlier messages pressed as the feed stood at its end, a lost note's
    // confirmation then reading the latest window: the feed follows on to its
    // new end rather than keeping a place in the window that went.
    {"TheEndOfEarlierMessagesFollowsOnToTheLatestWhereTheOperatorStoodAtTheEnd",
     "seed 4355319687: op:send; op:leave-and-back; op:archive; op:leave-and-back; "
     "unclear:type-send@AppliedThen504@mutate; op:type-send; net:Late@read; "
     "stale:back-from-another-app@resize@back-from-another-app; colleague:edit-operators-message; colleague:post-many; "
     "unclear:type-send@AppliedThenTimedOut@mutate; colleague:edit-operators-message; colleague:post-many; "
     "net:RefusedWithCode@mutate; net:Late@operation; colleague:delete-operators-message; op:back-from-another-app; "
     "op:open-in-inbox; unclear:type-send@AppliedThen504@mutate; op:back-from-another-app; "
     "stale:back-from-another-app@earlier@back-from-another-app"},
    // A note typed while the keychain refused its writes and answered
    // slowly, the sign-in then lost and the keychain back: what the keychain
    // took late goes with the sign-out all the same.
    {"TheSignOutErasesWhatARefusingKeychainLaterTook",
     "seed 6496659734: keychain:refusing; keychain:slow; op:type; session:signInRequired; keychain:ok; "
     "session:signOut"},
    // The keychain failed one removal during the sign-out's erase: the item
    // and the index naming it stayed.
    {"ARemovalFailedOnceDuringTheSignOutIsAskedAgain",
     "seed 181: op:type; keychain:failsAfterReceipt/remove; op:send-twice; session:signOut"},
    // A note lost before it is made, its check unable to read: the
    // composer keeps it (or the kept operation does), never emptied as sent.
    {"ANoteNoCheckCanSettleIsNotShownSent", "seed 8: unclear:type-send@LostThenCheckFails@mutate"},
    // A note still being protected on a slow keychain offered its review and
    // its retry: the review's check dropped it while the retry sent it, and
    // the note stayed shown sending, every read of the thread refused after.
    {"ANoteBeingProtectedIsNeitherReviewedNorRetried",
     "seed 34: keychain:slow; unclear:type-send@AppliedThenCheckFails@mutate; op:review-unsent; op:check-retry"},
    // An archived conversation picked from the menu while a slow keychain
    // protected the input: Start stayed on over the page being left, its
    // change was kept unsent and the discussion stayed busy for good.
    {"AChangePressedAsAnotherConversationOpensIsNotStranded",
     "seed 154: colleague:post; op:archive; keychain:slow; op:history; op:start-conversation"},
    // An edit open as the session asked for a sign-in: its Cancel went off
    // saying nothing of why.
    {"AnEditsCancelSaysWhyItIsOff", "seed 15: op:type-send; keychain:refusing; op:edit-own; session:signInRequired"},
    // The page confirming the operator's own note, held back while they
    // scrolled up to a row, took the feed to its end as it landed.
    {"ALateConfirmationOfTheOperatorsNoteKeepsTheRowScrolledTo",
     "seed 42: colleague:teammate-posts; colleague:edit-operators-message; net:Late@operation; op:open-in-inbox; "
     "colleague:delete-operators-message; op:send-twice; colleague:post-many; colleague:edit-operators-message; "
     "op:send; op:leave-and-back; net:Late@read; op:type-send; op:react; net:release"},
    // Back to Discussion pressed on a slow keychain: the composer stayed on
    // while the private input was saved, and a note typed and sent then was
    // dropped as the team note came back, the composer emptied as if sent.
    {"ANoteTypedWhileLeavingAPrivateReplyIsNotDropped",
     "seed 266: op:resize; op:open-in-inbox; op:reply-privately; keychain:slow; op:back-to-discussion; op:type-send"},
    // A sign-in asked for as a read was out: the read refused left the page
    // stale, and the archived conversations' menu went off saying nothing.
    {"TheArchivedConversationsMenuSaysWhyItIsOff",
     "seed 209: net:AppliedThenTimedOut@private-reply; keychain:slow; op:archive; held:post-many@private-reply; "
     "session:signInRequired"},
    // A note sent under a lost answer whose check was held back, then let
    // go: the note that did not go came back into the composer it had
    // emptied, which the walk took for a change to what was being typed.
    {"ANoteThatDidNotGoComesBackIntoItsComposer",
     "seed 1189: net:Late@operation; unclear:type-send@LostThenCheckFails@mutate; net:release"},
    // A read that landed as the session recovered left the feed's move to
    // its end for the next turn, after the step's look: the feed, following
    // its end all along, was charged to the teammate's post that came next.
    {"AFeedFollowingItsEndIsPlacedWithinTheStepThatGrewIt",
     "seed 1106: op:leave-and-back; net:AppliedThenTimedOut@private-reply; op:resize; "
     "unclear:type-send@AppliedThenDropped@mutate; net:release; net:ErrorWithoutSuccess@private-reply; op:open-in-inbox; "
     "colleague:edit-operators-message; held:delete-operators-message@private-reply; "
     "net:ServerErrorNotApplied@private-reply; colleague:delete-operators-message; inside:teammate-posts@react; "
     "op:type-send; net:SaysNo@react; op:send-twice; colleague:post; op:remove-own; "
     "inside:delete-operators-message@react; op:type-send; op:archive; colleague:teammate-posts; "
     "unclear:type-send@AppliedThenDropped@mutate; unclear:type-send@LostThenCheckFails@mutate; session:recovering; "
     "held:teammate-posts@private-reply; colleague:teammate-posts"},
    // A note made though its answer was lost, kept, the page opened again
    // from the kept copy: its retry went without a check, was refused, and
    // the note sent again was posted twice.
    {"AKeptNoteOpenedAgainIsCheckedBeforeItsRetry",
     "seed 1367: unclear:type-send@AppliedThenCheckFails@mutate; net:ErrorWithoutSuccess@mutate; session:back; "
     "op:open-record-page; op:check-retry; op:send-twice"},
    // A note made though its answer was lost, kept in the composer (read-only
    // while it waits) over a read-only spell: the recovery's check found it
    // made and emptied the composer of it, which the walk took for a change
    // to what was being typed.
    {"AKeptNoteFoundMadeOnTheWayBackLeavesTheComposer",
     "seed 1888: unclear:type-send@AppliedThenCheckFails@mutate; session:back; session:readOnly; op:review-unsent; "
     "session:back"},
    // A conversation picked from the menu while the keychain held the input
    // being protected: a read answered meanwhile showed the page being left
    // loaded, a removal pressed there went to be protected as the other
    // conversation opened, and the discussion stayed busy for good.
    {"ARemovalPressedOnThePageBeingLeftIsNotStranded",
     "seed 2150: op:resize; colleague:teammate-posts; op:archive; op:start-conversation; "
     "keychain:failsAfterReceipt/read; op:open-in-inbox; op:open-active; op:archive; op:type; op:send; "
     "colleague:edit-operators-message; net:release; held:post-many@mutate; op:leave-and-back; op:react; "
     "net:ReadFails@operation; keychain:failsOnce; colleague:edit-operators-message; keychain:slow; "
     "net:AppliedThenReadFails@private-reply; net:AppliedThenTimedOut@mutate; keychain:unreadable; session:readOnly; "
     "keychain:failsAfterReceipt/read; op:history; session:back; net:ReadFails@prepare-private; op:remove-own"},
    // A row's reaction picker brought into view left the feed a few points
    // short of its end, which it still follows: the late page with the
    // operator's note took it to its new end, which the walk took for a move.
    {"AFeedJustShortOfItsEndFollowsItAsContentComes",
     "seed 2404: net:Late@read; colleague:delete-operators-message; unclear:type-send@AppliedThen504@mutate; op:react; "
     "net:release"},
    // A private reply sent on a slow keychain: the way back to the team note
    // outlasted the send, whose end turned the composer on while the private
    // input was saved, and a note typed then was dropped as the team note came.
    {"ANoteTypedAsAPrivateReplySentLeavesIsNotDropped",
     "seed 2427: keychain:slow; unclear:type-send@AppliedThenDropped@mutate; net:ReadFails@read; op:open-in-inbox; "
     "op:leave-and-back; op:reply-privately; op:type-send; unclear:type-send@ServerErrorNotApplied@mutate"},
    // A note refused with a 5xx, its check late: the check landed with a read
    // again held past a colleague's edit, and the note came back to the
    // composer it had left empty, which the walk took for typing replaced.
    {"ANoteThatDidNotGoComesBackAsAHeldReadLands",
     "seed 8031365134: net:Late@operation; unclear:type-send@ServerErrorNotApplied@mutate; "
     "stale:back-from-another-app@colleague:edit-operators-message"},
};

class DiscussionScreenWalkCaseTest : public DiscussionScreenWalkTest
{
};

TEST_P(DiscussionScreenWalkCaseTest, Holds)
{
    DiscussionScreenWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kDiscussionScreenCases[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(DiscussionScreen, DiscussionScreenWalkCaseTest,
                         namedWalkTraceIndices(kDiscussionScreenCases), namedWalkTraceIndexName(kDiscussionScreenCases));

} // namespace
} // namespace orvo::test
