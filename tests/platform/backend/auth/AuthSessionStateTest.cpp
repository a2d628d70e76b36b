#include "AuthTestSupport.h"

#include "localbackend/Fault.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/auth/AuthStorageError.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpRequest;
using localbackend::RequestMatch;

using AuthSessionStateTest = AuthClientTest;

// --- the keychain ------------------------------------------------------------------

TEST_F(AuthSessionStateTest, UnreadableKeychainIsNotNoSession)
{
    // The client made here leaves its session in the shared keychain. Clearing the request log
    // afterwards lets the emptiness check below speak for the locked phase alone.
    signIn(client());
    backend->clearRequests();
    keychain.setUnavailable(QStringLiteral("the keychain is locked"));

    // A second client starts with nothing in memory, so it depends on the keychain for the
    // session.
    AuthClient &c = client();
    try {
        await(c.session(), kAuthFinishes);
        FAIL() << "a session was confirmed";
    } catch (const AuthStorageError &error) {
        EXPECT_EQ(error.keychainText(), QStringLiteral("the keychain is locked"));
    }
    // The same locked keychain shows differently by call: session() and savedSession() throw,
    // initialSession() reports no session, and bearer() falls back to the anonymous key so data
    // calls can still go out.
    EXPECT_THROW(await(c.savedSession(), kAuthFinishes), AuthStorageError);
    EXPECT_FALSE(await(c.initialSession(), kAuthFinishes).session.has_value());
    EXPECT_EQ(await(c.bearer(), kAuthFinishes), backend->anonKey());
    EXPECT_TRUE(backend->requests().isEmpty());

    // Once it opens, the same client reads the saved session.
    keychain.setAvailable();
    // The earlier failure must not be remembered as "no session", or this client would stay signed
    // out until a restart.
    EXPECT_EQ(await(c.session(), kAuthFinishes).user.email, QString::fromLatin1(kEmail));

    // An empty keychain is plain "no session".
    await(c.signOut(), kAuthFinishes);
    // The sign-out went through the other client, but both share one keychain item, so this one
    // finds it gone. The missing-session error type is what separates this from a keychain that
    // could not be read.
    AuthClient &empty = client();
    EXPECT_THROW(await(empty.session(), kAuthFinishes), AuthSessionMissingError);
    EXPECT_FALSE(await(empty.savedSession(), kAuthFinishes).has_value());
}

TEST_F(AuthSessionStateTest, SessionsThatCannotBeSavedAreNotUsed)
{
    AuthClient &c = client();
    QList<SeenEvent> events;
    record(c, &events);

    keychain.setUnavailable();
    // Asking for a code has to save the PKCE verifier first. When that fails nothing is posted, so
    // no code is mailed that this client could not redeem.
    EXPECT_THROW(await(c.requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes), AuthStorageError);
    EXPECT_EQ(requestCount(QStringLiteral("/auth/v1/otp")), 0);

    keychain.setAvailable();
    await(c.requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes);
    // Locked between the two steps: the code request has stored its verifier, and the failure
    // falls on the code check.
    keychain.setUnavailable();
    EXPECT_THROW(await(c.verifyOtp(QString::fromLatin1(kEmail), sentCode()), kAuthFinishes), AuthStorageError);
    EXPECT_FALSE(c.currentSession().has_value());
    EXPECT_TRUE(events.isEmpty());

    keychain.setAvailable();
    await(c.requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes);
    const AuthSession signedIn = await(c.verifyOtp(QString::fromLatin1(kEmail), sentCode()), kAuthFinishes);
    // Drops the SignedIn event, so the emptiness check below covers just the failed refresh.
    events.clear();
    keychain.setUnavailable();
    EXPECT_THROW(await(c.refreshSession(), kAuthFinishes), AuthStorageError);
    // The session in memory stays at the last one that was saved, keeping memory and keychain on
    // the same refresh token.
    EXPECT_EQ(c.currentSession()->refreshToken, signedIn.refreshToken);
    EXPECT_TRUE(events.isEmpty());
    keychain.setAvailable();
    // The unsaved refresh rotated the token at the server; the saved one is
    // its parent, which the server still accepts once.
    EXPECT_NE(await(c.refreshSession(), kAuthFinishes).refreshToken, signedIn.refreshToken);
}

// --- the initial session -----------------------------------------------------------

struct InitialCase
{
    const char *name;
    // Runs before the client under test is made, and takes the fixture so that a case can sign in,
    // add faults or lock the keychain.
    std::function<void(AuthClientTest &)> prepare;
    bool hasSession;
    // Independent of hasSession: false with true here means the session could not be confirmed but
    // was kept.
    bool stillSaved;
};

class InitialSessionTest : public AuthClientTest, public ::testing::WithParamInterface<InitialCase>
{
};

