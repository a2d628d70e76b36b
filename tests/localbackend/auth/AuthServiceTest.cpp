/*
 * Drives the auth endpoints of a local backend over HTTP and compares status, JSON body, headers
 * and redirect targets with what a client expects. Sign-in codes and links are read straight from
 * the AuthService object rather than from a mail, and the same object is used to ban users, end
 * sessions or move the service clock. A typical path is a code request, then either the code sent
 * to verify or the link opened, then the resulting tokens used for refresh, user or logout calls.
 * State carries over between the steps of a test, so the order of calls within one matters.
 */
#include "../LocalBackendTestSupport.h"

#include "localbackend/auth/AuthService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::localbackend::test {
namespace {

// The example pair of RFC 7636, appendix B.
const QString kVerifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
// The unpadded base64url form of the SHA-256 digest of kVerifier. Change both together, or the
// s256 exchange in PkceGrant no longer matches.
const QString kChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
// Kept in lower case because the tests compare it exactly with the address in sessions and claims,
// while the service is expected to report addresses in lower case.
const QString kEmail = QStringLiteral("ada@example.org");

// A body that is not a JSON object gives an empty object, so a lookup reads as an empty string and
// the caller's comparison fails with a readable message instead of a crash.
QJsonObject json(const ClientReply &reply)
{
    return QJsonDocument::fromJson(reply.body).object();
}

// The helpers build on each other: requestCode(), signIn() and refresh() go through send(),
// redirectOf() goes through open(). A test can therefore act as an API client or as a browser
// against the same service.
class AuthServiceTest : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        // Has to come first, since standIn is dereferenced right after it.
        LocalBackendTest::SetUp();
        auth = &standIn->auth();
    }

    // An auth call as the official clients make it: API key, the versioned
    // error header, and a bearer (the anonymous key unless given).
    ClientReply send(const QByteArray &method, const QString &pathAndQuery, const QJsonObject &body = {},
                     const QString &bearer = {}, bool versioned = true)
    {
        // The path is appended unchanged, so callers percent-encode query values themselves.
        QNetworkRequest r = request(QStringLiteral("/auth/v1") + pathAndQuery);
        // Null and empty differ here: a null bearer is replaced by the anonymous key, while an
        // empty but non-null one sends "Bearer " with nothing after it. The "no bearer" case of
        // the user test depends on that.
        r.setRawHeader("Authorization", "Bearer " + (bearer.isNull() ? backend->anonKey() : bearer).toUtf8());
        if (versioned)
            r.setRawHeader("X-Supabase-Api-Version", "2024-01-01");
        r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // A GET carries no body; other methods send at least "{}", even when the caller gives no
        // fields.
        return call(method, r, method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    // Opens a link as a browser does: no key, no redirect followed.
    ClientReply open(const QUrl &link)
    {
        QNetworkRequest r(link);
        // This request is not built by request(), so the TLS configuration is set by hand.
        r.setSslConfiguration(trusted);
        // Qt 6 follows redirects by default; the 303 and its Location header would then be lost to
        // redirectOf().
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return call("GET", r);
    }

    // Uses EXPECT because ASSERT macros cannot be used in a function that returns a value. Without
    // a Location header the result is an empty URL, and the caller's checks fail in turn.
    QUrl redirectOf(const QUrl &link)
    {
        const ClientReply reply = open(link);
        EXPECT_EQ(reply.status, 303);
        return QUrl::fromEncoded(reply.header("Location"));
    }

    // With a challenge the link later yields a code for the PKCE grant; without one the two PKCE
    // fields are left out and the link yields tokens directly.
    ClientReply requestCode(const QString &email, const QString &challenge = {}, const QString &method = QStringLiteral("s256"))
    {
        QJsonObject body{{"email", email}};
        if (!challenge.isEmpty()) {
            body.insert("code_challenge", challenge);
            body.insert("code_challenge_method", method);
        }
        return send("POST", QStringLiteral("/otp?redirect_to=zazazidor%3A%2F%2Fauth-callback"), body);
    }

    // Runs the whole code flow and returns the session object. Each call opens a further session
    // for the address, which LogoutScopes uses to get three. If no code was stored, an empty token
    // is sent and the status check reports it.
    QJsonObject signIn(const QString &email = kEmail)
    {
        EXPECT_EQ(requestCode(email).status, 200);
        const ClientReply reply =
            send("POST", "/verify", {{"type", "email"}, {"email", email}, {"token", auth->lastCode(email).value_or("")}});
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return json(reply);
    }

    // Sent with the anonymous key as bearer, so the refresh token in the body is what identifies
    // the session.
    ClientReply refresh(const QString &refreshToken)
    {
        return send("POST", "/token?grant_type=refresh_token", {{"refresh_token", refreshToken}});
    }

    // Borrowed from standIn and set again for each test by SetUp(); never deleted here.
    AuthService *auth = nullptr;
};

// The address is requested, looked up and logged in different letter cases, which checks that it
// is treated as one user and reported in lower case.
TEST_F(AuthServiceTest, CodeRequestCreatesTheUserAndLogsTheCodeAndTheLink)
{
    QStringList log;
    // Connected before the first request, because the code and link lines are emitted while that
    // request is handled.
    QObject::connect(backend, &LocalBackend::logMessage, backend, [&log](const QString &line) { log << line; });

    const ClientReply first = requestCode(QStringLiteral("New@Example.org"));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, QByteArray("{}"));
    const QString code = auth->lastCode(QStringLiteral("new@example.org")).value_or(QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(code).hasMatch()) << code.toStdString();
    // Stops the test before log is indexed. The count of two holds only here, ahead of the second
    // request.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], QStringLiteral("sign-in code for new@example.org: ") + code);
    const QUrl link = *auth->lastLink(QStringLiteral("NEW@example.org"));
    EXPECT_EQ(log[1], QStringLiteral("sign-in link for new@example.org: ") + link.toString());
    EXPECT_EQ(link.path(), QStringLiteral("/auth/v1/verify"));
    // The address was unknown until this request, so the link is a sign-up link.
    EXPECT_EQ(QUrlQuery(link).queryItemValue("type"), QStringLiteral("signup"));
    EXPECT_EQ(QUrlQuery(link).queryItemValue("redirect_to", QUrl::FullyDecoded), QStringLiteral("zazazidor://auth-callback"));

    // A known address gets a magic link; a redirect that is not allowed becomes the site URL.
    send("POST", "/otp?redirect_to=https%3A%2F%2Fevil.example", {{"email", "new@example.org"}});
    const QUrl second = *auth->lastLink(QStringLiteral("new@example.org"));
    EXPECT_EQ(QUrlQuery(second).queryItemValue("type"), QStringLiteral("magiclink"));
    EXPECT_EQ(QUrlQuery(second).queryItemValue("redirect_to", QUrl::FullyDecoded), AuthService::siteUrl());
    // The second request replaces the stored code, and lastCode() reports the newer one.
    EXPECT_NE(auth->lastCode(QStringLiteral("new@example.org")), code);
}

