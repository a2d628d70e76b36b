// The behaviour every KeychainStore shares, run against each implementation.
// The QtKeychain run needs a real Secret Service: without one (the ordinary
// test run) it is skipped; the CTest test platform_tests.keychain.secret_service
// runs it under tests/support/with-secret-service.

#include "platform/keychain/InMemoryKeychainStore.h"
#include "platform/keychain/QtKeychainStore.h"

#include "platform/keychain/KeychainTestSupport.h"
#include "support/Await.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvo {
namespace {

using namespace std::chrono_literals;

// One implementation under test.
struct Backend
{
    const char *name;
    bool needsSecretService;
    std::unique_ptr<KeychainStore> (*make)();
};

void PrintTo(const Backend &backend, std::ostream *out)
{
    *out << backend.name;
}

const Backend inMemory{"InMemoryKeychainStore", false, [] {
                           return std::unique_ptr<KeychainStore>(std::make_unique<InMemoryKeychainStore>());
                       }};
const Backend qtKeychain{"QtKeychainStore", true,
                         [] { return std::unique_ptr<KeychainStore>(std::make_unique<QtKeychainStore>()); }};

class KeychainStoreContract : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam().needsSecretService && qEnvironmentVariableIsEmpty(test::SecretServiceVariable))
            GTEST_SKIP() << "needs a Secret Service; run under tests/support/with-secret-service";
        store = GetParam().make();
    }

    // Unique per test, so runs against one keyring never see each other's items.
    QString serviceName(const QString &name) const { return m_prefix + name; }

    KeychainResult read(const QString &service, const QString &account)
    {
        return test::await(store->read(service, account), 60s);
    }
    KeychainResult write(const QString &service, const QString &account, const QByteArray &secret)
    {
        return test::await(store->write(service, account, secret), 60s);
    }
    KeychainResult remove(const QString &service, const QString &account)
    {
        return test::await(store->remove(service, account), 60s);
    }

    std::unique_ptr<KeychainStore> store;

private:
    QString m_prefix = QStringLiteral("orvo-tovel-test-%1-").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
};

// One instantiation each, so that a gtest filter can pick the real one by name.
INSTANTIATE_TEST_SUITE_P(InMemory, KeychainStoreContract, ::testing::Values(inMemory));
INSTANTIATE_TEST_SUITE_P(QtKeychain, KeychainStoreContract, ::testing::Values(qtKeychain));

MATCHER(IsNotFound, "") { return arg.isNotFound(); }
MATCHER_P(IsSuccessWith, bytes, "")
{
    return arg.isSuccess() && arg.data == bytes && arg.errorText.isEmpty();
}

TEST_P(KeychainStoreContract, MissingItemIsNotFoundForReadAndRemove)
{
    const QString service = serviceName(QStringLiteral("session"));
    EXPECT_THAT(read(service, QStringLiteral("nobody")), IsNotFound());
    EXPECT_THAT(remove(service, QStringLiteral("nobody")), IsNotFound());
}

TEST_P(KeychainStoreContract, SecretsReadBackByteForByte)
{
    const struct {
        const char *name;
        QByteArray secret;
    } cases[] = {
        {"token", QByteArrayLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjMifQ.c2lnbmF0dXJl")},
        {"binary with NUL and high bytes", QByteArray("\x00\x01\xff\xfe\x00z\x80", 7)},
        {"UTF-8 text", QStringLiteral("Grüße, 鍵 🔑").toUtf8()},
        {"text that looks like base64", QByteArrayLiteral("aGVsbG8=")},
        {"long", QByteArray(8192, 'k') + QByteArray("\x00end", 4)},
        {"empty", QByteArray("", 0)},
    };
    const QString service = serviceName(QStringLiteral("session"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString account = QString::fromUtf8(c.name);
        ASSERT_THAT(write(service, account, c.secret), IsSuccessWith(QByteArray()));
        EXPECT_THAT(read(service, account), IsSuccessWith(c.secret));
    }
}

TEST_P(KeychainStoreContract, WriteReplacesTheStoredSecret)
{
    const QString service = serviceName(QStringLiteral("session"));
    const QString account = QStringLiteral("ana@example.org");
    ASSERT_TRUE(write(service, account, "first").isSuccess());
    ASSERT_TRUE(write(service, account, "second").isSuccess());
    EXPECT_THAT(read(service, account), IsSuccessWith(QByteArray("second")));
}

// Items are told apart by service and account together; removing one leaves
// its neighbours alone, and removing it again answers NotFound.
TEST_P(KeychainStoreContract, ItemsAreKeyedByServiceAndAccount)
{
    const QString sessions = serviceName(QStringLiteral("sessions"));
    const QString devices = serviceName(QStringLiteral("devices-é"));
    const QString ana = QStringLiteral("ana@exämple.org");
    const QString bo = QStringLiteral("bo");
    ASSERT_TRUE(write(sessions, ana, "s-ana").isSuccess());
    ASSERT_TRUE(write(sessions, bo, "s-bo").isSuccess());
    ASSERT_TRUE(write(devices, ana, "d-ana").isSuccess());

    EXPECT_THAT(read(sessions, ana), IsSuccessWith(QByteArray("s-ana")));
    EXPECT_THAT(read(sessions, bo), IsSuccessWith(QByteArray("s-bo")));
    EXPECT_THAT(read(devices, ana), IsSuccessWith(QByteArray("d-ana")));
    EXPECT_THAT(read(devices, bo), IsNotFound());

    EXPECT_THAT(remove(sessions, ana), IsSuccessWith(QByteArray()));
    EXPECT_THAT(read(sessions, ana), IsNotFound());
    EXPECT_THAT(remove(sessions, ana), IsNotFound());
    EXPECT_THAT(read(sessions, bo), IsSuccessWith(QByteArray("s-bo")));
    EXPECT_THAT(read(devices, ana), IsSuccessWith(QByteArray("d-ana")));
}

} // namespace
} // namespace orvo
