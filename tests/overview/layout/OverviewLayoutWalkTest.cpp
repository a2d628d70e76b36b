// The Overview layout in the seeded walk (see support/SeededWalk.h), worked
// on the Overview in the console's shell (OverviewLayoutWalkScreen.h): edit
// mode's saves (widgets added, resized and removed by their controls, and
// configured with drawn texts and zones), Done pressed once or twice, the
// reset sheet, Cancel and Escape, the layout read again by leaving and
// coming back, and its safe copy on this computer made unreadable,
// under the same operator's other console saving its own layout straight
// into the stand-in, every network fault on the layout's writes and its read,
// and the session's moves. The layout is the operator's own: the last save
// wins by design, so there is no colleague's change for rule 3 to keep.
#include "overview/layout/OverviewLayoutWalkStore.h"

namespace orvo::test {
namespace {

using overview_layout_walk::OverviewLayoutWalkStore;

class OverviewLayoutWalkTest : public OverviewLayoutTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.overview-layout";
        OverviewLayoutTest::SetUp();
        state = session->findChild<OverviewState *>();
        ASSERT_TRUE(state);
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), nullptr, session}; }
    OverviewLayoutWalkStore walkStore() { return OverviewLayoutWalkStore(*session, *state, *data, userKey(), copyPath()); }

    OverviewState *state = nullptr;
};

TEST_P(OverviewLayoutWalkTest, HoldsTheSixRules)
{
    OverviewLayoutWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(OverviewLayout, OverviewLayoutWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace. A reset whose "no"
// left it to its check was shown done because the layout had changed: the
// other console's save, not the reset.
TEST_F(OverviewLayoutWalkTest, AnotherConsolesSaveIsNoResetsReceipt)
{
    OverviewLayoutWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 4: op:load; colleague:other-console-saves; op:safe-copy-unreadable; op:edit-and-save-twice; "
                                "net:AppliedThenReadFails@set; op:safe-copy-unreadable; op:safe-copy-unreadable; "
                                "op:edit-and-save-twice; op:safe-copy-unreadable; net:ReadFails@get; op:safe-copy-unreadable; "
                                "op:safe-copy-unreadable; net:SaysNo@reset-desk; colleague:other-console-saves; op:reset; "
                                "session:signInRequired; colleague:other-console-saves; session:back; "
                                "colleague:other-console-saves; op:safe-copy-unreadable; op:cancel-edit; "
                                "colleague:other-console-saves; op:reset"));
}

// A reset whose lost answer could not be checked, pressed again over an empty
// field after the other console added a clock: the new clock left no widget of
// the empty layout, which was taken for the reset's receipt.
TEST_F(OverviewLayoutWalkTest, AClockAddedToAnEmptyFieldIsNoResetsReceipt)
{
    OverviewLayoutWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 17: op:edit-and-save-twice; net:release; op:edit-and-save; op:reset; "
                                "net:LostThenCheckFails@reset-desk; net:release; net:LostThenCheckFails@reset-desk; "
                                "op:edit-and-save; op:load; colleague:other-console-saves; op:edit-and-save; net:release; "
                                "op:edit-and-save-twice; op:reset; session:back; net:release; net:release; "
                                "colleague:other-console-saves; op:reset"));
}

// A reset made while its answer and its check were lost, then edited by the
// other console; reset pressed again took the edited layout, none of whose
// widgets the field had seen, for that reset's receipt and sent nothing.
TEST_F(OverviewLayoutWalkTest, AResetEditedSinceIsNoReceiptOfTheNextPress)
{
    OverviewLayoutWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 650: op:load; op:safe-copy-unreadable; net:LostThenCheckFails@set; op:reset; "
                                "colleague:other-console-saves; session:recovering; session:back; op:cancel-edit; "
                                "colleague:other-console-saves; inside:other-console-saves@reset-desk; "
                                "net:ErrorWithoutSuccess@set; net:ErrorWithoutSuccess@set; "
                                "net:AppliedThenCheckFails@reset-desk; op:reset; net:release; "
                                "net:AppliedThenDropped@set; op:load; op:cancel-edit; op:load; "
                                "colleague:other-console-saves; session:back; op:reset"));
}


// The server's "no" to a reset was left to its check, as an answer it could not
// read; the other console had moved the layout since the field last read it,
// and the check took that layout for the reset made.
TEST_F(OverviewLayoutWalkTest, AResetTheServerRefusedIsNotChecked)
{
    OverviewLayoutWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 611: op:load; net:LostThenCheckFails@set; colleague:other-console-saves; "
                                "op:edit-and-save-twice; colleague:other-console-saves; op:reset; net:release; op:save-again; "
                                "op:edit-and-save-twice; op:load; op:edit-and-save; op:load; op:load; op:load; "
                                "op:safe-copy-unreadable; colleague:other-console-saves; op:edit-and-save-twice; "
                                "net:SaysNo@reset-desk; op:edit-and-save-twice; op:edit-and-save-twice; "
                                "colleague:other-console-saves; colleague:other-console-saves; op:edit-and-save-twice; "
                                "colleague:other-console-saves; op:edit-and-save-twice; net:AppliedThenReadFails@set; "
                                "colleague:other-console-saves; op:edit-and-save-twice; net:AppliedThenReadFails@reset-layout; "
                                "op:safe-copy-unreadable; op:edit-and-save; session:back; colleague:other-console-saves; "
                                "net:release; op:reset"));
}


