#include "backend/AuthEventPolicy.h"
#include "backend/AuthService.h"
#include "backend/AuthServiceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvo {
namespace {

using test::await;
using test::kAuthFinishes;
using Gate = TovelSessionGate;

struct PolicyCase
{
    std::string name;
    AuthEventFacts facts;
    AuthEventDecision expected;
};

AuthEventFacts facts(AuthEvent event, bool carriesSession, Gate gate, bool sawSession, qint64 signOutEpoch = 0,
                     qint64 handledSignOutEpoch = 0)
{
    return AuthEventFacts{event, carriesSession, gate, sawSession, signOutEpoch, handledSignOutEpoch};
}

constexpr AuthEventDecision kNothing{false, false, false};
constexpr AuthEventDecision kConfirm{false, false, true};
constexpr AuthEventDecision kLoss{true, false, false};
constexpr AuthEventDecision kRecovered{false, true, true};

TEST(AuthEventPolicyTest, DecidesLossRecoveryAndConfirmation)
{
    const std::vector<PolicyCase> cases{
        {"initialWithSession", facts(AuthEvent::InitialSession, true, Gate::open, true), kConfirm},
        {"initialWithSessionStorageUnavailable", facts(AuthEvent::InitialSession, true, Gate::storageUnavailable, true),
         kNothing},
        {"initialWithoutSessionNeverSeen", facts(AuthEvent::InitialSession, false, Gate::open, false), kNothing},
        {"initialWithoutSessionAfterOne", facts(AuthEvent::InitialSession, false, Gate::recovering, true), kLoss},
        {"signedInOpen", facts(AuthEvent::SignedIn, true, Gate::open, true), kConfirm},
        {"signedInSignInRequired", facts(AuthEvent::SignedIn, true, Gate::signInRequired, true), kConfirm},
        {"signedInStorageUnavailable", facts(AuthEvent::SignedIn, true, Gate::storageUnavailable, true), kNothing},
        {"refreshOpen", facts(AuthEvent::TokenRefreshed, true, Gate::open, true), kConfirm},
        {"refreshRecovering", facts(AuthEvent::TokenRefreshed, true, Gate::recovering, true), kRecovered},
        {"refreshSignInRequired", facts(AuthEvent::TokenRefreshed, true, Gate::signInRequired, true), kNothing},
        {"refreshStorageUnavailable", facts(AuthEvent::TokenRefreshed, true, Gate::storageUnavailable, true), kNothing},
        {"signedOutNotOurs", facts(AuthEvent::SignedOut, false, Gate::open, true, 2, 2), kLoss},
        {"signedOutOurs", facts(AuthEvent::SignedOut, false, Gate::open, true, 3, 2), kNothing},
        {"signedOutNoSessionSeen", facts(AuthEvent::SignedOut, false, Gate::open, false, 2, 2), kNothing},
        {"userDeletedNotOurs", facts(AuthEvent::UserDeleted, false, Gate::recovering, true, 0, 0), kLoss},
        {"userUpdatedOpen", facts(AuthEvent::UserUpdated, true, Gate::open, true), kConfirm},
        {"userUpdatedRecovering", facts(AuthEvent::UserUpdated, true, Gate::recovering, true), kNothing},
    };
    for (const PolicyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const AuthEventDecision got = decideAuthEvent(c.facts);
        EXPECT_EQ(got.terminalLoss, c.expected.terminalLoss);
        EXPECT_EQ(got.recovered, c.expected.recovered);
        EXPECT_EQ(got.confirm, c.expected.confirm);
    }
}

// The service observing a real client: a signed-in earlier run, then a run
// that observes before anything else.
class AuthServiceEventsTest : public test::AuthServiceTest
{
protected:
    AuthService &observingRun(Gate gate = Gate::open)
    {
        signIn(start());
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        AuthService &service = start();
        service.setGateForPolicy(gate);
        service.observe([this] { ++losses; }, [this] { ++recoveries; });
        // The initial session (read from the keychain) arrives first.
        EXPECT_TRUE(test::waitUntil([&] { return service.currentSession().has_value(); }, kAuthFinishes));
        return service;
    }

