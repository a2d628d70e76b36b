// The Outcomes store and its record's screen in the seeded walk
// (OutcomesWalkStore.h), and the faults the walk found, each replayed by its
// trace.
#include "OutcomesWalkStore.h"

namespace orvo::test {
namespace {

class OutcomesWalkTest : public OutcomesTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.outcomes";
        OutcomesTest::SetUp();
        event = eventWithGuests();
        evidenceRow(event.id, QStringLiteral("Draft title"));
        evidenceRow(event.id, QStringLiteral("Blurry photo"));
        jobRow(event.id);
        reviewRow(event.id);
        reviewRow(event.id);
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    OutcomesWalkStore walkStore() { return OutcomesWalkStore(standIn, *store, *outcomes, *events, event); }

    EventRow event;
};

TEST_P(OutcomesWalkTest, HoldsTheSixRules)
{
    OutcomesWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomesWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace. A file whose add
// stayed unclear was given a new path once another file had been added, so
// its retry stored it a second time (and could record it twice).
TEST_F(OutcomesWalkTest, AnUnclearFileKeepsItsPathWhileOtherFilesAreAdded)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 269: op:run-capture; net:LostThenCheckFails@evidence-add; op:review; op:delete-evidence; "
                                "op:report-note; op:add-evidence-file; session:back; op:reload; op:create-job; "
                                "op:add-evidence-file; net:ServerErrorNotApplied@evidence-update; op:create-job; "
                                "op:run-capture; op:delete-evidence; net:AppliedThenReadFails@evidence-delete; "
                                "op:add-evidence-file; op:add-evidence-file; op:job-status; colleague:job-status; "
                                "op:run-capture; net:release; op:retry-evidence-file"));
}

// A run whose answer was lost was judged against the job as its card last
// read it: a colleague's run since then passed for the operator's.
TEST_F(OutcomesWalkTest, ALostRunIsJudgedAgainstTheJobReadJustBeforeIt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 77: op:add-evidence; colleague:run-job; net:release; op:add-evidence; "
                                "op:add-evidence-file; op:report-note; net:LostWhileAnotherChanges@capture-run; "
                                "op:report-note; colleague:add-evidence-alike; net:RefusedWithCode@evidence-delete; "
                                "op:review; net:release; op:review; net:AppliedThenDropped@evidence-update; "
                                "op:edit-evidence; net:AppliedThenDropped@evidence-delete; "
                                "net:LostThenCheckFails@create-job; op:run-capture"));
}

// A lost add was settled by another operator's evidence of the same title
// and note linked to another guest: its check left the guest out.
TEST_F(OutcomesWalkTest, AnotherOperatorsEvidenceForAnotherGuestIsNoReceipt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: inside:add-evidence-alike@evidence-add; net:ServerErrorNotApplied@evidence-add; "
                                "op:add-evidence"));
}

// A lost creation was settled by another operator's job over the same
// window with other words to look for: its check compared the window alone.
TEST_F(OutcomesWalkTest, AnotherOperatorsJobOverTheSameWindowIsNoReceipt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1: inside:create-job-alike@create-job; net:ServerErrorNotApplied@create-job; "
                                "op:create-job"));
}

// The card's run dispatched, but the read-only check had pressed meanwhile
// (the inert cards, another job's run), so the walk took the card's word for
// a later press's and the run for unclear: the job's next run pressed counted
// as its retry.
TEST_F(OutcomesWalkTest, ARunWhoseWordAnotherPressCoversIsJudgedByWhatItLeft)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 214: net:ReadFails@list-jobs; colleague:create-job-alike; session:recovering; "
                                "op:job-status; net:release; session:back; session:ended; op:reload; op:report-note; "
                                "op:screen-scroll; colleague:create-job-alike; net:Late@list-jobs; colleague:delete-evidence; "
                                "net:Late@list-jobs; net:release; inside:add-evidence-alike@capture-run; op:report-note; "
                                "op:screen-add; session:back; colleague:job-status; session:blip; op:screen-scroll; "
                                "op:screen-resize; op:screen-run-capture; inside:run-job@file-upload; op:create-job; "
                                "session:readOnly; session:back; stale:reload@screen-resize; op:run-capture-twice"));
}

