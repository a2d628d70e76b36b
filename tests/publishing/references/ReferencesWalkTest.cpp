// A Story's references in the seeded walk (see support/SeededWalk.h), on
// the collection's screen: files attached with "[ + ADD ]" or a folder's
// "Add images…", detached from a tile and recovered from Recently deleted,
// folders made, renamed (names at the limit and one past it) and deleted in
// their editor and question, references moved from a tile's menu, a kept
// change continued or discarded; the collection's reloads, under a
// colleague changing the same folders on the stand-in, every network fault
// on the writes and the reads, the session's moves and the keychain's (the
// collection journals its kept change there).
#include "ReferencesWalkStore.h"

#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using references_walk::ReferencesWalkStore;

class ReferencesWalkFixture : public MoodboardTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.references";
        MoodboardTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), state->service().network(), &runs.keychain, session}; }
    ReferencesWalkStore walkStore()
    {
        // The guard the Story sheet gives its references (the session's own,
        // a recovering gate included), its controls following the desk's
        // changes at once, as the Story sheet wires them. The desk the sheet
        // opens from is loaded: its access names the operator whose input
        // the sign-out erases.
        loaded();
        state->WorkspaceStore::attach(&appState());
        state->followSignOut();
        state->writeGuard = [this] { return desk().guardRefusalNotice(); };
        state->guardChanged();
        QObject::connect(&desk(), &EditorialDeskState::changed, state.get(), [this] { state->guardChanged(); });
        return makeWalkStore();
    }
    ReferencesWalkStore makeWalkStore()
    {
        return ReferencesWalkStore(
            *state, assets, storyText(), [this] { opened(); },
            [this](int n) { return png(QStringLiteral("ref-%1.png").arg(n), 16 + n, 12 + n); }, runs.keychain, context, standIn);
    }
};

