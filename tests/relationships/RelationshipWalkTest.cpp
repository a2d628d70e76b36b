// The relationship store in the seeded walk (see support/SeededWalk.h), on
// the store the Directory makes, with the lead's relationship page or the
// brand library on screen (offscreen), whichever the operator works on: the
// page's editor in place and its next-step mark or "[ UNDO ]", a brand made
// and edited in the library's form, the feedback block's buttons, the
// reloads, under a colleague editing the same lead and brand on the
// stand-in, every network fault, the session's moves and the keychain's
// (the store journals its pending change there).
#include "directory/state/DirectoryStateTestSupport.h"
#include "RelationshipWalkStore.h"

#include "support/NamedWalkTrace.h"
#include "support/SeededWalk.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"

namespace orvo::test {
namespace {

using relationship_walk::kWalkBrand;
using relationship_walk::kWalkLead;
using relationship_walk::kWalkRelationship;
using relationship_walk::RelationshipWalkStore;

class RelationshipWalkFixture : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.relationships";
        DirectoryStateTest::SetUp();
    }

    TovelRelationshipState &relationships()
    {
        return static_cast<RelationshipDirectoryStore *>(store->organisations())->store();
    }
    void prepareWorkspace()
    {
        data = std::make_shared<localbackend::RelationshipsStandIn>(directory->tenant());
        data->relationships = {{{"id", kWalkRelationship}, {"kind", "talent"}, {"archived", false},
                                {"classification", "T2"}, {"revision", 1}}};
        data->opportunities = {{{"id", kWalkLead}, {"relationship_id", kWalkRelationship}, {"title", "Cover"},
                                {"summary", ""}, {"stage", "idea"}, {"next_action", "Call"},
                                {"next_step_completed", false}, {"revision", 4}, {"archived", false},
                                {"issue_ids", QJsonArray()}, {"story_ids", QJsonArray()}}};
        data->brands = {{{"id", kWalkBrand}, {"name", "Walk House"}, {"revision", 1}, {"archived", false}}};
        localbackend::RelationshipsStandIn::install(standIn.backend(), data);
        ASSERT_TRUE(store->organisations());
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        ASSERT_TRUE(waitUntil([&] { return relationships().canPerform(QStringLiteral("opportunity_edit")); }));
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    RelationshipWalkStore walkStore()
    {
        return RelationshipWalkStore([this]() -> TovelRelationshipState & { return relationships(); },
                                     [this]() -> localbackend::RelationshipsStandIn & { return *data; },
                                     [this] { prepareWorkspace(); });
    }

    std::shared_ptr<localbackend::RelationshipsStandIn> data;
};

class RelationshipWalkTest : public RelationshipWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(RelationshipWalkTest, HoldsTheSixRules)
{
    RelationshipWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Relationships, RelationshipWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class RelationshipWalkTraceTest : public RelationshipWalkFixture,
                                  public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(RelationshipWalkTraceTest, Holds)
{
    RelationshipWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kRelationshipFoundTraces[] = {
    // Quiet next-step marks queued behind an edit a colleague overtook: each
    // preserved mark takes its own check and keep, and the settle's way
    // through ran out of rounds with one still waiting.
    {"EveryPreservedMarkIsCheckedAndKept",
     "seed 1765: op:step-done; op:step-done; op:reload; net:Late@workspace-read; op:step-done; op:step-done; op:reload; "
     "colleague:edit-brand; op:edit-lead; inside:edit-lead@mutate; op:reload; op:step-done; colleague:edit-lead; "
     "colleague:edit-brand; net:AppliedThenDropped@mutate; keychain:ok; op:step-done; op:step-done; "
     "net:AppliedThenTimedOut@mutate; inside:edit-lead@mutate; session:signInRequired; net:release; op:reload; "
     "colleague:edit-brand"},
    // A quiet mark waiting for the slow keychain to protect it: the store
    // announces itself several times before the loop turns, and each
    // announcement resumed the settled wait again, once after it had ended.
    {"ASlowKeychainUnderAQuietMark", "seed 21: keychain:slow; op:step-done"},
    // A reload the paused session's guard refused failed the shown workspace:
    // the lead's page built its failed-read block, whose notice opened as a
    // window of its own and took the library's window's activation.
    {"ARefusedReloadKeepsTheLibrarysFocus", "seed 1: op:new-brand; session:paused; op:reload"},
    // A read bringing the brand an earlier failed read missed reset the
    // library's list model, and its current row went.
    {"ABrandArrivingKeepsTheListsCurrentRow",
     "seed 104: op:new-brand; op:edit-brand; net:ReadFails@workspace-read; op:new-brand; session:back; op:reload"},
    // The saved input unopened after a sign-in again: the brand form's
    // "[ TRY AGAIN ]", clicked while its name field held the keys, gave them
    // to the form's scroll area (Qt hands a click's focus to the nearest
    // container that takes one when the button takes none).
    {"TryAgainOnTheBrandFormKeepsTheKeysInItsField",
     "seed 86: colleague:edit-brand; op:edit-brand; keychain:failsOnce; session:signInRequired; session:back; "
     "op:reload; op:reload"},
    {"TryAgainOnANewBrandKeepsTheKeysInItsField",
     "seed 193: keychain:failsOnce; net:RefusedWithCode@mutate; stale:reload@new-brand; session:signInRequired; "
     "session:back; op:reload; op:reload"},
    // A new brand whose answer was lost and whose check could not read, a
    // workspace read failing as it ended: the block said "could not be
    // refreshed. Try again." over the save's own unclear words (timing: about
    // one run in ten).
    {"AnUnclearSaveKeepsItsWordsOverAFailedRead",
     "seed 482: op:reload; op:edit-brand; stale:reload@edit-brand; op:step-done; net:AppliedThenTimedOut@mutate; "
     "session:ended; op:reload; held:edit-lead@mutate; net:AppliedThenCheckFails@mutate; session:back; op:reload; "
     "op:new-brand"},
    // The new brand's 500 kept in the journal, read back as the session
    // recovered: the form's "[ CANCEL ]" went off saying why on itself, but
    // not marked as refused, so it read as turned off by the block.
    {"ACancelHeldForAKeptChangeSaysItsOwnReason",
     "seed 582: keychain:failsAfterReceipt/read; op:new-brand; net:ServerErrorNotApplied@mutate; op:new-brand; "
     "session:ended; session:back; op:reload; op:reload; session:recovering"},
    // A new brand's name being typed as the server ended the session: the
    // library's form was gone, the name with it.
    {"ABrandNameTypedAsTheSessionEndsIsKept", "seed 9156609092: session:ended"},
    // An edit left unclear and kept, the session ended by the server (the
    // store's scope reset with it), then the sign-out: nothing erased the
    // kept edit, which outlived the sign-out.
    {"TheSignOutErasesAnEditKeptThroughAnEndedSession",
     "seed 7630514555: op:edit-brand; unclear:edit-brand@AppliedThenCheckFails@mutate; session:ended; session:signOut"},
};

INSTANTIATE_TEST_SUITE_P(Relationships, RelationshipWalkTraceTest, ::testing::ValuesIn(kRelationshipFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