TEST_P(InitialSessionTest, IsTheConfirmedSessionOrNone)
{
    // Must come before client(): the sign-in inside it uses a client of its own, and the one below
    // has to start from the keychain.
    GetParam().prepare(*this);
    AuthClient &c = client();
    const AuthStateChange initial = await(c.initialSession(), kAuthFinishes);
    EXPECT_EQ(initial.event, AuthEvent::InitialSession);
    EXPECT_EQ(initial.session.has_value(), GetParam().hasSession);
    // Needed by the locked-keychain case before the item can be examined. Server faults stay in
    // force, so savedSession() below has to answer without a successful request.
    keychain.setAvailable();
    EXPECT_EQ(storedItem().has_value(), GetParam().stillSaved);
    if (GetParam().stillSaved && !GetParam().hasSession) {
        // Unconfirmed, not forgotten: the saved session is still there for recovery.
        EXPECT_TRUE(await(c.savedSession(), kAuthFinishes).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitialSessionTest,
    ::testing::Values(
        InitialCase{"NothingSaved", [](AuthClientTest &) {}, false, false},
        InitialCase{"SavedAndValid", [](AuthClientTest &fx) { fx.signIn(fx.client()); }, true, true},
        InitialCase{"NearExpiryAndBackendUnreachable",
                    [](AuthClientTest &fx) {
                        // The lifetime is set before the sign-in because it applies to tokens
                        // issued from then on. With 10 seconds left the client tries to refresh
                        // instead of accepting the saved token.
                        fx.auth->setAccessTokenLifetime(std::chrono::seconds(10));
                        fx.signIn(fx.client());
                        // Added after the sign-in, since it matches any request and would break
                        // that too.
                        fx.backend->addFault(RequestMatch::any(), Fault::drop().persistent());
                    },
                    false, true},
        InitialCase{"NearExpiryAndServerError",
                    [](AuthClientTest &fx) {
                        fx.auth->setAccessTokenLifetime(std::chrono::seconds(10));
                        fx.signIn(fx.client());
                        // An answered 503 is treated like a dropped connection: neither proves the
                        // session dead, so the item stays.
                        fx.backend->addFault(RequestMatch::any(), Fault::status(503).persistent());
                    },
                    false, true},
        InitialCase{"NearExpiryAndSessionRevoked",
                    [](AuthClientTest &fx) {
                        fx.auth->setAccessTokenLifetime(std::chrono::seconds(10));
                        fx.signIn(fx.client());
                        // Here the server gives a definite refusal, so the item is deleted: no
                        // session and nothing saved.
                        fx.auth->revokeSessions(QString::fromLatin1(fx.kEmail));
                    },
                    false, false},
        InitialCase{"KeychainUnavailable",
                    [](AuthClientTest &fx) {
                        fx.signIn(fx.client());
                        fx.keychain.setUnavailable();
                    },
                    false, true}),
    CaseName());

// --- sign-out ------------------------------------------------------------------------

TEST_F(AuthSessionStateTest, SignOutForgetsLocallyFirstThenEndsTheServerSession)
{
    AuthClient &c = client(options(/*autoRefresh=*/true));
    const AuthSession session = signIn(c);
    QList<SeenEvent> events;
    // Both listeners are attached after the sign-in, so the lists hold nothing but what the
    // sign-out emits.
    record(c, &events);
    QList<QString> tokens;
    QObject::connect(&c, &AuthClient::accessTokenChanged, &c, [&tokens](const QString &t) { tokens.append(t); });
    const qsizetype requestsBefore = backend->requests().size();

    await(c.signOut(), kAuthFinishes);

    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].event, AuthEvent::SignedOut);
    EXPECT_FALSE(events[0].storedItem.has_value());
    // If the sign-in left the count at N, the listener must also have seen N; N + 1 would mean the
    // logout request went out first.
    EXPECT_EQ(events[0].requestsSoFar, requestsBefore); // before the request went out
    EXPECT_EQ(tokens, QList<QString>{QString()});
    EXPECT_FALSE(c.currentSession().has_value());

    const QList<HttpRequest> logouts = backend->requests(QStringLiteral("/auth/v1/logout"));
    ASSERT_EQ(logouts.size(), 1);
    EXPECT_EQ(logouts[0].queryItem(QStringLiteral("scope")), QStringLiteral("local"));
    // The local session is already gone when this request leaves, so the client has to hold on to
    // the access token until the server call is made.
    EXPECT_EQ(logouts[0].header("authorization"), "Bearer " + session.accessToken.toUtf8());
    EXPECT_EQ(auth->activeSessionCount(QString::fromLatin1(kEmail)), 0);

    // Nothing left to do: no event, no request.
    const qsizetype after = backend->requests().size();
    await(c.signOut(), kAuthFinishes);
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(backend->requests().size(), after);
    EXPECT_THROW(await(c.session(), kAuthFinishes), AuthSessionMissingError);
}

struct SignOutFailureCase
{
    const char *name;
    std::function<void(AuthClientTest &)> prepare;
    // Names the error type signOut() is expected to throw. It is separate from itemRemains because
    // a transport error can follow a completed local removal.
    enum { Nothing, Transport, Storage } thrown;
    bool itemRemains;
};

class SignOutFailureTest : public AuthClientTest, public ::testing::WithParamInterface<SignOutFailureCase>
{
};