    int losses = 0;
    int recoveries = 0;
};

TEST_F(AuthServiceEventsTest, InitialSessionIsPublishedAndConfirmed)
{
    AuthService &service = observingRun();
    EXPECT_EQ(guardState(), TovelBackendSessionState::active);
    EXPECT_EQ(service.currentSession()->user.email, email());
    EXPECT_EQ(losses + recoveries, 0);
}

struct RefreshCase
{
    std::string name;
    Gate gate;
    int recoveries;
    TovelBackendSessionState state;
};

class AuthServiceRefreshTest : public AuthServiceEventsTest, public ::testing::WithParamInterface<RefreshCase>
{
};

TEST_P(AuthServiceRefreshTest, RefreshRecoversOnlyWhileRecovering)
{
    const RefreshCase &c = GetParam();
    AuthService &service = observingRun(c.gate);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    const QString before = service.currentSession()->refreshToken;

    const AuthSession refreshed = await(authClient().refreshSession(), kAuthFinishes);
    ASSERT_NE(refreshed.refreshToken, before);
    ASSERT_TRUE(service.currentSession().has_value());
    EXPECT_EQ(service.currentSession()->refreshToken, refreshed.refreshToken) << "always published";
    EXPECT_EQ(recoveries, c.recoveries);
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(guardState(), c.state);
}

INSTANTIATE_TEST_SUITE_P(Gates, AuthServiceRefreshTest,
                         ::testing::Values(RefreshCase{"open", Gate::open, 0, TovelBackendSessionState::active},
                                           RefreshCase{"recovering", Gate::recovering, 1,
                                                       TovelBackendSessionState::active},
                                           RefreshCase{"signInRequired", Gate::signInRequired, 0,
                                                       TovelBackendSessionState::none},
                                           RefreshCase{"storageUnavailable", Gate::storageUnavailable, 0,
                                                       TovelBackendSessionState::none}),
                         [](const auto &caseInfo) { return caseInfo.param.name; });

TEST_F(AuthServiceEventsTest, SessionEndedOnTheServerIsATerminalLossOnce)
{
    AuthService &service = observingRun();
    standInAuth->revokeSessions(email());
    EXPECT_THROW(await(authClient().refreshSession(), kAuthFinishes), AuthSessionMissingError);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(service.currentSession(), std::nullopt);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);

    // No session seen since: a sign-out of the service's own reports nothing more.
    await(service.signOut(), kAuthFinishes);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(recoveries, 0);
}

TEST_F(AuthServiceEventsTest, OwnSignOutIsNoLossButALaterServerSignOutIs)
{
    AuthService &service = observingRun();
    await(service.signOut(), kAuthFinishes);
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);

    // Signed in again, then lost without the application's doing.
    signIn(service);
    EXPECT_EQ(guardState(), TovelBackendSessionState::active);
    standInAuth->revokeSessions(email());
    EXPECT_THROW(await(authClient().refreshSession(), kAuthFinishes), AuthSessionMissingError);
    EXPECT_EQ(losses, 1);
}

TEST_F(AuthServiceEventsTest, SignOutWithNothingHeldStillLetsALaterLossThrough)
{
    AuthService &service = start();
    service.observe([this] { ++losses; }, [this] { ++recoveries; });
    await(service.signOut(), kAuthFinishes); // nothing held: the client announces nothing
    signIn(service);
    standInAuth->revokeSessions(email());
    EXPECT_THROW(await(authClient().refreshSession(), kAuthFinishes), AuthSessionMissingError);
    EXPECT_EQ(losses, 1);
}

TEST_F(AuthServiceEventsTest, SecondObserveKeepsTheFirstCallbacks)
{
    AuthService &service = observingRun(Gate::recovering);
    int replaced = 0;
    service.observe([&] { ++replaced; }, [&] { ++replaced; });
    await(authClient().refreshSession(), kAuthFinishes);
    EXPECT_EQ(recoveries, 1) << "one observation, the first callbacks";
    EXPECT_EQ(replaced, 0);
}

} // namespace
} // namespace orvo
