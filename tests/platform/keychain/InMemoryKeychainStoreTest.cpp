#include "platform/keychain/InMemoryKeychainStore.h"

#include "platform/keychain/KeychainTestSupport.h"
#include "support/Await.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace orvo
