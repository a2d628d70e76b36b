// The faults the Samples walk found, each replayed by its trace: the whole
// desk's, and those of the walk through its screens with the area it pressed.
#include "samples/walk/SamplesWalkFixture.h"

namespace orvo::test {
namespace {

class SamplesWalkFound : public SamplesWalkTest
{
};

// A catalogue save whose answer is lost before it is made while another
// operator renames the same piece: its check finds the piece moved on, and
// that is no proof of the desk's own change.
TEST_F(SamplesWalkFound, ALostSaveIsNotSettledByAColleaguesChange)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: net:LostWhileAnotherChanges@upsert_piece; op:edit-unit"));
}

// A catalogue save answered 200 with an error and no success was shown as recorded.
TEST_F(SamplesWalkFound, AnErrorAnswerIsNoReceipt)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 198: net:ErrorWithoutSuccess@upsert_piece; op:edit-unit"));
}
// Another operator's new image of a piece arrives while the desk saves that
// piece from its older read: the save sent the image it had read and put it
// back, so the piece lost their image without a word.
TEST_F(SamplesWalkFound, AColleaguesImageIsNotPutBackByAnOlderSave)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 259: op:rename-collection; net:LostThenCheckFails@set_exposure; "
                                "inside:image@upsert_piece; op:edit-unit-twice"));
}
// An import row's piece written and its answer lost; the resend comes while
// the workspace is read-only, and the console's guard keeps it back. That
// refusal sent nothing, yet it dropped the saved request: every later run
// sent the piece under a new operation, refused for ever as the piece exists.
TEST_F(SamplesWalkFound, AGuardsRefusalOfAResendKeepsItsRequest)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 626: net:AppliedThenDropped@upsert_piece; op:import; session:readOnly; "
                                "op:import-again; session:back"));
}
// A unit's save lost its answer; a later save of the same unit is refused
// for the piece (another operator renamed it), which stopped the run before
// the unit's saved request: it was never sent again, and stayed open for good.
TEST_F(SamplesWalkFound, ARefusedPieceDoesNotHoldBackTheUnitsOpenSave)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1919: net:ErrorWithoutSuccess@set_exposure; op:image; colleague:rename-piece; op:image; "
                                "net:ServerErrorNotApplied@update_unit_metadata; op:decide; op:edit-unit; op:import; "
                                "colleague:expose; op:edit-unit; op:access; op:reply; op:decide; op:rename-brand; "
                                "net:ErrorWithoutSuccess@record_loss_revised; op:reply; op:image; op:access; op:move; op:decide; "
                                "colleague:expose; op:edit-unit-twice; op:reload; inside:image@confirm_return_revised"));
}
// The piece's name typed, then a new image picked for it: the image moved
// the piece's revision, and the name's save went from the revision read
// before, refused as "changed elsewhere" for the desk's own image.
TEST_F(SamplesWalkFound, ItsOwnImageIsNoChangeElsewhere)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 5: op:image-in-edit"));
}
// A brand rename's answer lost, then an import's paused item resumed: the
// new item took the place of the unit on display, and the rename's saved
// request could not be reached again (no other unit opens while it waits).
TEST_F(SamplesWalkFound, AResumedItemDoesNotStrandAnOpenRename)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1516: op:rename-brand; op:edit-unit-twice; op:import; "
                                "net:RefusedWithCode@prepare_catalogue_image; inside:rename-piece@upsert_collection; "
                                "session:readOnly; net:LostWhileAnotherChanges@upsert_brand; "
                                "net:ServerErrorNotApplied@stage_revised; op:edit-unit; op:import; op:reload; op:reply; "
                                "session:back; op:rename-brand; op:image; op:image; net:release; net:release; "
                                "op:create-again; op:rename-brand; colleague:resize-unit; net:SaysNo@decline_line; "
                                "op:import; op:decide"));
}
// A unit's save lost its answer, then one more unit of the piece was added:
// the new unit took the place of the one on display, and the unit's saved
// request could not be reached again.
TEST_F(SamplesWalkFound, AnAddedUnitDoesNotStrandAnOpenSave)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 358: net:LostThenCheckFails@update_unit_metadata; op:image; op:reload; "
                                "op:edit-unit-twice; session:recovering; session:back; net:release; op:import; "
                                "net:ErrorWithoutSuccess@update_unit_metadata; op:reply; op:reply; colleague:reply; "
                                "op:decide; op:import; op:rename-brand; op:add-unit; op:image; net:release; "
                                "net:AppliedThenDropped@upsert_brand; op:access; op:image; op:image-in-edit; op:edit-unit; "
                                "net:AppliedThenReadFails@update_unit_metadata"));
}

