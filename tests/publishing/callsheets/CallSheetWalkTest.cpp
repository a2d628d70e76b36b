// The call-sheet store in the seeded walk (see support/SeededWalk.h), pressed
// on the Documents page with the sheets it opens over it: a sheet picked by
// its row in the page's list (its detail beside it reads its crew), the list
// read again by the page's refresh, the composer's saves of a new sheet (the
// page's "New call sheet…") and of a stored one (opened from the sheet's
// detail; every field typed key by key, the day, call and zone picked, typed
// on while its save runs, saved and saved again with its own button), a crew
// row's dietary need ticked in the composer's team details, a send from the
// send sheet (opened by the detail), a made sheet activated and cancelled
// from its detail (its actions menu; its "CANCEL SHEET" and the cancel sheet,
// the reason typed), a draft whose crew holds a linked member given crew and
// activated from its menu (each member's holding delivered once however the
// two interleave), the crew sheet opened from the detail's team rows (a row
// edited, a person added to an open slot, an added row removed), the same
// press twice and a switch of sheet mid-write, under a colleague editing the
// same sheets and crew, every network fault, the session's moves and the
// keychain's; a cancel sheet left open on a failure is pressed again. Left on
// the store, each saying why: a represented person put on the team, and the
// list's read at the walk's end when a sheet left open stands over the page.
#include "publishing/callsheets/CallSheetWalkStore.h"
#include "support/NamedWalkTrace.h"

#include "platform/json/UuidText.h"

namespace orvo::test {
namespace {

using callsheet_walk::CallSheetWalkStore;

class CallSheetWalkTest : public CallSheetWriteFaultBase, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.callsheets";
        CallSheetWriteFaultBase::SetUp();
        // A second photographer linked to a member: a crew save on the live
        // sheet delivers it into their Orvo ID.
        for (QJsonObject &sheet : documents->callSheets) {
            if (QUuid::fromString(sheet.value("id").toString()) != liveId)
                continue;
            QJsonArray roles = sheet.value("enabled_roles").toArray();
            roles.append(QJsonObject{{"key", "photographer"}, {"slot", 2}});
            sheet.insert("enabled_roles", roles);
        }
        documents->recipients.append(documents->recipientRow({{"call_sheet_id", uuidText(liveId).toLower()},
                                                              {"role_key", "photographer"},
                                                              {"slot_index", 2},
                                                              {"department", "photo"},
                                                              {"full_name", "Mia Held"},
                                                              {"email", "mia@example.test"},
                                                              {"member_id", uuidText(QUuid::createUuid()).toLower()}}));
        // A draft whose photographer is a linked member, three more slots
        // open: activated from its menu, it delivers into their Orvo ID, with
        // crew adds pressed on it around the activation. Seeded: the crew
        // sheet's Directory pick sends the contact alone and the stand-in's
        // add never links a member (member_id is the server's to give).
        QJsonObject linked = documents->sheetRow(
            {{"production_title", "Held Linked Draft"},
             {"production_date", "2031-03-06"},
             {"general_call", "08:00:00"},
             {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}},
                                          QJsonObject{{"key", "stylist"}, {"slot", 1}},
                                          QJsonObject{{"key", "photo_assistant"}, {"slot", 1}},
                                          QJsonObject{{"key", "makeup"}, {"slot", 1}}}}});
        linkedId = QUuid::fromString(linked.value("id").toString());
        documents->callSheets.append(linked);
        documents->recipients.append(documents->recipientRow({{"call_sheet_id", uuidText(linkedId).toLower()},
                                                              {"role_key", "photographer"},
                                                              {"slot_index", 1},
                                                              {"department", "photo"},
                                                              {"full_name", "Noa Held"},
                                                              {"email", "noa@example.test"},
                                                              {"member_id", uuidText(QUuid::createUuid()).toLower()}}));
        documents->publish();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    CallSheetWalkStore walkStore()
    {
        return CallSheetWalkStore(standIn, store(), session->publishingState(), runs.manager().client().network(),
                                  documents, draftId, liveId, crewId, linkedId);
    }

    QUuid linkedId;
};

