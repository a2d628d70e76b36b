/*
 * Covers how AuthClient renews its session and when it gives one up. The tests sign in with a
 * chosen access token lifetime, provoke a refresh by a call or through the background loop, and
 * then compare the token requests the backend recorded with the events, the session in memory and
 * the keychain item. Faults and revoked sessions separate answers that must end the session from
 * failures that must leave it untouched. Signing in does not use the token path, so requests
 * counted there are refreshes.
 */
#include "AuthTestSupport.h"

#include "localbackend/Fault.h"
#include "platform/backend/BackendError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpRequest;
using localbackend::RequestMatch;

const QString kTokenPath = QStringLiteral("/auth/v1/token");

// A missing item or field gives an empty string, so a comparison with a real token fails in the
// test instead of dereferencing an empty optional.
QString storedRefreshToken(const std::optional<QByteArray> &item)
{
    return item ? QJsonDocument::fromJson(*item).object().value("refresh_token").toString() : QString();
}

using AuthRefreshTest = AuthClientTest;

TEST_F(AuthRefreshTest, ConcurrentCallersShareOneRotatingRefreshSavedBeforeUse)
{
    // Tokens that are due at once make every caller want a refresh.
    auth->setAccessTokenLifetime(0s);
    AuthClient &c = client();
    QList<SeenEvent> events;
    record(c, &events);
    const AuthSession first = signIn(c);
    // Drops the sign-in event, so the single event expected later can only come from the refresh.
    events.clear();

    // Holding the answer back keeps the refresh open until all four callers below are waiting;
    // otherwise an early one could finish alone and the later ones would start their own.
    backend->addFault(RequestMatch::exact("POST", kTokenPath), Fault::suspend());
    // QCoro tasks start running when they are created, so the four calls overlap although they are
    // awaited one after another further down.
    QCoro::Task<AuthSession> explicitRefresh = c.refreshSession();
    QCoro::Task<AuthSession> confirmed = c.session();
    QCoro::Task<QString> bearer = c.bearer();
    QCoro::Task<AuthSession> another = c.refreshSession();
    // The request has to reach the backend before it can be released. That there was no second one
    // is proved by the recorded list below, not by this wait.
    ASSERT_TRUE(waitUntil([this] { return backend->suspendedRequests().size() == 1; }, kAuthFinishes));
    backend->releaseSuspended();

    const AuthSession refreshed = await(std::move(explicitRefresh), kAuthFinishes);
    EXPECT_EQ(await(std::move(confirmed), kAuthFinishes).refreshToken, refreshed.refreshToken);
    EXPECT_EQ(await(std::move(bearer), kAuthFinishes), refreshed.accessToken);
    EXPECT_EQ(await(std::move(another), kAuthFinishes).refreshToken, refreshed.refreshToken);

    const QList<HttpRequest> sent = backend->requests(kTokenPath);
    // Four callers, one request. A second one would have sent a refresh token that the first had
    // already rotated.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].queryItem(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
    EXPECT_EQ(sent[0].jsonBody().toObject().value("refresh_token").toString(), first.refreshToken);
    EXPECT_NE(refreshed.refreshToken, first.refreshToken);

    // One event, and the new pair was in the keychain when it came.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].event, AuthEvent::TokenRefreshed);
    EXPECT_EQ(events[0].accessToken, refreshed.accessToken);
    EXPECT_EQ(storedRefreshToken(events[0].storedItem), refreshed.refreshToken);

    // The next refresh sends the rotated token.
    await(c.refreshSession(), kAuthFinishes);
    // Index 1 is the new request. It must carry the token from the first refresh, not the one from
    // the sign-in.
    ASSERT_EQ(backend->requests(kTokenPath).size(), 2);
    EXPECT_EQ(backend->requests(kTokenPath)[1].jsonBody().toObject().value("refresh_token").toString(),
              refreshed.refreshToken);
}

struct ConfirmCase
{
    const char *name;
    std::chrono::seconds lifetime;
    // Expected number of token requests, which is also the expected number of requests altogether.
    int refreshes;
};

class ConfirmedSessionTest : public AuthClientTest, public ::testing::WithParamInterface<ConfirmCase>
{
};