// An image picked while the session was paused is held, and goes at the
// operator's retry: it replaced another operator's image of the piece from
// a step before the pick, and that is the operator's own change, not a loss.
TEST_F(SamplesWalkFound, AHeldPickAfterAColleaguesImageIsTheOperatorsChange)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1717: colleague:resize-unit; op:edit-unit-twice; op:access; colleague:expose; "
                                "op:decide; session:readOnly; net:LostWhileAnotherChanges@upsert_piece; op:import; "
                                "op:reload; net:SaysNo@post_context; op:reload; session:back; net:release; op:move; "
                                "op:add-unit; op:create-again; session:paused; net:ReadFails@read_catalogue_image; "
                                "colleague:image; op:image; net:release; net:GateRecovering@inspect_hold_revised; "
                                "session:back; op:image-in-edit"));
}

// A pick whose step waited on an answer held back ended steps later, after
// another operator's image of the piece: theirs came after the pick, and is
// no loss of the desk's recorded image.
TEST_F(SamplesWalkFound, AColleaguesImageAfterAPickThatEndedLateIsTheirs)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1390: session:paused; session:back; op:access; net:GateRecovering@upload_image; "
                                "session:readOnly; net:release; op:move; op:rename-brand; op:image-in-edit; "
                                "colleague:rename-piece; colleague:image; op:image; op:image-in-edit; session:back; "
                                "op:rename-brand; op:access; net:release; session:signInRequired; op:access; "
                                "colleague:resize-unit; op:access-again; inside:decline-line@open_manifest_revised; "
                                "op:access-again; net:ServerErrorNotApplied@record_loss_revised; op:access-again; "
                                "op:access-again; colleague:resize-unit; session:back; op:access-again; op:decide; "
                                "net:AppliedThen504@offer_alternative; op:import; op:image; "
                                "net:AppliedThenReadFails@inspect_release_revised; op:image-in-edit; colleague:image; "
                                "net:AppliedThen504@upload_image; net:RefusedWithCode@stage_revised; "
                                "colleague:rename-piece; colleague:expose; net:release"));
}

// A new image for a piece whose step ended with its upload made and its
// reads still out: that step's checks saw the desk's image over another
// operator's earlier one, and the pick not yet counted.
TEST_F(SamplesWalkFound, APickWhoseReadsAreStillOutCountsAtItsStep)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1522: op:image-in-edit; net:release; op:rename-collection; op:rename-collection; "
                                "net:AppliedThenCheckFails@confirm_return_revised; session:paused; session:back; "
                                "session:readOnly; net:GateRecovering@set_exposure; op:import; colleague:decline-line; "
                                "session:back; op:create-again; op:add-unit; net:LostThenCheckFails@upsert_unit; "
                                "inside:image@update_unit_metadata; op:reply; op:image-in-edit; colleague:reply; "
                                "net:ServerErrorNotApplied@upload_image; colleague:reply; op:add-unit; op:decide; "
                                "net:AppliedThenReadFails@upload_image; net:LostWhileAnotherChanges@approve_revised; "
                                "op:edit-unit; op:import; net:release; session:paused; session:back; op:access; "
                                "op:rename-collection; op:image"));
}
// The same for a unit edit: its save answered, its reload still out, over
// another operator's name the edit had read.
TEST_F(SamplesWalkFound, AnEditWhoseReadsAreStillOutCountsAtItsStep)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 2670: op:move; op:move; net:release; op:rename-brand; "
                                "net:AppliedThenReadFails@update_unit_metadata; net:release; session:signInRequired; "
                                "op:move; net:release; op:reply; net:release; op:move; colleague:expose; colleague:expose; "
                                "op:notice-retry; op:rename-brand; net:Late@list_stock_ordered; "
                                "net:AppliedThen504@set_exposure; net:LostThenCheckFails@upsert_collection; "
                                "net:AppliedThenReadFails@confirm_return_revised; op:reply; op:notice-retry; "
                                "op:notice-retry; op:image; session:back; inside:image@confirm_return_revised; "
                                "net:AppliedThenDropped@set_exposure; net:AppliedThenTimedOut@confirm_dispatch_revised; "
                                "op:notice-retry; net:RefusedWithCode@inspect_hold_revised; op:add-unit; "
                                "colleague:rename-piece; colleague:resize-unit; colleague:image; colleague:decline-line; "
                                "colleague:image; colleague:resize-unit; colleague:reply; "
                                "net:LostThenCheckFails@stage_revised; colleague:image; "
                                "net:LostThenCheckFails@confirm_return_revised; colleague:reply; net:release; op:edit-unit"));
}