TEST_P(CallSheetWalkTest, HoldsTheSixRules)
{
    CallSheetWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(CallSheets, CallSheetWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each as the trace that showed it.
const NamedWalkTrace kCallSheetWalkCases[] = {
    // A lost new sheet beside a colleague's sheet of its title, typed on and
    // kept: the next save removed the colleague's crew row on the slot the
    // operator's crew took, and the composer showed fields the kept sheet did
    // not hold, which that save then did not store.
    {"ASaveOnAKeptSheetLeavesTheColleaguesCrewAndShowsWhatItStores",
     "seed 2857970128: op:edit-crew; op:add-crew-linked; op:edit-dietary; op:new-sheet; op:edit-dietary; "
     "op:composer-new; net:AppliedThenCheckFails@crew-update; op:add-crew-linked; net:RefusedWithCode@cancel; "
     "op:add-crew-linked; lost:create-titled@LostWhileAnotherChanges@create; op:new-sheet; op:save-again; "
     "op:composer-save; changed:save-edited; colleague:fill-sheets; net:AppliedThen504@crew-add; "
     "colleague:unreadable-team; colleague:remove-crew; op:composer-type; op:composer-type; op:composer-type; "
     "net:release; op:save-again; op:composer-type; op:composer-type; op:save-twice"},
    // A sheet saved with its crew's answer lost: the composer stayed on it
    // measured against the fields as first opened, so a field then typed back
    // to one of those was left to the stored sheet and never saved.
    {"AFieldTypedAfterASaveWhoseCrewFailedIsSaved",
     "seed 2857970128: op:edit-crew; op:add-crew-linked; op:edit-dietary; op:new-sheet; op:edit-dietary; "
     "op:composer-new; net:AppliedThenCheckFails@crew-update; op:add-crew-linked; net:RefusedWithCode@cancel; "
     "op:add-crew-linked; lost:create-titled@LostWhileAnotherChanges@create; op:new-sheet; op:save-again; "
     "op:composer-save; changed:save-edited; colleague:fill-sheets; net:AppliedThen504@crew-add; "
     "colleague:unreadable-team; colleague:edit-sheet; op:keep-matching; colleague:edit-sheet; colleague:remove-crew; "
     "op:save-again; op:composer-type"},
    // A new sheet named a crew member, its answer lost, a colleague's sheet
    // of its title (with their own crew) made meanwhile and kept as the
    // operator's: the operator's crew went on by removing the colleague's.
    {"AKeptSheetKeepsTheColleaguesCrew",
     "seed 5477336875: session:blip; op:reload; colleague:edit-sheet; op:composer-new; op:save-twice; "
     "stale:reload@colleague:edit-sheet; op:edit-crew; op:add-crew-linked; net:AppliedThen504@create; "
     "lost:create-titled@LostWhileAnotherChanges@create; op:new-sheet"},
    // A new sheet's answer lost (made or not), the colleague making a sheet
    // of every field it sent meanwhile.
    {"ColleaguesSheetInsideALostCreate", "seed 1: lost:create-equal@LostWhileAnotherChanges@create; op:new-sheet"},
    {"ColleaguesSheetInsideAMadeCreate", "seed 1: lost:create-equal@AppliedThen504@create; op:new-sheet"},
    // A crew edit made at the stand-in, its answer lost, a colleague changing
    // the row's phone (a field the update sent) meanwhile: the check cannot
    // tell, and says so, instead of "not saved".
    {"ACrewEditUnderAColleaguesPhoneIsUnclear",
     "seed 107: held:edit-crew-phone@crew-update; net:AppliedThenDropped@crew-update; op:edit-crew"},
    // A crew sheet left open while another sheet is selected saved its row,
    // then looked for it on the other sheet and said it was not saved.
    {"CrewSavedWhileAnotherSheetIsSelected",
     "seed 195: op:edit-sheet; op:reload; op:edit-crew; colleague:edit-sheet; net:GateRecovering@crew-update; "
     "net:RefusedWithCode@create; op:edit-sheet; op:save-again; op:switch-sheet; keychain:ok; keychain:ok; "
     "net:ReadFails@sheets-read; op:switch-sheet; keychain:ok; op:edit-crew; op:save-crew-again; "
     "net:AppliedThenDropped@update; op:edit-crew; colleague:edit-crew-phone; op:reload; op:save-crew-again; "
     "session:back; net:AppliedThenTimedOut@crew-update; op:save-crew-again"},
    // A crew edit opened before a colleague changed the row's phone wrote
    // the phone back as it had been read.
    {"CrewEditKeepsAColleaguesPhone",
     "seed 13: net:AppliedThenReadFails@crew-update; op:reload; colleague:edit-sheet; colleague:edit-sheet; "
     "colleague:edit-crew-phone; op:edit-crew"},
    // A phone-only crew edit whose answer was lost (500, not applied) was
    // shown saved by a check that compared some of the fields it sent.
    {"PhoneOnlyCrewEditUnderALostAnswer",
     "seed 180: op:reload; op:edit-crew; colleague:edit-crew-phone; op:switch-sheet; net:release; session:paused; "
     "session:back; op:new-sheet; colleague:edit-sheet; op:edit-crew; op:reload; net:release; op:edit-sheet; "
     "op:edit-sheet; colleague:unreadable-team; net:ServerErrorNotApplied@crew-update; session:signInRequired; "
     "op:new-sheet; colleague:edit-crew-phone; op:reload; op:edit-crew; session:back; op:reload; op:edit-crew"},
    // A sheet's save from the composer opened before a colleague changed
    // another of its fields wrote that field back as it had been read.
    {"SheetSaveKeepsAColleaguesField", "seed 237: colleague:edit-sheet; net:release; op:edit-sheet"},
    // A new sheet's create answered lost and unchecked; the next press of the
    // composer found it made and closed as saved: that press names the sheet
    // its check found.
    {"APressSettlingAnEarlierCreateNamesItsSheet",
     "seed 493: colleague:edit-sheet; op:edit-sheet; net:AppliedThenCheckFails@create; colleague:unreadable-team; "
     "colleague:edit-crew-phone; colleague:edit-crew-phone; session:paused; colleague:edit-sheet; "
     "net:ReadFails@sheets-read; op:edit-sheet; session:back; op:new-sheet; colleague:edit-crew-phone; op:reload; "
     "op:save-twice; net:AppliedThenCheckFails@create; op:save-again; op:edit-sheet; colleague:edit-crew-phone; "
     "session:back; colleague:edit-crew-phone; colleague:edit-crew-phone; op:composer-new; session:back; "
     "op:switch-sheet; op:composer-save"},
    // A sheet's save held at its read went on for many steps while the
    // operator typed on in its composer; refused at last, it was judged
    // against what had been typed before it, not since.
    {"ASaveHeldWhileTypingOnKeepsTheLatestInput",
     "seed 10183: op:edit-crew; op:edit-sheet; op:composer-new; keychain:ok; op:edit-crew; op:composer-type; "
     "keychain:failsOnce; net:Late@sheets-read; net:release; op:save-twice; op:edit-crew; op:reload; op:edit-crew; "
     "net:AppliedThenReadFails@update; session:recovering; net:GateRecovering@update; net:AppliedThen504@create; "
     "net:AppliedThenTimedOut@update; colleague:unreadable-team; op:reload; keychain:ok; op:switch-sheet; "
     "op:composer-type; op:switch-sheet"},
    // The read of the sheet just before its update failed, and the update
    // went out as typed: a field the operator left, changed by a colleague
    // since, was written back as the composer had opened it.
    {"AnUnreadSheetIsNotWrittenOver",
     "seed 670: session:readOnly; op:reload; net:release; inside:edit-sheet@crew-update; colleague:edit-sheet; "
     "op:reload; op:new-sheet; net:release; op:switch-sheet; net:release; colleague:edit-crew-phone; "
     "colleague:edit-sheet; net:AppliedThenDropped@update; colleague:edit-sheet; op:edit-sheet; "
     "net:ReadFails@sheets-read; session:back; colleague:edit-sheet; op:save-twice"},
    // A stored sheet's save synced the team as the composer had read it: a
    // crew row a colleague put on a slot the draft left empty was removed.
    {"TeamSaveKeepsAColleaguesCrewRow",
     "seed 37: op:switch-sheet; op:edit-crew; net:AppliedThen504@crew-update; net:AppliedThen504@crew-update; "
     "op:reload; op:edit-crew; net:AppliedThen504@crew-update; op:edit-sheet; op:reload; colleague:edit-crew-phone; "
     "op:edit-crew; colleague:edit-sheet; op:new-sheet; keychain:refusing; op:switch-sheet; op:new-sheet; "
     "op:new-sheet; net:Late@sheets-read; colleague:edit-sheet; net:Late@sheets-read; op:edit-sheet; "
     "net:AppliedThenDropped@crew-update; colleague:edit-crew-phone; colleague:unreadable-team"},
    // ... and wrote back a crew row's phone a colleague changed while the
    // save waited to be sent.
    {"TeamSaveKeepsAColleaguesCrewPhone",
     "seed 237: colleague:edit-crew-phone; net:release; op:edit-sheet; session:readOnly; session:back; op:new-sheet; "
     "net:GateRecovering@update; op:edit-sheet; net:AppliedThenDropped@crew-update; "
     "net:AppliedThenDropped@crew-update; op:edit-crew; colleague:edit-crew-phone; session:back"},
    // A new sheet's create kept the composer open (typed on while it ran, or
    // its crew refused): the composer's next press updates the sheet it made.
    {"ThePressAfterACreateKeptOpenUpdatesIt",
     "seed 78: op:composer-new; op:edit-crew; colleague:unreadable-team; inside:edit-sheet@sheets-read; op:composer-save"},
    // A new sheet's create kept the composer open (typed on while it ran);
    // a field then cleared was taken for one left as opened, and the next
    // save kept the value the create had stored.
    {"AFieldClearedAfterACreateIsSaved",
     "seed 70: op:new-sheet; inside:edit-sheet@update; op:edit-crew; colleague:edit-crew-phone; op:composer-new; "
     "op:save-twice"},
    // A sheet save held past its step (its reads failing after the receipt):
    // the fields it sent are the operator's from the press on, so a
    // colleague's earlier change of one of them is not lost to it.
    {"ASaveHeldPastItsStepOwnsWhatItSent",
     "seed 23: op:edit-crew; op:switch-sheet; op:edit-crew; colleague:edit-sheet; op:switch-sheet; "
     "net:ReadFails@crew-read; op:switch-sheet; colleague:edit-sheet; op:edit-crew; keychain:failsOnce; "
     "colleague:edit-crew-phone; session:back; net:GateRecovering@crew-update; op:new-sheet; op:edit-sheet; "
     "net:AppliedThenReadFails@update; net:AppliedThenTimedOut@crew-update; op:edit-sheet"},
    // A create whose answer was lost, found made by a later press's check:
    // that press stops on the sheet it made, and what was typed since the
    // create went out stays in the open composer for the next press.
    {"ThePressThatFindsALostCreateKeepsWhatWasTypedSince",
     "seed 155: op:new-sheet; session:readOnly; session:back; net:AppliedThenTimedOut@crew-update; op:edit-crew; "
     "net:release; net:AppliedThen504@create; net:AppliedThen504@update; op:reload; op:reload; "
     "net:AppliedThenCheckFails@create; inside:unreadable-team@update; op:edit-sheet; op:composer-new; "
     "net:ReadFails@crew-read; inside:edit-sheet@create; op:save-again; colleague:edit-crew-phone; session:back; "
     "op:save-again; colleague:edit-sheet; op:reload; op:composer-save; op:switch-sheet"},
    // A sheet's team sync that read the crew before a crew edit landed wrote
    // the row back as read, undoing the edit the crew sheet had shown saved.
    {"TeamSyncLeavesARowItDoesNotChange",
     "seed 101: colleague:edit-sheet; op:edit-sheet; op:new-sheet; keychain:refusing; "
     "net:AppliedThenReadFails@update; net:AppliedThen504@create; colleague:edit-sheet; op:composer-new; op:reload; "
     "inside:unreadable-team@crew-update; colleague:edit-crew-phone; inside:unreadable-team@create; op:reload; "
     "op:edit-sheet; op:edit-crew"},
    // A crew edit whose row could not be read just before it went out wrote
    // the phone as the sheet had opened, over a colleague's newer one.
    {"ACrewEditWhoseRowCannotBeReadSendsNothing",
     "seed 68: colleague:edit-crew-phone; keychain:ok; net:ReadFails@crew-read; op:edit-crew"},
    // A sheet's save whose read of the stored sheet failed sent the fields as
    // the composer had opened them (while the workspace was read-only), over a
    // colleague's change since.
    {"ASheetSaveWhoseSheetCannotBeReadSendsNothing",
     "seed 670: session:readOnly; op:reload; net:release; inside:edit-sheet@crew-update; colleague:edit-sheet; op:reload; "
     "op:new-sheet; net:release; op:switch-sheet; net:release; colleague:edit-crew-phone; colleague:edit-sheet; "
     "net:AppliedThenDropped@update; colleague:edit-sheet; op:edit-sheet; net:ReadFails@sheets-read; session:back; "
     "colleague:edit-sheet; op:save-twice"},
    // A stored sheet's update made at the stand-in, its answer timed out: the
    // check found the sheet saved and the composer closed as saved, but the
    // team's sync that follows the update never ran, so a crew row's dietary
    // choice was never written.
    {"ASaveFoundMadeByItsCheckWritesItsTeam", "seed 4024: net:AppliedThenTimedOut@update; op:edit-dietary"},
    // A sheet whose team carries representation is saved in one operation
    // with its crew and each row's dietary instruction: a dietary choice saved
    // that way was shown saved while the stand-in dropped the instruction.
    {"ARepresentedSaveThenADietarySave", "seed 8: op:edit-represented; op:edit-dietary"},
    // A crew save whose delivery into a member's Orvo ID was made but its
    // answer lost stayed unclear for good: the crew read again settles it.
    {"ACrewSaveWhoseDeliveryIsLost", "seed 14: net:AppliedThen504@holding; op:edit-crew"},
    // A represented save from a composer opened on the listed sheet wrote a
    // colleague's newer field back as listed, and a crew row's phone as read.
    {"ARepresentedSaveKeepsAColleaguesField", "seed 8: colleague:edit-sheet; op:edit-represented"},
    {"ARepresentedSaveKeepsAColleaguesCrewPhone",
     "seed 1: colleague:edit-crew-phone; stale:reload@edit-represented; colleague:edit-crew-phone; op:edit-dietary"},
    // A represented save refused with a 500 after a colleague's save the
    // stale list did not show: the check took the colleague's revision for
    // this save's and showed it saved.
    {"ALostSaveIsNotFoundInAColleaguesRevision",
     "seed 4049: op:reload; net:Late@sheets-read; colleague:edit-sheet; op:edit-crew; "
     "net:ServerErrorNotApplied@represented; op:edit-represented"},
    // The crew of the live sheet unread (the session ended): its open slots
    // were every slot, and a crew row was added to the photographer's taken
    // one, two rows in one slot.
    {"NoSlotIsOpenOnACrewNotRead",
     "seed 4011: op:edit-sheet; session:ended; op:edit-crew; session:back; op:save-crew-add-again; op:add-crew; "
     "op:edit-represented"},
    // A save over a team stored unreadably wrote it back empty and took the
    // crew off the sheet.
    {"SaveOverAnUnreadableTeam",
     "seed 4: op:switch-sheet; colleague:unreadable-team; op:reload; op:edit-sheet; net:AppliedThenReadFails@create; "
     "op:reload; op:reload; op:edit-sheet"},
    // A sheet's edit saved while the send sheet stayed open on an unclear
    // send: its offer to tell the crew took over the send's choices, and the
    // send pressed again went under a new key, a second mail.
    {"AnEditSavedUnderAnOpenSendLeavesItsChoices",
     "seed 30: colleague:unreadable-team; net:AppliedThenCheckFails@send; keychain:slow; op:edit-crew; "
     "op:send-sheet; net:release; stale:reload@edit-sheet"},
    // A crew row added and saved, its delivery into a member's Orvo ID
    // refused: the add sheet closed saying the crew is saved, which the walk
    // took for a failure of the add.
    {"ACrewAddWhoseDeliveryIsRefusedIsSaved",
     "seed 76: net:release; net:ServerErrorNotApplied@create; inside:edit-crew-phone@crew-add; "
     "net:RefusedWithCode@holding; op:new-sheet; net:release; net:release; net:AppliedThenTimedOut@activate; "
     "op:add-crew"},
    // A send left unclear in its open sheet, then another sheet cancelled:
    // the cancel's offer to tell that crew took over the open send sheet, and
    // its press mailed the cancelled sheet's crew instead of settling the send.
    {"ACancelLeavesTheOpenSendSheetItsSheet",
     "seed 331: net:AppliedThenTimedOut@send; net:AppliedThenCheckFails@send; op:new-sheet; op:send-sheet; "
     "op:cancel-made; op:send-sheet"},
    // A send left unclear (a 500), then a crew save's delivery into a
    // member's Orvo ID: the next press's check took that delivery for the
    // send and showed it sent, and nobody was mailed.
    {"ACrewSavesDeliveryIsNoReceiptOfALostSend",
     "seed 693: op:add-crew; net:ServerErrorNotApplied@send; keychain:failsOnce; keychain:failsAfterReceipt/read; "
     "op:remove-added-crew; colleague:edit-crew-phone; op:send-sheet; stale:reload@new-sheet; op:edit-crew; "
     "op:send-sheet"},
    // A crew row's phone a colleague saved after a represented save read the
    // crew and before it went out (inside a crew save's delivery that ran
    // meanwhile): the known race, which the walk took for a write that never
    // read the row.
    {"AColleaguesPhoneInARepresentedSavesGapIsTheKnownRace",
     "seed 971: op:send-sheet; net:AppliedThenReadFails@crew-update; net:RefusedWithCode@activate; "
     "net:ReadFails@crew-read; colleague:edit-crew-phone; net:AppliedThenDropped@update; colleague:edit-crew-phone; "
     "session:recovering; colleague:unreadable-team; colleague:edit-crew-phone; inside:edit-crew-phone@holding; "
     "session:back; stale:reload@composer-new; colleague:edit-crew-phone; colleague:edit-crew-phone; "
     "colleague:edit-crew-phone; op:reload; op:reload; session:back; net:release; op:edit-sheet; "
     "net:AppliedThen504@send; op:edit-crew; net:RefusedWithCode@cancel; keychain:slow; op:switch-sheet; "
     "op:edit-represented"},
    // A create landing late selected its new sheet while the live sheet's
    // detail was up for a press: the walk pressed [ ADD PERSON ] on a detail
    // the console's column had already left, and the row went to the new sheet.
    {"ACrewAddIsPressedOnTheSelectedSheetsDetail",
     "seed 272: op:new-sheet; net:GateRecovering@create; op:new-sheet; session:back; op:send-sheet; "
     "colleague:edit-sheet; op:send-sheet; op:add-crew"},
    // A stored sheet's opening held at its crew read, then a new sheet begun
    // and typed into: the opening landed late and took the new sheet's
    // composer, what was typed gone and the save claimed for the stored sheet.
    {"AnOpeningLandingLateLeavesTheNewSheet", "seed 285: net:Late@crew-read; op:edit-dietary; op:new-sheet"},
    // The composer open on a sheet whose schedule rows show, the session
    // ended: a row's "[ REMOVE ]" takes the beat off the draft only, which
    // the walk took for a write left on while blocked.
    {"AComposerBeatsRemoveIsNoWrite",
     "seed 119: net:AppliedThenReadFails@update; colleague:unreadable-team; op:reload; op:switch-sheet; op:edit-sheet; "
     "op:composer-type; session:ended"},
    // A cancel applied with its check failing left the cancel sheet open on
    // its unclear end; the walk had taken it down, so a recovery's read moved
    // the page under it (the sheet left its segment) as if the operator were
    // on the page.
    {"AnUnclearCancelKeepsItsSheetOverThePage",
     "seed 192: op:new-sheet; net:AppliedThenCheckFails@cancel; op:cancel-made; op:edit-dietary; session:back"},
    // A crew add held past its step, its row then removed by the operator:
    // the add was judged afterwards against a row its own removal had taken.
    {"ACrewAddHeldPastItsStepIsJudgedByTheStandIn",
     "seed 134: net:AppliedThenReadFails@holding; op:send-sheet; colleague:edit-crew-phone; op:add-crew; "
     "colleague:edit-crew-phone; op:send-sheet; op:switch-sheet; op:remove-added-crew"},
    // An unclear send pressed again at the settle selected its sheet, which
    // said a crew change's unclear end after the crew's own retry had run.
    {"TheSettlePressesTheSendAgainBeforeTheCrew",
     "seed 385: net:AppliedThenDropped@holding; net:ServerErrorNotApplied@send; op:add-crew; session:back; "
     "op:send-sheet"},
    // A represented save kept a colleague's new crew phone while the composer
    // stayed open on what was typed; the save pressed again took the phone
    // the composer had opened with for the operator's own and wrote it back.
    // A draft with a linked member activated, a crew add pressed on it as it
    // went live, the add's answer lost and found made by its check: the add
    // delivered the sheet into the member's Orvo ID, and the activation's own
    // loop delivered it a second time.
    {"AnAddSavedWhileTheSheetActivatesDeliversOnce", "seed 1: net:AppliedThen504@crew-add; op:activate-linked"},
    // A draft activated, its linked member's delivery refused: the sheet is
    // live and the refusal said, which the walk took for a failed activation.
    // A crew add whose answer was held while the activation delivered the
    // sheet: that delivery cannot tell whether it carried the add, and the
    // add's own delivery after its answer is owed, not a second one.
    {"AnAddHeldAsTheSheetActivatesDeliversAfterItsAnswer",
     "seed 70: held:edit-crew-phone@crew-add; op:switch-sheet; colleague:edit-crew-phone; op:activate-linked"},
    // A draft with a linked member activated, its crew read held; a crew add
    // saved meanwhile delivered the member, and the activation's loop, once
    // its read landed, delivered them a second time.
    {"AnAddSavedWhileTheActivationReadsIsNotDeliveredAgain",
     "seed 3: op:add-crew-linked; net:Late@crew-read; op:activate-linked; op:add-crew-linked; net:release"},
    // A crew add answered while the sheet activated; the activation's
    // delivery of the member, begun after that answer and held, was still out
    // when the add came to the member, and the add delivered them again.
    {"AnAddMeetingTheActivationsDeliveryStillOutWaitsForIt",
     "seed 1138: net:release; net:ServerErrorNotApplied@cancel; op:new-sheet; keychain:refusing; keychain:failsOnce; "
     "net:LostThenCheckFails@dietary; net:ServerErrorNotApplied@send; session:back; op:edit-represented; "
     "colleague:edit-crew-phone; session:readOnly; inside:edit-crew-phone@send; op:edit-represented; "
     "held:unreadable-team@holding; op:activate-made; session:back; op:activate-linked"},
    // A draft with a linked member activated, a crew add pressed on it as it
    // went live: the add made, its answer back, and a crew read of the
    // activation landing on the turn before the add noted that answer began
    // the member's delivery, which carried the add; the add delivered again.
    {"AnActivationsDeliveryWaitsForTheAnswerOfAnAddOut",
     "seed 1071: op:new-sheet; net:ServerErrorNotApplied@cancel; colleague:unreadable-team; op:reload; op:reload; "
     "op:activate-linked"},
    {"AnActivationWhoseDeliveryIsRefusedIsLive", "seed 76: net:RefusedWithCode@holding; op:activate-linked"},
    {"ASaveAgainKeepsTheColleaguesPhoneTheFirstKept",
     "seed 243: colleague:edit-crew-phone; op:edit-represented; colleague:edit-crew-phone; "
     "net:AppliedThenReadFails@represented; op:edit-dietary; op:composer-type"},
    // A sheet's notes typed as they were (empty over empty), the save
    // refused, a colleague's notes saved, then the save pressed again: it
    // kept the colleague's notes, the field being the operator's no change,
    // which the walk took for a save that lost what was typed.
    {"AValueTypedAsItWasIsNoChange",
     "seed 727: op:save-crew-again; op:save-crew-again; op:save-crew-again; op:save-crew-again; op:save-crew-again; "
     "held:edit-sheet@dietary; op:save-crew-again; keychain:failsAfterReceipt/read; op:save-crew-again; "
     "net:RefusedWithCode@update; colleague:edit-crew-phone; session:back; op:save-crew-again; op:reload; "
     "op:new-sheet; op:activate-linked; op:edit-sheet; colleague:edit-sheet"},
    // A crew edit's read of the crew held back, its answer worked out before
    // a colleague saved the row's phone: the edit went over the row as read,
    // the known race, which the walk took for a write that never read it.
    {"AColleaguesPhoneWhileACrewEditsReadIsHeldIsTheKnownRace",
     "seed 5096: net:Late@crew-read; op:edit-crew; colleague:edit-crew-phone"},
    // A removal whose answer was lost and its check held ended after another
    // sheet was selected: the walk read that sheet's crew, which does not
    // list the row, as the removal shown saved.
    {"ARemovalEndingOnAnotherSheetIsJudgedByTheStandIn",
     "seed 6135: colleague:unreadable-team; op:edit-dietary; net:LostThenCheckFails@crew-remove; op:add-crew; "
     "net:Late@crew-read; op:remove-added-crew; net:AppliedThenReadFails@activate; op:edit-sheet"},
    // A field typed, its save lost, then typed back to what the composer
    // opened with, a colleague's value saved into it meanwhile: the next save
    // kept the colleague's value (the field is no change), which the walk
    // took for a save that lost what was typed.
    {"AFieldTypedBackToItsOpeningIsNoChange",
     "seed 6266: op:composer-new; net:LostThenCheckFails@dietary; op:composer-type; op:save-again; "
     "op:switch-sheet; colleague:unreadable-team; op:composer-new; op:composer-save; net:release; "
     "colleague:edit-sheet; op:edit-crew; op:edit-crew; op:edit-dietary; op:save-twice; "
     "keychain:failsAfterReceipt/remove; op:save-again; net:release; net:LostThenCheckFails@update; "
     "net:LostThenCheckFails@dietary; op:save-again; op:composer-type; keychain:ok; "
     "colleague:edit-crew-phone; keychain:failsAfterReceipt/write; colleague:edit-crew-phone; "
     "session:back; op:save-twice; op:composer-type; colleague:edit-crew-phone; colleague:edit-sheet; "
     "op:composer-type; colleague:edit-sheet; op:composer-type"},
    // A new sheet's save held at the reload's read of the crew then selected
    // the sheet it made as the read was let go, and the list eased to it,
    // which the walk took for a late answer moving the list.
    {"ACreateLandingLateSelectsItsSheet",
     "seed 5201: op:new-sheet; op:composer-new; net:Late@crew-read; op:new-sheet; net:release"},
    // A reload held while the operator sent, its answer dropping a row's
    // note: the list, scrolled to its end, got shorter and stood at its new
    // end, which the walk took for a late answer moving the list.
    {"AListGettingShorterStandsAtItsNewEnd",
     "seed 131: op:reload; session:back; stale:reload@switch-sheet; net:AppliedThenTimedOut@cancel; op:add-crew; "
     "op:remove-added-crew; op:new-sheet; op:composer-new; op:edit-crew; op:edit-crew; op:switch-sheet; "
     "net:AppliedThenDropped@crew-update; op:add-crew-linked; op:activate-made; op:edit-crew; op:edit-crew; "
     "colleague:edit-sheet; net:AppliedThen504@dietary; held:unreadable-team@cancel; op:edit-represented; "
     "net:GateRecovering@crew-add; op:reload; op:edit-sheet; stale:reload@send-sheet"},
    // A reload held while the operator switched sheets, the detail at its
    // end: the crew read after it put its plate in above the hospital's and
    // the notes, shown before those were back in the pane, and the detail,
    // laid out short for a moment, clamped its scroll.
    {"ACrewPlateGoingInKeepsTheDetailsScroll",
     "seed 158: op:edit-represented; colleague:edit-sheet; colleague:edit-crew-phone; op:edit-sheet; "
     "op:activate-linked; op:add-crew-linked; colleague:edit-crew-phone; colleague:edit-sheet; op:new-sheet; "
     "net:ServerErrorNotApplied@crew-update; colleague:edit-crew-phone; inside:edit-crew-phone@crew-add; "
     "stale:reload@edit-crew; inside:edit-crew-phone@crew-add; net:RefusedWithCode@represented; op:save-crew-again; "
     "op:edit-dietary; op:composer-type; session:blip; op:save-twice; op:send-sheet; op:cancel-made; op:edit-sheet; "
     "net:release; net:ServerErrorNotApplied@represented; stale:reload@switch-sheet"},
    // A stored sheet's opening held at its crew read past its step, after
    // another sheet's save: the settle pressed the composer's save as the
    // opening landed, before the walk had noted it opened afresh, and judged
    // it by what had been typed into the other sheet.
    {"AnOpeningLandingLateIsJudgedByItsOwnTyping",
     "seed 7441: op:edit-sheet; op:switch-sheet; net:Late@crew-read; op:edit-dietary"},
    // A sheet's save whose read of the stored sheet was held, its answer
    // worked out before a colleague saved a field of the sheet: the update
    // went over the sheet as read, the known race, which the walk took for a
    // write that never read it.
    {"AColleaguesFieldWhileASavesSheetReadIsHeldIsTheKnownRace",
     "seed 7454: session:blip; colleague:edit-crew-phone; net:Late@sheets-read; op:edit-dietary; op:composer-type; "
     "colleague:edit-sheet"},
    // Not a fault of the store: a crew add saved on the linked draft as it
    // activated, its member's delivery left unclear as the workspace turned
    // read-only; the walk's way back pressed a crew row's EDIT on the live
    // sheet, under the add's closed sheet it had left up.
    {"AnUnclearDeliveryOfTheLinkedSheetIsSavedAgainThere",
     "seed 1551: held:unreadable-team@cancel; op:reload; session:readOnly; keychain:failsAfterReceipt/write; "
     "session:back; net:RefusedWithCode@dietary; op:send-sheet; op:composer-new; inside:edit-crew-phone@crew-remove; "
     "session:signInRequired; op:new-sheet; op:edit-dietary; net:ServerErrorNotApplied@holding; "
     "net:AppliedThenCheckFails@update; net:AppliedThenCheckFails@crew-add; op:new-sheet; op:edit-represented; "
     "op:composer-new; keychain:ok; session:back; net:release; keychain:refusing; op:edit-represented; op:new-sheet; "
     "op:edit-sheet; session:back; op:save-again; op:activate-linked; session:back; session:readOnly"},
    // Not a fault of the store: a press waiting on a held list read went on
    // once it was let go, opened its crew sheet and closed it; offscreen no
    // window was active after, and the keys the list kept were read as gone.
    {"APressGoingOnAfterAHeldReadLeavesTheKeysOnTheList",
     "seed 1965: session:recovering; colleague:edit-crew-phone; op:edit-sheet; keychain:failsOnce; op:composer-new; "
     "op:composer-new; net:AppliedThenReadFails@activate; op:add-crew; op:send-sheet; colleague:unreadable-team; "
     "net:AppliedThenTimedOut@crew-remove; net:LostThenCheckFails@dietary; op:edit-sheet; stale:reload@add-crew; "
     "op:send-sheet; session:back; session:ended; session:back; colleague:edit-sheet; inside:edit-sheet@crew-remove; "
     "colleague:edit-crew-phone; colleague:edit-crew-phone; stale:reload@activate-linked"},
    // Not a fault of the store: a removal left unclear, its row then gone
    // from the list, and a later add's delivery left unclear; the settle took
    // the crew line's word for the removal's and never saved a member's row
    // again.
    {"AnUnclearDeliveryAfterARemovalMadeIsSavedAgain",
     "seed 2080: op:add-crew; session:paused; colleague:edit-sheet; op:add-crew-linked; held:edit-crew-phone@activate; "
     "keychain:failsOnce; colleague:edit-crew-phone; net:AppliedThenCheckFails@crew-remove; op:composer-new; "
     "op:edit-represented; net:AppliedThenDropped@send; op:edit-dietary; op:send-sheet; op:edit-sheet; "
     "session:recovering; session:back; op:edit-sheet; op:remove-added-crew; session:back; net:Late@crew-read; "
     "op:add-crew; session:signInRequired"},
};

class CallSheetWalkCaseTest : public CallSheetWalkTest
{
};

TEST_P(CallSheetWalkCaseTest, Holds)
{
    CallSheetWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kCallSheetWalkCases[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(CallSheets, CallSheetWalkCaseTest,
                         namedWalkTraceIndices(kCallSheetWalkCases), namedWalkTraceIndexName(kCallSheetWalkCases));

} // namespace
} // namespace orvo::test
