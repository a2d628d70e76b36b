#pragma once

#include "backend/AuthService.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/auth/AuthClient.h"
#include "platform/keychain/InMemoryKeychainStore.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvo::test {

class StandIn;

// Runs of the console on one machine against a stand-in: each start() is a
// new backend client and authentication service over the same in-memory
// keychain, as when the console is quit and opened again. Held by
// composition, after the StandIn it talks to.
class ConsoleRuns
{
public:
    explicit ConsoleRuns(StandIn &standIn);
    ~ConsoleRuns();

    ConsoleRuns(const ConsoleRuns &) = delete;
    ConsoleRuns &operator=(const ConsoleRuns &) = delete;

    // A new run of the console against the stand-in.
    AuthService &start();
    // The latest run's manager and service.
    SupabaseManager &manager();
    AuthService &service();
    bool hasRun() const { return !m_runs.empty(); }

    // The code request and the typed code, as the sign-in screen does them.
    void signIn(AuthService &service);
    static QString email();

    AuthStorageLocation location() const;
    std::optional<QByteArray> storedSession() const;
    // Moves the saved session's expiry into the past, so the next
    // confirmation has to ask the server.
    void expireSavedSession();

    // Runs end before the keychain they share.
    void clear();

    InMemoryKeychainStore keychain;

private:
    struct Run
    {
        std::unique_ptr<SupabaseManager> manager;
        std::unique_ptr<AuthService> service;
    };

    StandIn &m_standIn;
    std::vector<Run> m_runs;
};

} // namespace orvo::test