// A reply picked while its thread's read came late went on only after a
// later reply's answer was lost: the walk then posted the late text with the
// composer off, and the desk's resend of the saved reply was taken as the
// receipt of a text it never sent.
TEST_F(SamplesWalkFound, ALateTurnedAwayReplyIsNotTheOneRetried)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 189: op:reply; net:release; net:release; net:GateRecovering@upsert_brand; "
                                "op:rename-collection; op:add-unit; op:rename-brand; net:release; net:Late@read_context; "
                                "op:reply; op:import; op:image-in-edit; op:edit-unit; net:AppliedThenDropped@upsert_unit; "
                                "colleague:reply; op:edit-unit-twice; op:rename-brand; session:back; "
                                "inside:image@upsert_piece; op:rename-collection; op:edit-unit-twice; "
                                "inside:resize-unit@decline_line; net:AppliedThenCheckFails@post_context; op:reply"));
}

// A piece save's answer lost while another operator renamed the piece, and
// a colleague inside the same save renamed it again: the walk took their
// second name, given in the same step, for the desk's overwrite of the first.
TEST_F(SamplesWalkFound, AColleaguesSecondNameInOneStepIsTheirs)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 3757: inside:expose@offer_alternative; net:ReadFails@read_request_progress; "
                                "op:add-unit; op:decide; op:decide; op:import; op:decide; op:rename-collection; "
                                "op:image-in-edit; net:release; op:image-in-edit; session:recovering; net:release; "
                                "session:back; op:image-in-edit; op:image; net:release; op:import; "
                                "inside:decline-line@read_loan; inside:resize-unit@record_loss_revised; net:release; "
                                "colleague:rename-piece; colleague:rename-piece; net:ErrorWithoutSuccess@upsert_unit; "
                                "op:edit-unit; op:edit-unit-twice; op:decide; net:LostWhileAnotherChanges@upsert_piece; "
                                "inside:decline-line@upsert_piece; op:image-in-edit"));
}

// A new item's step and a brand rename of the unit on display were both kept
// while the session was paused; the item's retry recorded it and put the new
// unit on display, and the rename could never be sent again.
TEST_F(SamplesWalkFound, ARecordedDraftLeavesAnOpenRenameReachable)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 4172: net:LostWhileAnotherChanges@inspect_hold_revised; op:move; op:decide; "
                                "colleague:image; net:AppliedThenTimedOut@inspect_release_revised; colleague:expose; "
                                "inside:rename-piece@upload_image; op:reply; colleague:image; op:edit-unit-twice; "
                                "op:access; op:edit-unit-twice; op:add-unit; inside:expose@list_tenant_requests; "
                                "op:rename-collection; session:readOnly; op:edit-unit; op:decide; op:import; op:image; "
                                "op:edit-unit-twice; op:move; colleague:resize-unit; op:image; op:create-again; "
                                "net:release; op:decide; op:reload; op:rename-collection; op:rename-brand; session:back; "
                                "op:add-unit; op:access; op:add-unit; net:release; session:signInRequired; "
                                "colleague:rename-piece; op:create-again; op:rename-brand; colleague:image; op:reply; "
                                "net:AppliedThen504@upload_image; inside:decline-line@post_context; net:release; "
                                "op:edit-unit; op:add-unit; op:edit-unit; op:rename-collection; op:create-again; "
                                "op:decide; net:GateRecovering@upsert_brand; colleague:resize-unit; op:add-unit; "
                                "session:back; op:access; session:paused; op:rename-collection; op:reload; op:reload; "
                                "colleague:image; op:reply; colleague:resize-unit; op:add-unit; net:release; "
                                "session:back; op:add-unit; colleague:rename-piece; colleague:rename-piece; "
                                "op:edit-unit-twice; colleague:rename-piece; op:reload; "
                                "net:RefusedWithCode@open_manifest_revised; net:ReadFails@list_stock_ordered; "
                                "net:Late@read_catalogue_image; colleague:expose; op:add-unit-again; op:create-again; "
                                "colleague:decline-line; session:back; colleague:image; colleague:reply; "
                                "inside:expose@post_context; inside:expose@decline_line; colleague:reply; "
                                "colleague:resize-unit; colleague:reply; colleague:expose; "
                                "net:AppliedThenTimedOut@confirm_return_revised; colleague:decline-line; "
                                "colleague:decline-line; colleague:resize-unit; colleague:resize-unit; "
                                "colleague:resize-unit; colleague:image; colleague:rename-piece; colleague:decline-line"));
}