// The same without another job's run: only the inert cards pressed.
TEST_F(OutcomesWalkTest, ARunWhoseWordTheInertCardsCoverIsJudgedByWhatItLeft)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 214: net:ReadFails@list-jobs; colleague:create-job-alike; session:recovering; "
                                "op:job-status; net:release; session:back; session:ended; op:reload; op:report-note; "
                                "op:screen-scroll; colleague:create-job-alike; net:Late@list-jobs; colleague:delete-evidence; "
                                "net:Late@list-jobs; net:release; inside:add-evidence-alike@capture-run; op:report-note; "
                                "op:screen-add; session:blip; op:screen-scroll; op:screen-resize; op:screen-run-capture; "
                                "session:readOnly; session:back; stale:reload@screen-resize; op:run-capture-twice"));
}

// A lost decision was settled by another operator's same decision with a
// note of their own: its check compared the status alone.
TEST_F(OutcomesWalkTest, AnotherOperatorsDecisionWithAnotherNoteIsNoReceipt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1: inside:review-item@review; net:ServerErrorNotApplied@review; op:review"));
}

// Another operator's reason written over the operator's once their decision
// was made, its answer held: the walk took their reason for the decision's
// loss (the walk's fault: a colleague's change after the receipt is theirs).
TEST_F(OutcomesWalkTest, AColleaguesReasonAfterTheDecisionIsMadeIsTheirs)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1145: net:release; held:review-item@review; op:report-note; stale:reload@screen-add; "
                                "inside:delete-evidence@capture-run; op:screen-scroll; op:create-job; op:review"));
}

// A status pressed again while the first press of it still read the jobs
// after its change shared that press's success, though a colleague had
// moved the job since.
TEST_F(OutcomesWalkTest, AStatusPressedAfterTheChangeWasMadeSendsItsOwn)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 2298: op:review; net:release; net:AppliedThenReadFails@evidence-delete; op:run-capture; "
                                "op:job-status; op:run-capture; net:Late@list-jobs; op:job-status; "
                                "colleague:add-evidence-alike; net:LostThenCheckFails@capture-run; colleague:job-status; "
                                "op:report-note; op:job-status; op:job-status; net:Late@list-review; op:report-note; "
                                "session:signInRequired; net:AppliedThenCheckFails@review; op:edit-evidence; "
                                "op:run-capture-twice; net:LostThenCheckFails@evidence-add; net:release"));
}

// A run left unclear, the jobs read again, then the run pressed again: its
// check compared with the list read since, which showed that very run, and
// the job ran twice.
TEST_F(OutcomesWalkTest, ARetriedRunIsCheckedAgainstTheJobBeforeItsFirstAttempt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1: net:AppliedThenCheckFails@capture-run; op:run-capture; session:back; op:reload; "
                                "op:run-capture"));
}

// A file's add made with its answer lost and its check unable to read,
// pressed again with another title: the retry made a second record over
// the same file (and one removed would have taken the other's file).
TEST_F(OutcomesWalkTest, ARetitledRetryOfALostFileAddLeavesOneRecordOverTheFile)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 9690697763: unclear:add-evidence-file@AppliedThenCheckFails@evidence-add; session:back; "
                                "changed:retry-evidence-file-retitled"));
}

// An add whose answer was lost and whose check could not read, pressed again
// after a reload had listed the record it made: the retry's check took the
// record for one there before the add and made the evidence a second time.
// (The reload is held through a step of the store's: the card it was held
// through lies under the open sheet, where no click lands.)
TEST_F(OutcomesWalkTest, ARetriedAddIsCheckedAgainstTheEvidenceBeforeItsFirstAttempt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 119: colleague:run-job; net:AppliedThenCheckFails@evidence-add; op:edit-evidence; "
                                "op:review; op:screen-add; session:back; stale:reload@review; "
                                "op:screen-add-again"));
}

// The screen's faults the walk found. A recovery (its refused presses made
// the job cards again) pulled the record's scroll up: the new cards were
// shown only after the layout had shrunk the page without them.
TEST_F(OutcomesWalkTest, ARecoveryKeepsTheRecordsScroll)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 18: op:review; op:screen-scroll; net:release; session:recovering"));
}

// A reload of an event without evidence put the busy bar in the empty
// panel's place while it read: the page shrank under a scroll near its end.
TEST_F(OutcomesWalkTest, AReloadOfNoEvidenceKeepsTheRecordsScroll)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: op:delete-evidence; op:delete-evidence; op:screen-scroll; op:reload"));
}