TEST_P(SignOutFailureTest, StillSignsOutLocally)
{
    const SignOutFailureCase &c = GetParam();
    AuthClient &authClient = client();
    signIn(authClient);
    QList<SeenEvent> events;
    record(authClient, &events);
    // Comes after the sign-in, which needs a working keychain and leaves the session that a case
    // may revoke.
    c.prepare(*this);

    // EXPECT_THROW takes its exception type at compile time, so the table's value has to be mapped
    // to one by hand.
    switch (c.thrown) {
    case SignOutFailureCase::Nothing:
        EXPECT_NO_THROW(await(authClient.signOut(), kAuthFinishes));
        break;
    case SignOutFailureCase::Transport:
        EXPECT_THROW(await(authClient.signOut(), kAuthFinishes), TransportError);
        break;
    case SignOutFailureCase::Storage:
        EXPECT_THROW(await(authClient.signOut(), kAuthFinishes), AuthStorageError);
        break;
    }
    EXPECT_FALSE(authClient.currentSession().has_value());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].event, AuthEvent::SignedOut);
    keychain.setAvailable();
    EXPECT_EQ(storedItem().has_value(), c.itemRemains);
    // Holds for the keychain failures too: being unable to delete the item does not stop the
    // request to the server. The number of sends is left open because a dropped request may be
    // repeated.
    EXPECT_EQ(requestCount(QStringLiteral("/auth/v1/logout")) > 0, true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignOutFailureTest,
    ::testing::Values(
        SignOutFailureCase{"BackendUnreachable",
                           [](AuthClientTest &fx) {
                               fx.backend->addFault(RequestMatch::prefix("/auth/v1/logout"), Fault::drop().persistent());
                           },
                           SignOutFailureCase::Transport, false},
        // The server already ended it (403 session_not_found): what sign-out wanted.
        SignOutFailureCase{"SessionAlreadyEndedAtTheServer",
                           [](AuthClientTest &fx) { fx.auth->revokeSessions(QString::fromLatin1(fx.kEmail)); },
                           SignOutFailureCase::Nothing, false},
        SignOutFailureCase{"KeychainCannotDelete", [](AuthClientTest &fx) { fx.keychain.setUnavailable(); },
                           SignOutFailureCase::Storage, true},
        // A busy Secret Service fails one removal: asked again, the saved
        // session goes and the sign-out is whole.
        SignOutFailureCase{"KeychainFailsOneRemoval", [](AuthClientTest &fx) { fx.keychain.failNextRemovals(1); },
                           SignOutFailureCase::Nothing, false}),
    CaseName());

// --- the bearer for data calls ---------------------------------------------------

TEST_F(AuthSessionStateTest, BearerProviderGivesTheSessionTokenElseTheAnonymousKey)
{
    // An empty result when nothing was sent makes the comparison fail instead of reading from an
    // empty list.
    auto seenBearer = [this] {
        const QList<HttpRequest> sent = backend->requests(QStringLiteral("/rest/v1/things"));
        return sent.isEmpty() ? QByteArray() : sent.last().header("authorization");
    };
    auto dataCall = [this] {
        BackendRequest request;
        request.path = QStringLiteral("/rest/v1/things");
        await(http->send(request), kAuthFinishes);
    };
    // Owned by the test instead of made with client(), because it must be destroyed halfway
    // through, while the fixture keeps its clients until TearDown.
    auto c = std::make_unique<AuthClient>(*http, keychain, options());
    http->setBearerProvider(c->bearerProvider());

    dataCall();
    EXPECT_EQ(seenBearer(), "Bearer " + backend->anonKey().toUtf8());

    await(c->requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes);
    const AuthSession session = await(c->verifyOtp(QString::fromLatin1(kEmail), sentCode()), kAuthFinishes);
    dataCall();
    EXPECT_EQ(seenBearer(), "Bearer " + session.accessToken.toUtf8());

    // A refresh that fails for a passing reason leaves the held token in use.
    c.reset();
    // Tokens issued from here on are expired on arrival, so the refresh below returns one that is
    // already due and the next data call has a reason to refresh again.
    auth->setAccessTokenLifetime(0s);
    c = std::make_unique<AuthClient>(*http, keychain, options());
    // The provider belongs to one client, so the replacement has to be registered anew.
    http->setBearerProvider(c->bearerProvider());
    const AuthSession due = await(c->refreshSession(), kAuthFinishes);
    // Added after the refresh that produced the due token, which would otherwise be open to the
    // same fault.
    backend->addFault(RequestMatch::exact("POST", "/auth/v1/token"), Fault::status(503));
    dataCall();
    EXPECT_EQ(seenBearer(), "Bearer " + due.accessToken.toUtf8());

    // After the client is gone the provider still answers, with the key.
    c.reset();
    // BackendHttp still holds the provider of the destroyed client, so that provider must cope
    // with the client's absence.
    dataCall();
    EXPECT_EQ(seenBearer(), "Bearer " + backend->anonKey().toUtf8());
}

} // namespace
} // namespace orvo::test
