#pragma once

#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/auth/AuthService.h"
#include "platform/backend/BackendClient.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "platform/net/TrustedCertificates.h"
#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/StandIn.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace orvo::test {

using namespace std::chrono_literals;

constexpr auto kAuthFinishes = kStandInFinishes; // generous: only for "it finishes"

// The stand-in with the demo answers, and runs of the console against it
// (see ConsoleRuns).
class AuthServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        standIn.installDemo();
    }

    void TearDown() override
    {
        console.clear();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }

    AuthService &start() { return console.start(); }
    SupabaseManager &manager() { return console.manager(); }
    AuthClient &authClient() { return manager().client().auth(); }
    AuthStorageLocation location() const { return console.location(); }
    std::optional<QByteArray> storedSession() const { return console.storedSession(); }
    static QString email() { return ConsoleRuns::email(); }
    void signIn(AuthService &service) { console.signIn(service); }
    void expireSavedSession() { console.expireSavedSession(); }
    static TovelBackendSessionState guardState() { return ReadOnlyGuardURLProtocol::sessionState(); }

    StandIn standIn;
    localbackend::LocalBackend *backend = &standIn.backend();
    localbackend::AuthService *standInAuth = &standIn.auth();
    ConsoleRuns console{standIn};
    InMemoryKeychainStore &keychain = console.keychain;
};

} // namespace orvo::test
