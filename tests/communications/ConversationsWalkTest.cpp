// The conversations inbox in the seeded walk: its seeds, and each fault the
// walk found as the trace that showed it (the store in ConversationsWalkStore.h).
#include "communications/ConversationsWalkStore.h"

namespace orvo::test {
namespace {

using conversations_walk::ConversationsWalkStore;

QCoro::Task<void> eraseSaved(ContextDraftQueue *queue, QUuid actor, QUuid tenant)
{
    try {
        QCoro::Task<void> erasing = queue->erase(actor, tenant);
        co_await std::move(erasing);
    } catch (const std::exception &) {
        // What is left is named by the index still, as after the console's own erase.
    }
}

class ConversationsWalkTest : public DiscussionTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.conversations";
        DiscussionTest::SetUp();
    }
    void TearDown() override
    {
        // An erase the sign-out began ends before its queue goes (a slow keychain keeps it out).
        waitUntil([this] { return *erasing == 0; }, kStandInFinishes);
        DiscussionTest::TearDown();
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), &keychain, session}; }
    ConversationsWalkStore walkStore()
    {
        // The sign-out erases the saved read action with the drafts, as the
        // communications area does with the session's queue.
        AppState *app = &session->appState();
        QObject::connect(app, &AppState::phaseChanged, drafts.get(),
                         [app, queue = drafts.get(), who = actor(), in = tenant(), out = erasing] {
                             const AppPhase::Kind phase = app->phase().kind;
                             if (phase != AppPhase::Kind::signingOut && phase != AppPhase::Kind::unauthenticated)
                                 return;
                             ++*out;
                             QCoro::connect(eraseSaved(queue, who, in), queue, [out] { --*out; });
                         });
        return ConversationsWalkStore(standIn, *data, makeInbox(), [this] { return makeStore(); }, actor());
    }

    std::shared_ptr<int> erasing = std::make_shared<int>(0);
};

TEST_P(ConversationsWalkTest, HoldsTheSevenRules)
{
    ConversationsWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Conversations, ConversationsWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace. A press of MARK ALL
// READ while the keychain was slow to protect its action showed nothing
// under way and left the button on; a second press sent the mark again.
TEST_F(ConversationsWalkTest, APressIsUnderWayWhileItsActionIsProtected)
{
    ConversationsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 23: op:refresh; op:press-mark-all; op:open-row; colleague:post; op:refresh; "
                                "net:Late@destination; op:back; colleague:post; op:switch-kind; keychain:unreadable; "
                                "colleague:colleague-reads; session:ended; net:ReadFails@destination; "
                                "stale:refresh@escape; op:open-inbox; net:AppliedThenDropped@mark-all; "
                                "net:AppliedThenDropped@mark-all; op:escape; session:back; keychain:slow; op:refresh; "
                                "op:refresh; net:release; inside:post@destination; op:open-inbox; op:refresh; "
                                "stale:refresh@switch-kind; op:switch-kind; colleague:post; op:switch-kind; "
                                "op:press-mark-all"));
}

} // namespace
} // namespace orvo::test