TEST_P(ConfirmedSessionTest, RefreshesOnlyWithUnderThirtySecondsLeft)
{
    auth->setAccessTokenLifetime(GetParam().lifetime);
    const AuthSession signedIn = signIn(client());
    // Forgets the sign-in's own requests, so that both counts below start at zero.
    backend->clearRequests();

    // client() is called anew, so the confirmation works on the session that the sign-in saved.
    const AuthSession confirmed = await(client().session(), kAuthFinishes);

    EXPECT_EQ(backend->requests(kTokenPath).size(), GetParam().refreshes);
    // Equal to the count above, so session() sends nothing besides the refresh: 0 and 0 with 35
    // seconds left, 1 and 1 with 20.
    EXPECT_EQ(backend->requests().size(), GetParam().refreshes);
    // The refresh token stays the same exactly when no refresh was expected.
    EXPECT_EQ(confirmed.refreshToken == signedIn.refreshToken, GetParam().refreshes == 0);
}

// 35 and 20 lie on either side of the thirty-second limit with some room: the 35-second token may
// age almost five seconds on a slow machine before it would count as due.
INSTANTIATE_TEST_SUITE_P(Cases, ConfirmedSessionTest,
                         ::testing::Values(ConfirmCase{"AnHourLeft", 3600s, 0}, ConfirmCase{"ThirtyFiveSecondsLeft", 35s, 0},
                                           ConfirmCase{"TwentySecondsLeft", 20s, 1}),
                         CaseName());

struct AheadCase
{
    const char *name;
    // Negative when the server's clock is behind ours.
    std::chrono::seconds serverClockAhead;
};

class RefreshAheadTest : public AuthClientTest, public ::testing::WithParamInterface<AheadCase>
{
};

// The background loop refreshes before the token runs out, judged by its
// lifetime from its arrival whatever the server's expires_at says.
TEST_P(RefreshAheadTest, BackgroundLoopRefreshesBeforeExpiry)
{
    auth->setClockSkew(GetParam().serverClockAhead);
    auth->setAccessTokenLifetime(8s);
    AuthClient &c = client(options(/*autoRefresh=*/true));
    QList<QString> tokens;
    // Connected before the sign-in, so tokens[0] is the token from the sign-in and tokens[1] the
    // first refreshed one.
    QObject::connect(&c, &AuthClient::accessTokenChanged, &c, [&tokens](const QString &t) { tokens.append(t); });
    // Read before the sign-in, so the token cannot have arrived earlier than this.
    const qint64 signInTime = QDateTime::currentSecsSinceEpoch();
    const AuthSession first = signIn(c);
    // One second is allowed for the sign-in crossing into the next full second. Taking over the
    // time of a server an hour ahead would give about signInTime + 3608 and fail here. A server
    // two hours behind would give about signInTime - 7192, which passes here but fails the
    // comparison with receivedAt below.
    EXPECT_LE(first.expiresAt, signInTime + 8 + 1); // our clock, whatever the server's says

    // At least two, not exactly two: with tokens this short the loop goes on refreshing while the
    // test looks.
    ASSERT_TRUE(waitUntil([&tokens] { return tokens.size() >= 2; }, kAuthFinishes));
    const QList<HttpRequest> sent = backend->requests(kTokenPath);
    ASSERT_GE(sent.size(), 1);
    // The first refresh must arrive while the old token is still valid, so that there is no gap
    // without a usable one.
    EXPECT_LT(sent[0].receivedAt.toSecsSinceEpoch(), first.expiresAt);
    EXPECT_EQ(tokens[1], c.accessToken());
    EXPECT_EQ(storedRefreshToken(storedItem()), c.currentSession()->refreshToken);
    // The refreshed token is good at the server.
    EXPECT_EQ(await(c.user(), kAuthFinishes).email, QString::fromLatin1(kEmail));
}

// However far apart the two clocks are, a token an hour long is not
// refreshed before a request, by a confirmation or by the background loop:
// each refresh would rotate the refresh token and write the keychain.
TEST_P(RefreshAheadTest, AnHourLongTokenIsNotRefreshedBeforeRequests)
{
    auth->setClockSkew(GetParam().serverClockAhead);
    auth->setAccessTokenLifetime(3600s);
    AuthClient &c = client(options(/*autoRefresh=*/true));
    const AuthSession signedIn = signIn(c);

    // Each round checks both sides: the client hands out the same token, and the server still
    // accepts it in spite of the clock difference.
    for (int request = 0; request < 15; ++request) {
        EXPECT_EQ(await(c.bearer(), kAuthFinishes), signedIn.accessToken);
        EXPECT_EQ(await(c.user(), kAuthFinishes).email, QString::fromLatin1(kEmail));
    }
    EXPECT_EQ(await(c.session(), kAuthFinishes).refreshToken, signedIn.refreshToken);
    EXPECT_EQ(requestCount(kTokenPath), 0);
    EXPECT_EQ(storedRefreshToken(storedItem()), signedIn.refreshToken);
}

