#include "AuthTestSupport.h"

#include "localbackend/Jwt.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/auth/Pkce.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <typeinfo>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using localbackend::HttpResponse;
using localbackend::RequestMatch;

using AuthSignInTest = AuthClientTest;

TEST_F(AuthSignInTest, CodeRequestSendsThePkceChallengeOfTheSavedVerifier)
{
    AuthClient &c = client();
    // The mixed-case address must reach the server as typed; the client does not lower-case it.
    await(c.requestOtp(QStringLiteral("Ada@Example.org")), kAuthFinishes);

    const QList<localbackend::HttpRequest> sent = backend->requests(QStringLiteral("/auth/v1/otp"));
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = sent[0].jsonBody().toObject();
    EXPECT_EQ(body.value("email").toString(), QStringLiteral("Ada@Example.org"));
    EXPECT_EQ(body.value("code_challenge_method").toString(), QStringLiteral("s256"));
    EXPECT_EQ(sent[0].queryItem(QStringLiteral("redirect_to")), QStringLiteral("zazazidor://auth-callback"));
    // Asks the server for the versioned error format. Its echo in an answer decides how the body's
    // "code" is read, as the error body table below shows.
    EXPECT_EQ(sent[0].header("x-supabase-api-version"), QByteArray("2024-01-01"));
    // There is no session yet, so the anonymous key stands in as the bearer.
    EXPECT_EQ(sent[0].header("authorization"), "Bearer " + backend->anonKey().toUtf8());

    // The verifier sits under its own account beside the session item, within the same service.
    const std::optional<QByteArray> verifier = keychain.item(location().service, location().codeVerifierAccount());
    ASSERT_TRUE(verifier.has_value());
    // PKCE sets 43 characters as the minimum, which is the length of 32 bytes in unpadded
    // base64url.
    EXPECT_GE(verifier->size(), 43);
    // Recomputed from the stored verifier: a mismatch would mean the saved secret cannot redeem
    // the code that was sent.
    EXPECT_EQ(body.value("code_challenge").toString(), codeChallengeS256(QString::fromUtf8(*verifier)));
    // Pins the literal name, since sessions already saved on a machine are looked up under it and
    // a rename would leave them unfound.
    EXPECT_EQ(location().service, QStringLiteral("orvo-tovel.auth"));
}