TEST_F(AuthServiceTest, CodeRequestErrors)
{
    struct Case {
        const char *name;
        QByteArray body;
        int status;
        const char *code;
    };
    const Case cases[] = {
        {"malformed address", R"({"email":"not-an-address"})", 400, "validation_failed"},
        {"no address", R"({})", 400, "validation_failed"},
        {"sign-ups refused", R"({"email":"new@example.org","create_user":false})", 422, "otp_disabled"},
        {"challenge without method", R"({"email":"a@example.org","code_challenge":"abc"})", 400, "validation_failed"},
        {"unknown method", R"({"email":"a@example.org","code_challenge":"abc","code_challenge_method":"md5"})", 400,
         "validation_failed"},
        {"not JSON", "email=a@example.org", 400, "bad_json"},
    };
    for (const Case &c : cases) {
        // Built by hand rather than through send(), which can only serialise a JSON object and so
        // could not produce the "not JSON" body.
        QNetworkRequest r = request(QStringLiteral("/auth/v1/otp"));
        r.setRawHeader("X-Supabase-Api-Version", "2024-01-01");
        const ClientReply reply = call("POST", r, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name;
        // Converting to std::string makes this compare text; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(json(reply).value("code").toString().toStdString(), c.code) << c.name;
    }
    // Only the "sign-ups refused" row uses this address, so a code found here would mean the
    // refused request had still issued one.
    EXPECT_FALSE(auth->lastCode(QStringLiteral("new@example.org")).has_value());
}

TEST_F(AuthServiceTest, ErrorBodiesFollowTheRequestedShape)
{
    // No code has been requested for this address in this test, so the token is refused whatever
    // its digits.
    const QJsonObject wrongCode{{"type", "email"}, {"email", kEmail}, {"token", "000000"}};

    const ClientReply versioned = send("POST", "/verify", wrongCode, {}, true);
    EXPECT_EQ(versioned.status, 403);
    // Compares the whole object, so an additional field fails the test too. In this shape "code"
    // holds the error name.
    EXPECT_EQ(json(versioned), (QJsonObject{{"code", "otp_expired"}, {"message", "Token has expired or is invalid"}}));
    EXPECT_EQ(versioned.header("X-Supabase-Api-Version"), QByteArray("2024-01-01"));
    EXPECT_EQ(versioned.header("x-sb-error-code"), QByteArray("otp_expired"));

    const ClientReply plain = send("POST", "/verify", wrongCode, {}, false);
    EXPECT_EQ(plain.status, 403);
    // Without the version header "code" is the numeric status, the name moves to "error_code" and
    // the text to "msg". The x-sb-error-code header is the same in both shapes.
    EXPECT_EQ(json(plain), (QJsonObject{{"code", 403}, {"error_code", "otp_expired"}, {"msg", "Token has expired or is invalid"}}));
    EXPECT_TRUE(plain.header("X-Supabase-Api-Version").isNull());
    EXPECT_EQ(plain.header("x-sb-error-code"), QByteArray("otp_expired"));
}

TEST_F(AuthServiceTest, VerifyAnswersASessionWithARealAccessToken)
{
    // Set before signing in, since the lifetime is fixed when the token is issued. The 120 then
    // has to appear in expires_in and as exp minus iat.
    auth->setAccessTokenLifetime(std::chrono::seconds(120));
    const QJsonObject session = signIn();

    EXPECT_EQ(session.value("token_type").toString(), QStringLiteral("bearer"));
    EXPECT_EQ(session.value("expires_in").toInteger(), 120);
    // The test reads the clock after the answer has arrived. If the session was issued at second
    // 1000, expires_at is 1120; a reading at 1002 expects 1122, well within the tolerance of 30.
    EXPECT_NEAR(double(session.value("expires_at").toInteger()), double(QDateTime::currentSecsSinceEpoch() + 120), 30.0);
    EXPECT_GE(session.value("refresh_token").toString().size(), 12);
    const QJsonObject user = session.value("user").toObject();
    // A missing or null field is not a string either, so this checks presence as well as type.
    for (const char *key : {"id", "aud", "role", "email", "email_confirmed_at", "created_at", "updated_at"})
        EXPECT_TRUE(user.value(QLatin1String(key)).isString()) << key;
    EXPECT_EQ(user.value("email").toString(), kEmail);

    // Checks the token with the backend's own verifier, then compares its claims with the session
    // around it: same user id, same address, same expiry.
    const auto verified = backend->jwt().verify(session.value("access_token").toString());
    ASSERT_TRUE(verified.claims.has_value()) << verified.error.toStdString();
    const QJsonObject &claims = *verified.claims;
    EXPECT_EQ(claims.value("sub").toString(), user.value("id").toString());
    EXPECT_EQ(claims.value("aud").toString(), QStringLiteral("authenticated"));
    EXPECT_EQ(claims.value("role").toString(), QStringLiteral("authenticated"));
    EXPECT_EQ(claims.value("email").toString(), kEmail);
    EXPECT_EQ(claims.value("exp").toInteger() - claims.value("iat").toInteger(), 120);
    EXPECT_EQ(claims.value("exp").toInteger(), session.value("expires_at").toInteger());
    EXPECT_FALSE(claims.value("session_id").toString().isEmpty());
    EXPECT_EQ(claims.value("amr").toArray().first().toObject().value("method").toString(), QStringLiteral("otp"));
}

TEST_F(AuthServiceTest, VerifyErrors)
{
    struct Case {
        const char *name;
        // A function rather than a value, because the table is built before the code exists; the
        // body is put together when its row runs.
        std::function<QJsonObject()> body;
        int status;
        const char *code;
    };
    // Reads the stored code at the time of the call. One code serves the whole test: requested
    // once before the loop, it has to survive the refused attempts, the ban and the clock change,
    // and is used up only by the 200 further down.
    auto valid = [this] {
        return QJsonObject{{"type", "email"}, {"email", kEmail}, {"token", auth->lastCode(kEmail).value_or("")}};
    };
    // Rows based on valid() change a single field, so the error can only come from that change.
    // The wrong code "999999x" has seven characters and can never equal a six-digit one.
    const Case cases[] = {
        {"wrong code", [] { return QJsonObject{{"type", "email"}, {"email", kEmail}, {"token", "999999x"}}; },
         403, "otp_expired"},
        {"code of another address",
         [valid] {
             QJsonObject b = valid();
             b.insert("email", "bob@example.org");
             return b;
         },
         403, "otp_expired"},
        {"no type",
         [valid] {
             QJsonObject b = valid();
             b.remove("type");
             return b;
         },
         400, "validation_failed"},
        {"token and token hash",
         [valid] {
             QJsonObject b = valid();
             b.insert("token_hash", "abc");
             return b;
         },
         400, "validation_failed"},
        {"malformed address", [] { return QJsonObject{{"type", "email"}, {"email", "nope"}, {"token", "123456"}}; },
         422, "validation_failed"},
    };
    ASSERT_EQ(requestCode(kEmail).status, 200);
    for (const Case &c : cases) {
        const ClientReply reply = send("POST", "/verify", c.body());
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(json(reply).value("code").toString().toStdString(), c.code) << c.name;
    }

    // Banned users cannot sign in; an expired code is refused; a used one too.
    auth->setBanned(kEmail, true);
    EXPECT_EQ(json(send("POST", "/verify", valid())).value("code").toString(), QStringLiteral("user_banned"));
    auth->setBanned(kEmail, false);
    // Moves the service clock past the life of the code without waiting. Setting the skew back to
    // zero makes the same code usable again.
    auth->setClockSkew(std::chrono::hours(2));
    EXPECT_EQ(json(send("POST", "/verify", valid())).value("code").toString(), QStringLiteral("otp_expired"));
    auth->setClockSkew(std::chrono::seconds(0));
    // Kept in a variable so that the second attempt sends exactly the same body, whatever
    // lastCode() reports after the first.
    const QJsonObject usable = valid();
    EXPECT_EQ(send("POST", "/verify", usable).status, 200);
    EXPECT_EQ(json(send("POST", "/verify", usable)).value("code").toString(), QStringLiteral("otp_expired"));
}

// Follows one chain of tokens, r0 to r1 to r2, where each refresh makes the new token active and
// the one just used its parent.
TEST_F(AuthServiceTest, RefreshRotatesAndDetectsReuse)
{
    const QString r0 = signIn().value("refresh_token").toString();

    const QJsonObject first = json(refresh(r0));
    const QString r1 = first.value("refresh_token").toString();
    ASSERT_FALSE(r1.isEmpty());
    EXPECT_NE(r1, r0);

    // The parent of the active token: its answer was lost, the active pair comes again.
    const ClientReply retry = refresh(r0);
    EXPECT_EQ(retry.status, 200);
    EXPECT_EQ(json(retry).value("refresh_token").toString(), r1);

    // Now r2 is active and r1 its parent. That pushes r0 one step further back, so the retry
    // accepted above is no longer allowed for it.
    const QString r2 = json(refresh(r1)).value("refresh_token").toString();
    ASSERT_FALSE(r2.isEmpty());

    // An older token is reuse: refused, and the whole family with it.
    const ClientReply reuse = refresh(r0);
    EXPECT_EQ(reuse.status, 400);
    EXPECT_EQ(json(reuse).value("code").toString(), QStringLiteral("refresh_token_already_used"));
    // r2 itself was never used, yet it is refused because the reuse of r0 ended its family.
    EXPECT_EQ(json(refresh(r2)).value("code").toString(), QStringLiteral("refresh_token_already_used"));
}

TEST_F(AuthServiceTest, RefreshErrors)
{
    struct Case {
        const char *name;
        // Runs after the sign-in and changes the state of the service; token then turns the real
        // refresh token into the one to send, so a row can vary either side alone.
        std::function<void(AuthService &)> prepare;
        std::function<QString(const QString &)> token;
        const char *code;
    };
    const Case cases[] = {
        {"too short", [](AuthService &) {}, [](const QString &) { return QStringLiteral("short"); }, "validation_failed"},
        {"unknown", [](AuthService &) {}, [](const QString &) { return QStringLiteral("unknownunknown"); },
         "refresh_token_not_found"},
        {"session revoked", [](AuthService &a) { a.revokeSessions(kEmail); }, [](const QString &t) { return t; },
         "refresh_token_not_found"},
        {"session timed out", [](AuthService &a) { a.expireRefreshTokens(kEmail); }, [](const QString &t) { return t; },
         "session_expired"},
        {"user banned", [](AuthService &a) { a.setBanned(kEmail, true); }, [](const QString &t) { return t; }, "user_banned"},
    };
    for (const Case &c : cases) {
        // A banned user could not sign in on the next line, so a ban set by an earlier row is
        // lifted first and rows can be put in any order.
        auth->setBanned(kEmail, false);
        const QString token = signIn().value("refresh_token").toString();
        // Must follow signIn(), since revoking or expiring acts on a session that has to exist
        // already.
        c.prepare(*auth);
        const ClientReply reply = refresh(c.token(token));
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_EQ(json(reply).value("code").toString().toStdString(), c.code) << c.name;
    }
}

TEST_F(AuthServiceTest, LinksRedirectWithACodeOrTokensOrAnError)
{
    // PKCE: the link answers a code; no API key is needed to open it.
    ASSERT_EQ(requestCode(kEmail, kChallenge).status, 200);
    const QUrl pkce = redirectOf(*auth->lastLink(kEmail));
    EXPECT_EQ(pkce.toString(QUrl::RemoveQuery), QStringLiteral("zazazidor://auth-callback"));
    EXPECT_FALSE(QUrlQuery(pkce).queryItemValue("code").isEmpty());
    EXPECT_TRUE(pkce.fragment().isEmpty());

    // Implicit flow: the tokens in the fragment, keys sorted, plus an empty "sb".
    ASSERT_EQ(requestCode(kEmail).status, 200);
    const QUrl implicit = redirectOf(*auth->lastLink(kEmail));
    // queryItems() keeps the order in the fragment, so the list below checks the sorting as well
    // as the set of keys.
    const QList<QPair<QString, QString>> pairs = QUrlQuery(implicit.fragment()).queryItems();
    QStringList keys;
    for (const auto &pair : pairs)
        keys << pair.first;
    EXPECT_EQ(keys, (QStringList{"access_token", "expires_at", "expires_in", "refresh_token", "sb", "token_type", "type"}));
    EXPECT_TRUE(backend->jwt().verify(QUrlQuery(implicit.fragment()).queryItemValue("access_token")).claims.has_value());
    // A magic link rather than a sign-up, because the address has been known since the first
    // request of this test.
    EXPECT_EQ(QUrlQuery(implicit.fragment()).queryItemValue("type"), QStringLiteral("magiclink"));

    // Opened twice: an error in the fragment.
    const QUrl again = redirectOf(*auth->lastLink(kEmail));
    // Compared in encoded form, as the exact text matters to clients: spaces appear as plus signs
    // and the empty "sb" comes last.
    EXPECT_EQ(again.fragment(QUrl::FullyEncoded),
              QStringLiteral("error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid+or+has+expired&sb="));
    EXPECT_TRUE(again.query().isEmpty());

    // A banned user's PKCE link: the error goes in the query as well.
    ASSERT_EQ(requestCode(kEmail, kChallenge).status, 200);
    // The ban comes after the code request, so the failure arises on opening the link. It is still
    // answered by a redirect, as redirectOf() expects a 303.
    auth->setBanned(kEmail, true);
    const QUrl banned = redirectOf(*auth->lastLink(kEmail));
    EXPECT_EQ(QUrlQuery(banned).queryItemValue("error_code"), QStringLiteral("user_banned"));
    EXPECT_EQ(QUrlQuery(banned.fragment()).queryItemValue("error_code"), QStringLiteral("user_banned"));
}

TEST_F(AuthServiceTest, PkceGrant)
{
    // Goes from the code request to the opened link and returns the code from the redirect's
    // query, which the grant takes as auth_code.
    auto openedLink = [this](const QString &challenge, const QString &method) {
        EXPECT_EQ(requestCode(kEmail, challenge, method).status, 200);
        return QUrlQuery(redirectOf(*auth->lastLink(kEmail))).queryItemValue("code");
    };
    auto exchange = [this](const QString &code, const QString &verifier) {
        return send("POST", "/token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", verifier}});
    };

    const QString code = openedLink(kChallenge, QStringLiteral("s256"));
    // The two refused exchanges, a wrong and an empty verifier, must leave the code usable: the
    // correct verifier succeeds with the same code afterwards.
    const ClientReply wrong = exchange(code, QStringLiteral("another-verifier-another-verifier-another-ver"));
    EXPECT_EQ(wrong.status, 403);
    EXPECT_EQ(json(wrong).value("code").toString(), QStringLiteral("bad_code_verifier"));
    EXPECT_EQ(json(exchange(code, QString())).value("code").toString(), QStringLiteral("validation_failed"));
    const ClientReply good = exchange(code, kVerifier);
    EXPECT_EQ(good.status, 200);
    EXPECT_EQ(json(good).value("user").toObject().value("email").toString(), kEmail);
    // Success uses the code up, so repeating the identical exchange finds no flow any more.
    const ClientReply used = exchange(code, kVerifier);
    EXPECT_EQ(used.status, 404);
    EXPECT_EQ(json(used).value("code").toString(), QStringLiteral("flow_state_not_found"));

    // With the plain method the challenge is the verifier itself, so both sides use the same
    // string and no hash is involved.
    EXPECT_EQ(exchange(openedLink(QStringLiteral("plain-verifier-plain-verifier-plain-verifier"), "plain"),
                       QStringLiteral("plain-verifier-plain-verifier-plain-verifier"))
                  .status,
              200);

    const QString late = openedLink(kChallenge, QStringLiteral("s256"));
    // Moved only after the code has been issued, so that the code ages by ten minutes; the
    // verifier is correct, which leaves age as the reason for refusal.
    auth->setClockSkew(std::chrono::minutes(10));
    EXPECT_EQ(json(exchange(late, kVerifier)).value("code").toString(), QStringLiteral("flow_state_expired"));
}