INSTANTIATE_TEST_SUITE_P(Clocks, RefreshAheadTest,
                         ::testing::Values(AheadCase{"SameClock", 0s}, AheadCase{"ServerClockAnHourAhead", 3600s},
                                           AheadCase{"ServerClockTwoHoursBehind", -7200s}),
                         CaseName());

TEST_F(AuthRefreshTest, BackgroundLoopRetriesAfterAFailureAndStopsAtSignOut)
{
    auth->setAccessTokenLifetime(4s);
    AuthClient &c = client(options(/*autoRefresh=*/true));
    QList<SeenEvent> events;
    record(c, &events);
    signIn(c);
    // Set for one request only: the first background refresh gets the 503 and the retry gets
    // through.
    backend->addFault(RequestMatch::exact("POST", kTokenPath), Fault::status(503));

    // The first event is the sign-in. The failed attempt raises none, so the second has to be the
    // successful retry.
    ASSERT_TRUE(waitUntil([&events] { return events.size() >= 2; }, kAuthFinishes));
    EXPECT_EQ(events[1].event, AuthEvent::TokenRefreshed);
    EXPECT_EQ(requestCount(kTokenPath), 2); // the failed one and its retry

    await(c.signOut(), kAuthFinishes);
    // Taken once the sign-out has finished, so a refresh sent before that is already included.
    const qsizetype after = requestCount(kTokenPath);
    pauseFor(3s); // past the next due time
    EXPECT_EQ(requestCount(kTokenPath), after);
}

// --- answers that end the session, and those that do not -----------------------

enum class Call { Refresh, User };

struct EndingCase
{
    const char *name;
    // Makes the server or the keychain unfit for the next call, after the first client has signed
    // in.
    std::function<void(AuthClientTest &, AuthClient &)> prepare;
    Call call;
};

class SessionEndingTest : public AuthClientTest, public ::testing::WithParamInterface<EndingCase>
{
};

TEST_P(SessionEndingTest, DropsTheSessionAndSaysSignedOut)
{
    AuthClient &c = client();
    signIn(c);
    GetParam().prepare(*this, c);
    AuthClient &later = client(); // reads what the keychain holds now
    // Loading is finished before the recorders are attached, so what they collect comes from the
    // ending alone.
    await(later.savedSession(), kAuthFinishes);
    QList<SeenEvent> events;
    record(later, &events);
    QList<QString> tokens;
    QObject::connect(&later, &AuthClient::accessTokenChanged, &later, [&tokens](const QString &t) { tokens.append(t); });

    if (GetParam().call == Call::Refresh)
        EXPECT_THROW(await(later.refreshSession(), kAuthFinishes), AuthSessionMissingError);
    else
        EXPECT_THROW(await(later.user(), kAuthFinishes), AuthSessionMissingError);

    EXPECT_FALSE(storedItem().has_value());
    EXPECT_FALSE(later.currentSession().has_value());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].event, AuthEvent::SignedOut);
    // The keychain item is already gone when SignedOut is announced, so a listener that reads it
    // then cannot find the dead session.
    EXPECT_TRUE(events[0].accessToken.isEmpty());
    EXPECT_FALSE(events[0].storedItem.has_value());
    // Exactly one change, to the empty token.
    EXPECT_EQ(tokens, QList<QString>{QString()});

    // Gone for good: no further request is tried.
    const qsizetype before = backend->requests().size();
    EXPECT_THROW(await(later.session(), kAuthFinishes), AuthSessionMissingError);
    // bearer() does not throw without a session; it falls back to the anon key, so requests that
    // need no user can still be made.
    EXPECT_EQ(await(later.bearer(), kAuthFinishes), backend->anonKey());
    EXPECT_EQ(backend->requests().size(), before);
    EXPECT_EQ(events.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SessionEndingTest,
    ::testing::Values(
        EndingCase{"RefreshTokenNotFound",
                   [](AuthClientTest &fx, AuthClient &) { fx.auth->revokeSessions(QString::fromLatin1(fx.kEmail)); },
                   Call::Refresh},
        EndingCase{"SessionExpired",
                   [](AuthClientTest &fx, AuthClient &) { fx.auth->expireRefreshTokens(QString::fromLatin1(fx.kEmail)); },
                   Call::Refresh},
        // Another run rotated the token twice meanwhile; the saved one is an
        // old one.
        EndingCase{"RefreshTokenAlreadyUsed",
                   [](AuthClientTest &fx, AuthClient &c) {
                       // Copied before the refreshes overwrite it. With T0 saved, the two
                       // refreshes move the server on to T1 and then T2, and putting T0 back
                       // leaves the next client with a token two rotations old.
                       const QByteArray old = *fx.storedItem();
                       await(c.refreshSession(), kAuthFinishes);
                       await(c.refreshSession(), kAuthFinishes);
                       fx.keychain.setItem(fx.location().service, fx.location().account, old);
                   },
                   Call::Refresh},
        EndingCase{"SessionNotFoundAtUser",
                   [](AuthClientTest &fx, AuthClient &) { fx.auth->revokeSessions(QString::fromLatin1(fx.kEmail)); },
                   Call::User}),
    CaseName());