// A unit added with no size, its answer lost; another operator sizes the
// unit the add had made, inside the resend, and the resend's receipt is
// shown. The desk's add was made, and the size is theirs to have set.
TEST_F(SamplesWalkFound, AnAddedUnitResizedByAColleagueKeepsItsReceipt)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 4318: session:paused; inside:image@confirm_return_revised; "
                                "colleague:decline-line; op:import; op:import; session:back; net:release; op:decide; "
                                "net:release; op:move; colleague:image; op:rename-collection; op:move; net:release; "
                                "op:reload; net:ErrorWithoutSuccess@upsert_collection; session:paused; "
                                "net:AppliedThenDropped@upsert_unit; op:rename-brand; op:notice-retry; net:release; "
                                "op:edit-unit-twice; op:notice-retry; op:access; session:back; op:import; "
                                "net:release; op:reply; op:access; net:LostWhileAnotherChanges@decline_line; "
                                "op:move; op:add-unit; net:release; net:release; inside:image@offer_alternative; "
                                "op:rename-collection; op:add-unit; colleague:decline-line; net:release; "
                                "op:add-unit; colleague:decline-line; net:release; session:signInRequired; op:reply; "
                                "colleague:rename-piece; op:rename-collection; "
                                "net:AppliedThenDropped@agency_receipt_revised; op:decide; op:reply; session:back; "
                                "op:reload; op:edit-unit; session:recovering; net:ReadFails@list_tenant_requests; "
                                "inside:rename-piece@upsert_unit; op:access; op:access-again; colleague:resize-unit; "
                                "colleague:expose; net:RefusedWithCode@upsert_unit; "
                                "net:ReadFails@read_catalogue_image; op:access-again; colleague:expose; "
                                "op:access-again; op:access-again; op:access-again; net:release; op:access-again; "
                                "op:access-again; session:back; colleague:rename-piece; op:access-again; op:reply; "
                                "op:add-unit; session:signInRequired; op:image-in-edit; net:release; "
                                "colleague:reply; colleague:expose; colleague:decline-line; op:add-unit; op:decide; "
                                "op:access; op:rename-collection; op:edit-unit; colleague:reply; session:back; "
                                "op:add-unit-again; net:AppliedThen504@post_context; op:move; op:rename-brand; "
                                "session:signInRequired; session:back; inside:decline-line@confirm_dispatch_revised; "
                                "net:release; op:reload"));
}

// An image recorded whose read back then failed says "Recorded, then the
// image did not load": a receipt, read as one.
TEST_F(SamplesWalkFound, AnImageRecordedWhoseReadFailsIsShownRecorded)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 44: colleague:reply; net:RefusedWithCode@update_unit_metadata; op:edit-unit; "
                                "net:ReadFails@read_catalogue_image; op:image"));
}

// A unit edit whose metadata update was made, another operator resizing
// the unit while its answer was still on the way: the receipt is the desk's
// own, and the size is theirs to have set after it.
TEST_F(SamplesWalkFound, AColleaguesSizeAfterTheEditWasMadeKeepsItsReceipt)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 61: op:import; colleague:reply; net:release; net:release; op:open-loan-elsewhere; "
                                "net:AppliedThenReadFails@post_context; colleague:resize-unit; op:close-sheet; "
                                "op:image-in-edit; session:paused; net:AppliedThen504@offer_alternative; op:import; "
                                "colleague:resize-unit; op:reload; op:reload; session:back; op:click-loan; "
                                "session:readOnly; net:GateRecovering@upsert_unit; op:create; "
                                "held:rename-piece@update_unit_metadata; session:back; op:leave-and-back; "
                                "op:rename-brand; op:rename-brand; op:edit-unit-twice; op:image-in-edit; "
                                "inside:decline-line@inspect_release_revised; op:move; op:import; stale:reload@reply; "
                                "stale:reload@leave-and-back; colleague:rename-piece; op:edit-unit-twice"));
}

// A unit edit refused because another operator had changed the unit kept
// what was typed, and every later save of the sheet was refused again: the
// edit went on expecting the revision it had first read.
TEST_F(SamplesWalkFound, AnEditRefusedAsChangedElsewhereCanBeSavedAgain)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 3: colleague:expose; session:recovering; colleague:rename-piece; op:image-in-edit; "
                                "op:reload; inside:resize-unit@inspect_release_revised; colleague:dispatch; session:back; "
                                "net:release; colleague:reply; inside:decline-line@decline_line; op:rename-collection; "
                                "net:SaysNo@stage_revised; op:image; colleague:dispatch; op:reload; op:decide; "
                                "session:signInRequired; session:back; op:rename-brand; "
                                "net:LostWhileAnotherChanges@update_unit_metadata; colleague:expose; op:resize; net:release; "
                                "op:image-in-edit; op:decide; colleague:dispatch; op:edit-unit; op:edit-unit-twice; "
                                "op:edit-unit-twice; net:release; op:open-loan-elsewhere; op:reload; op:image-in-edit"));
}

