// The collection's unfinished change and the sign-out: kept while its Story
// is closed or open, it goes with the sign-out, also when the keychain's write
// of it is still out as the sign-out begins; an open collection is unbound.
#include "MoodboardFixture.h"

#include "editorial/EditorialJournal.h"
#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/references/EditorialAssetJournal.h"

#include <chrono>
#include <optional>
#include <ostream>

namespace orvo::test {
namespace {

struct SignOutCase
{
    const char *name; // a test name
    // How long each keychain call takes; a slow one is still writing the
    // change as the sign-out begins.
    std::chrono::milliseconds keychainDelay;
    // The Story's sheet still open as the sign-out begins (the collection
    // follows the sign-out, as the sheet wires it), else closed before.
    bool storyOpen = false;
};

void PrintTo(const SignOutCase &c, std::ostream *os)
{
    *os << c.name;
}

class MoodboardSignOutTest : public MoodboardTest, public ::testing::WithParamInterface<SignOutCase>
{
};

TEST_P(MoodboardSignOutTest, ErasesTheUnfinishedChange)
{
    const SignOutCase &c = GetParam();
    loaded();
    if (c.storyOpen) {
        state->WorkspaceStore::attach(&appState());
        state->followSignOut();
    }
    opened();
    const QString key = EditorialAssetJournal::keyOf(context);
    const QString index = EditorialJournal::assetsIndexKey(context.tenantId, context.actorId);
    const auto held = [&] {
        return runs.keychain.item(EditorialJournal::service(), key).has_value()
               || runs.keychain.item(EditorialJournal::service(), index).has_value();
    };
    // The folder's send is held at the stand-in: the change stays unfinished.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/organisation"),
                                                        QStringLiteral("POST")),
                     localbackend::Fault::suspend());
    runs.keychain.setDelay(c.keychainDelay);
    std::optional<QCoro::Task<bool>> change;
    change.emplace(state->organise(EditorialAssetOrganisationKind::create, std::nullopt, QStringLiteral("Mood"),
                                   std::nullopt, std::nullopt));
    if (c.keychainDelay.count() == 0) {
        ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
        ASSERT_TRUE(runs.keychain.item(EditorialJournal::service(), key)) << "kept before it was sent";
    } else {
        ASSERT_TRUE(waitUntil([&] { return runs.keychain.callsWaiting() > 0; }, kStandInFinishes));
    }
    if (!c.storyOpen)
        state->reset(); // the Story closed

    ASSERT_NO_THROW(await(appState().signOut(), kStandInFinishes));
    session->disappear(); // the shell leaves the screen as the sign-out begins
    standIn.releaseSuspended();
    EXPECT_TRUE(waitUntil([&] { return runs.keychain.callsWaiting() == 0 && !held(); }, kStandInFinishes))
        << "nothing of the change, nor its list, outlives the sign-out";
    EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::idle) << "the collection is bound no more";
    try {
        await(std::move(*change), kStandInFinishes);
    } catch (...) {
        // The session it was made in has ended; what it says is not asked here.
    }
    EXPECT_FALSE(held()) << "the change's late end writes nothing back";
}

INSTANTIATE_TEST_SUITE_P(Keychain, MoodboardSignOutTest,
                         ::testing::Values(SignOutCase{"Kept", std::chrono::milliseconds(0)},
                                           SignOutCase{"WriteStillOut", std::chrono::milliseconds(400)},
                                           SignOutCase{"StoryOpen", std::chrono::milliseconds(0), true},
                                           SignOutCase{"StoryOpenWriteStillOut", std::chrono::milliseconds(400), true}),
                         [](const ::testing::TestParamInfo<SignOutCase> &info) { return info.param.name; });

} // namespace
} // namespace orvo::test
