#include "AuthTestSupport.h"

#include "platform/backend/BackendError.h"
#include "platform/backend/auth/AuthCallbackLink.h"
#include "platform/backend/auth/AuthLinkError.h"
#include "platform/backend/auth/Pkce.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

using AuthLinkTest = AuthClientTest;

TEST_F(AuthLinkTest, PkceLinkCompletesInALaterRun)
{
    await(client().requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes);
    const std::optional<QUrl> link = auth->lastLink(QString::fromLatin1(kEmail));
    ASSERT_TRUE(link.has_value());
    const QUrl callback = click(*link);
    EXPECT_EQ(callback.scheme(), QStringLiteral("zazazidor"));
    EXPECT_EQ(callback.host(), QStringLiteral("auth-callback"));
    // With PKCE the code travels in the query; a fragment is where the implicit flow would put
    // tokens.
    EXPECT_TRUE(callback.fragment().isEmpty());

    // A new run on the same keychain still has the verifier.
    AuthClient &later = client();
    // Recording starts before the link is opened, so the one SignedIn event cannot be missed.
    QList<SeenEvent> events;
    record(later, &events);
    const AuthSession session = await(later.sessionFromLink(callback), kAuthFinishes);

    EXPECT_EQ(session.user.email, QString::fromLatin1(kEmail));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].event, AuthEvent::SignedIn);
    // storedItem is the keychain content as it was when the event came, so a listener can rely on
    // the session being saved already.
    ASSERT_TRUE(events[0].storedItem.has_value());
    EXPECT_EQ(QJsonDocument::fromJson(*storedItem()).object().value("access_token").toString(), session.accessToken);
    // The verifier belongs to one exchange and is removed once that has succeeded.
    EXPECT_FALSE(keychain.item(location().service, location().codeVerifierAccount()).has_value());

    const QList<localbackend::HttpRequest> exchanges = backend->requests(QStringLiteral("/auth/v1/token"));
    ASSERT_EQ(exchanges.size(), 1);
    EXPECT_EQ(exchanges[0].queryItem(QStringLiteral("grant_type")), QStringLiteral("pkce"));
    EXPECT_EQ(exchanges[0].jsonBody().toObject().value("auth_code").toString(),
              QUrlQuery(callback).queryItemValue(QStringLiteral("code")));

    // The session works at the server.
    EXPECT_EQ(await(later.user(), kAuthFinishes).email, QString::fromLatin1(kEmail));
}

struct RefusedLinkCase
{
    const char *name;
    // Prepares the stand-in and the keychain and answers the link to open.
    std::function<QUrl(AuthClientTest &, AuthClient &)> link;
    // Also selects the expected exception type: a value means the client itself refuses, nullopt
    // means the exchange is sent and the server refuses.
    std::optional<AuthLinkError::Reason> reason; // else an AuthApiError with apiCode
    const char *code;                            // the link's or the API's error code
};

class RefusedLinkTest : public AuthClientTest, public ::testing::WithParamInterface<RefusedLinkCase>
{
public:
    // A code request the way a client without PKCE sends it: the link then
    // carries the tokens themselves.
    QUrl implicitFlowLink()
    {
        BackendRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/auth/v1/otp");
        request.query = {{QStringLiteral("redirect_to"), QStringLiteral("zazazidor://auth-callback")}};
        request.headers = {{"Content-Type", "application/json"}};
        request.body = QByteArray(R"({"email":"ada@example.org"})");
        const BackendResponse response = await(http->send(request), kAuthFinishes);
        EXPECT_EQ(response.status, 200);
        return click(*auth->lastLink(QString::fromLatin1(kEmail)));
    }

    // The regular way to a link: requestOtp also stores the verifier, which the cases can then
    // remove or replace before clicking.
    QUrl requestedLink(AuthClient &c)
    {
        await(c.requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes);
        return *auth->lastLink(QString::fromLatin1(kEmail));
    }
};

