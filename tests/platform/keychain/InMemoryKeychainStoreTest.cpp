#include "platform/keychain/InMemoryKeychainStore.h"

#include "platform/keychain/KeychainTestSupport.h"
#include "support/Await.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvo {
namespace {

using test::await;

TEST(InMemoryKeychainStore, WhenUnavailableEveryCallSaysSoAndNothingChanges)
{
    InMemoryKeychainStore store;
    store.setItem("svc", "ana", "kept");
    store.setUnavailable(QStringLiteral("keyring is locked"));
    ASSERT_TRUE(store.isUnavailable());

    for (const KeychainResult &result : {await(store.read("svc", "ana")), await(store.write("svc", "ana", "new")),
                                         await(store.write("svc", "bo", "new")), await(store.remove("svc", "ana"))}) {
        EXPECT_TRUE(result.isUnavailable()) << ::testing::PrintToString(result);
        EXPECT_EQ(result.errorText, QStringLiteral("keyring is locked"));
        EXPECT_TRUE(result.data.isEmpty());
    }
    EXPECT_EQ(store.items().size(), 1u);
    EXPECT_EQ(store.item("svc", "ana"), QByteArray("kept"));

    store.setAvailable();
    EXPECT_EQ(await(store.read("svc", "ana")).data, QByteArray("kept"));
}

TEST(InMemoryKeychainStore, InspectionShowsWhatCallsLeftBehind)
{
    InMemoryKeychainStore store;
    ASSERT_TRUE(await(store.write("svc", "ana", "one")).isSuccess());
    ASSERT_TRUE(await(store.write("other", "ana", "two")).isSuccess());

    const std::map<InMemoryKeychainStore::Key, QByteArray> expected{
        {{"other", "ana"}, "two"},
        {{"svc", "ana"}, "one"},
    };
    EXPECT_EQ(store.items(), expected);

    ASSERT_TRUE(await(store.remove("svc", "ana")).isSuccess());
    EXPECT_EQ(store.item("svc", "ana"), std::nullopt);
    EXPECT_EQ(store.item("other", "ana"), QByteArray("two"));
}


// Each call can fail once on its own (a removal refused after a receipt,
// a write refused while a draft is typed), and the failure changes nothing.
TEST(InMemoryKeychainStore, AWriteOrARemovalFailsOnceAndChangesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(InMemoryKeychainStore &)> arm;
        std::function<QCoro::Task<KeychainResult>(InMemoryKeychainStore &)> call;
        QByteArray heldAfterFailure;
        QByteArray heldAfterSecond; // empty: removed
    };
    const Case cases[] = {
        {"write", [](InMemoryKeychainStore &s) { s.failNextWrites(1); },
         [](InMemoryKeychainStore &s) { return s.write("svc", "ana", "new"); }, "kept", "new"},
        {"removal", [](InMemoryKeychainStore &s) { s.failNextRemovals(1); },
         [](InMemoryKeychainStore &s) { return s.remove("svc", "ana"); }, "kept", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryKeychainStore store;
        store.setItem("svc", "ana", "kept");
        c.arm(store);
        EXPECT_TRUE(await(store.read("svc", "ana")).isSuccess()) << "reads are not failed";
        EXPECT_TRUE(await(c.call(store)).isUnavailable());
        EXPECT_EQ(store.item("svc", "ana").value_or(QByteArray()), c.heldAfterFailure);
        EXPECT_TRUE(await(c.call(store)).isSuccess()) << "only once";
        EXPECT_EQ(store.item("svc", "ana").value_or(QByteArray()), c.heldAfterSecond);
    }
}

// A slow keychain answers on the event loop after its delay, and a store
// gone meanwhile answers nothing it would have to touch.
TEST(InMemoryKeychainStore, ASlowKeychainAnswersAfterItsDelay)
{
    InMemoryKeychainStore store;
    store.setDelay(std::chrono::milliseconds(60));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(await(store.write("svc", "ana", "one")).isSuccess());
    EXPECT_GE(clock.elapsed(), 55);
    EXPECT_EQ(await(store.read("svc", "ana")).data, QByteArray("one"));

    auto gone = std::make_unique<InMemoryKeychainStore>();
    gone->setDelay(std::chrono::milliseconds(30));
    auto state = std::make_shared<test::detail::AwaitState<KeychainResult>>();
    test::detail::drive<KeychainResult>(gone->write("svc", "ana", "late"), state);
    gone.reset();
    ASSERT_TRUE(test::waitUntil([&] { return state->done; }, std::chrono::seconds(5)));
    EXPECT_TRUE(state->result && state->result->isUnavailable());
}

} // namespace
} // namespace orvo
