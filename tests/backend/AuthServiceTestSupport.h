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

// The stand-in with the demo answers, and "runs of the console" on one
// machine: each run is a backend client and an authentication service over
// the same in-memory keychain.
class AuthServiceTest : public ::testing::Test
{
protected:
    struct Run
    {
        std::unique_ptr<SupabaseManager> manager;
        std::unique_ptr<AuthService> service;
    };

    void SetUp() override
    {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        standIn.installDemo();
    }

    void TearDown() override
    {
        runs.clear();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }

    // A new run of the console against the stand-in.
    AuthService &start()
    {
        Run run;
        run.manager = std::make_unique<SupabaseManager>(SupabaseConfiguration{standIn.baseUrl(), standIn.anonKey()},
                                                        keychain, standIn.trustingConfiguration());
        run.service = std::make_unique<AuthService>(*run.manager);
        runs.push_back(std::move(run));
        return *runs.back().service;
    }
    SupabaseManager &manager() { return *runs.back().manager; }
    AuthClient &authClient() { return manager().client().auth(); }

    AuthStorageLocation location() const { return authStorageLocation(backend->baseUrl()); }
    std::optional<QByteArray> storedSession() const { return keychain.item(location().service, location().account); }

    static QString email() { return StandIn::demoEmail(); }

    // The code request and the typed code, as the sign-in screen does them.
    void signIn(AuthService &service)
    {
        await(service.sendSignInCode(email()), kAuthFinishes);
        await(service.verifySignInCode(email(), standInAuth->lastCode(email()).value_or(QString())), kAuthFinishes);
    }

    // Moves the saved session's expiry into the past, so the next
    // confirmation has to ask the server.
    void expireSavedSession()
    {
        AuthSession saved = AuthSession::fromStoredJson(storedSession().value_or(QByteArray()));
        saved.expiresAt = QDateTime::currentSecsSinceEpoch() - 60;
        keychain.setItem(location().service, location().account, saved.toStoredJson());
    }

    static TovelBackendSessionState guardState() { return ReadOnlyGuardURLProtocol::sessionState(); }

    StandIn standIn;
    localbackend::LocalBackend *backend = &standIn.backend();
    localbackend::AuthService *standInAuth = &standIn.auth();
    InMemoryKeychainStore keychain;
    std::vector<Run> runs;
};

} // namespace orvo::test
