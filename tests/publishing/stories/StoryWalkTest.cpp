// The desk's Stories in the seeded walk (see support/SeededWalk.h): the desk
// in the console's shell on Publishing, chosen by the sidebar's Editorial
// Desk row, as the module's frame makes it, its header
// choosing the Stories page, the Story opened by its row in the list (a
// click, or the arrows and Return) and closed, reloaded by the desk's refresh
// key or, under the Story sheet, by the desk's own pass; the new-Story sheet
// from the header's [ + STORY ] (title, concept, format, Issue), reached
// while no Story sheet is up; the
// Story sheet's own item sheets as it opens them: the output's sheet from
// the output's row under "Additional outputs" (title, purpose, destination),
// the commission review from the Story's status menu (commission,
// recommission, reverse with a reason) and the booking review from a
// person's row on the Team page or its [ CONTINUE BOOKING REVIEW ] (choose a
// route, book; release with a reason; keep for later, cancel, reopen),
// typed and pressed, the same press twice; a letter
// and a call sheet begun from the Story sheet's Documents section (typed,
// sent once or twice, left by Escape while sending, closed), the pending
// change's check, retry, keep and apply pressed in its sheet or the desk's
// conflict bar, closing a form, under a colleague editing the same Story and
// output, commissioning, booking and changing a route on the stand-in, every
// network fault on the writes and the reads, the session's moves and the
// keychain's (the desk journals its pending change and the held booking
// review there).
#include "publishing/stories/StoryWalkStore.h"
#include "support/NamedWalkTrace.h"
#include "design/theme/MotionPreference.h"