// Not a fault of the desk: a member access review whose reload came late
// ended after a later review had shared the same collection again; the walk
// judged the first by what the second left.
TEST_F(SamplesWalkFound, AnAccessReviewIsNotJudgedByALaterOne)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 76: net:release; net:ErrorWithoutSuccess@update_unit_metadata; "
                                "inside:decline-line@open_manifest_revised; net:Late@list_tenant_requests; op:edit-unit-twice; "
                                "net:release; net:release; net:AppliedThenDropped@stage_revised; op:move-earlier; "
                                "op:move-earlier; net:release; op:reply; session:readOnly; "
                                "net:ErrorWithoutSuccess@prepare_catalogue_image; op:move-earlier; session:back; "
                                "colleague:rename-piece; held:reply@confirm_dispatch_revised; session:ended; op:leave-and-back; "
                                "op:search; held:image@stage_revised; net:Late@read_requester; op:reply; net:release; "
                                "net:release; colleague:expose; session:back; op:decide; op:access; "
                                "inside:dispatch@decline_line; op:import; net:ServerErrorNotApplied@upsert_unit; op:access; "
                                "net:ErrorWithoutSuccess@inspect_hold_revised; net:Late@read_loan; op:image; colleague:image; "
                                "op:edit-unit; net:release"));
}

// Not a fault of the desk: Escape on a member access review whose save
// waits for its retry brought up "Not closed yet", which the walk never
// answered; it stood over the review and took the retry's press, so the
// save stayed open for good.
TEST_F(SamplesWalkFound, ANotClosedYetNoticeIsAnsweredBeforeTheRetry)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 2027: net:ServerErrorNotApplied@set_exposure; op:access; op:close-sheet"));
}

// A piece's move kept while the session recovered, a search typed, then the
// move retried: its re-read of the stock stopped at the rows shown, and the
// search said "No pieces match" for pieces on the pages it never read.
TEST_F(SamplesWalkFound, AMoveRetriedUnderASearchReadsTheRestOfTheStock)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 126: op:edit-unit-twice; op:edit-unit; op:resize; op:reply; net:release; net:release; "
                                "op:edit-unit-twice; op:open-loan-elsewhere; session:paused; op:access; op:reply; "
                                "colleague:expose; stale:reload@click-loan; op:open-loan-elsewhere; "
                                "inside:image@agency_receipt_revised; op:edit-unit-twice; colleague:rename-piece; session:back; "
                                "op:edit-unit; op:access; colleague:decline-line; net:release; "
                                "net:AppliedThenTimedOut@approve_revised; colleague:dispatch; colleague:reply; op:edit-unit; "
                                "op:click-loan; colleague:decline-line; net:ServerErrorNotApplied@confirm_dispatch_revised; "
                                "op:resize; session:blip; op:import; op:rename-collection; op:reply; colleague:decline-line; "
                                "op:leave-and-back; net:ErrorWithoutSuccess@open_manifest_revised; op:reload; "
                                "op:rename-collection; session:recovering; colleague:rename-piece; "
                                "held:resize-unit@upsert_collection; op:move-earlier; op:rename-collection; op:search; "
                                "session:back; op:notice-retry"));
}

// What the walk through the screens found, each as the trace that showed it
// and the part of the desk that walk pressed.
struct SamplesScreenCase
{
    const char *name;
    SamplesWalkFocus focus;
    const char *trace;
};

