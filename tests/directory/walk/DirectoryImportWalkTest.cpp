// The Directory's CSV import in the seeded walk: its seeds and the faults
// it found, each replayed from its trace (the store in DirectoryImportWalk.h).
#include "directory/walk/DirectoryImportWalk.h"

#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using directory_import_walk::DirectoryImportWalkStore;

class DirectoryImportWalkFixture : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.directory-import";
        DirectoryStateTest::SetUp();
        screens = std::make_unique<DirectoryWalkScreens>(*session);
    }
    void TearDown() override
    {
        screens.reset();
        DirectoryStateTest::TearDown();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }

    std::unique_ptr<DirectoryWalkScreens> screens;
};

class DirectoryImportWalkTest : public DirectoryImportWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(DirectoryImportWalkTest, HoldsTheSevenRules)
{
    DirectoryImportWalkStore walked(*store, directory, *screens);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(DirectoryImport, DirectoryImportWalkTest, ::testing::ValuesIn(walkSeeds(16)));

// Faults the walk found, each replayed from its trace.
class DirectoryImportWalkTraceTest : public DirectoryImportWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(DirectoryImportWalkTraceTest, Holds)
{
    DirectoryImportWalkStore walked(*store, directory, *screens);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundImportTraces[] = {
    // A quote closed two rows later read three people as one, Bea's address
    // holding the next rows; Cai and Dov were never shown.
    {"AStrayQuoteLosesNobody", "seed 28: op:import-file"},
    {"AStrayQuoteInANameLosesNobody", "seed 73: op:import-file"},
    // "not-an-email" was offered as a new contact's address.
    {"AnAddressThatIsNoneIsInvalid", "seed 22: op:leave-and-back; op:import-file"},
    // 1,200 people the book holds: the one check's answer stopped at 1,000
    // rows and 200 of them were offered as new.
    {"TheChecksAreAskedInPartsUnderTheCap", "seed 1: net:LostThenCheckFails@create; op:leave-and-back; op:import-big-file"},
    // The check failed: the review showed an empty file and said nothing.
    {"AFailedCheckIsSaidWithAWayToAskAgain",
     "seed 19: colleague:delete-contact; op:reload; net:ReadFails@import-check; op:reload; op:reload; session:recovering; "
     "inside:delete-contact@bulk-import; net:SaysNo@create; keychain:refusing; op:import-big-file"},
    // The review's IMPORT stayed on as the workspace turned read-only, and said nothing of why it was off.
    {"TheImportFollowsTheAccessWhileOpen",
     "seed 29: op:reload; op:import-file; inside:add-contact@bulk-import; session:readOnly"},
    {"TheImportSaysWhyItIsOff", "seed 24: net:Late@import-check; op:import-file; session:readOnly"},
    // The session recovered while the import ran: the wizard stayed on "IMPORTING..." for good.
    {"ARecoveryWhileTheImportRunsEndsOnTheSummary",
     "seed 43: colleague:delete-contact; colleague:delete-contact; net:GateRecovering@bulk-import; keychain:failsOnce; "
     "net:AppliedThenTimedOut@create; colleague:delete-contact; op:leave-and-back; op:import-file; "
     "inside:delete-contact@book-page; op:import-run; op:import-big-file; op:import-file; colleague:add-contact; "
     "op:leave-and-back; session:back; op:leave-and-back; colleague:add-contact; keychain:failsOnce; op:leave-and-back; "
     "op:import-big-file; op:import-big-file; colleague:delete-contact; op:import-file; net:ServerErrorNotApplied@create"},
    // The import's answer was lost and its rows could not be checked again:
    // [ BACK ] led to a review offering the rows it had sent as new, ready
    // to be ticked and sent a second time (seed 1240 of a longer walk).
    {"AnUncheckedUnclearImportOffersNoRowAsNew",
     "seed 1: op:import-file; net:AppliedThenDropped@bulk-import; net:ReadFails@import-check; op:import-run; op:back"},
    // The wizard's close button closed it while the import ran (its check
    // of an unclear answer held): the import ended unseen, and the next
    // file's sentence was taken for its outcome (seed 3144 of a longer walk).
    {"TheWizardStaysWhileTheImportRuns",
     "seed 3144: net:ServerErrorNotApplied@bulk-import; colleague:delete-contact; "
     "colleague:delete-contact; op:import-file; op:import-twice; held:add-contact@book-page; op:reload; "
     "op:import-big-file; held:add-contact@import-members; net:ReadFails@import-check; op:leave-and-back; "
     "net:AppliedThenDropped@bulk-import; op:leave-and-back; op:back; stale:reload@import-big-file; "
     "op:back; held:delete-contact@create; held:add-contact@create; op:continue; op:import-file; "
     "stale:reload@tick; net:Late@import-members; op:leave-and-back; op:leave-and-back; op:import-twice; "
     "net:ReadFails@import-check; colleague:add-contact; op:close-wizard; colleague:delete-contact; "
     "op:reload; op:reload; op:reload; op:leave-and-back; stale:reload@import-file"},
    // Escape on the wizard while the import ran was refused as the session's
    // gate closed and hid it: the walk took the hidden wizard for one closed
    // and its run for one that ended unseen; it shows again with the gate.
    {"AWizardTheGateHidIsNotClosed",
     "seed 189: op:leave-and-back; net:release; keychain:failsAfterReceipt/read; net:GateRecovering@bulk-import; "
     "op:leave-and-back; op:import-big-file; stale:reload@import-file; net:Late@import-members; "
     "colleague:delete-contact; op:reload; op:import-run"},
    // An unclear import whose check found its rows made: [ BACK ] showed them
    // as already in the book and unticked; the operator ticked one and
    // imported it again on purpose, which the judge took for a row made twice.
    {"ADuplicateTickedOnPurposeIsImportedAgain",
     "seed 4022: net:AppliedThenDropped@bulk-import; op:import-file; op:leave-and-back; op:leave-and-back; "
     "op:import-file; op:import-run; op:back; op:tick; op:import-twice"},
    // Not a fault of the store: a reload held by a late book read, the
    // session paused under it as the walk ended; the settle waited for the
    // reload before bringing the session back, and its read could not go.
    {"AReloadWaitingOnAPausedSessionEndsOnceItIsBack",
     "seed 2269: session:paused; net:Late@book-page; op:leave-and-back; session:back; op:reload; session:paused"},
};

INSTANTIATE_TEST_SUITE_P(DirectoryImport, DirectoryImportWalkTraceTest, ::testing::ValuesIn(kFoundImportTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