namespace orvo::test {
namespace {

using story_walk::StoryWalkStore;

class StoryWalkFixture : public StoriesTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.stories";
        StoriesTest::SetUp();
        // The operator's reduced motion: the route menu's flash repaints a
        // blurred border every frame, and nothing the walk reads is in it.
        MotionPreference::shared().setReduceMotionOverride(true);
    }
    void TearDown() override
    {
        MotionPreference::shared().setReduceMotionOverride(std::nullopt);
        StoriesTest::TearDown();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    StoryWalkStore walkStore()
    {
        // The workspace the Story's documents are for, as the desk's screen hands it on.
        desk().documentContext = session->context();
        return StoryWalkStore(
            standIn, *session, desk(), data, [this] { loaded(); },
            runs.manager().client().network(), runs.keychain);
    }
};

class StoryWalkTest : public StoryWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(StoryWalkTest, HoldsTheSevenRules)
{
    StoryWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stories, StoryWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class StoryWalkTraceTest : public StoryWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(StoryWalkTraceTest, Holds)
{
    StoryWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundTraces[] = {
    // A colleague's Story of the title a new Story sends, made as the
    // create arrives: the operator's Story was judged among the two.
    {"AColleaguesStoryOfTheSameTitleIsNotCountedAsTheOperators",
     "seed 6914867936: op:new-story; inside:equal-story@mutate; op:create"},
    // A commission's decision lost, then its RETRY on the review sheet
    // refused with a code: the change ended and its reason went to the desk
    // under the sheet, the sheet saying nothing.
    {"ARefusedRetryOnTheReviewSheetSaysWhyThere",
     "seed 6845987220: op:commission-review; net:LostWhileAnotherChanges@mutate; op:commit-commission-twice; "
     "net:RefusedWithCode@mutate; session:back; stale:reload@retry@reload"},
    // A new Story made while its answer was lost; the retry went out
    // without asking, met a refusal and ended the change as not saved, so
    // the form stayed and made the Story a second time.
    {"RetryAsksBeforeResending",
     "seed 8319: colleague:edit-output; net:GateRecovering@mutate; keychain:ok; op:commission-review; colleague:edit-output; "
     "op:close-commission; keychain:ok; inside:edit-story@booking-options; keychain:failsOnce; op:commission-review; "
     "op:new-story; op:close-story; op:new-story; net:AppliedThenDropped@mutate; op:create-twice; session:back; "
     "op:edit-output; net:RefusedWithCode@mutate; net:release; op:retry; inside:edit-output@operation-read; colleague:book; "
     "session:paused; op:type-concept; op:create-twice; session:back; net:RefusedWithCode@mutate; "
     "op:commit-commission-twice; op:create"},
    // An output saved (its receipt came) while the reads after it failed,
    // then the session paused: the desk took the pause for a lost access,
    // dropped what it held and called the saved output not saved.
    {"ReceiptKeptThroughAPause",
     "seed 60: net:AppliedThenReadFails@mutate; op:edit-output; op:new-story; op:save-output; op:new-story; op:check; "
     "op:new-story; op:edit-output; session:paused; colleague:edit-output; op:edit-output; net:Late@desk-read; net:release"},
    // The commission review on screen as the session paused: its decision
    // button went off without saying why on itself.
    {"TheCommissionDecisionSaysWhyItIsOff", "seed 14: op:commission-sheet; session:paused"},
    {"TheCommissionDecisionSaysWhyInAReadOnlyWorkspace",
     "seed 2: op:commission-sheet; net:AppliedThenDropped@mutate; op:commission-sheet-decide; colleague:commission; "
     "session:back; op:commission-sheet-escape; net:release; inside:edit-output@mutate; op:booking-review; "
     "op:commission-sheet; op:new-story; net:Late@operation-read; op:close-booking; op:booking-review; "
     "net:Late@stories-read; net:release; session:readOnly"},
    // The new-Story and output sheets as the session recovered: their create
    // and save went off without saying why on themselves.
    {"TheNewStoryCreateSaysWhyItIsOff", "seed 6: colleague:book; op:new-story; session:recovering"},
    {"TheOutputSaveSaysWhyItIsOff", "seed 2: op:edit-output; session:recovering"},
    // Signing out after a recovery, a change and a booking review kept: both
    // go with the session.
    {"SigningOutAfterARecoveryLeavesNothingSaved",
     "seed 24: net:Late@stories-read; op:commission-review; session:recovering; colleague:edit-output; "
     "inside:book@mutate; session:back; keychain:unreadable; net:AppliedThenDropped@mutate; "
     "net:ServerErrorNotApplied@mutate; colleague:edit-output; inside:commission@mutate; held:book@operation-read; "
     "op:booking-review; stale:reload@decide-twice; op:decide-twice; op:new-story; held:commission@mutate; "
     "op:decide-twice; net:AppliedThenCheckFails@mutate; inside:edit-story@mutate; op:keep-booking; session:back; "
     "held:edit-story@mutate; session:signOut"},
    // The server ended the session with a booking review kept; the operator
    // signed out from the sign-in screen: the lost sign-in had dropped the
    // desk's scope, so the sign-out erased nothing.
    {"SigningOutAfterTheSessionEndedLeavesNothingSaved",
     "seed 24: op:booking-review; session:ended; session:signOut"},
    // A booking review opened while the keychain refused its writes and
    // answered slowly, the sign-in then lost and the keychain back: what the
    // keychain took late goes with the sign-out all the same.
    {"TheSignOutErasesWhatARefusingKeychainLaterTook",
     "seed 6496659734: keychain:refusing; keychain:slow; op:booking-review; session:signInRequired; keychain:ok; "
     "session:signOut"},
    // A booking review opened while an options read was held back ended
    // after the reason typed next: the walk took that reason for the one
    // the review restored from the kept review.
    {"AReviewOpenedLateIsNotReadAsRestored",
     "seed 545: op:booking-review; net:AppliedThenReadFails@mutate; op:reload-options; session:readOnly; "
     "colleague:edit-output; net:Late@booking-options; stale:reload@reload-options; op:keep-booking; "
     "net:RefusedWithCode@mutate; colleague:edit-story; session:back; net:release; op:edit-output; "
     "op:commission-review; colleague:book; net:GateRecovering@mutate; op:save-output; op:save-output; "
     "colleague:edit-output; op:close-output; op:close-output; op:reload; op:close-output; net:release; "
     "op:booking-review; op:type-release-reason"},
    // The letter begun from the Story's documents as the session paused or
    // recovered: its issue went off without saying why on itself.
    {"TheStoryLetterIssueSaysWhyItIsOff", "seed 14: op:prepare-letter; session:paused"},
    {"TheStoryLetterIssueSaysWhyWhileRecovering", "seed 21: op:prepare-letter; session:recovering"},
    // An output's save left pending as the session paused: the conflict
    // bar's apply stayed off saying the latest version needs reviewing
    // rather than that writes are paused.
    {"TheConflictBarSaysWhyWritesArePaused",
     "seed 54: held:commission@documents-read; op:edit-output; op:save-output; session:paused"},
    // A commission committed, the read its receipt started still out as the
    // workspace went read-only: the read met the loss of access and the desk
    // called the change it had made not made.
    {"AReceiptStaysSavedWhenAccessEndsBeforeItsRead",
     "seed 591: stale:reload@commission-sheet; net:Late@documents-read; op:commit-commission; session:readOnly"},
    // A call sheet begun from the Story as the workspace went read-only:
    // what edits its draft alone stays on, its save goes off with why.
    {"TheStoryCallSheetDraftStaysEditable", "seed 62: op:prepare-call-sheet; session:readOnly"},
    // A save lost after it was made, then read-only: the check reads its
    // receipt and stays on.
    {"TheStoryCallSheetCheckStaysOnWhileReadOnly",
     "seed 175: net:AppliedThenDropped@document-save; op:prepare-call-sheet; op:send-document; session:readOnly"},
    // The Story opened by its row, its commission decided twice, then
    // read-only: the Story sheet's "+" and its brief, off while the decision
    // was out, did not say why once writes were refused.
    {"TheStorySheetSaysWhyItsControlsAreOff",
     "seed 239: op:reload; held:edit-story@document-save; op:open-story; op:reload; net:ReadFails@stories-read; "
     "colleague:edit-story; session:back; op:commission-review; op:commit-commission-twice; session:readOnly"},
    // Signed out with the Story sheet up over the desk: the desk's view,
    // deleting its children, reached one another child had taken with it.
    {"SigningOutUnderTheStorySheetTakesTheDeskDownWhole",
     "seed 657: net:AppliedThenTimedOut@mutate; op:commission-sheet; session:recovering; op:prepare-letter; "
     "session:back; op:commit-commission; session:signOut"},
    // A commission left unresolved as the session recovered: the desk's
    // pages and plan tabs went off without saying why on themselves.
    {"TheDesksPagesSayWhyTheyWaitForAnUnresolvedChange",
     "seed 640: op:commission-sheet; colleague:commission; op:commission-sheet-decide; op:close-story-sheet; "
     "session:ended; session:back; colleague:commission; op:open-story; session:recovering"},
    // The booking review opened from the Story sheet's Team page, then
    // read-only: the page's rows (role, consideration, selection, booking)
    // and its [ + PERSON ] went off without saying why on themselves.
    {"TheTeamPageSaysWhyItsControlsAreOff", "seed 18: op:booking-review; session:readOnly"},
    // Back from a read-only workspace with a change still to check: the
    // operator's right read again, the Story sheet's fields kept saying the
    // role could not change the desk, as nothing else they follow had moved.
    {"TheSheetsFieldsSayTheRightReadAgain",
     "seed 4519064415: keychain:failsAfterReceipt/remove; op:new-story; op:create; session:readOnly; op:reload"},
    // An output's save met a colleague's change, then read-only: the
    // output sheet's [ APPLY MY CHANGES ] went off without saying why.
    {"TheOutputSheetsApplySaysWhyItIsOff",
     "seed 165: op:edit-output; colleague:edit-output; op:save-output; session:readOnly"},
    // The booking review opened while its options' read was held and a
    // reload was held too: the walk typed the reason once the read came,
    // after its step had gone on, and took it for the reload's doing.
    {"AReviewHeldPastItsStepIsNotTypedInto",
     "seed 1106: net:Late@booking-options; op:close-document; stale:reload@booking-review"},
    // A new Story's receipt landed late, after the reads it began failed or
    // the session ended: the next reload or colleague's change dropped the
    // selected Story from the list's selection and current row.
    {"TheListKeepsItsSelectionAfterALateReceipt",
     "seed 338: op:commission-sheet; op:new-story; net:AppliedThenReadFails@mutate; op:create; op:check; "
     "colleague:change-route"},
    {"TheListKeepsItsSelectionAfterAReceiptThroughASessionEnd",
     "seed 3146: net:AppliedThen504@mutate; op:edit-output; op:close-output; session:ended; session:blip; "
     "op:close-story-sheet; stale:reload@new-story; op:create-twice; session:back; op:reload"},
    // A desk read failed with no saved copy as the workspace went
    // read-only: the Story sheet's discussion entry said the discussion
    // access was gone, and was off without marking itself refused.
    {"TheDiscussionEntrySaysTheDeskCouldNotBeRead",
     "seed 47: session:readOnly; op:booking-review; op:reload; net:ReadFails@stories-read; session:back; session:readOnly"},
    {"TheDiscussionEntrySaysTheDeskCouldNotBeReadAfterASignIn",
     "seed 73: op:commission-review; session:signInRequired; net:ReadFails@stories-read; session:back; session:readOnly"},
};

INSTANTIATE_TEST_SUITE_P(Stories, StoryWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