TEST_F(AuthServiceTest, UserNeedsAValidTokenOfALiveSession)
{
    const QString accessToken = signIn().value("access_token").toString();
    const ClientReply ok = send("GET", "/user", {}, accessToken);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(json(ok).value("email").toString(), kEmail);

    struct Case {
        const char *name;
        // May change the service before returning the token. It is evaluated as an argument of
        // send(), so the change is in place when the request goes out.
        std::function<QString()> bearer;
        int status;
        const char *code;
    };
    // The order of the last two rows matters: "expired" moves the clock forward and "session
    // ended" sets it back, otherwise the token would still be refused as expired.
    const Case cases[] = {
        {"no bearer", [] { return QStringLiteral(""); }, 401, "no_authorization"},
        {"the anonymous key", [this] { return backend->anonKey(); }, 403, "bad_jwt"},
        {"expired",
         [this, accessToken] {
             auth->setClockSkew(std::chrono::hours(2));
             return accessToken;
         },
         403, "bad_jwt"},
        {"session ended",
         [this, accessToken] {
             auth->setClockSkew(std::chrono::seconds(0));
             // The token itself is valid again at this point; only its session is gone, which
             // separates session_not_found from bad_jwt.
             auth->revokeSessions(kEmail);
             return accessToken;
         },
         403, "session_not_found"},
    };
    for (const Case &c : cases) {
        const ClientReply reply = send("GET", "/user", {}, c.bearer());
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(json(reply).value("code").toString().toStdString(), c.code) << c.name;
    }
}

