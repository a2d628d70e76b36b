// The Events changes screen walk's seeds and the traces of the faults it
// found (the walk itself: EventsChangesScreenWalk.h).
#include "events/walk/EventsChangesScreenWalk.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using events_changes_walk::EventsChangesScreenWalkFixture;
using events_changes_walk::EventsChangesScreenWalkStore;

class EventsChangesScreenWalkTest : public EventsChangesScreenWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(EventsChangesScreenWalkTest, HoldsTheSevenRules)
{
    EventsChangesScreenWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EventsChangesScreen, EventsChangesScreenWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class EventsChangesScreenWalkTraceTest : public EventsChangesScreenWalkFixture,
                                         public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(EventsChangesScreenWalkTraceTest, Holds)
{
    EventsChangesScreenWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kChangesFoundTraces[] = {
    // The wallet switch turned on, a colleague turning it off before the
    // answer, which was lost: the check read "off" and said "not saved"
    // though the switch had been turned on.
    {"AColleaguesSwitchAfterALostAnswerIsNoRefusal", "seed 115: held:wallet@wallet; net:AppliedThen504@wallet; op:wallet"},
    // An archive still out when the wallet switch was pressed (seen under
    // load): its refusal, ending after the switch was made, was shown on the
    // event over the switch.
    {"AnOlderRefusalSaysNothingOverTheWalletSwitch",
     "seed 12: op:status; op:delete; session:paused; net:release; op:wallet; net:RefusedWithCode@archive; "
     "session:back; op:delete; net:ServerErrorNotApplied@delete; inside:archive@delete; op:wallet; "
     "op:status; held:status@set-status; op:delete; op:delete; op:reload; held:wallet@delete; "
     "op:unarchive; session:readOnly; op:archive; stale:reload@status-twice; session:back; "
     "stale:reload@archive; op:wallet"},
    // The wallet switch turned down (a 5xx, not applied) while its check's
    // read was held, the list's other segment picked meanwhile: the detail
    // closed and the failure was said nowhere.
    {"ATurnedDownSwitchIsSaidOnceItsDetailCloses",
     "seed 194: op:status-twice; net:Late@events; net:ServerErrorNotApplied@wallet; op:wallet; op:segment"},
    // A status pressed while the same event's change was still out: the
    // store took only the first, the list showed its success for both.
    {"AStatusPressWhileTheEventsChangeIsOutIsNotOffered",
     "seed 111: net:LostThenCheckFails@wallet; stale:reload@status; op:reload; op:status-twice; op:status"},
    // A restore pressed on a row whose event was not archived (a restore
    // that landed just before had turned its word back): the walk clicked
    // the row's ARCHIVE and judged the archive as the restore.
    {"ARestoreMeetsOnlyARowThatRestores", "seed 30: op:segment; op:unarchive"},
    // A restore pressed on the row's word while the session was paused
    // (the word inert, saying why) and another event's delete still out:
    // the walk took that delete's end, and its "applied", for the restore.
    {"ARowsPressIsMadeOnlyWhenItsEventsChangeRuns",
     "seed 30: net:AppliedThenCheckFails@archive; colleague:archive; op:status-twice; op:segment; net:release; "
     "stale:reload@delete; net:AppliedThenTimedOut@archive; net:AppliedThenCheckFails@unarchive; "
     "net:GateRecovering@delete; op:open-event; net:ServerErrorNotApplied@delete; op:segment; op:unarchive; "
     "op:unarchive"},
    // A restore (an archive) pressed beside another change of the same
    // event, which the store refuses: the walk waited for that change and
    // took its "saved" for the refused press.
    {"APressBesideTheEventsChangeIsRefused",
     "seed 223: net:GateRecovering@wallet; op:archive; op:open-event; stale:reload@status-twice; op:status; "
     "op:status-twice; op:segment; op:unarchive; op:open-event; net:AppliedThenDropped@unarchive; op:wallet; "
     "net:ServerErrorNotApplied@delete; op:segment; keychain:failsAfterReceipt/write; op:unarchive"},
    // The wallet switch saved after its detail closed: the list's line
    // still read a status change's earlier sign-in failure as the switch's.
    {"ASwitchSavedWithItsDetailClosedTakesTheListsLine",
     "seed 304: stale:reload@archive; session:signInRequired; net:AppliedThenCheckFails@unarchive; op:wallet; "
     "net:LostThenCheckFails@archive; colleague:archive; net:LostWhileAnotherChanges@archive; op:status-twice; "
     "op:segment; op:segment; colleague:archive; stale:reload@archive; op:status-twice; session:back; "
     "stale:reload@wallet; stale:reload@segment"},
    {"AnArchiveBesideTheEventsStatusChangeIsRefused",
     "seed 131: session:recovering; stale:reload@wallet; keychain:failsAfterReceipt/read; op:wallet; op:reload; "
     "session:back; stale:reload@status-twice; net:AppliedThen504@unarchive; op:wallet; op:wallet; op:status; "
     "op:segment; op:status-twice; op:status-twice; op:status-twice; net:AppliedThenDropped@wallet; op:archive"},
    // A status saved from the detail's confirmation: the detail's line still
    // said an earlier press's refusal (the sign-in's, a "no" of the service)
    // under the event just changed.
    {"AStatusSavedOnTheDetailTakesItsLineFromAnEarlierRefusal",
     "seed 220: session:recovering; op:status-twice; op:status; op:open-event; session:back; net:ReadFails@events; "
     "op:status"},
    {"AStatusSavedOnTheDetailLeavesNoNoOfTheServiceOnItsLine",
     "seed 263: op:archive; op:reload; op:open-event; op:segment; colleague:status; op:unarchive; op:segment; "
     "op:segment; colleague:wallet; keychain:slow; op:reload; op:reload; op:reload; op:segment; "
     "net:SaysNo@set-status; stale:reload@open-event; keychain:refusing; keychain:failsAfterReceipt/read; "
     "keychain:ok; colleague:status; colleague:archive; net:AppliedThen504@delete; op:status-twice; op:status"},
    // The detail's [ ARCHIVE EVENT ] confirmed while the event's status
    // change was still reading back: the store refused it, and the walk took
    // the status change's "saved" for the archive.
    {"AnArchiveConfirmedBesideTheEventsChangeIsRefused",
     "seed 555: op:status-twice; op:segment; op:open-event; net:LostThenCheckFails@unarchive; op:reload; session:ended; "
     "op:status-twice; op:archive; op:status; net:Late@events; op:reload; op:status-twice; session:back; net:release; "
     "net:AppliedThenDropped@unarchive; op:status-twice; op:archive; stale:reload@segment"},
    // An archive saved, its list read held; the event opened again and
    // archived again from its overview, which the console refused with why
    // beside the first one's read: the first archive, ending once the read
    // landed, was judged by the refusal its overview then showed.
    {"AnArchiveEndingUnderALaterRefusalIsNotJudgedByIt",
     "seed 1: net:Late@events; op:archive; op:open-event; op:archive; net:release"},
    // The list read again while the wallet switch's write landed: the
    // save-the-date band, drawn again, was laid out empty for a turn and
    // the page's scroll was clamped 23 px up.
    {"TheBandDrawnAgainOnAReloadKeepsThePagesScroll",
     "seed 93: op:status-twice; op:wallet; session:blip; stale:reload@wallet; op:reload"},
    // The status panel and the band drawn again over a blip of the session,
    // the focus on a button inside them: it went along the Tab chain down
    // the page, and the page scrolled after it.
    {"APartDrawnAgainKeepsTheFocusAndThePagesScroll",
     "seed 1498: op:reload; op:wallet; op:reload; op:wallet; op:wallet; op:wallet; held:archive@events; "
     "stale:reload@status; op:wallet; op:status; session:blip"},
    // A blip of the session with the focus on [ ARCHIVE ]: its new drawing
    // was off, so the focus went on down the page as the old one hid, and
    // the page scrolled after it.
    {"AControlTurnedOffUnderTheKeysLeavesThePageWhereItWas",
     "seed 1588: op:status-twice; op:wallet; session:paused; session:back; op:wallet; session:blip"},
    // A status change answered once sign-in was required, then a
    // colleague's status, then the same change pressed again: the store
    // found its receipt and showed it saved without sending, and the walk
    // took the colleague's later status for the press's.
    {"AStatusFoundMadeByItsReceiptLeavesTheColleaguesLaterStatusTheirs",
     "seed 1893: colleague:archive; stale:reload@status-twice; session:signInRequired; colleague:status; "
     "colleague:status; op:reload; net:AppliedThenReadFails@delete; keychain:refusing; op:status-twice"},
    // A status change refused while sign-in was required: the refusal stood
    // on its confirmation, which the session's gate hid, and the walk read
    // the detail's empty line under it as "saved".
    {"AStatusRefusedUnderTheSignInIsToldOnItsHiddenConfirmation",
     "seed 2456: net:RefusedWithCode@set-status; stale:reload@status-twice; session:signInRequired"},
};

INSTANTIATE_TEST_SUITE_P(EventsChangesScreen, EventsChangesScreenWalkTraceTest, ::testing::ValuesIn(kChangesFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
