// The shoots walk's seeds, and each fault it found as the trace that showed
// it (the store and its fixture in ShootWalkStore.h).
#include "ShootWalkStore.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test::shoot_walk {

TEST_P(ShootWalkTest, HoldsTheSevenRules)
{
    ShootWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shoots, ShootWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
const NamedWalkTrace kShootWalkCases[] = {
    // The editor's create answered lost and its own look-up failing too;
    // once the session is back, CHECK finds it made: the editor closes as
    // saved, so its button cannot make the shoot a second time.
    {"TheEditorClosesWhenACheckFindsItsSave",
     "seed 5: net:AppliedThenCheckFails@mutate; op:editor-new; session:back; op:editor-check-save"},
    // An edit whose refresh was held landed after the screen had been opened
    // twice since: it belongs to a store no longer shown, and a later edit of
    // the same field wins.
    {"AnEditLandingAfterItsScreenClosed",
     "seed 133: op:new-shoot; net:Late@shoots-read; net:Late@operation-read; op:edit-twice; op:new-shoot; "
     "colleague:edit-shoot; op:reopen; op:edit-shoot; net:Late@operation-read; op:reopen; session:recovering; "
     "op:add-day; session:back; colleague:edit-shoot; net:AppliedThenTimedOut@mutate; colleague:edit-shoot; "
     "op:new-shoot; op:retry; colleague:edit-shoot; op:new-shoot; op:refresh; net:RefusedWithCode@mutate; "
     "net:RefusedWithCode@mutate; session:signInRequired"},
    // The journal read on a refresh got no answer after the Story's first
    // read had: the journal then refuses to write the item, so the change
    // is held back with the reason instead of failing as unprotected.
    {"ARefreshWhoseJournalReadFailsHoldsChangesBack",
     "seed 7: keychain:failsOnce; op:refresh; op:edit-shoot; op:refresh; op:edit-shoot"},
    // The editor's edit was held at the stand-in and went on over the next
    // steps; it was saved and closed, and a new editor opened before the
    // press saw it end: the press reads its own editor's close, not the new one's.
    {"AnEditorPressEndingAfterTheNextEditorOpenedIsItsOwn",
     "seed 528: colleague:edit-shoot; session:paused; session:back; op:refresh; net:GateRecovering@mutate; "
     "net:AppliedThenReadFails@mutate; op:editor-edit; net:RefusedWithCode@mutate; op:edit-twice; session:readOnly; "
     "op:add-day; op:new-shoot; op:refresh; inside:edit-shoot@operation-read; net:ReadFails@operation-read; "
     "op:editor-new"},
    // A kept change whose lost answer [ CHECK SAVE ] found unsaved, sent
    // again with [ RETRY ] after a colleague held the day: the service
    // refused it, and the strip still said it was not saved, to retry, until
    // a second RETRY showed the conflict.
    {"ARetryAfterCheckSaveIsJudgedByItsOwnAnswer",
     "seed 1: net:LostThenCheckFails@mutate; op:plan-day; session:back; op:strip-check; colleague:complete-day; "
     "op:strip-retry"},
    // The same, found by a seed of 32 steps: an edit's check after the
    // editor's save, then the strip's RETRY refused as stale.
    {"AnEditRetriedAfterItsCheckIsJudgedByItsOwnAnswer",
     "seed 1708: op:refresh; op:edit-shoot; net:release; op:edit-twice; op:edit-shoot; op:edit-shoot; session:readOnly; "
     "op:editor-edit; session:back; op:add-day; net:AppliedThenCheckFails@mutate; net:ReadFails@shoots-read; "
     "op:editor-save; op:edit-shoot; op:strip-check; net:GateRecovering@mutate; op:refresh; keychain:unreadable; "
     "keychain:unreadable; op:retry; inside:edit-shoot@shoots-read; op:retry; op:editor-save; session:back; "
     "op:editor-check-save; net:release; op:strip-retry; op:editor-save; op:retry; op:refresh; op:editor-save; "
     "net:ErrorWithoutSuccess@mutate"},
    // Signing out with a change left unclear after blips and a recovery: the
    // change and the operator's shoot index go with the session.
    {"SigningOutWithAnUnclearChangeLeavesNothingSaved",
     "seed 92: op:refresh; op:new-shoot; op:editor-new; stale:refresh@new-shoot; op:plan-day; op:edit-twice; "
     "session:blip; op:add-day; session:blip; op:new-shoot; op:new-shoot; net:GateRecovering@mutate; op:refresh; "
     "colleague:complete-day; op:add-day; net:ErrorWithoutSuccess@mutate; net:AppliedThenTimedOut@mutate; "
     "op:editor-edit; session:back; net:AppliedThenTimedOut@mutate; colleague:edit-shoot; op:plan-day; "
     "stale:refresh@edit-shoot; session:signOut"},
    // A keychain write failing once after a receipt: the next change that
    // needs a write ends honestly unprotected, with its reason.
    {"AChangeMetByAFailingKeychainWriteEndsUnprotected",
     "seed 75: keychain:failsAfterReceipt/write; op:new-shoot; op:editor-edit"},
    // A kept change discarded under a slow keychain: off at once, its copy
    // erased behind it while the store is busy; the press ends with the erase.
    {"ADiscardEndsOnceTheKeychainHasErasedTheCopy",
     "seed 1912: keychain:slow; colleague:edit-shoot; net:AppliedThen504@mutate; op:add-day; op:strip-discard; "
     "keychain:unreadable; session:ended; session:back"},
    // A change pressed while the keychain refused its writes and answered
    // slowly, the sign-in then lost and the keychain back: what the keychain
    // took late goes with the sign-out all the same.
    {"TheSignOutErasesWhatARefusingKeychainLaterTook",
     "seed 6496659734: keychain:refusing; keychain:slow; net:AppliedThen504@mutate; op:new-shoot; "
     "session:signInRequired; keychain:ok; session:signOut"},
};

class ShootWalkCaseTest : public ShootWalkTest
{
};

TEST_P(ShootWalkCaseTest, Holds)
{
    ShootWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kShootWalkCases[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(Shoots, ShootWalkCaseTest,
                         namedWalkTraceIndices(kShootWalkCases), namedWalkTraceIndexName(kShootWalkCases));

} // namespace orvo::test::shoot_walk