class ReferencesWalkTest : public ReferencesWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(ReferencesWalkTest, HoldsTheSixRules)
{
    ReferencesWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(References, ReferencesWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class ReferencesWalkTraceTest : public ReferencesWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(ReferencesWalkTraceTest, Holds)
{
    ReferencesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundTraces[] = {
    // A new folder's answer lost (made or not), the colleague making a
    // folder of its name meanwhile, or renaming one; a rename's lost, the
    // colleague deleting its folder.
    {"ColleaguesFolderInsideALostCreate", "seed 1: lost:new-folder-equal@LostWhileAnotherChanges@organise; op:new-folder"},
    {"ColleaguesFolderInsideAMadeCreate", "seed 1: lost:new-folder-equal@AppliedThen504@organise; op:new-folder"},
    {"FolderRenamedInsideALostCreate",
     "seed 1: op:new-folder; lost:rename-folder@LostWhileAnotherChanges@organise; op:new-folder"},
    {"FolderDeletedInsideALostRename",
     "seed 1: op:new-folder; lost:delete-folder@LostWhileAnotherChanges@organise; op:rename-folder"},
    // The file was attached, then the keychain refused to erase the kept
    // copy: the attachment was called a failure ("could not be protected").
    {"AttachedThoughTheKeptCopyStays",
     "seed 327: op:attach; op:move; net:AppliedThen504@action; op:new-folder; op:detach; op:reload; colleague:rename-folder; net:Late@operation-read; op:attach; op:reload; op:reload; keychain:refusing; op:reload; op:reload; net:AppliedThen504@prepare; session:signInRequired; session:back; op:reload; op:reload; op:reload; op:reload; op:reload; op:reload; net:GateRecovering@action"},
    // A detach whose answer was lost held the reference detached; pressed
    // again while the session was paused, the second was refused: that
    // refusal is its own, not the first one's outcome.
    // A file attached into a folder whose move there was refused: the file is
    // in the main collection and the attachment, not done, stays pending.
    {"AnAttachmentWhosePlacementIsRefusedIsNotDone",
     "seed 495: net:LostThenCheckFails@organise; keychain:ok; op:attach; op:detach; op:recover; op:reload; net:RefusedWithCode@organise; colleague:new-folder; op:reload; keychain:failsOnce; op:attach"},
    // A reload that went out as the session paused could not take its
    // credential: that was taken for lost access, the binding dropped, and
    // the collection said it was no longer available once the session was back.
    {"APausedSessionKeepsTheCollection",
     "seed 699: op:attach; colleague:new-folder; session:readOnly; op:detach; net:LostThenCheckFails@organise; "
     "op:new-folder; net:AppliedThen504@action; session:back; session:paused; op:move; op:move; net:release; op:detach; "
     "op:new-folder; inside:rename-folder@organise; net:Late@collection-read; net:release; op:new-folder; "
     "inside:rename-folder@action; op:new-folder; session:back; op:move; op:reload; session:recovering"},
    // A kept change under this Story's key that named another Story locked
    // the collection: "An unfinished change is saved", CONTINUE sent nothing
    // and said nothing, DISCARD not offered for an upload.
    {"AKeptChangeOfAnotherStoryReadsAsUnreadable", "seed 4: op:reload; colleague:new-folder; op:copy-of-another-story"},
    {"AKeptChangeOfAnotherStoryIsDiscarded",
     "seed 6: colleague:new-folder; op:copy-of-another-story; op:discard-kept; op:new-folder"},
    {"ARefusedPressAfterALostAnswerIsItsOwn",
     "seed 104: op:new-folder; op:attach; op:new-folder; op:move; net:AppliedThen504@organise; op:delete-folder; net:AppliedThenCheckFails@action; colleague:rename-folder; op:detach; session:paused; op:detach"},
    // A rename whose read after its receipt failed ended only once the
    // next rename's editor was open: its end left that editor alone, and
    // the next rename, refused, was judged by its own editor still open.
    {"ARenameEndingLateLeavesTheNextEditorAlone",
     "seed 21: net:AppliedThenReadFails@organise; colleague:new-folder; op:reload; op:rename-folder; stale:reload@rename-folder"},
    // A folder editor open, its save held by a late read, as the workspace
    // turned read-only: its save was off without saying why on itself.
    {"AFolderEditorOpenUnderReadOnlySaysWhyItsSaveIsOff",
     "seed 500: net:Late@collection-read; op:new-folder; session:readOnly"},
    // A folder made, then the keychain failing once to erase its kept copy:
    // the collection's reload after the receipt read that copy back and
    // offered the made folder as "An unfinished change is saved", holding
    // every new change until CONTINUE or DISCARD (rule 8 found it; the walk
    // of seed 18 at 40 steps met it, so did seed 5's upload).
    {"AFolderMadeIsNotOfferedBackWhenItsKeptCopyStays",
     "seed 9373878582: keychain:failsAfterReceipt/remove; op:new-folder"},
    {"AnUploadMadeIsNotOfferedBackWhenItsKeptCopyStays",
     "seed 9373878582: keychain:failsAfterReceipt/remove; op:attach"},
    // An upload committed whose read after the receipt failed, its
    // operation's read held: the collection offered it back as unfinished.
    {"AnUploadCommittedIsNotOfferedBackWhenItsReadFails",
     "seed 8129265201: net:Late@operation-read; net:AppliedThenReadFails@upload; op:attach; colleague:new-folder-equal; "
     "colleague:rename-folder; colleague:rename-folder; op:reload"},
    // The keychain set to fail one removal once the next receipt came, the
    // operator signing out after it: the sign-out's erasure met that
    // failure and left the kept copy in the keychain.
    {"TheSignOutErasesAKeptCopyTheKeychainOnceRefusedToRemove",
     "seed 4659979926: keychain:failsOnce; unclear:attach@LostThenCheckFails@upload; keychain:failsAfterReceipt/remove; "
     "op:attach; session:signOut"},
};

INSTANTIATE_TEST_SUITE_P(References, ReferencesWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