const SamplesScreenCase kScreenCases[] = {
    // A loan opened from the Overview while the operator clicked another
    // loan: the open's answer took the selection back from the operator.
    {"ALateOpenFromElsewhereKeepsTheClickedLoan", SamplesWalkFocus::loans,
     "seed 10: session:readOnly; colleague:dispatch; op:open-loan-elsewhere"},
    // The same, the operator clicking the loan already open: a choice of
    // theirs all the same, taken back by the open's answer.
    {"ALateOpenFromElsewhereKeepsTheLoanClickedAgain", SamplesWalkFocus::loans,
     "seed 66: op:click-loan; op:resize; op:leave-and-back; net:release; op:open-loan-elsewhere; op:reload; "
     "op:resize; op:open-loan-elsewhere"},
    // An inventory file whose last character was cut in half was reviewed
    // as four good rows, its tail dropped without a word.
    {"AFileEndingInHalfACharacterIsRefused", SamplesWalkFocus::all, "seed 93: op:import"},
    // An alternative offered to be collected on "2027-13-45" was sent.
    {"AnOfferOnADayThatIsNoneSendsNothing", SamplesWalkFocus::all, "seed 29: op:decide"},
    // The offer sheet listed units the desk read as out on a loan.
    {"AUnitOutOnALoanIsNotOffered", SamplesWalkFocus::requests, "seed 20: net:release; op:decide"},
    // The import sheet left open kept the sidebar off, and no row said why;
    // its summary read "3 rows · 0 ready · 0 already exist · 0 need
    // attention" over three rows just imported.
    {"TheSidebarSaysWhyItIsOffAndTheImportCountsEveryRow", SamplesWalkFocus::all, "seed 5: op:import"},
    // A search for pieces the workspace holds beyond the loaded pages said
    // "No pieces match".
    {"ASearchFindsWhatTheLoadedPagesDoNotHold", SamplesWalkFocus::all, "seed 23: op:search"},
    // A new item recorded and nowhere in the inventory; another listed, not selected.
    {"ACreatedItemIsShown", SamplesWalkFocus::all, "seed 32: op:create"},
    {"ACreatedItemIsSelected", SamplesWalkFocus::all, "seed 8: op:rename-brand; net:release; op:create"},
    // A search set, then a save's reload read the first page again while
    // the rest was being read: the read stopped there, and the search said
    // "No pieces match" for pieces on the pages it never read.
    {"AReloadMeanwhileDoesNotEndTheReadOfTheRest", SamplesWalkFocus::all,
     "seed 62: op:search; op:reply; op:open-loan-elsewhere; session:readOnly; net:release; op:decide; "
     "op:edit-unit-twice; colleague:expose; op:image; op:decide; op:decide; "
     "net:AppliedThen504@agency_receipt_revised; op:search; op:access; op:search; colleague:image; op:click-loan; "
     "net:AppliedThenTimedOut@decline_line; op:move; op:decide; op:click-loan; session:back; "
     "colleague:decline-line; op:edit-unit-twice"},
    // The item sheet open in its edit form as the workspace turned
    // read-only: its save and its image were off, with no word why.
    {"TheItemSheetSaysWhyItsWritesAreOff", SamplesWalkFocus::all,
     "seed 24: net:AppliedThenTimedOut@agency_receipt_revised; op:image; session:readOnly"},
    // A reply sent while a read held back rebuilt its thread: the walk read
    // the composer it had typed into after it was gone, and then took
    // another reply's refusal for this one's outcome.
    {"AReplyWhoseThreadIsRebuiltIsNotReadFromTheOldOne", SamplesWalkFocus::requests,
     "seed 45: "
     "colleague:resize-unit; net:release; colleague:reply; op:reply; op:leave-and-back; "
     "session:signInRequired; net:Late@read_context; net:release; net:ReadFails@list_tenant_requests; "
     "op:leave-and-back; op:resize; colleague:decline-line; net:RefusedWithCode@approve_revised; "
     "session:back; op:resize; op:reload; op:decide; op:reply; net:RefusedWithCode@offer_alternative; "
     "op:decide; op:reload; op:reload; op:reply; op:leave-and-back; op:leave-and-back; "
     "colleague:dispatch; net:ErrorWithoutSuccess@post_context; colleague:rename-piece; op:decide; "
     "op:decide; op:resize; net:GateRecovering@approve_revised; op:resize; net:Late@list_tenant_requests; "
     "op:reload; op:leave-and-back; net:LostWhileAnotherChanges@decline_line; op:reply; stale:reload@reply"},
    // A reply left unconfirmed, then a read-only workspace: its retry was
    // off without a word.
    {"AReplysRetrySaysWhyItIsOff", SamplesWalkFocus::requests,
     "seed 24: net:AppliedThenTimedOut@post_context; op:reply; session:readOnly"},
    // A request's context read answered late, a decision, then two new
    // items: the first create outlived its step and ended in the second's,
    // and the walk took it for the newest, expecting it selected over the
    // item the operator created after it (the walk's fault: the latest
    // create begun owns the mark).
    {"AnEarlierCreateEndingLateIsNotTheNewestItem", SamplesWalkFocus::all,
     "seed 84: net:Late@read_context; op:decide; op:create; op:create"},
    // The same, the operator opening another unit in the step the create
    // ended in: the new item's mark went with that, as it should.
    {"ANewItemEndingAfterAnotherUnitOpenedIsNotMarked", SamplesWalkFocus::all,
     "seed 84: stale:reload@search; net:Late@read_context; op:decide; op:create; op:edit-unit"},
    {"ANewItemEndingTwoStepsLaterIsNotMarked", SamplesWalkFocus::all,
     "seed 84: net:Late@read_context; op:decide; op:create; op:edit-unit; op:move"},
    // The same, a later step's search hiding the item the desk had revealed:
    // hidden by right, though the create's settle ended at the release.
    {"ANewItemEndingAfterASearchThatHidesItIsNotMarked", SamplesWalkFocus::all,
     "seed 772: op:leave-and-back; net:Late@read_unit; op:search; op:import; net:AppliedThen504@move_piece; op:search; "
     "op:click-loan; net:LostThenCheckFails@update_unit_metadata; op:resize; op:resize; colleague:reply; op:search; "
     "op:resize; op:resize; colleague:rename-piece; net:release; op:search; op:decide; session:blip; "
     "op:leave-and-back; op:rename-collection; op:create; op:edit-unit-twice; net:release; stale:reload@move-earlier; "
     "net:Late@list_tenant_requests; colleague:image; net:LostThenCheckFails@prepare_catalogue_image; op:reply; "
     "op:create; op:search; net:release"},
    // A live pass failed while a new item's read of the rest of the stock
    // was out: the list marked stale stopped that read, and the item
    // recorded was nowhere in the inventory.
    {"ACreatedItemIsReadIntoAListMarkedStale", SamplesWalkFocus::all,
     "seed 48: net:ReadFails@list_tenant_requests; colleague:resize-unit; op:edit-unit; session:signInRequired; "
     "op:move-earlier; op:import; op:rename-collection; op:resize; op:move-earlier; colleague:reply; net:release; "
     "op:move-earlier; stale:reload@click-loan; session:back; net:release; op:notice-retry; op:close-sheet; "
     "colleague:decline-line; stale:reload@leave-and-back; op:click-loan; colleague:resize-unit; op:image; op:create"},
    // Another operator resized the new unit once the create's write of it
    // was made, its answer still held: the walk took their size for the
    // create's own loss (the walk's fault: the receipt stands beside it).
    {"AColleaguesSizeAfterTheCreateIsMadeIsTheirs", SamplesWalkFocus::all, "seed 199: held:reply@upsert_unit; op:create"},
    // The same for a piece renamed by another operator once the desk's save
    // after its new image was made.
    {"AColleaguesNameAfterTheImageSaveIsMadeIsTheirs", SamplesWalkFocus::all,
     "seed 1057: held:resize-unit@upsert_piece; op:image-in-edit"},
    // Piece moves recorded while another read's answer was held back: the
    // walk read the desk's notice once that answer came, steps later, and
    // took a paused session's notice for the moves' outcome (the walk's
    // fault: what the desk shows is read as the move ends).
    {"AMoveIsJudgedByWhatTheDeskShowsAsItEnds", SamplesWalkFocus::all,
     "seed 1004: op:move-twice-in-one-turn; net:ServerErrorNotApplied@record_loss_revised; "
     "net:ServerErrorNotApplied@confirm_return_revised; net:ErrorWithoutSuccess@upsert_piece; "
     "net:AppliedThenCheckFails@upsert_brand; op:access; op:reply; net:Late@read_loan; "
     "net:AppliedThenReadFails@confirm_dispatch_revised; colleague:reply; colleague:expose; "
     "op:image-in-edit; op:create; op:move-earlier; op:move-earlier; op:move-earlier; session:paused; "
     "net:LostThenCheckFails@upsert_collection; colleague:image; "
     "net:AppliedThenTimedOut@upsert_collection; net:ErrorWithoutSuccess@approve_revised; "
     "net:AppliedThenReadFails@upsert_collection; op:edit-unit-twice; op:reload; colleague:expose; "
     "net:Late@read_context; net:AppliedThenDropped@upsert_piece; "
     "net:LostThenCheckFails@open_manifest_revised; op:add-unit; held:image@offer_alternative; op:search; "
     "op:import; net:Late@read_requester; op:decide; net:RefusedWithCode@upsert_unit; "
     "net:SaysNo@agency_receipt_revised; session:back; net:AppliedThen504@set_exposure; "
     "session:recovering; net:release"},
    // Two moves held past their steps by a loan's read held back, the second
    // putting back the order the first had recorded: the walk read the
    // first's place once both had ended, and took the operator's own later
    // move for the first's receipt not holding (the walk's fault: a move's
    // place is read as it ends).
    {"AMoveIsJudgedByThePlaceItLeftNotByALaterMove", SamplesWalkFocus::all,
     "seed 5: net:Late@read_loan; op:open-loan-elsewhere; op:move-earlier; op:move-earlier; net:release"},
    // The same for a collection's rename, an image saved while the piece's
    // name was typed and a new item: each was made, and the walk read a
    // notice that came steps later ("The session expired") as its outcome.
    {"ARenameIsJudgedByWhatTheDeskShowsAsItEnds", SamplesWalkFocus::all,
     "seed 1220: stale:reload@access; colleague:dispatch; stale:reload@move; op:image; colleague:decline-line; "
     "op:edit-unit; op:close-sheet; net:GateRecovering@upsert_collection; session:blip; op:reply; op:rename-brand; "
     "op:add-unit; op:reload; op:rename-collection; colleague:rename-piece; colleague:resize-unit; op:leave-and-back; "
     "op:edit-unit"},
    {"AnImageSaveIsJudgedByWhatTheDeskShowsAsItEnds", SamplesWalkFocus::all,
     "seed 1241: net:GateRecovering@upload_image; op:image-in-edit; op:leave-and-back; op:resize; op:image-in-edit"},
    {"ANewItemIsJudgedByWhatTheDeskShowsAsItEnds", SamplesWalkFocus::all,
     "seed 1304: net:Late@read_unit; held:expose@upsert_collection; held:decline-line@upsert_piece; op:edit-unit; "
     "op:access; op:close-sheet; op:access; op:edit-unit; session:blip; op:add-unit; op:create; session:recovering; "
     "op:reply"},
    // The collection's sheet opened again on the unit shown, its name typed
    // and saved while the unit's read was still out: that older read, once
    // answered, put the read name back over what was typed.
    // An approval lost while a colleague declined a line and uploaded an
    // image: the review reads the request again before it sends (the desk
    // idle between), and that pause, under the image's "Recorded" notice,
    // is no end of the send; the approval stays open for its retry.
    {"ALostApprovalUnderAColleaguesChangeStaysOpen", SamplesWalkFocus::all,
     "seed 31: net:SaysNo@upsert_unit; op:leave-and-back; net:ReadFails@read_context; op:add-unit; op:resize; "
     "session:ended; held:decline-line@read_requester; session:back; net:LostWhileAnotherChanges@approve_revised; "
     "op:image; stale:reload@close-sheet; session:blip; op:decide"},
    // A decline pressed in the review outlasted its step (the decisions'
    // settle waits on a held answer); a later decision reset the desk's
    // receipt before that settle ended, and the walk took an older offer's
    // "Enter both dates" notice, still on the desk as the decline ended, for
    // its outcome (the walk's fault: a decision is judged by the receipts
    // the desk gave while its press sent).
    {"ADecisionIsJudgedByTheReceiptItsPressGot", SamplesWalkFocus::requests,
     "seed 329: stale:reload@reply; op:decide; net:Late@read_context; colleague:decline-line; net:release; "
     "op:decide; op:resize; stale:reload@leave-and-back; net:SaysNo@approve_revised; session:blip; "
     "net:Late@list_tenant_requests; op:decide; op:resize; net:Late@list_stock_ordered; op:leave-and-back; "
     "net:RefusedWithCode@offer_alternative; net:ReadFails@read_requester; op:leave-and-back; colleague:resize-unit; "
     "op:resize; net:release; op:resize; op:decide; colleague:image; op:decide; op:leave-and-back; "
     "op:leave-and-back; op:leave-and-back; op:leave-and-back; op:resize; op:decide; "
     "net:AppliedThen504@post_context; op:leave-and-back; session:readOnly; op:resize; colleague:rename-piece; "
     "session:back; op:reload; colleague:resize-unit; op:leave-and-back"},
    // A reply made whose answer was lost, its check finding the text in the
    // thread (its own operation must decide), the workspace turned read-only
    // before that resend: the guard kept it back, and the desk dropped the
    // reply as refused, so the way back posted it a second time.
    {"AReplysResendKeptBackByTheGuardStaysOpen", SamplesWalkFocus::requests,
     "seed 1545: net:AppliedThenDropped@approve_revised; session:blip; op:reload; net:release; op:reload; "
     "op:leave-and-back; op:decide; op:resize; colleague:resize-unit; net:ReadFails@read_request_progress; "
     "op:leave-and-back; inside:expose@list_stock_ordered; op:reply; op:decide; op:decide; op:decide; "
     "colleague:resize-unit; colleague:image; net:Late@read_context; colleague:dispatch; colleague:reply; "
     "net:ReadFails@read_requester; colleague:resize-unit; net:AppliedThen504@post_context; op:reply; "
     "session:readOnly"},
    {"AnOlderReadOfTheShownUnitKeepsWhatWasTyped", SamplesWalkFocus::all,
     "seed 1076: op:image; colleague:dispatch; net:SaysNo@offer_alternative; net:AppliedThenDropped@offer_alternative; "
     "colleague:dispatch; op:access; op:edit-unit-twice; op:create; op:decide; inside:rename-piece@post_context; "
     "colleague:resize-unit; op:move; stale:reload@search; net:GateRecovering@inspect_hold_revised; "
     "net:ReadFails@read_loan; colleague:decline-line; op:rename-collection"},
};

class SamplesScreensFoundTest : public SamplesWalkTest
{
};

TEST_P(SamplesScreensFoundTest, Holds)
{
    const SamplesScreenCase &found = kScreenCases[GetParam()];
    SamplesWalkStore walked = walkStore(found.focus);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(found.trace));
}

INSTANTIATE_TEST_SUITE_P(SamplesScreens, SamplesScreensFoundTest,
                         ::testing::Range(std::uint64_t(0), std::uint64_t(std::size(kScreenCases))),
                         [](const ::testing::TestParamInfo<std::uint64_t> &info) {
                             return std::string(kScreenCases[info.param].name);
                         });

} // namespace
} // namespace orvo::test