struct KeepingCase
{
    const char *name;
    std::function<void(AuthClientTest &)> prepare;
    // Takes away the cause before the second refresh. It does nothing where the fault was used up
    // by the one failed request.
    std::function<void(AuthClientTest &)> heal;
    int status; // 0: a transport failure
    const char *errorCode;
};

class SessionKeepingTest : public AuthClientTest, public ::testing::WithParamInterface<KeepingCase>
{
};

TEST_P(SessionKeepingTest, FailedRefreshKeepsTheSession)
{
    const KeepingCase &c = GetParam();
    AuthClient &authClient = client();
    const AuthSession signedIn = signIn(authClient);
    QList<SeenEvent> events;
    record(authClient, &events);
    // The saved bytes from before the failure; the failed refresh must not even rewrite them.
    const std::optional<QByteArray> before = storedItem();
    c.prepare(*this);

    try {
        await(authClient.refreshSession(), kAuthFinishes);
        FAIL() << "the refresh succeeded";
    } catch (const AuthApiError &error) {
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.errorCode().toStdString(), c.errorCode);
    } catch (const TransportError &) {
        // A transport failure has no HTTP status, so it is right only for a case with status 0.
        EXPECT_EQ(c.status, 0);
    }
    EXPECT_EQ(storedItem(), before);
    ASSERT_TRUE(authClient.currentSession().has_value());
    EXPECT_EQ(authClient.currentSession()->accessToken, signedIn.accessToken);
    // Listeners hear nothing of a failed refresh, neither a sign-out nor a new token.
    EXPECT_TRUE(events.isEmpty());

    c.heal(*this);
    // Succeeds only if the kept refresh token is still the current one at the server.
    const AuthSession refreshed = await(authClient.refreshSession(), kAuthFinishes);
    EXPECT_NE(refreshed.refreshToken, signedIn.refreshToken);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SessionKeepingTest,
    ::testing::Values(
        KeepingCase{"ServerError",
                    [](AuthClientTest &fx) {
                        fx.backend->addFault(RequestMatch::exact("POST", kTokenPath),
                                            Fault::status(500, R"({"code":500,"error_code":"unexpected_failure","msg":"Internal"})"));
                    },
                    [](AuthClientTest &) {}, 500, "unexpected_failure"},
        KeepingCase{"BadGateway",
                    [](AuthClientTest &fx) {
                        // The body is not JSON, so the status is all that can be reported and the
                        // error code stays empty.
                        fx.backend->addFault(RequestMatch::exact("POST", kTokenPath), Fault::status(502, "bad gateway", "text/plain"));
                    },
                    [](AuthClientTest &) {}, 502, ""},
        KeepingCase{"RateLimited",
                    [](AuthClientTest &fx) {
                        auto answer = localbackend::HttpResponse::text(
                            429, R"({"code":"over_request_rate_limit","message":"Request rate limit reached"})",
                            "application/json");
                        // In this form of answer "code" holds the error's name, whereas in the
                        // ServerError body "code" is the number and "error_code" the name.
                        // errorCode() has to give the name for both.
                        answer.setHeader("X-Supabase-Api-Version", "2024-01-01");
                        fx.backend->addFault(RequestMatch::exact("POST", kTokenPath), Fault::respond(answer));
                    },
                    [](AuthClientTest &) {}, 429, "over_request_rate_limit"},
        KeepingCase{"DroppedConnection",
                    [](AuthClientTest &fx) {
                        // Persistent, so a repeated attempt within the same refresh would be
                        // dropped too; the heal step has to clear it.
                        fx.backend->addFault(RequestMatch::exact("POST", kTokenPath), Fault::drop().persistent());
                    },
                    [](AuthClientTest &fx) { fx.backend->clearFaults(); }, 0, ""},
        // A banned user may be let back in: not a reason to forget the session.
        KeepingCase{"UserBanned",
                    [](AuthClientTest &fx) { fx.auth->setBanned(QString::fromLatin1(fx.kEmail), true); },
                    [](AuthClientTest &fx) { fx.auth->setBanned(QString::fromLatin1(fx.kEmail), false); }, 400, "user_banned"}),
    CaseName());

} // namespace
} // namespace orvo::test