// A reset made while its answer and its check were lost, then edited by the
// other console; reset pressed again settled that reset (found made, nothing
// sent). The walk took the other console's edits since for the press's own.
TEST_F(OverviewLayoutWalkTest, AResetSettledLaterKeepsTheEditsMadeSince)
{
    OverviewLayoutWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 591: op:edit-and-save; op:edit-and-save-twice; net:Late@get; op:safe-copy-unreadable; "
                                "op:edit-and-save-twice; op:load; session:readOnly; op:reset; op:cancel-edit; "
                                "op:safe-copy-unreadable; net:release; inside:other-console-saves@get; op:safe-copy-unreadable; "
                                "net:AppliedThenCheckFails@reset-desk; op:safe-copy-unreadable; op:reset; "
                                "inside:other-console-saves@reset-desk; op:load; net:ReadFails@get; op:cancel-edit; "
                                "op:edit-and-save; op:reset; op:save-again; op:edit-and-save; net:release; "
                                "colleague:other-console-saves; op:save-again; session:back; op:reset; op:edit-and-save-twice; "
                                "op:load; op:edit-and-save-twice; net:ServerErrorNotApplied@reset-layout; "
                                "colleague:other-console-saves; colleague:other-console-saves; session:back; "
                                "net:LostThenCheckFails@set; op:save-again; net:ReadFails@get; session:back; "
                                "op:edit-and-save-twice; op:reset"));
}

// The session ended in edit mode: the shell turned the screen off under the
// sign-in's cover, and Done, Cancel and the desk's choosers were off without
// saying why.
TEST_F(OverviewLayoutWalkTest, UnderTheSignInCoverTheEditBarSaysWhyItIsOff)
{
    OverviewLayoutWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 225: op:safe-copy-unreadable; held:other-console-saves@set; op:edit-and-save; "
                                "op:edit-and-save-twice; op:reset; op:save-again; op:edit-and-save; session:signInRequired; "
                                "net:SaysNo@reset-desk; op:edit-and-save-twice; op:edit-and-save; colleague:other-console-saves; "
                                "op:safe-copy-unreadable; op:reset; op:edit-and-save; session:back; op:edit-and-save; op:reset; "
                                "colleague:other-console-saves; op:reset; net:release; net:GateRecovering@reset-desk; "
                                "session:ended"));
}

// A desk read held while the operator reset the layout answered after the
// reset was made: the layout it read before the reset came back on screen.
TEST_F(OverviewLayoutWalkTest, AReadBegunBeforeAResetNeverPutsTheOldLayoutBack)
{
    OverviewLayoutWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 176: net:Late@get; op:load; op:reset; session:paused; net:release; op:load"));
}

// A desk read held through the other console's save and a newer load
// answered after the copy was made unreadable: it wrote its older layout
// into the copy, which the next load adopted and kept as its read failed,
// taking the other console's clock off the field.
TEST_F(OverviewLayoutWalkTest, ALateReadNeverPutsItsOlderLayoutIntoTheCopy)
{
    OverviewLayoutWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1885: session:ended; op:safe-copy-unreadable; op:reset; op:edit-and-save-twice; "
                                "op:reset; net:Late@get; op:reset; session:back; op:load; colleague:other-console-saves; "
                                "op:reset; op:reset; colleague:other-console-saves; colleague:other-console-saves; op:load; "
                                "op:safe-copy-unreadable; net:ReadFails@get; net:release; net:release; op:load"));
}

// The clocks' sheet left open in edit mode as the workspace turned
// read-only: its [ SAVE CLOCKS ] hands the sheet's copy to the draft and
// sends nothing, so it stays on (the walk took it for a write control).
TEST_F(OverviewLayoutWalkTest, TheClocksSheetsSaveIntoTheDraftStaysOnWhenReadOnly)
{
    OverviewLayoutWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1604: net:GateRecovering@reset-desk; op:edit-and-save-twice; op:edit-and-save-twice; "
                                "op:reset; op:safe-copy-unreadable; op:safe-copy-unreadable; op:safe-copy-unreadable; "
                                "colleague:other-console-saves; op:edit-and-save; session:back; session:readOnly"));
}

} // namespace
} // namespace orvo::test