TEST_F(AuthSignInTest, TypedCodeSignsInSavesTheWireFormAndARestartReadsItWithoutTheNetwork)
{
    AuthClient &first = client();
    QList<SeenEvent> events;
    record(first, &events);
    const AuthSession session = signIn(first);

    // The session is saved before anyone hears of it.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].event, AuthEvent::SignedIn);
    EXPECT_EQ(events[0].accessToken, session.accessToken);
    // The listener read the keychain while the event was being delivered, so a value here proves
    // that the save came first.
    ASSERT_TRUE(events[0].storedItem.has_value());

    // The stored item is the wire-form session JSON.
    const QJsonObject stored = QJsonDocument::fromJson(*storedItem()).object();
    EXPECT_EQ(stored.value("access_token").toString(), session.accessToken);
    EXPECT_EQ(stored.value("refresh_token").toString(), session.refreshToken);
    EXPECT_EQ(stored.value("token_type").toString(), QStringLiteral("bearer"));
    EXPECT_EQ(stored.value("expires_in").toInteger(), 3600);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The sign-in finished slightly before now was read, so the stored value may be, say, now +
    // 3599. The margin of 60 seconds absorbs a slow run.
    EXPECT_NEAR(double(stored.value("expires_at").toInteger()), double(now + 3600), 60.0);
    EXPECT_EQ(stored.value("user").toObject().value("email").toString(), QString::fromLatin1(kEmail));
    // QUuid writes braces by default, while the wire form has none.
    EXPECT_EQ(stored.value("user").toObject().value("id").toString(), session.user.id.toString(QUuid::WithoutBraces));

    // The access token is the stand-in's real JWT for this user.
    const auto verified = backend->jwt().verify(session.accessToken);
    ASSERT_TRUE(verified.claims.has_value()) << verified.error.toStdString();
    EXPECT_EQ(verified.claims->value("sub").toString(), session.user.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(verified.claims->value("role").toString(), QStringLiteral("authenticated"));
    // The server makes this value up, so the test can only require that there is one.
    EXPECT_FALSE(verified.claims->value("session_id").toString().isEmpty());

    // A second run on the same keychain: everything from the store, nothing from the network.
    backend->clearRequests();
    AuthClient &second = client();
    // Making a client does not load the session; the first awaited call below does.
    EXPECT_FALSE(second.currentSession().has_value());
    const AuthSession confirmed = await(second.session(), kAuthFinishes);
    EXPECT_EQ(confirmed.accessToken, session.accessToken);
    EXPECT_EQ(confirmed.refreshToken, session.refreshToken);
    EXPECT_EQ(confirmed.expiresAt, session.expiresAt);
    EXPECT_EQ(confirmed.user.email, QString::fromLatin1(kEmail));
    const AuthStateChange initial = await(second.initialSession(), kAuthFinishes);
    EXPECT_EQ(initial.event, AuthEvent::InitialSession);
    ASSERT_TRUE(initial.session.has_value());
    EXPECT_EQ(initial.session->accessToken, session.accessToken);
    EXPECT_EQ(await(second.bearer(), kAuthFinishes), session.accessToken);
    // Covers session(), initialSession() and bearer() together. The token still has close to 3600
    // seconds to run, so none of them needs a refresh.
    EXPECT_TRUE(backend->requests().isEmpty());

    // The user call then goes out with the session's token.
    const AuthUser user = await(second.user(), kAuthFinishes);
    EXPECT_EQ(user.id, session.user.id);
    ASSERT_EQ(requestCount(QStringLiteral("/auth/v1/user")), 1);
    EXPECT_EQ(backend->requests(QStringLiteral("/auth/v1/user"))[0].header("authorization"),
              "Bearer " + session.accessToken.toUtf8());
}

// The server checked the code (and used it up) but the connection closed
// before its answer. Sent again, the check would answer "expired" and the
// operator would read that the code was wrong; the caller hears of an unclear
// outcome instead, with nothing stored.
TEST_F(AuthSignInTest, ACodeCheckWhoseAnswerIsLostIsSentOnceAndEndsUnclear)
{
    AuthClient &authClient = client();
    QList<SeenEvent> events;
    record(authClient, &events);
    // Done before the fault is added, so that a real code exists for the server to accept and use
    // up.
    await(authClient.requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes);
    // Only this answer is lost: a second send would be answered.
    backend->addFault(RequestMatch::exact("POST", "/auth/v1/verify"), localbackend::Fault::applyThenDrop());

    try {
        await(authClient.verifyOtp(QString::fromLatin1(kEmail), sentCode()), kAuthFinishes);
        FAIL() << "verify succeeded";
    } catch (const TransportError &error) {
        EXPECT_EQ(error.code(), NetworkError::RemoteHostClosedError);
    } catch (const std::exception &error) {
        // Names the actual type, because a wrong kind of error is the likely failure here and its
        // text alone may not tell which it was.
        FAIL() << "not an unclear outcome: " << typeid(error).name() << ": " << error.what();
    }

    // A repeat after the lost answer would make this 2.
    EXPECT_EQ(requestCount(QStringLiteral("/auth/v1/verify")), 1);
    EXPECT_FALSE(storedItem().has_value());
    EXPECT_FALSE(authClient.currentSession().has_value());
    EXPECT_TRUE(events.isEmpty());
}

struct VerifyFailureCase
{
    const char *name;
    // The address given to the code check. The code itself is requested for kEmail in each case,
    // so a row can pair a real code with another address.
    const char *email;
    const char *code; // nullptr: the code that was sent
    bool banned;
    int status;
    const char *errorCode;
};

class VerifyFailureTest : public AuthClientTest, public ::testing::WithParamInterface<VerifyFailureCase>
{
};

TEST_P(VerifyFailureTest, IsTypedAndChangesNothing)
{
    const VerifyFailureCase &c = GetParam();
    AuthClient &authClient = client();
    QList<SeenEvent> events;
    record(authClient, &events);
    await(authClient.requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes);
    // Set after the code request, so the banned user holds a genuine code and the refusal comes
    // from the check.
    auth->setBanned(QString::fromLatin1(kEmail), c.banned);
    // Tests the pointer, not the text: nullptr picks the code that was sent, while the empty
    // literal in EmptyCode is not null and goes out as an empty code.
    const QString code = c.code ? QString::fromLatin1(c.code) : sentCode();

    try {
        await(authClient.verifyOtp(QString::fromLatin1(c.email), code), kAuthFinishes);
        FAIL() << "verify succeeded";
    } catch (const AuthApiError &error) {
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.errorCode(), QString::fromLatin1(c.errorCode));
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_FALSE(storedItem().has_value());
    EXPECT_FALSE(authClient.currentSession().has_value());
    EXPECT_TRUE(events.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyFailureTest,
    ::testing::Values(VerifyFailureCase{"WrongCode", "ada@example.org", "000000x", false, 403, "otp_expired"},
                      VerifyFailureCase{"UnknownAddress", "bob@example.org", nullptr, false, 403, "otp_expired"},
                      VerifyFailureCase{"MalformedAddress", "not-an-address", nullptr, false, 422, "validation_failed"},
                      VerifyFailureCase{"EmptyCode", "ada@example.org", "", false, 400, "validation_failed"},
                      VerifyFailureCase{"BannedUser", "ada@example.org", nullptr, true, 403, "user_banned"}),
    CaseName());

struct ErrorBodyCase
{
    const char *name;
    int status;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Empty when the answer carries no error code the client accepts; it is compared as text, so
    // it must not be nullptr.
    const char *errorCode;
    const char *message; // nullptr: any non-empty text
};

class ErrorBodyTest : public AuthClientTest, public ::testing::WithParamInterface<ErrorBodyCase>
{
};

TEST_P(ErrorBodyTest, DecodesToAuthApiError)
{
    const ErrorBodyCase &c = GetParam();
    HttpResponse answer = HttpResponse::text(c.status, c.body, "application/json");
    for (const auto &[name, value] : c.headers)
        answer.setHeader(name, value);
    // The fixed answer takes the place of the real check, so no code has to be requested first and
    // the one sent below can be arbitrary.
    backend->answer(RequestMatch::exact("POST", "/auth/v1/verify"), answer);

    try {
        await(client().verifyOtp(QString::fromLatin1(kEmail), QStringLiteral("123456")), kAuthFinishes);
        FAIL() << "verify succeeded";
    } catch (const AuthApiError &error) {
        EXPECT_EQ(error.status(), c.status);
        // Converted to std::string so that a null and an empty QString both match the table's
        // empty text.
        EXPECT_EQ(error.errorCode().toStdString(), c.errorCode);
        if (c.message)
            EXPECT_EQ(error.message().toStdString(), c.message);
        else
            EXPECT_FALSE(error.message().isEmpty());
    }
}

// The rows differ in where the code is found: "code" when the version header is echoed,
// "error_code" when it is not, and the x-sb-error-code header when the body names none. In
// OAuthStyle "invalid_grant" is not taken as the error code; just the description is used, as the
// message. A body that is not JSON still has to give some message.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ErrorBodyTest,
    ::testing::Values(
        ErrorBodyCase{"Versioned", 403, R"({"code":"otp_expired","message":"Token has expired or is invalid"})",
                      {{"X-Supabase-Api-Version", "2024-01-01"}, {"x-sb-error-code", "otp_expired"}},
                      "otp_expired", "Token has expired or is invalid"},
        ErrorBodyCase{"Unversioned", 403, R"({"code":403,"error_code":"otp_expired","msg":"Token has expired or is invalid"})",
                      {{"x-sb-error-code", "otp_expired"}}, "otp_expired", "Token has expired or is invalid"},
        // Without the echo, "code" is the status, never the error code.
        ErrorBodyCase{"UnversionedCodeFromHeader", 429, R"({"code":429,"msg":"Too many requests"})",
                      {{"x-sb-error-code", "over_request_rate_limit"}}, "over_request_rate_limit", "Too many requests"},
        ErrorBodyCase{"OAuthStyle", 400, R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})",
                      {}, "", "Invalid Refresh Token"},
        ErrorBodyCase{"NotJson", 502, "<html>Bad gateway</html>", {}, "", nullptr}),
    CaseName());

} // namespace
} // namespace orvo::test
