// A Story's documents in the seeded walk (see support/SeededWalk.h): the
// desk's Story opened through the console's shell (the sidebar's Editorial
// Desk row, the desk's Stories page, the Story's row), on its Documents
// section and the document page over it with the letters' and call sheets'
// own composers, as the Story sheet makes them: a letter opened from
// "[ PREPARE ]", every
// field of its composer typed key by key and issued with its own button,
// pressed again, twice, or left with Escape or its close while it issues; a
// call sheet prepared for the Story's shoot day from "[ PREPARE ]" or
// continued from its draft's "[ OPEN DRAFT ]", typed into its composer
// (every field, or some, typed on while it saves) and saved with the
// composer's own button the same ways; "[ CHECK SAVE ]" on a save left
// unclear, "[ RETRY SAME SAVE ]", "[ KEEP EDITING ]" or "[ USE CURRENT
// CONTEXT ]" after a check that did not find it; a colleague editing the
// sheet on the Call Sheets page and changing the Story's people; under every
// network fault on the save, the preparation, the operation's look-up and
// the call-sheet reads, the session's moves and the keychain's (the editor
// is protected there).
#include "StoryDocumentWalkStore.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using story_document_walk::StoryDocumentWalkStore;
using story_document_walk::StoryDocumentWalkTest;

