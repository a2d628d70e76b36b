// The Directory's groups in the seeded walk (GroupWalkStore.h): the seeds,
// and the faults the walk found, each replayed from its trace.
#include "directory/walk/GroupWalkStore.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using group_walk::GroupWalkStore;

class GroupWalkFixture : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.groups";
        DirectoryStateTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
};

class GroupWalkTest : public GroupWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(GroupWalkTest, HoldsTheSixRules)
{
    GroupWalkStore walked(*store, directory, standIn, *session);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class GroupWalkTraceTest : public GroupWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(GroupWalkTraceTest, Holds)
{
    GroupWalkStore walked(*store, directory, standIn, *session);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundGroupTraces[] = {
    // A create's answer lost (made or not), the colleague making a group of
    // every field it sent, or of its name only, meanwhile; then the check.
    {"ColleaguesEqualGroupUnmadeCreate", "seed 1: op:new-group; lost:create-equal@LostWhileAnotherChanges@create; op:save"},
    {"ColleaguesEqualGroupMadeCreate", "seed 1: op:new-group; lost:create-equal@AppliedThen504@create; op:save"},
    {"ColleaguesAlikeGroupUnmadeCreate", "seed 1: op:new-group; lost:create-alike@LostWhileAnotherChanges@create; op:save"},
    {"ColleaguesAlikeGroupMadeCreate", "seed 1: op:new-group; lost:create-alike@AppliedThen504@create; op:save"},
    // An update's answer lost, the colleague deleting its group meanwhile.
    {"GroupDeletedInsideALostUpdate", "seed 1: op:edit-group; lost:delete-group@LostWhileAnotherChanges@update; op:save"},
    // Not a fault of the store: a member's addition held by a read that
    // failed after it, and the same member taken out of the group before
    // the addition ended; the walk judged the addition by what the removal left.
    {"AnAdditionIsJudgedBeforeALaterRemoval",
     "seed 124: op:edit-group; session:paused; op:add-person; op:new-group; op:new-group; net:GateRecovering@delete; "
     "net:release; net:AppliedThenReadFails@add-person; session:back; op:delete-group; op:save-twice; "
     "keychain:failsOnce; session:back; op:close; op:reload; op:edit-group; op:add-person; op:remove-person"},
    // A description emptied in the sheet was sent as none, which keeps the
    // stored one: shown saved, still there.
    {"DescriptionCleared", "seed 22: op:reload; op:new-group; op:edit-group; op:save"},
    // A colleague re-described the group after the sheet read it; the
    // operator renamed it only: the sheet sent the description it had read.
    {"ColleaguesDescriptionKept",
     "seed 26: op:edit-group; colleague:edit-group; op:delete-group; net:AppliedThenTimedOut@delete; op:save; "
     "op:edit-group; op:close; op:edit-group; net:AppliedThenDropped@create; op:new-group; net:AppliedThenReadFails@delete; "
     "session:paused; net:ServerErrorNotApplied@update; net:AppliedThen504@update; net:Late@groups-read; op:save-twice; "
     "op:reload; op:save-twice; net:AppliedThen504@update; colleague:edit-group; op:save; keychain:refusing; op:edit-group; "
     "op:save-twice"},
    // Not a fault of the store: a create held while the session recovered
    // was answered steps later; the walk kept its sheet open, where the
    // dialog closes as saved, and pressed it again.
    {"ACreateAnsweredAfterTheSessionMovedClosesItsSheet",
     "seed 21: net:GateRecovering@create; session:readOnly; session:back; colleague:edit-group; op:delete-group; "
     "net:ServerErrorNotApplied@delete; net:release; op:delete-group; op:delete-group; op:new-group; "
     "net:ServerErrorNotApplied@update; keychain:refusing; net:release; op:close; net:ServerErrorNotApplied@delete; "
     "op:new-group; net:AppliedThenTimedOut@delete; net:release; op:save; session:back; colleague:edit-group; "
     "op:reload; op:save-twice"},
    // A new group's create held while the session moved: applied, it landed
    // nowhere or its sheet was still open, and the next press of the sheet
    // sent it again (the check it now asks first finds it).
    {"ACreateMadeWhileTheSessionMovedIsCheckedBeforeItIsSentAgain",
     "seed 253: colleague:edit-group; colleague:edit-group; net:GateRecovering@create; op:edit-group; "
     "colleague:edit-group; session:signInRequired; op:close; op:reload; op:new-group; op:new-group; "
     "inside:edit-group@delete; net:release; colleague:edit-group; keychain:failsOnce; op:new-group; session:back; "
     "op:save; inside:edit-group@update; op:reload; op:save; op:save; op:save"},
    // A create made while the session signed in again, its sheet replaced; a
    // later sheet's refusal is not this one's outcome.
    {"ACreateMadeWhileSigningInIsNotShownAnotherPressesRefusal",
     "seed 112: colleague:edit-group; op:delete-group; op:edit-group; keychain:ok; op:edit-group; keychain:ok; "
     "op:save; inside:edit-group@create; op:new-group; op:delete-group; net:ServerErrorNotApplied@delete; "
     "op:new-group; net:AppliedThenReadFails@create; op:save; op:new-group; session:signInRequired; op:reload; "
     "op:reload; op:save-twice; op:new-group"},
    // A new group with a padded description, its answer lost after it was
    // made: the check reads the groups and finds it as the stand-in keeps
    // it (trimmed), so the sheet closes saved.
    {"APaddedCreateLostAfterItWasMadeIsFound", "seed 2: op:new-group; op:save-lost"},
    // The session paused with the sheet open: its save stayed on, saying nothing.
    {"SaveOffWhilePaused", "seed 28: op:new-group; session:recovering"},
    // Read-only with an edit open: the same.
    {"SaveOffWhileReadOnly", "seed 12: op:new-group; op:edit-group; session:readOnly"},
    // Not a fault of the store: a create held while the walk opened another
    // sheet over it, then deleted a group; the walk read the delete's refusal
    // as the create's outcome, which its closed sheet never showed.
    {"AClosedSheetsCreateIsNotJudgedByAnotherWrite",
     "seed 224: net:AppliedThenCheckFails@update; op:reload; net:ServerErrorNotApplied@update; op:edit-group; "
     "net:RefusedWithCode@create; keychain:ok; keychain:refusing; colleague:edit-group; inside:edit-group@update; "
     "op:edit-group; op:new-group; session:signInRequired; op:save; op:save-twice; net:ReadFails@groups-read; "
     "colleague:edit-group; net:release; op:close; colleague:edit-group; op:new-group; "
     "net:AppliedThenReadFails@create; inside:edit-group@create; session:back; op:close; op:reload; op:reload; "
     "op:edit-group; op:edit-group; net:RefusedWithCode@delete; op:edit-group; op:save; op:new-group; session:back; "
     "op:reload; op:save-twice; op:edit-group; op:reload; colleague:edit-group; op:new-group; colleague:edit-group; "
     "op:delete-group; op:close; op:reload"},
    // A new group's create left unclear (its check failing too) forgot the
    // groups listed before it once its outcome showed: the next press counted
    // the group it made as there before and made it again.
    {"AnUnclearCreateKeepsTheListBeforeIt",
     "seed 723: op:delete-group; inside:edit-group@create; keychain:failsOnce; colleague:edit-group; "
     "colleague:edit-group; op:edit-group; op:edit-group; op:new-group; op:save-twice; op:reload; op:reload; "
     "op:edit-group; op:close; net:release; op:reload; session:recovering; op:delete-group; op:reload; "
     "op:new-group; session:back; op:save; op:new-group; session:readOnly; net:AppliedThenTimedOut@update; "
     "session:back; keychain:ok; op:save-twice; colleague:edit-group; session:recovering; keychain:ok; op:close; "
     "net:AppliedThenCheckFails@create; op:edit-group; op:reload; op:close; keychain:failsOnce; net:release; "
     "keychain:ok; op:delete-group; colleague:edit-group; op:new-group; session:back; op:save-twice; session:back; "
     "op:reload; keychain:ok; op:delete-group; colleague:edit-group"},
    // A colleague renamed the new group before the lost create's check read
    // the list: the check found none of its name, said "not saved", and the
    // next press made the group a second time. A group new since the first
    // press that is not the one sent leaves the create unclear.
    {"ACreateRenamedBeforeItsCheckStaysUnclear",
     "seed 1245: op:new-group; session:recovering; op:reload; op:reload; op:save; net:release; "
     "net:RefusedWithCode@delete; op:save-twice; colleague:edit-group; op:reload; net:AppliedThen504@update; "
     "net:Late@groups-read; colleague:edit-group; op:new-group; keychain:ok; keychain:refusing; op:reload; "
     "op:edit-group; op:close; op:edit-group; session:back; op:close; session:signInRequired; "
     "net:AppliedThenTimedOut@create; op:new-group; op:save-twice; op:reload; net:AppliedThenTimedOut@create; "
     "net:release; op:new-group; net:AppliedThen504@update; op:reload; op:close; op:new-group; session:back; "
     "net:GateRecovering@delete; inside:edit-group@delete; op:save; op:save; colleague:edit-group; op:save-twice; "
     "colleague:edit-group; op:save; net:AppliedThenTimedOut@update; op:save; keychain:ok; colleague:edit-group; "
     "op:reload"},
    // A held create applied after the session moved, its group re-described
    // by a colleague since; later presses come while the workspace is
    // read-only: the create stays unclear, never "not made".
    {"ARedescribedCreateStaysUnclearThroughARefusedPress",
     "seed 1256: op:delete-group; net:ServerErrorNotApplied@update; inside:edit-group@delete; op:new-group; "
     "session:signInRequired; keychain:refusing; op:save; net:release; op:reload; op:save; keychain:ok; "
     "op:new-group; op:new-group; net:GateRecovering@create; op:reload; colleague:edit-group; op:close; "
     "op:new-group; inside:edit-group@create; op:save-twice; colleague:edit-group; net:LostThenCheckFails@delete; "
     "inside:edit-group@create; op:reload; op:close; op:reload; session:back; op:new-group; net:release; op:save; "
     "net:AppliedThen504@create; op:reload; session:back; op:new-group; op:edit-group; session:readOnly; "
     "inside:edit-group@update; op:edit-group; op:delete-group; op:close; keychain:refusing; op:delete-group; "
     "net:ReadFails@groups-read; net:AppliedThen504@delete; op:new-group; op:new-group; net:GateRecovering@delete; "
     "colleague:edit-group"},
    // Not a fault of the store: a create's check read was held back past the
    // walk's step; its "not saved" came at the end, true then, and the
    // settle's press made the group after it. The walk judged the outcome
    // by the groups held after that press.
    {"ACreateShownNotMadeIsJudgedByTheGroupsAsItShowed",
     "seed 2445: op:new-group; session:recovering; session:back; colleague:edit-group; op:delete-group; "
     "keychain:failsOnce; op:delete-group; net:AppliedThenReadFails@delete; op:reload; "
     "net:GateRecovering@delete; op:new-group; op:reload; op:reload; keychain:failsOnce; op:new-group; "
     "op:save-twice; op:reload; op:new-group; net:RefusedWithCode@delete; op:delete-group; keychain:failsOnce; "
     "op:save; colleague:edit-group; net:RefusedWithCode@update; op:delete-group; op:new-group; op:new-group; "
     "op:edit-group; colleague:edit-group; op:delete-group; net:AppliedThen504@update; keychain:ok; op:save; "
     "net:LostThenCheckFails@create; net:AppliedThen504@delete; op:close; net:ServerErrorNotApplied@create; "
     "net:Late@groups-read; op:reload; net:AppliedThenDropped@delete; op:reload; keychain:refusing; op:reload; "
     "op:new-group; session:back; op:save; net:ServerErrorNotApplied@delete; op:save"},
    // A new group's save held past its step (its create applied, the read
    // after it failing); the sheet's close symbol or its cancel closed it
    // while the save was out, where Escape refused: its outcome went unseen.
    {"TheSheetStaysAtItsCloseWhileTheSaveIsOut", "seed 49: op:new-group; net:AppliedThenReadFails@create; op:save; op:close"},
    // A new group's save made with its answer lost and its check unable to
    // read, then pressed again with another name: sent under the new name's
    // own key, nothing settled the first, and one sheet made two groups.
    {"ASaveRetriedUnderAnotherNameMakesOneGroup",
     "seed 2066024796: op:new-group; unclear:save-lost@AppliedThenCheckFails@create; changed:save-renamed"},
    // A lost create's check found an equal group nothing proved was its own
    // and asked; a colleague renamed it, and the next check read only other
    // new groups: the sheet still said a matching group exists, from the
    // earlier read (the walk's own shrink; shorter traces draw otherwise).
    {"AQuestionTheLastCheckNoLongerBearsOutIsNotShown",
     "seed 5947672895: net:GateRecovering@create; op:add-person; net:ErrorWithoutSuccess@create; op:add-person; "
     "net:release; keychain:ok; stale:reload@remove-person; stale:reload@edit-group@reload; op:reload; "
     "colleague:fill-past-cap; net:AppliedThenTimedOut@create; op:new-group; op:reload; colleague:delete-group; "
     "op:save; colleague:edit-group; op:save-twice"},
};

INSTANTIATE_TEST_SUITE_P(Groups, GroupWalkTraceTest, ::testing::ValuesIn(kFoundGroupTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
