// The Events store's guests in the seeded walk (EventsGuestWalk.h): the seeds
// and the traces of what the walk found.
#include "events/walk/EventsGuestWalk.h"

#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

class EventsGuestWalkTest : public EventsGuestWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(EventsGuestWalkTest, HoldsTheSixRules)
{
    EventsGuestWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EventsGuests, EventsGuestWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class EventsGuestWalkTraceTest : public EventsGuestWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(EventsGuestWalkTraceTest, Holds)
{
    EventsGuestWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundTraces[] = {
    // A colleague declined the guest; the door checked her in from the list
    // as shown: recorded, and said it could not be confirmed (the read back
    // did not list her, which was taken for "not recorded").
    {"CheckInOfAGuestWhoDeclinedMeanwhile", "seed 48: net:GateRecovering@legacy-vip; colleague:rsvp; op:check-in"},
    // A colleague gave a dietary answer the roster had not read: the save of
    // another answer sent the whole set as shown and replaced theirs.
    {"ColleaguesDietaryAnswerKept",
     "seed 37: op:check-in; op:add-companion-twice; net:AppliedThen504@legacy-check-in; net:AppliedThen504@dietary; "
     "op:check-in-twice; op:dietary; net:AppliedThen504@legacy-check-in; op:invite-email; op:reload; colleague:dietary; "
     "op:dietary"},
    // A check-in whose answer was lost and whose check failed said it "may
    // have been recorded"; the walk took that sentence for a failure.
    {"AnUnsettledCheckInIsNoFailure",
     "seed 190: op:check-in-twice; colleague:dietary; op:vip; session:signInRequired; colleague:rsvp; colleague:dietary; "
     "colleague:rsvp; op:add-companion; session:back; colleague:check-in; op:reload; net:AppliedThenTimedOut@legacy-rsvp; "
     "op:reload; op:check-in; op:add-companion-twice; net:AppliedThenCheckFails@legacy-check-in; op:check-in"},
    // Seen under load: the reload's guest read reached the stand-in only once a
    // failure was armed for it, and its 500 paused the session after the walk
    // had brought it back, so the settle read nothing and the roster kept an
    // older dietary answer. Every answer now lands before the session is back.
    {"AReadFailingLateLeavesTheSessionBack",
     "seed 67: net:Late@guests; op:add-companion-twice; op:remove-companion; keychain:ok; inside:check-in@legacy-vip; "
     "net:AppliedThenCheckFails@remove-companion; session:readOnly; op:check-in-twice; net:LostThenCheckFails@member-rsvp; "
     "session:back; colleague:dietary; session:readOnly; keychain:ok; op:rsvp; net:AppliedThenDropped@dietary; op:check-in; "
     "op:vip; op:add-companion; keychain:ok; op:reload; net:RefusedWithCode@legacy-check-in; net:Late@guests; "
     "net:ReadFails@legacy-guests; op:add-companion"},
    // A dietary save landed, then a colleague gave another answer before the
    // reread came back: their answer stood on the stand-in, and the walk took
    // it for one the save had overwritten.
    {"AColleaguesAnswerAfterTheSaveIsTheirs",
     "seed 891: inside:check-in@guests; net:release; op:rsvp; op:member-rsvp; net:LostThenCheckFails@dietary; net:release; "
     "op:add-companion; net:AppliedThenTimedOut@invite-email; net:release; op:check-in; op:add-companion-twice; "
     "op:check-in-twice; op:vip; colleague:dietary; op:remove-companion; op:add-companion; net:AppliedThen504@invite-email; "
     "op:check-in-twice; colleague:dietary; op:add-companion; session:paused; op:rsvp; session:back; op:rsvp; "
     "op:invite-email; op:invite-email; net:release; net:AppliedThenReadFails@member-check-in; colleague:rsvp; keychain:ok; "
     "colleague:rsvp; net:AppliedThenReadFails@dietary; keychain:failsOnce; colleague:companion; keychain:ok; op:dietary; "
     "colleague:dietary; net:release"},
    // A check-in pressed twice: the first press, still checking its lost
    // answer, read the roster after the settle had; the walk judged the
    // roster before that read landed. The settle now waits for both presses.
    {"ASettleWaitsForTheFirstOfTwoPresses",
     "seed 1408: op:check-in-twice; keychain:ok; inside:companion@member-rsvp; op:member-rsvp; keychain:ok; "
     "op:dietary; op:dietary; net:RefusedWithCode@member-rsvp; keychain:ok; inside:check-in@legacy-vip; "
     "op:add-companion-twice; inside:rsvp@add-companion; op:check-in; net:release; colleague:companion; "
     "session:signInRequired; op:invite-email; inside:check-in@legacy-rsvp; inside:rsvp@dietary; "
     "net:ServerErrorNotApplied@legacy-rsvp; op:add-companion; colleague:check-in; net:release; colleague:companion; "
     "keychain:ok; op:member-rsvp; colleague:check-in; op:vip; net:RefusedWithCode@member-check-in; session:back; "
     "op:check-in; op:remove-companion; op:remove-companion; net:AppliedThenTimedOut@invite-email; op:check-in-twice; "
     "net:RefusedWithCode@member-rsvp; op:invite-email; session:recovering; net:release; op:dietary; "
     "colleague:check-in; net:release; session:back; net:ReadFails@guests; op:check-in-twice; "
     "net:AppliedThenTimedOut@legacy-check-in; op:check-in-twice; colleague:rsvp"},
    // A write's answer held while the session paused: the blocked controls
    // are pressed then, and nothing of theirs may go out.
    {"NoPressWhereOnlyTheWalkMovedTheGate",
     "seed 2344: net:AppliedThenReadFails@member-check-in; net:ReadFails@guests; inside:dietary@remove-companion; "
     "op:check-in; op:add-companion; op:member-rsvp; colleague:companion; net:ErrorWithoutSuccess@remove-companion; "
     "colleague:companion; net:Late@guests; net:AppliedThenReadFails@dietary; session:back; op:remove-companion; "
     "op:remove-companion; inside:rsvp@remove-companion; colleague:rsvp; net:GateRecovering@legacy-vip; net:release; "
     "op:check-in; colleague:check-in; session:recovering; session:back; op:check-in; colleague:dietary; op:vip; "
     "net:AppliedThen504@add-companion; op:add-companion-twice; colleague:rsvp; op:remove-companion; op:reload; "
     "op:reload; keychain:ok; op:check-in-twice; op:add-companion-twice; colleague:check-in; op:rsvp; "
     "op:invite-email; colleague:check-in; op:reload; op:add-companion; op:add-companion-twice; "
     "net:GateRecovering@add-companion; session:back"},
    // An RSVP held behind the connections, then found not made, ended while
    // the VIP mark pressed after it was reloading: its "not saved" took the
    // guest list's line the VIP had just cleared.
    {"AnOlderRsvpLeavesTheVipsLineAlone",
     "seed 2862: op:dietary; op:reload; net:Late@guests; op:reload; op:rsvp; "
     "net:AppliedThenDropped@dietary; op:add-companion; op:add-companion-twice; op:member-rsvp; "
     "op:member-rsvp; session:paused; net:AppliedThenReadFails@legacy-check-in; op:add-companion; "
     "colleague:dietary; op:invite-email; op:invite-email; net:AppliedThenReadFails@legacy-rsvp; "
     "net:AppliedThenReadFails@dietary; session:back; op:rsvp; net:LostThenCheckFails@legacy-rsvp; "
     "net:AppliedThenTimedOut@add-companion; op:invite-email; net:release; "
     "inside:check-in@remove-companion; op:vip"},
    // A dietary save whose read failed, then found not made, ended while a
    // companion added after it was reloading: the sheet's line read "not
    // saved" for the companion.
    {"AnOlderDietarySaveLeavesTheCompanionsLineAlone",
     "seed 2739: net:GateRecovering@dietary; colleague:companion; net:GateRecovering@dietary; op:dietary; "
     "net:release; net:release; op:member-rsvp; op:remove-companion; net:Late@legacy-guests; op:rsvp; "
     "op:check-in-twice; net:release; net:RefusedWithCode@invite-email; op:dietary; "
     "net:ErrorWithoutSuccess@legacy-rsvp; op:vip; op:add-companion-twice; net:release; op:member-rsvp; "
     "op:vip; op:check-in; op:check-in; net:AppliedThenDropped@member-check-in; op:invite-email; "
     "op:reload; net:AppliedThenDropped@invite-email; inside:rsvp@member-check-in; net:release; "
     "net:AppliedThen504@legacy-vip; keychain:failsOnce; net:release; inside:companion@add-companion; "
     "session:back; net:Late@guests; op:add-companion; op:check-in; op:member-rsvp; "
     "session:signInRequired; op:reload; inside:dietary@dietary; op:rsvp; "
     "net:RefusedWithCode@legacy-rsvp; net:GateRecovering@legacy-vip; session:back; "
     "net:AppliedThenReadFails@add-companion; session:readOnly; op:check-in; "
     "net:ServerErrorNotApplied@legacy-rsvp; op:check-in; colleague:check-in; op:check-in-twice; "
     "colleague:companion; session:back; op:add-companion-twice; op:dietary; op:rsvp; net:release; "
     "colleague:companion; op:add-companion"},
    // A check-in answered while a colleague's desk checked the same guest out
    // again: the row read after the answer was taken for the check-in not
    // recorded, and the door said it "could not be confirmed".
    {"ACheckInAnsweredStandsWhatAColleagueDidAfter",
     "seed 9: held:check-in@legacy-check-in; net:release; session:back; op:check-in"},
    // A colleague's answer given once the dietary save had landed, while its
    // answer was held: it stood on the stand-in, and the walk took it for
    // one the save had overwritten.
    {"AColleaguesAnswerWhileTheSavesAnswerIsHeldIsTheirs",
     "seed 1712: op:type-companion; net:release; net:AppliedThen504@legacy-rsvp; colleague:rsvp; colleague:rsvp; "
     "keychain:failsAfterReceipt/remove; op:invite-email; op:invite-email; op:reload; inside:dietary@legacy-rsvp; "
     "net:release; op:dietary; colleague:rsvp; colleague:rsvp; session:back; held:dietary@dietary; "
     "op:add-companion; op:dietary"},
    // A dietary save refused while a colleague's answer was unread: the
    // editor stayed open as ticked, the roster read the answer, and the
    // next save was checked against the roster rather than what the editor
    // showed, so it went out and replaced the answer it never showed.
    {"AnEditorKeptThroughARefusalKeepsTheColleaguesAnswer",
     "seed 1556: net:AppliedThenCheckFails@legacy-check-in; net:release; op:check-in; op:member-rsvp; "
     "inside:check-in@member-check-in; op:reload; net:ServerErrorNotApplied@invite-email; op:vip; colleague:dietary; "
     "op:dietary; inside:rsvp@member-check-in; net:release; net:AppliedThenCheckFails@legacy-vip; op:dietary; "
     "colleague:companion; keychain:slow; session:back; stale:reload@dietary; op:reload; net:release; colleague:rsvp; "
     "session:paused; op:add-companion; op:rsvp; net:GateRecovering@invite-email; stale:reload@member-rsvp; op:rsvp; "
     "stale:reload@rsvp; op:check-in; session:back; op:dietary"},
    // Two answers turned in one editor, kept open through the first save's
    // refusal: the second save sent both, and the walk judged only the
    // second, taking the first (a colleague's answer the operator had
    // turned off) for one the save had overwritten.
    {"AnEditorKeptThroughARefusalSendsEveryAnswerTurnedInIt",
     "seed 1899: op:member-rsvp; net:RefusedWithCode@dietary; colleague:dietary; session:recovering; "
     "op:add-companion-twice; op:check-in-twice; op:rsvp; op:invite-email; op:check-in; op:dietary; colleague:rsvp; "
     "net:ErrorWithoutSuccess@remove-companion; op:rsvp; op:vip; op:check-in-twice; inside:companion@dietary; "
     "op:add-companion; session:back; colleague:rsvp; op:reload; net:release; op:reload; colleague:dietary; "
     "colleague:rsvp; op:vip; op:invite-email; op:vip; op:dietary; keychain:ok; op:dietary"},
    // A dietary save whose read was held when the server ended the session:
    // the save answered "not saved", and the walk read the line the
    // workspace's leaving had emptied as "saved".
    {"ADietarySaveTheSessionsEndCutOffIsJudgedByItsAnswer",
     "seed 147: net:Late@legacy-guests; op:dietary; session:ended"},
    // The session recovering: the RSVP menu still offered every status, on,
    // and its pick met the guard's refusal only after the click.
    {"TheRsvpMenuIsOffWhileChangesArePaused", "seed 3: colleague:dietary; session:recovering"},
    // A companion's name typed and left on the sheet as the workspace went
    // read-only: [ SAVE ] stayed on, its press meeting the guard's refusal.
    {"TheCompanionsSaveIsOffUnderAReadOnlyWorkspace",
     "seed 283: session:blip; op:check-in; op:reload; op:type-companion; session:readOnly"},
    // A companion's removal still out as a dietary answer was saved on the
    // same sheet: the removal's refusal stood on the sheet's one error line,
    // and the walk took it for the dietary save's word.
    {"ARemovalsRefusalOnTheSheetIsNotTheDietarySavesWord",
     "seed 2370: op:dietary; op:dietary; op:type-companion; inside:dietary@legacy-vip; inside:companion@member-rsvp; "
     "op:vip; net:ErrorWithoutSuccess@remove-companion; op:dietary; op:type-companion; op:type-companion; "
     "keychain:failsAfterReceipt/remove; op:check-in-twice; op:vip; net:release; inside:check-in@remove-companion; "
     "session:recovering; op:check-in; op:check-in; op:member-rsvp; keychain:refusing; session:back; op:add-companion; "
     "op:add-companion; op:check-in-twice; stale:reload@remove-companion; op:dietary"},
    // A companion's add whose answer was lost (made), another name typed in
    // its field and saved: the second name was sent as a new add, and the
    // guest had both. The press now settles the earlier add first.
    {"ACompanionRenamedAfterALostAddIsNoSecondCompanion",
     "seed 5712092778: unclear:check-in@AppliedThen504@legacy-check-in; "
     "unclear:add-companion@AppliedThenCheckFails@add-companion; session:back; changed:add-companion-renamed"},
    // A companion's add whose answer was lost before it was made, another
    // desk adding one of the same name meanwhile: the check took theirs for
    // the operator's and said added. Now it stays unclear and asks.
    {"AColleaguesEqualCompanionIsNoReceipt",
     "seed 8785340268: op:reload; lost:add-same-companion@LostWhileAnotherChanges@add-companion; op:add-companion"},
    // A lost add asked about a companion it could not prove was its own; a
    // name typed over it was kept unsent, as the sheet said. The walk read
    // the sheet's line before it was drawn again, so it judged the next
    // save (one more, by the operator's say) as part of the same add.
    {"ANameKeptUnsentAndSavedAgainIsOneMore",
     "seed 3217602011: stale:reload@check-in-twice@reload; lost:add-other-companion@AppliedThen504@add-companion; "
     "op:add-companion; changed:add-companion-renamed; changed:add-companion-renamed"},
};

INSTANTIATE_TEST_SUITE_P(EventsGuests, EventsGuestWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