TEST_P(RefusedLinkTest, SignsNothingIn)
{
    const RefusedLinkCase &c = GetParam();
    AuthClient &authClient = client();
    QList<SeenEvent> events;
    record(authClient, &events);
    const QUrl link = c.link(*this, authClient);
    // Counted after the link was prepared, so that only an exchange tried by sessionFromLink can
    // change the number.
    const qsizetype exchangesBefore = requestCount(QStringLiteral("/auth/v1/token"));

    try {
        await(authClient.sessionFromLink(link), kAuthFinishes);
        FAIL() << "the link signed in";
    } catch (const AuthLinkError &error) {
        ASSERT_TRUE(c.reason.has_value()) << "unexpected AuthLinkError: " << error.description().toStdString();
        EXPECT_EQ(error.reason(), *c.reason);
        EXPECT_EQ(error.errorCode().toStdString(), c.code);
        EXPECT_FALSE(error.description().isEmpty());
        // Refused before any exchange was tried.
        EXPECT_EQ(requestCount(QStringLiteral("/auth/v1/token")), exchangesBefore);
    } catch (const AuthApiError &error) {
        // The server's refusal is acceptable only in a case without a reason; in the others the
        // client should have stopped before the exchange.
        ASSERT_FALSE(c.reason.has_value()) << "unexpected AuthApiError: " << error.description().toStdString();
        EXPECT_EQ(error.errorCode().toStdString(), c.code);
    }
    // Whichever side refused, nothing may remain: no saved session, none in memory and no event.
    // Events were recorded from before the preparation, so a sign-in during that step would show
    // as well.
    EXPECT_FALSE(storedItem().has_value());
    EXPECT_FALSE(authClient.currentSession().has_value());
    EXPECT_TRUE(events.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLinkTest,
    ::testing::Values(
        // Any program can open our scheme: a link with tokens could sign the
        // console into someone else's account.
        RefusedLinkCase{"ImplicitFlowTokens",
                        [](AuthClientTest &fx, AuthClient &) {
                            // The cast holds because this table is instantiated only for
                            // RefusedLinkTest, whose test passes itself as the fixture.
                            const QUrl link = static_cast<RefusedLinkTest &>(fx).implicitFlowLink();
                            EXPECT_TRUE(link.fragment().contains(QStringLiteral("access_token=")));
                            return link;
                        },
                        AuthLinkError::Reason::TokensInLink, ""},
        RefusedLinkCase{"AlreadyUsedLink",
                        [](AuthClientTest &fx, AuthClient &c) {
                            const QUrl link = static_cast<RefusedLinkTest &>(fx).requestedLink(c);
                            fx.click(link);
                            // The first click uses the link up. The second one still redirects to
                            // the app, but with the error in the fragment, and sessionFromLink has
                            // to pass its otp_expired on as the error code.
                            const QUrl again = fx.click(link);
                            EXPECT_TRUE(again.fragment().contains(QStringLiteral("error_description=")));
                            return again;
                        },
                        AuthLinkError::Reason::ErrorInLink, "otp_expired"},
        RefusedLinkCase{"ErrorInQuery",
                        [](AuthClientTest &, AuthClient &) {
                            // The same kind of error as above, but in the query, so both places
                            // have to be searched for it.
                            return QUrl(QStringLiteral("zazazidor://auth-callback?error=server_error&error_code=unexpected_failure&error_description=Something+broke"));
                        },
                        AuthLinkError::Reason::ErrorInLink, "unexpected_failure"},
        RefusedLinkCase{"NoCode",
                        [](AuthClientTest &, AuthClient &) { return QUrl(QStringLiteral("zazazidor://auth-callback")); },
                        AuthLinkError::Reason::MissingCode, ""},
        RefusedLinkCase{"VerifierGone",
                        [](AuthClientTest &fx, AuthClient &c) {
                            const QUrl link = static_cast<RefusedLinkTest &>(fx).requestedLink(c);
                            // Removed after the request stored it and before the click, so the
                            // callback carries a good code that has no verifier to go with it.
                            await(fx.keychain.remove(fx.location().service, fx.location().codeVerifierAccount()), kAuthFinishes);
                            return fx.click(link);
                        },
                        AuthLinkError::Reason::NoCodeVerifier, ""},
        RefusedLinkCase{"VerifierOfAnotherRequest",
                        [](AuthClientTest &fx, AuthClient &c) {
                            const QUrl link = static_cast<RefusedLinkTest &>(fx).requestedLink(c);
                            // The replacement is well formed, so the client cannot tell that it is
                            // the wrong one. It sends the exchange, and only the server can
                            // compare the verifier with the challenge from the request.
                            fx.keychain.setItem(fx.location().service, fx.location().codeVerifierAccount(),
                                               makeCodeVerifier().toUtf8());
                            return fx.click(link);
                        },
                        std::nullopt, "bad_code_verifier"}),
    CaseName());

struct ParsedLinkCase
{
    const char *name;
    const char *link;
    std::optional<AuthLinkError::Reason> reason;
    const char *expected; // the auth code, or the error text
};

class ParsedLinkTest : public ::testing::TestWithParam<ParsedLinkCase>
{
};

TEST_P(ParsedLinkTest, ReadsQueryAndFragment)
{
    const ParsedLinkCase &c = GetParam();
    try {
        const AuthCallbackLink parsed = AuthCallbackLink::parse(QUrl(QString::fromUtf8(c.link)));
        // Reached only when parse did not throw, so a case that expects a refusal fails here.
        ASSERT_FALSE(c.reason.has_value()) << "parsed";
        EXPECT_EQ(parsed.authCode.toStdString(), c.expected);
    } catch (const AuthLinkError &error) {
        ASSERT_TRUE(c.reason.has_value()) << error.description().toStdString();
        EXPECT_EQ(error.reason(), *c.reason);
        // For an error link the text must come out decoded, as it may be shown to the user.
        EXPECT_EQ(error.description().toStdString(), c.expected);
    }
}

// A filled query value wins (q over f), while an empty "code=" counts as absent and the fragment's
// f is used. In the description "+" becomes a space and "%2C" a comma. With no description, the
// bare error word access_denied serves as the text. An error or a token in the link outranks a
// code: both "error=access_denied&code=abc" and "code=abc#refresh_token=r" are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsedLinkTest,
    ::testing::Values(
        ParsedLinkCase{"CodeInQuery", "zazazidor://auth-callback?code=abc-123", std::nullopt, "abc-123"},
        ParsedLinkCase{"QueryWinsOverFragment", "zazazidor://auth-callback?code=q#code=f", std::nullopt, "q"},
        ParsedLinkCase{"EmptyQueryValueFallsBack", "zazazidor://auth-callback?code=#code=f", std::nullopt, "f"},
        ParsedLinkCase{"FormEncodedDescription",
                       "zazazidor://auth-callback#error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid%2C+sorry",
                       AuthLinkError::Reason::ErrorInLink, "Email link is invalid, sorry"},
        ParsedLinkCase{"ErrorWordOnly", "zazazidor://auth-callback?error=access_denied&code=abc",
                       AuthLinkError::Reason::ErrorInLink, "access_denied"},
        ParsedLinkCase{"TokensBesideACode", "zazazidor://auth-callback?code=abc#refresh_token=r&token_type=bearer",
                       AuthLinkError::Reason::TokensInLink,
                       "This sign-in link carries tokens instead of a code and is not accepted."}),
    CaseName());

TEST(PkceTest, ChallengeMatchesTheStandardsExampleAndVerifiersDiffer)
{
    // This verifier and challenge are the example pair of RFC 7636, so the hash and the unpadded
    // base64url form are checked against a result from outside this program.
    EXPECT_EQ(codeChallengeS256(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    const QString a = makeCodeVerifier();
    // 43 characters is the shortest verifier PKCE permits, and also the length of 32 bytes in
    // unpadded base64url.
    EXPECT_EQ(a.size(), 43);
    EXPECT_NE(a, makeCodeVerifier());
}

} // namespace
} // namespace orvo::test
