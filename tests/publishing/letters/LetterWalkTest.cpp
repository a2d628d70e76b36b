// The letters' walk on the Documents page (the store in LetterWalkStore.h,
// the page's, the detail's and the letterhead's presses in LetterWalkDesk.h)
// over the seeds, and the faults it found, each kept as its trace; under a
// colleague editing the same letters and the letterhead, every network fault,
// the session's moves and the keychain's.
#include "publishing/letters/LetterWalkStore.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using letter_walk::LetterWalkStore;

class LetterWalkTest : public LetterWriteFaultBase, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.letters";
        LetterWriteFaultBase::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    LetterWalkStore walkStore()
    {
        return LetterWalkStore(store(), *session, documents, letterId, tenantContext(), standIn);
    }
};

TEST_P(LetterWalkTest, HoldsTheSixRules)
{
    LetterWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Letters, LetterWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
const NamedWalkTrace kLetterWalkCases[] = {
    // A build left unclear on a letter the operator then deleted: the
    // failure stayed with the console's one document status, said over
    // whichever letter was shown next and never to be checked.
    {"ABuildLeftUnclearGoesWithItsLetter",
     "seed 181: inside:edit-letterhead@archive; op:activate-letter; held:edit-letterhead@render; op:new-letter; "
     "op:send-letter; op:amend-letter; stale:reload@withdraw; stale:reload@delete-issued; session:signInRequired"},
    // An issue whose answer was lost, found made by a later press's check
    // (which sends nothing): that press's letter is the lost issue's.
    {"APressThatFindsALostIssueNamesItsLetter",
     "seed 133: op:amend-letter; net:AppliedThen504@update; net:AppliedThenCheckFails@issue; op:amend-letter; "
     "op:submit-again; colleague:edit-letter; op:switch-letter; op:new-letter; net:GateRecovering@update; "
     "op:switch-letter; session:back; op:submit-twice"},
    // ... also when presses refused before anything went out came between.
    {"APressRefusedBeforeSendingLeavesTheLostIssueLookedFor",
     "seed 129: op:reload; colleague:edit-letter; colleague:edit-letter; op:switch-letter; op:new-letter; "
     "colleague:edit-letter; op:new-letter; op:new-letter; op:switch-letter; net:AppliedThenCheckFails@issue; "
     "op:amend-letter; net:release; net:GateRecovering@update; op:amend-letter; op:new-letter; colleague:edit-letter; "
     "op:switch-letter; op:reload; op:reload; net:release; net:ServerErrorNotApplied@update; op:submit-twice; "
     "op:switch-letter; op:submit-twice"},
    // A letter issued as the sign-in was lost: its receipt came for a session
    // that had moved on, the composer stayed open, and pressed again once
    // signed in, the same draft became a second letter.
    {"ALetterIssuedAsTheSignInIsLostClosesItsComposer",
     "seed 353: op:new-letter; keychain:ok; keychain:ok; op:switch-letter; inside:edit-letter@issue; "
     "inside:edit-letter@issue; colleague:edit-letter; net:AppliedThenReadFails@issue; session:paused; "
     "net:Late@letters-read; colleague:edit-letter; op:reload; op:switch-letter; colleague:edit-letter; session:back; "
     "colleague:edit-letter; op:new-letter; session:signInRequired; op:submit-again; op:reload; "
     "inside:edit-letter@letters-read; session:back; session:recovering; op:submit-twice"},
    // A letter pressed while signing in again read the issuing right first,
    // and went out once that read was answered, before the gate opened.
    {"APressWhileSigningInSendsNothing",
     "seed 105: op:new-letter; inside:edit-letter@letters-read; op:new-letter; session:signInRequired; "
     "colleague:edit-letter; op:new-letter; op:reload; op:submit-again; op:submit-twice; inside:edit-letter@issue; "
     "op:submit-again; op:amend-letter; op:submit-again; op:submit-again; op:submit-again; op:submit-again; "
     "net:release; colleague:edit-letter; colleague:edit-letter; inside:edit-letter@issue; op:submit-again; "
     "keychain:failsOnce; op:new-letter; inside:edit-letter@update; op:new-letter; net:RefusedWithCode@update; "
     "op:reload; net:Late@letters-read; op:reload; op:submit-again; session:back"},
    // An activation whose answer was lost and could not be checked ended
    // after the operator had moved to another letter: its "may have been
    // saved" landed on that letter, which nothing could activate.
    {"AnUnclearActivationSaysNothingOverAnotherLetter",
     "seed 1103: op:build-pdf; session:signInRequired; keychain:ok; net:ServerErrorNotApplied@archive; op:withdraw; "
     "session:back; op:upload-signature; op:build-pdf; stale:reload@remove-signature; keychain:ok; "
     "net:AppliedThenReadFails@render; op:new-letter; op:amend-letter; op:activate-letter; "
     "keychain:failsAfterReceipt/read; net:LostThenCheckFails@holding; op:amend-letter"},
    // A PDF build still out when a build refused at the press (signing in
    // again) replaced it: the refused one went, the first ended as replaced,
    // and "[ BUILDING… ]" stayed on for good.
    {"ARefusedBuildLeavesTheOneOutToEnd",
     "seed 2003: op:reload; net:ServerErrorNotApplied@send; op:amend-letter; net:AppliedThenCheckFails@archive; "
     "op:save-letterhead; inside:edit-letter@issue; net:GateRecovering@render; op:upload-signature; op:submit-again; "
     "op:reload; colleague:edit-letter; stale:reload@submit-again; op:save-letterhead; op:submit-twice; "
     "colleague:edit-letter; op:activate-letter; colleague:edit-letter; net:AppliedThen504@delete; op:build-pdf; "
     "colleague:edit-letterhead; session:back; op:switch-letter; inside:edit-letterhead@holding; "
     "session:signInRequired; op:amend-letter; op:send-letter; op:reload; colleague:edit-letter; op:save-letterhead; "
     "op:switch-letter; op:send-letter; colleague:edit-letter; op:submit-again; session:back; keychain:ok; "
     "colleague:edit-letter; keychain:ok; op:archive-toggle; op:withdraw; stale:reload@new-letter"},
    // An amendment made and shown saved, the letter then withdrawn and
    // deleted by the operator: the amendment was judged against a letter the
    // operator's own delete had taken away.
    {"AnAmendmentThenTheOperatorsDelete",
     "seed 200: op:send-letter; op:new-letter; held:edit-letter@update; colleague:edit-letter; "
     "inside:edit-letter@delete; session:paused; op:archive-toggle; keychain:failsAfterReceipt/read; "
     "colleague:edit-letter; stale:reload@send-letter; net:Late@letters-read; op:new-letter; session:back; "
     "inside:edit-letter@revoke; op:amend-letter; op:withdraw; op:delete-issued"},
    // A send pressed while the workspace was read-only (the press made with
    // the context the screen was built with) stayed out behind a held read
    // and mailed the letter once the workspace was writable again (seed 2049
    // of a longer walk).
    {"ASendPressedWhileReadOnlyMailsNothingLater",
     "seed 2049: session:recovering; net:Late@letters-read; session:back; session:readOnly; session:back"},
    // An activation applied whose check failed kept saying it may have been
    // saved after the letters were read again showing the letter held (seed
    // 1292 of a longer walk).
    {"AnUnclearActivationIsSettledByTheLetterReadHeld",
     "seed 1292: op:switch-letter; net:AppliedThenReadFails@send; op:build-pdf; op:reload; keychain:slow; "
     "op:build-pdf; op:build-pdf; op:build-pdf; net:AppliedThenCheckFails@holding; op:upload-signature; "
     "held:edit-letterhead@render; net:AppliedThenTimedOut@revoke; session:paused; "
     "keychain:failsAfterReceipt/read; session:back; op:switch-letter; colleague:edit-letterhead; "
     "net:release; op:archive-toggle; op:reload; op:activate-letter; op:upload-signature; "
     "colleague:edit-letter; held:edit-letter@issue; keychain:failsAfterReceipt/write; op:amend-letter; "
     "op:reload; session:back; colleague:edit-letter; net:LostThenCheckFails@delete; "
     "colleague:edit-letterhead; colleague:edit-letterhead; op:withdraw; net:release; op:send-letter; "
     "colleague:edit-letter; held:edit-letterhead@signature; net:AppliedThenReadFails@delete; "
     "op:switch-letter; net:AppliedThenReadFails@issue"},
    // A workspace made read-only with the composer open: its save turned
    // off without saying why on itself, an amendment's and a new letter's.
    {"AReadOnlyWorkspaceSaysWhyOnTheAmendmentsSave", "seed 143: op:amend-letter; session:readOnly"},
    {"AReadOnlyWorkspaceSaysWhyOnTheNewLettersIssue",
     "seed 76: net:ServerErrorNotApplied@issue; op:new-letter; session:readOnly"},
    // The letterhead's sheet up as the workspace turned read-only: its
    // signature buttons stayed on (the sheet kept the context it opened with).
    {"AReadOnlyWorkspaceTurnsTheLetterheadsSignatureOff", "seed 29: op:upload-signature; session:readOnly"},
    // The detail read near its end on the page: its notices, laid out again
    // before the rebuilt ones were shown, pulled the scroll up for good.
    {"TheDetailsRebuiltNoticesKeepItsScroll",
     "seed 1: op:send-letter; op:withdraw; session:recovering; colleague:edit-letter"},
    // ... and the status lines under its header, laid out again as the
    // session came back after a withdrawal refused at the gate.
    {"TheDetailsStatusLinesKeepItsScroll",
     "seed 502: net:GateRecovering@revoke; session:recovering; session:back; op:withdraw; session:back"},
    // ... and, the column laid out shorter for good meanwhile, a rebuild
    // as the list was read again put back the place it had before that
    // (seed 567 of a longer walk).
    {"TheDetailsPlaceIsTheOneShownWhenItRebuilds",
     "seed 567: session:recovering; stale:reload@save-letterhead; session:back; op:new-letter; op:withdraw; "
     "op:save-letterhead; op:reload"},
    // ... and, the list read again as the session came back after a stale
    // reload, the place laid out while the read was out taken for the
    // operator's: the detail's new end stayed short of it.
    {"TheDetailsPlaceStandsAtItsNewEndAfterARead",
     "seed 502: stale:reload@new-letter; net:GateRecovering@revoke; session:recovering; session:back; op:withdraw; "
     "session:back"},
    // A letterhead saved and another operator's footer saved over it before
    // the lost answer's check read it: the save was said to have failed.
    {"ALetterheadSavedOverBeforeItsCheckIsNotShownFailed",
     "seed 871: held:edit-letterhead@letterhead; net:AppliedThenTimedOut@letterhead; op:save-letterhead"},
    // The detail's "Actions", off under a paused session with nothing to
    // offer, did not say why on itself.
    {"TheDetailsActionsSayWhyTheyAreOff", "seed 105: op:new-letter; inside:edit-letter@letters-read; op:new-letter; session:signInRequired"},
    // A new letter's issue lost before it was made, a colleague's equal letter
    // made as it arrived: the check took that letter for the operator's and
    // showed it issued; the same after the composer's retitled retry.
    {"AColleaguesEqualLetterIsNoReceiptOfALostIssue",
     "seed 6015146832: op:reload; op:activate-letter; lost:issue-equal@LostWhileAnotherChanges@issue; op:new-letter"},
    {"AColleaguesEqualLetterIsNoReceiptOfARetitledRetry",
     "seed 6160702941: op:upload-signature; op:archive-toggle; colleague:edit-letterhead; op:activate-letter; "
     "op:new-letter; op:delete-issued; lost:issue-equal@LostWhileAnotherChanges@issue; op:upload-signature; "
     "unclear:new-letter@AppliedThenCheckFails@issue; session:back; changed:submit-retitled"},
    // An issue held at the gate landed during a refresh and chose the letter
    // it made: the walk took that for the refresh moving the list's choice.
    {"AnIssueLandingDuringARefreshChoosesItsLetter",
     "seed 744: net:GateRecovering@issue; op:new-letter; session:back; op:reload"},
    // A send made whose check failed, the letter then withdrawn: no send
    // left to press again, "may not have finished" stayed for good though the
    // letters read showed the letter delivered.
    {"AnUnclearSendIsSettledByTheLettersReadShowingItDelivered",
     "seed 7: net:AppliedThenCheckFails@send; op:send-letter; op:withdraw"},
    // An activation left unclear, then a sign-in again: the frame went back
    // to the desk, and the way back pressed nothing on the letter's detail
    // until the sidebar's Documents row brought its page up again.
    {"AnUnclearActivationIsPressedAgainOnTheDocumentsAfterSigningIn",
     "seed 89: net:LostThenCheckFails@holding; op:activate-letter; session:signInRequired"},
    // A build answered as a withdrawal went out, its reload of the list
    // failing: that read's failure took the line the withdrawal speaks on,
    // and the withdrawal made was shown as not saved (seed 3083).
    {"AWithdrawalMadeIsNotToldFailedByABuildsFailedReload",
     "seed 3083: op:new-letter; net:AppliedThenTimedOut@delete; op:send-letter; stale:reload@archive-toggle; "
     "op:archive-toggle; net:ReadFails@letters-read; colleague:edit-letter; op:withdraw"},
    // A send made whose check failed, then read delivered by a build's
    // reload: the operator's "Send again" was taken for the unclear send's
    // retry, and its mail for a second mail of one send.
    {"ASendAgainOnceAnUnclearSendReadsDeliveredIsANewSend",
     "seed 2236: net:AppliedThenCheckFails@send; op:save-letterhead; op:send-letter; op:switch-letter; op:build-pdf; "
     "op:archive-toggle; op:activate-letter; inside:edit-letterhead@archive; op:send-letter"},
    // An activation left unclear, the letterhead's sheet opened, then the
    // session ended at the server: the way back reached for the page with the
    // sheet still up, and the detail's retry was never pressed.
    {"AnActivationLeftUnclearAsTheSessionEndsIsSettledOnReturn",
     "seed 527: net:LostThenCheckFails@holding; op:activate-letter; op:save-letterhead; session:ended"},
    // The build an amendment began, its answer lost, still out as the walk's
    // way back began: the detail's retry was looked for before the build had
    // said it ended unclear, and never pressed.
    {"ABuildStillOutAsTheWayBackBeginsIsPressedAgainOnceItEndsUnclear",
     "seed 1831: op:archive-toggle; colleague:edit-letterhead; op:new-letter; op:submit-twice; "
     "net:GateRecovering@archive; op:activate-letter; net:GateRecovering@archive; net:AppliedThenTimedOut@render; "
     "session:back; op:archive-toggle; keychain:slow; op:amend-letter; op:archive-toggle"},
    // The detail shorter than the operator's place as a read's answer was
    // shown, clamped for the moment: that clamp was taken for the place, and
    // the column laid out a little longer stayed short of its end.
    {"AClampShownWithAReadsAnswerIsNotTheOperatorsPlace",
     "seed 1747: op:withdraw; session:recovering; op:reload; session:back; op:upload-signature; "
     "net:AppliedThenReadFails@archive; op:new-letter; op:archive-toggle; net:release"},
    // A read begun in one step was answered in the next, the column laid out
    // short between them and the bar clamped at its end: the detail going
    // back to where the operator had left it was taken for a move.
    {"AnAnswerThatGoesBackToTheOperatorsPlaceKeepsIt",
     "seed 1536: op:new-letter; net:GateRecovering@issue; op:upload-signature; op:new-letter; op:switch-letter; "
     "op:switch-letter; stale:reload@upload-signature; net:AppliedThenReadFails@render; keychain:ok; "
     "inside:edit-letter@send; op:send-letter; session:back; op:save-letterhead; held:edit-letter@update; "
     "op:new-letter; op:remove-signature; op:amend-letter; net:release; net:AppliedThenReadFails@revoke; "
     "session:blip; op:withdraw; net:LostThenCheckFails@delete; op:upload-signature; op:delete-issued; session:blip"},
    // The bar clamped by an answer had followed the column back towards the
    // operator's place; laid out short for a moment as the next read began,
    // that moment's clamp was taken for the place and the answer stayed above
    // the end it had shown.
    {"AClampOfTheMomentAsAReadBeginsIsNotThePlace",
     "seed 2000: op:new-letter; keychain:slow; op:new-letter; op:delete-issued; op:amend-letter; keychain:ok; "
     "colleague:edit-letterhead; op:amend-letter; op:withdraw; net:GateRecovering@revoke; op:delete-issued; "
     "op:delete-issued; op:withdraw; session:back"},
    // An activation refused while the operator opened the same letter's
    // composer: the refusal landed on the page behind it, said nowhere the
    // operator looked (amending waits for the delivery to end now).
    // A new letter's issue made with its answer lost and its check unable to
    // read, pressed again with another title: sent as a letter of its own
    // under a new key, nothing settled the first, and one composer made two
    // letters.
    {"AnIssueRetriedUnderAnotherTitleMakesOneLetter",
     "seed 6160702941: unclear:new-letter@AppliedThenCheckFails@issue; session:back; changed:submit-retitled"},
    // An amendment made, its answer lost, and the letter deleted by a
    // colleague before its check: the check read the letter's absence as
    // "not made" and the composer said the change was not saved.
    {"AnAmendmentMadeBeforeAColleagueDeletesTheLetterIsNotToldUnsaved",
     "seed 9463604484: op:build-pdf; op:archive-toggle; keychain:ok; stale:reload@new-letter@reload; op:archive-toggle; "
     "op:save-letterhead; lost:delete-letter@AppliedThen504@update; op:amend-letter"},
    // The letter deleted inside a withdrawal, then sent: the send's check
    // found it gone and could not tell, and nothing could settle it since.
    {"ASendToALetterFoundGoneIsSettledByThePressAgain",
     "seed 8391305338: inside:delete-letter@revoke; colleague:edit-letter; op:withdraw; session:storage; session:back; "
     "net:Late@letters-read; op:send-letter; stale:reload@amend-letter@reload"},
    // A new letter issued while its list could not be read: the store
    // selected a letter the list did not hold, and the next reload moved the
    // operator off the row they were on.
    {"ANewLetterIssuedWhileTheListCannotBeReadLeavesTheOperatorsRow",
     "seed 2728443182: net:ReadFails@letters-read; op:new-letter; op:reload"},
    // A send refused with a code and no error text: it said only "The
    // letter could not be sent.", not why.
    {"ASendRefusedAfterTheStoragePanelSaysWhy",
     "seed 6838801592: stale:reload@amend-letter; session:storage; net:RefusedWithCode@send; session:back; "
     "op:new-letter; op:send-letter"},
    // A lost issue found made, KEEP THAT LETTER pressed with a title typed
    // since: the store amends the kept letter, but the composer kept the
    // mode it was built with and its next press issued a second letter.
    {"AKeptLetterAmendedWithWhatWasTypedSinceMakesNoOtherLetter",
     "seed 6625756657: net:AppliedThenCheckFails@update; unclear:new-letter@AppliedThenCheckFails@issue; session:back; "
     "changed:submit-retitled; op:keep-matching"},
    {"AnActivationsRefusalIsNotHiddenBehindTheComposer",
     "seed 8373070214: net:RefusedWithCode@holding; session:readOnly; session:back; stale:reload@activate-letter; "
     "op:amend-letter"},
    // A lost issue found made, retried under another title and kept, its
    // list read held and the session paused: the kept letter was chosen only
    // once that read landed, taking the list off the letter it stood on, and
    // the amendment the pause refused left the composer issuing, so its next
    // press made a second letter.
    {"AKeptLetterIsChosenAsItIsKeptAndAmendedOnce",
     "seed 5889840777: unclear:new-letter@AppliedThenCheckFails@issue; session:back; changed:submit-retitled; "
     "net:Late@letters-read; op:keep-matching; session:paused; stale:reload@archive-toggle"},
};

class LetterWalkCaseTest : public LetterWalkTest
{
};

TEST_P(LetterWalkCaseTest, Holds)
{
    LetterWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kLetterWalkCases[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(Letters, LetterWalkCaseTest,
                         namedWalkTraceIndices(kLetterWalkCases), namedWalkTraceIndexName(kLetterWalkCases));

} // namespace
} // namespace orvo::test