// Completing a job while scrolled near the page's end: the reload's card
// without its buttons shortened the page and the bar clamped, then a line
// above the cards made it long again and the scroll stayed clamped.
TEST_F(OutcomesWalkTest, AShorterPageForAWhileGivesTheRecordsScrollBack)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 124: op:delete-evidence; session:paused; op:reload; op:report-note; op:add-evidence; "
                                "net:GateRecovering@create-job; net:release; net:AppliedThenCheckFails@file-remove; session:back; "
                                "op:reload; op:reload; net:release; session:recovering; op:screen-away-and-back; op:reload; "
                                "op:delete-evidence; op:screen-add; op:screen-away-and-back; colleague:job-status; "
                                "colleague:delete-evidence; stale:reload@edit-evidence; op:report-note; op:review; op:screen-add; "
                                "colleague:review-item; op:screen-scroll; op:run-capture-twice; op:edit-evidence; op:reload; "
                                "net:release; net:release; session:back; op:screen-run-capture; op:run-capture-twice; net:release; "
                                "op:screen-job-status; session:signInRequired"));
}

// A card's run made as the gate went to recovering ended while the next step
// had the review queue in front: its dispatched panel, behind that page, was
// read as nothing shown, and the next press (refused) was charged with the run.
// (The run was first pressed under the open add sheet, where no click lands:
// that step is left out.)
TEST_F(OutcomesWalkTest, ARunEndingBehindAnotherPageIsReadOffItsCard)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1012: session:paused; stale:reload@add-evidence; op:run-capture-twice; "
                                "op:add-evidence-file; net:AppliedThen504@evidence-delete; op:create-job; "
                                "op:delete-evidence; net:SaysNo@evidence-add; net:ServerErrorNotApplied@evidence-add; "
                                "op:screen-resize; op:screen-away-and-back; op:review; op:delete-evidence; "
                                "op:job-status; op:delete-evidence; session:paused; op:add-evidence-file; op:job-status; "
                                "net:RefusedWithCode@report-note; op:edit-evidence; op:run-capture; "
                                "op:add-evidence-file; op:edit-evidence; net:AppliedThen504@evidence-add; "
                                "stale:reload@edit-evidence; net:GateRecovering@file-remove; session:back; "
                                "op:run-capture; op:add-evidence-file; op:create-job; op:screen-away-and-back; "
                                "op:add-evidence-file; colleague:add-evidence-alike; "
                                "net:ServerErrorNotApplied@file-remove; op:run-capture; "
                                "net:ServerErrorNotApplied@evidence-add; op:screen-scroll; op:delete-evidence; "
                                "op:delete-evidence; op:create-job; net:GateRecovering@capture-run; "
                                "op:screen-run-capture; op:screen-away-and-back; op:create-job; op:run-capture"));
}

// A file refused from its sheet, retried and saved while that sheet stayed
// open, then pressed on the sheet again: the walk retried it outside the
// sheet the operator retries it from, and the press after the save made a
// second record of the one add.
TEST_F(OutcomesWalkTest, AFileWhoseSheetIsOpenIsRetriedFromItsSheet)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 2102: op:screen-resize; inside:add-evidence-alike@evidence-update; op:screen-add; "
                                "net:RefusedWithCode@file-upload; op:run-capture; op:screen-resize; op:screen-add; "
                                "stale:reload@retry-evidence-file; op:screen-add-again"));
}

// A review's step with the queue in front while its decision (or the
// queue's read) is held, the walk going on meanwhile: the record behind the
// queue was read as showing no evidence rows.
TEST_F(OutcomesWalkTest, TheRecordIsNotReadWhileTheReviewQueueIsInFront)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 38: net:GateRecovering@review; op:review"));
}

TEST_F(OutcomesWalkTest, TheRecordIsNotReadWhileTheReviewQueuesReadIsHeld)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 256: op:reload; net:Late@list-review; op:review"));
}

// A guest picked on an add sheet left open by a failed save, then writes
// blocked: the picked guest's clear button, which changes only the sheet,
// was held to be a write control left on.
TEST_F(OutcomesWalkTest, ThePickedGuestsClearButtonIsNoWrite)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 166: net:ServerErrorNotApplied@evidence-add; op:add-evidence-file; session:readOnly"));
}

// More evidence than one read answers, then the operator's adds: with a
// widget per row every rebuild outran the settle ("op:add-evidence never
// ended"), and a step given up on resumed on the ended case's store.
TEST_F(OutcomesWalkTest, AddsOverMoreEvidenceThanOneReadAnswersSettle)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 4892974655: net:release; op:screen-scroll; stale:reload@screen-run-capture; "
                                "op:run-capture-twice; colleague:add-evidence-equal; op:add-evidence; "
                                "op:screen-job-status; colleague:fill-evidence; colleague:add-evidence-alike; "
                                "op:add-evidence; op:edit-evidence; op:delete-evidence"));
}

} // namespace
} // namespace orvo::test
