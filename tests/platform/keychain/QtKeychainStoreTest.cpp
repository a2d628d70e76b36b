#include "platform/keychain/QtKeychainStore.h"

#include "platform/keychain/KeychainTestSupport.h"
#include "support/Await.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvo {
namespace {

using namespace std::chrono_literals;

// Sets or unsets environment variables for one scope.
class ScopedEnvironment
{
public:
    void set(const char *name, const QByteArray &value)
    {
        save(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        save(name);
        qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    void save(const char *name)
    {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

// With no session bus there is no Secret Service to reach: every call must
// come back Unavailable (not NotFound, not a hang), with the backend's reason
// and without the secret in it.
TEST(QtKeychainStoreWithoutSecretService, EveryCallAnswersUnavailable)
{
    // D-Bus connections are cached per process; with a bus up, one may exist.
    if (!qEnvironmentVariableIsEmpty(test::SecretServiceVariable))
        GTEST_SKIP() << "a session bus is up for this process";

    QTemporaryDir emptyRuntimeDir;
    ASSERT_TRUE(emptyRuntimeDir.isValid());
    ScopedEnvironment environment;
    // No address, no $XDG_RUNTIME_DIR/bus socket and no X display to autolaunch from.
    environment.unset("DBUS_SESSION_BUS_ADDRESS");
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    environment.set("XDG_RUNTIME_DIR", emptyRuntimeDir.path().toLocal8Bit());
    // A KDE session would steer QtKeychain to KWallet instead.
    environment.unset("XDG_CURRENT_DESKTOP");
    environment.unset("DESKTOP_SESSION");
    environment.unset("KDE_FULL_SESSION");
    environment.unset("KDE_SESSION_VERSION");

    const QByteArray secret("s3cr3t-never-shown");
    QtKeychainStore store;
    const KeychainResult results[] = {
        test::await(store.write("orvo-tovel-test", "ana", secret), 60s),
        test::await(store.read("orvo-tovel-test", "ana"), 60s),
        test::await(store.remove("orvo-tovel-test", "ana"), 60s),
    };
    for (const KeychainResult &result : results) {
        EXPECT_TRUE(result.isUnavailable()) << ::testing::PrintToString(result);
        EXPECT_FALSE(result.errorText.isEmpty());
        EXPECT_FALSE(result.errorText.toUtf8().contains(secret));
        EXPECT_TRUE(result.data.isEmpty());
    }
}

} // namespace
} // namespace orvo
