// A record's discussion in the seeded walk (see support/SeededWalk.h), on
// its store (what of it the thread view presses is the discussion-screen
// walk's, DiscussionScreenWalkStore.h): notes typed and sent, a private
// reply to a colleague, [ CHECK / RETRY ] on
// a kept operation, the discussion closed and opened again over it, the
// archived conversation reopened and a new one started, the private
// continuation opened and colleagues given or denied its history, a record
// without a discussion opened and its first note sent, under a
// colleague writing, reacting, archiving, starting and granting into the same
// record straight into the stand-in, every network fault on the discussion's
// writes and reads, the session's moves and the keychain's.
#include "communications/DiscussionWalkStore.h"

namespace orvo::test {
namespace {

using discussion_walk::DiscussionWalkStore;

QCoro::Task<void> eraseDrafts(ContextDraftQueue *queue, QUuid actor, QUuid tenant)
{
    try {
        QCoro::Task<void> erasing = queue->erase(actor, tenant);
        co_await std::move(erasing);
    } catch (const std::exception &) {
        // What is left is named by the index still, as after the console's own erase.
    }
}

class DiscussionWalkTest : public DiscussionTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.discussions";
        DiscussionTest::SetUp();
    }
    void TearDown() override
    {
        // An erase the sign-out began ends before its queue goes (a slow keychain keeps it out).
        waitUntil([this] { return *erasing == 0; }, kStandInFinishes);
        DiscussionTest::TearDown();
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), &keychain, session}; }
    DiscussionWalkStore walkStore()
    {
        // The sign-out erases the operator's drafts in the queue the store
        // protects them through, as the communications area does with the
        // session's queue when the session leaves the screen.
        AppState *app = &session->appState();
        QObject::connect(app, &AppState::phaseChanged, store.get(),
                         [app, queue = drafts.get(), who = actor(), in = tenant(), out = erasing] {
                             const AppPhase::Kind phase = app->phase().kind;
                             if (phase != AppPhase::Kind::signingOut && phase != AppPhase::Kind::unauthenticated)
                                 return;
                             ++*out;
                             QCoro::connect(eraseDrafts(queue, who, in), queue, [out] { --*out; });
                         });
        return DiscussionWalkStore(standIn, *store, *data, keychain, story("coast"), actor(), tenant());
    }

    std::shared_ptr<int> erasing = std::make_shared<int>(0);
};

TEST_P(DiscussionWalkTest, HoldsTheSixRules)
{
    DiscussionWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Discussions, DiscussionWalkTest, ::testing::ValuesIn(walkSeeds()));

// Signing out with another conversation of the record opened: its protected
// copy and the operator's index go with the session.
TEST_F(DiscussionWalkTest, SigningOutLeavesNoDraftBehind)
{
    DiscussionWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 92: op:open-another; session:signOut"));
}

// A saved copy whose index the keychain gives back damaged: the sign-out
// still takes the operator's note and reply.
TEST_F(DiscussionWalkTest, SigningOutOverADamagedIndexLeavesNoDraftBehind)
{
    DiscussionWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 51: op:private-reply; op:send-note; net:ErrorWithoutSuccess@private-reply; "
                                "op:private-reply; keychain:unreadable; session:signOut"));
}

// The faults the walk found, each replayed by its trace. A private reply kept
// for checking came back with its continuation, the operator typed a new note
// over it, and the check found the kept one made: the success emptied the
// field of the new note, whose only copy it was.
TEST_F(DiscussionWalkTest, AKeptReplyMadeLeavesTheNoteTypedAfterIt)
{
    DiscussionWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 781: session:readOnly; op:reopen; op:reopen; op:reopen; session:back; op:send-note-twice; "
                                "net:AppliedThenCheckFails@private-reply; op:send-note; op:private-reply; "
                                "net:GateRecovering@attention; op:reopen; session:back; net:AppliedThen504@mutate; op:reopen; "
                                "colleague:edit-operators-message; op:private-reply; net:Late@operation; "
                                "colleague:edit-operators-message; net:LostThenCheckFails@mutate; session:signInRequired; op:reopen; "
                                "net:release; op:reopen; op:read; net:AppliedThenTimedOut@attention; op:read; op:read; "
                                "net:Late@operation; op:reopen; net:AppliedThenReadFails@attention; session:back; net:release; "
                                "op:reopen; op:private-reply; inside:edit-operators-message@mutate; net:release; "
                                "inside:post@private-reply; inside:react@attention; session:signInRequired; keychain:failsOnce"));
}

// A note whose send is lost before it is made, and whose check cannot read:
// it stays kept for a retry, never shown sent (nor a second press's note lost).
TEST_F(DiscussionWalkTest, ANoteNoCheckCanSettleStaysKept)
{
    DiscussionWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 8: unclear:send-note-twice@LostThenCheckFails@mutate"));
}

// A note kept after its send was lost, a new one typed after it, then the
// kept one refused (the conversation archived meanwhile): the refusal dropped
// the kept note's text, whose only copy was its operation.
TEST_F(DiscussionWalkTest, AKeptNoteRefusedComesBackBesideTheNoteTypedAfterIt)
{
    DiscussionWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1339: colleague:archive; unclear:send-note@LostThenCheckFails@mutate; op:send-note"));
}

// A note sent while the keychain is slow and another discussion's read is
// held: its protection waited on the keychain, not on the held read, so the
// step ends with its send and the next note is typed after it, never over it.
TEST_F(DiscussionWalkTest, ANoteProtectedSlowlyBesideAHeldReadEndsBeforeTheNextIsTyped)
{
    DiscussionWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1339: op:send-note-twice; keychain:slow; net:Late@read; op:reopen; op:open-another; "
                                "unclear:send-note@LostThenCheckFails@mutate; op:send-note; net:release"));
}

// Another record's saved copy under this discussion's key, its kept note
// naming that record: opened again, the copy was taken as this one's and its
// CHECK / RETRY (or the settle's) posted the note into the other record.
TEST_F(DiscussionWalkTest, AnotherRecordsKeptNoteUnderThisKeyIsNeverSent)
{
    DiscussionWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 5: keychain:foreign; op:reopen; op:check-retry"));
}

} // namespace
} // namespace orvo::test