TEST_P(StoryDocumentWalkTest, HoldsTheSixRules)
{
    StoryDocumentWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(StoryDocuments, StoryDocumentWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
const NamedWalkTrace kStoryDocumentWalkCases[] = {
    // A call sheet's title typed while the keychain refused its copy, then
    // the storage panel and back: the composer came back with the older
    // copy the journal held, and what was typed was gone.
    {"WhatWasTypedWhileItsCopyWasRefusedComesBackAfterTheStoragePanel",
     "seed 2888992251: op:reopen-story; net:Late@prepare; op:reopen-story; keychain:failsAfterReceipt/read; op:open-sheet; "
     "net:release; op:reopen-story; stale:refresh@colleague:people-while-checked; colleague:edit-sheet; op:open-draft; "
     "keychain:refusing; net:AppliedThenReadFails@save; net:ReadFails@sheets-read; colleague:edit-sheet; "
     "inside:people-while-checked@save; op:type-sheet; colleague:people-while-checked; op:save-sheet; op:save-sheet; "
     "op:type-sheet; session:storage; keychain:failsAfterReceipt/remove"},
    // The Story closed with its letter's copy kept: the keychain failed the
    // copy's removal once, the documents index let go of it all the same,
    // and the sign-out from the sign-in screen, erasing what the index
    // lists, left it behind.
    {"TheSignOutFromTheSignInScreenErasesTheStorysDocumentsInput",
     "seed 6496659734: keychain:failsAfterReceipt/remove; op:open-letter; stale:refresh@close-story@refresh; "
     "session:signInRequired; session:signOut"},
    // A letter's title typed key by key as the server ends the session:
    // signed in again, what reached the field while it was on the screen is
    // the composer's again, and issued by the way back it is the title the
    // letter went with. Keys sent on to a composer the session's end had
    // taken away are no operator's, and an issued draft is not a lost one.
    {"ANewLettersFirstDraftOutlivesTheSessionsEnd",
     "seed 7: net:RefusedWithCode@save; op:open-letter; session:ended; op:refresh"},
    // A letter's issue lost, then the sign-in asked for: back from it, the
    // documents read their protected input again from the keychain with no
    // busy flag up, and the settle had ended before the letter and its
    // unclear save showed again; it waits for that read now.
    {"TheSettleWaitsForTheProtectedInputReadAgain",
     "seed 2780999942: net:LostWhileAnotherChanges@save; op:open-letter; session:back; session:signInRequired"},
    // A call sheet opened while the keychain refused its writes, the sign-in
    // lost, the keychain back, then the sign-out: the protected copy's write
    // was still out on the slow keychain, the erase waited behind it, and the
    // Story sheet closed meanwhile ended the erase; the copy and its index
    // outlived the sign-out.
    {"TheSignOutErasesWhatARefusingKeychainLaterTook",
     "seed 6496659734: keychain:refusing; keychain:slow; op:open-sheet; session:signInRequired; keychain:ok; "
     "session:signOut"},
    // A new call sheet's title typed while the server ended the session:
    // the documents' editor is let go until the sign-in is back, and the
    // composer's store holds the title meanwhile.
    {"AFirstDraftOutlivesTheSessionsEnd", "seed 7572922866: session:readOnly; op:open-sheet; session:ended"},
    // A new letter's title typed as the server ended the session while the
    // keychain refused every write: nothing held the draft once the sign-in
    // was lost, and back from it the letter was gone.
    // A call sheet's save lost before it was made, checked missing, and its
    // retry from the page refused with a code: the composer kept saying the
    // save may have been made, the refusal's reason only on the page.
    {"ARefusedRetrySaysWhyOnTheComposer",
     "seed 3683693708: net:ServerErrorNotApplied@save; op:open-sheet; session:back; op:check; "
     "net:RefusedWithCode@save; op:retry-same"},
    {"AFirstDraftTheKeychainRefusedOutlivesTheSessionsEnd",
     "seed 9721217786: net:LostThenCheckFails@save; op:open-letter; session:blip; op:check; keychain:refusing; "
     "op:retry-same; session:ended"},
    // A letter's issue lost before it was made, then the session ended: the
    // way back pressed nothing while the Story read its held letter back
    // from the keychain, and ended with the issue still unclear.
    {"TheWayBackWaitsForTheHeldInputReadBack",
     "seed 8351894995: net:ServerErrorNotApplied@save; op:open-letter; session:ended"},
    // ... and saved once the sign-in is back: the save holds the keys typed
    // while the composer was in sight, and no more (keys sent to it hidden
    // under the cover are none an operator could type).
    {"AFirstDraftCutShortIsWhatTheSaveHolds", "seed 7572922866: session:readOnly; op:open-sheet; session:ended"},
    {"AFirstDraftAfterALetterOutlivesTheSessionsEnd",
     "seed 9311994433: session:ended; session:back; op:open-letter; session:ended"},
    // A sheet's save left unclear, typed on while it was pending; the check
    // found it not made under a changed context, and taking the current
    // context put the sheet back as it was first sent: what was typed since
    // is what goes out.
    {"TypingWhileASaveIsPendingSurvivesTheCurrentContext",
     "seed 141: op:refresh; op:refresh; op:refresh; keychain:ok; net:release; colleague:edit-sheet; op:refresh; "
     "op:refresh; net:ServerErrorNotApplied@save; op:open-sheet; op:save-sheet-twice; colleague:people; "
     "net:ReadFails@crew-read; op:type-sheet; op:save-sheet-twice; op:type-sheet; op:type-sheet; op:refresh; op:check; "
     "net:ReadFails@sheets-read; op:check; keychain:failsOnce; inside:people@sheets-read; colleague:people"},
    // CHECK pressed while the sheet's save was still out; its answer came
    // first and closed the editor: the check ends instead of staying busy.
    {"ACheckOvertakenByItsSaveEnds",
     "seed 116: net:AppliedThenReadFails@save; op:open-sheet; colleague:edit-sheet; net:AppliedThenCheckFails@save; "
     "op:check; colleague:people; colleague:people; colleague:edit-sheet; colleague:edit-sheet; colleague:edit-sheet; "
     "colleague:people; colleague:people; colleague:edit-sheet; colleague:edit-sheet; colleague:people; "
     "colleague:edit-sheet; colleague:edit-sheet; colleague:edit-sheet; net:ServerErrorNotApplied@save; "
     "keychain:refusing; colleague:people; session:recovering; colleague:edit-sheet; colleague:edit-sheet"},
    // A colleague's change of the draft on the Call Sheets page made the
    // sheet's save stale; saved again, the sheet goes over it as stored now,
    // so the colleague's field the operator left stays.
    {"ASaveRefusedAsStaleGoesOverTheSheetAsStored",
     "seed 1: net:LostThenCheckFails@save; op:open-sheet; op:refresh; net:AppliedThen504@save; op:check; "
     "op:type-sheet; session:back; colleague:edit-sheet; op:check; op:keep-editing; op:save-sheet; session:back; "
     "op:check; colleague:people; session:recovering; op:open-letter; op:open-sheet; op:open-letter; op:open-letter; "
     "colleague:edit-sheet; session:back; net:GateRecovering@save; op:open-sheet; op:refresh"},
    // A new sheet's save answered only once a later step began; the next
    // step continued the sheet and saved it again, which was written before
    // its own answer came: the first save is held to the fields the second
    // did not send.
    {"ASecondSaveOfTheSheetStillOutWinsItsFields",
     "seed 394: op:refresh; session:signInRequired; op:open-sheet; colleague:people; op:refresh; inside:edit-sheet@save; "
     "op:refresh; net:AppliedThenTimedOut@save; session:back; op:refresh; op:open-letter; keychain:failsOnce; "
     "colleague:people; session:back; net:release; net:AppliedThenReadFails@save; op:refresh; op:issue-again; "
     "colleague:edit-sheet; op:issue-again; op:issue-again; op:issue-again; op:refresh; op:check; colleague:edit-sheet; "
     "op:refresh; op:open-sheet; inside:people@save; net:GateRecovering@save; op:check; op:open-sheet"},
    // Signing out with a sheet's save left unclear after a recovery: its
    // protected input outlived the sign-out, nothing erased it.
    {"SigningOutLeavesNoDocumentInputBehind",
     "seed 92: op:open-sheet; op:open-letter; op:refresh; op:refresh; op:refresh; op:refresh; session:blip; "
     "op:refresh; session:blip; op:refresh; op:refresh; net:AppliedThenReadFails@save; op:refresh; "
     "colleague:edit-sheet; op:refresh; net:ServerErrorNotApplied@save; net:AppliedThen504@save; op:refresh; "
     "session:recovering; net:AppliedThen504@save; colleague:edit-sheet; op:refresh; op:refresh; session:signOut"},
    // The same after the server ended the session and the operator signed in again.
    {"SigningOutAfterTheSessionEndedLeavesNoDocumentInputBehind",
     "seed 85: session:paused; keychain:failsAfterReceipt/read; net:AppliedThenReadFails@save; op:open-sheet; "
     "op:open-letter; session:back; session:ended; op:open-sheet; op:open-sheet; net:RefusedWithCode@save; "
     "op:open-sheet; session:back; net:ServerErrorNotApplied@save; op:open-letter; op:refresh; net:Late@prepare; "
     "held:people@operation-read; session:back; op:refresh; op:check; session:recovering; op:issue-again; "
     "inside:edit-sheet@crew-read; session:signOut"},
    // The keychain missed the sign-out's read of the documents index once:
    // the index is read again and goes too.
    {"SigningOutReadsTheIndexAgainAfterAMissedRead", "seed 41: op:open-letter; keychain:failsOnce; session:signOut"},
    // A letter opened while its input could not be protected: the page
    // went, the input held; the way back resumes it from the section
    // before anything else is pressed.
    {"ALetterHeldOffThePageIsResumedFromTheSection",
     "seed 293: net:AppliedThenDropped@save; keychain:refusing; op:open-letter"},
    // A sheet's opening held back by a late read ended only after a later
    // step saved the sheet: the sheet it made was started by the press.
    {"ASheetOpenedLateIsCountedAsPressed",
     "seed 68: net:Late@sheets-read; op:open-sheet; op:save-sheet-twice"},
    // A sheet's save answered while the session recovered, the reads after
    // it held back by the gate: the save is judged saved as it ended, not by
    // the notice of a later opening the day refused.
    {"ASaveIsJudgedAsItEndsNotByALaterNotice",
     "seed 82: net:GateRecovering@save; op:open-sheet; session:back; op:open-sheet"},
    // A draft's opening held back by a late read until the operator had
    // typed into it on a later step: the opening press types and saves
    // nothing then, so what was typed stays as typed, with its focus.
    {"ADraftOpenedLateLeavesLaterTypingAlone",
     "seed 51: op:open-sheet; op:refresh; net:Late@sheets-read; op:open-draft; op:type-sheet; net:release"},
    // A sheet saved while the reads after its receipt failed: the page left
    // saying it saved, while its composer, off screen, still said it was
    // creating; the save is judged as the page left, not by a later notice.
    {"ASaveIsJudgedAsThePageLeavesWhileItsComposerStillReads",
     "seed 1085: net:AppliedThenReadFails@save; op:open-sheet; colleague:edit-sheet; colleague:people; op:save-sheet; "
     "net:ReadFails@prepare; op:open-letter"},
    // A sheet's save answered while the session recovered, the Story
    // sheet hidden meanwhile: the way back showed it again over the desk,
    // its composer closed by the answer, and took the keys from the desk's
    // list under it, which the walk took for the focus lost.
    {"TheStorySheetBackFromTheGateTakesTheKeys", "seed 38: net:GateRecovering@save; op:open-sheet; session:back"},
    // A letter issued while the session recovered, its PDF owed, then
    // read-only: the section's "[ RETRY PDF ]" was off without saying why
    // (and on while writes were refused, but for a render running).
    // The Story sheet closed while its documents page read the call sheets
    // for a sheet's composer: the answer landing after resumed the load on
    // the sheets the closed view took with it (a crash; a move closing a
    // sheet mid-read found it, once the console's deferred deletions ran).
    {"ASheetClosedWhileItsCallSheetsAreReadLeavesTheLoadNothingToTouch",
     "seed 1: closing:open-sheet@sheets-read@close-story"},
    {"TheSectionsRetryPdfSaysWhyWhileReadOnly",
     "seed 272: op:issue; net:GateRecovering@save; op:open-letter; session:back; op:refresh; colleague:edit-sheet; "
     "op:refresh; op:refresh; op:refresh; colleague:people; op:refresh; op:refresh; session:readOnly"},
    // The saved sign-in unreadable and read again: the desk's reset under
    // the storage panel dropped the Story selected in the catalogue.
    {"TheWayBackFromTheStoragePanelKeepsTheSelectedStory", "seed 4931844180: session:storage"},
    // A letter's save from the Story refused with the service's reason: the
    // composer took the refusal for a lost answer ("may have been issued").
    {"ALetterSaveRefusedSaysTheServicesReason", "seed 5822851023: net:RefusedWithCode@save; op:open-letter"},
    // A Story sheet's Escape while its save was unsettled put "Not closed
    // yet" over it; left unanswered, the settle's CHECK SAVE met the notice
    // and the save stayed unchecked.
    // A sheet's save refused as stale while the sheets read after it was
    // held back, a new title typed before it landed: the composer held the
    // title typed last, which the walk took for the save's title gone.
    // A first draft typed as the session ended, the Story sheet closed and
    // its call sheets' read held back: the draft's press waited for the
    // held answer under the sign-in cover and never ended (the walk's
    // fault: what the press opens cannot come while the cover is up).
    {"AFirstDraftsPressUnderTheCoverEndsWithoutTheHeldRead",
     "seed 8973419058: op:refresh; colleague:edit-sheet; net:Late@sheets-read; op:close-story; session:ended"},
    {"ATitleTypedWhileAStaleSaveGoesOverTheStoredSheetIsKept",
     "seed 3147306368: op:open-letter; op:open-letter; op:open-sheet; session:signInRequired; colleague:edit-sheet; "
     "stale:refresh@reopen-story@refresh; session:back; op:open-sheet; inside:people@save; colleague:edit-sheet; "
     "net:Late@sheets-read; op:save-sheet-and-leave; colleague:edit-sheet; op:type-sheet"},
    {"ASheetKeptForItsUnsettledSaveIsCheckedOnceItsNoticeIsAnswered",
     "seed 3748628910: net:ReadFails@operation-read; net:AppliedThenCheckFails@save; op:open-sheet; session:back; "
     "stale:refresh@check; op:close-story"},
};

class StoryDocumentWalkCaseTest : public StoryDocumentWalkTest
{
};

TEST_P(StoryDocumentWalkCaseTest, Holds)
{
    StoryDocumentWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kStoryDocumentWalkCases[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(StoryDocuments, StoryDocumentWalkCaseTest,
                         namedWalkTraceIndices(kStoryDocumentWalkCases), namedWalkTraceIndexName(kStoryDocumentWalkCases));

} // namespace
} // namespace orvo::test
