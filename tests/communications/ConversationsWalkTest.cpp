// The conversations inbox in the seeded walk: its seeds, and each fault the
// walk found as the trace that showed it (the store in ConversationsWalkStore.h).
#include "communications/ConversationsWalkStore.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using conversations_walk::ConversationsWalkStore;

class ConversationsWalkTest : public DiscussionTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.conversations";
        DiscussionTest::SetUp();
    }

    // The session's keychain: the inbox's saved read action is kept there by
    // the session's one queue, which the console's sign-out erases.
    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), &runs.keychain, session}; }
    // The inbox as the shell's toolbar makes it for the session.
    ConversationsWalkStore walkStore() { return ConversationsWalkStore(standIn, *data, *session, actor()); }
};

TEST_P(ConversationsWalkTest, HoldsTheSevenRules)
{
    ConversationsWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Conversations, ConversationsWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace.
const NamedWalkTrace kConversationsWalkCases[] = {
    // A press of MARK ALL READ while the keychain was slow to protect its
    // action showed nothing under way and left the button on; a second press
    // sent the mark again.
    {"APressIsUnderWayWhileItsActionIsProtected",
     "seed 23: op:refresh; op:press-mark-all; op:open-row; colleague:post; op:refresh; net:Late@destination; op:back; "
     "colleague:post; op:switch-kind; keychain:unreadable; colleague:colleague-reads; session:ended; "
     "net:ReadFails@destination; stale:refresh@escape; op:open-inbox; net:AppliedThenDropped@mark-all; "
     "net:AppliedThenDropped@mark-all; op:escape; session:back; keychain:slow; op:refresh; op:refresh; net:release; "
     "inside:post@destination; op:open-inbox; op:refresh; stale:refresh@switch-kind; op:switch-kind; colleague:post; "
     "op:switch-kind; op:press-mark-all"},
    // A mark whose check found it not made ended saying so, its press kept
    // going by a list read held back; the operator's next mark was made, and
    // the walk took that one's word for the first's (the walk's fault: a
    // mark is judged as it ends).
    {"AMarkIsJudgedByWhatTheInboxSaysAsItEnds",
     "seed 751: net:LostThenCheckFails@mark-all; session:recovering; session:back; net:Late@list; held:post@check; "
     "op:press-mark-all-twice; stale:refresh@press-mark-all"},
    // MARK ALL READ pressed while the keychain refused its writes and
    // answered slowly, the sign-in then lost and the keychain back: what the
    // keychain took late goes with the sign-out all the same.
    {"TheSignOutErasesWhatARefusingKeychainLaterTook",
     "seed 6496659734: keychain:refusing; keychain:slow; op:press-mark-all; session:signInRequired; keychain:ok; "
     "session:signOut"},
    // A saved read action that decodes under this operator's key, naming
    // another workspace, read as the session comes back: its retry must
    // never send it.
    {"AnotherWorkspacesSavedReadActionIsNeverSent",
     "seed 31: keychain:foreign; session:ended; session:back; op:press-mark-all"},
};

class ConversationsWalkCaseTest : public ConversationsWalkTest
{
};

TEST_P(ConversationsWalkCaseTest, Holds)
{
    ConversationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kConversationsWalkCases[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(Conversations, ConversationsWalkCaseTest, namedWalkTraceIndices(kConversationsWalkCases),
                         namedWalkTraceIndexName(kConversationsWalkCases));

} // namespace
} // namespace orvo::test