TEST_F(AuthServiceTest, LogoutScopes)
{
    struct Case {
        const char *scope;
        int status;
        int sessionsLeft;
        bool ownSessionLeft;
    };
    // Each row starts with three sessions, the caller's and two more. "local" ends one and leaves
    // 2, "others" ends two and leaves 1, "global" leaves 0, and an unknown scope is refused and
    // leaves 3.
    const Case cases[] = {
        {"local", 204, 2, false}, {"others", 204, 1, true}, {"global", 204, 0, false},
        {"", 204, 0, false}, // global by default
        {"everything", 400, 3, true},
    };
    for (const Case &c : cases) {
        // Clears what the previous row left. After "others" one session remains, and three new
        // sign-ins would make four instead of three.
        auth->revokeSessions(kEmail);
        const QString mine = signIn().value("access_token").toString();
        signIn();
        signIn();
        ASSERT_EQ(auth->activeSessionCount(kEmail), 3);

        // Tests the first character, so an empty scope leaves the parameter out altogether instead
        // of sending an empty one.
        const QString query = *c.scope ? QStringLiteral("?scope=") + QString::fromLatin1(c.scope) : QString();
        const ClientReply reply = send("POST", QStringLiteral("/logout") + query, {}, mine);
        EXPECT_EQ(reply.status, c.status) << c.scope;
        if (c.status == 204) {
            EXPECT_TRUE(reply.body.isEmpty()) << c.scope;
        }
        EXPECT_EQ(auth->activeSessionCount(kEmail), c.sessionsLeft) << c.scope;
        // The count alone does not tell which sessions survived; asking for the user with the
        // caller's token shows whether its own session is among them.
        EXPECT_EQ(send("GET", "/user", {}, mine).status == 200, c.ownSessionLeft) << c.scope;
    }
}

} // namespace
} // namespace orvo::localbackend::test
