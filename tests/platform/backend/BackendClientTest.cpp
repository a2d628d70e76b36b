#include "platform/backend/BackendClient.h"

#include "BackendTestSupport.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/Fault.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/QtTls.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

using namespace std::chrono_literals;
using localbackend::RealtimeService;
using localbackend::RestService;
using localbackend::RpcCall;
using localbackend::RpcResult;

class WiredBackendClient : public test::BackendClientTest
{
protected:
    void SetUp() override
    {
        test::BackendClientTest::SetUp();
        BackendClientOptions options;
        options.auth.storage.account = QStringLiteral("sb-localhost-auth-token");
        options.sslConfiguration = tlsConfiguration(standIn.trustingConfiguration());
        client = std::make_unique<BackendClient>(backend->baseUrl(), backend->anonKey(), keychain, nullptr,
                                                 std::move(options));
        standIn.rest().setRpc(QStringLiteral("whoami"), [](const RpcCall &call) {
            return RpcResult::value(call.claims ? call.claims->value(QStringLiteral("sub")) : QJsonValue());
        });
    }

    void signIn()
    {
        const QString email = QStringLiteral("editor@example.org");
        test::await(client->auth().requestOtp(email), test::kBackendFinishes);
        const auto code = standIn.auth().lastCode(email);
        ASSERT_TRUE(code.has_value());
        test::await(client->auth().verifyOtp(email, *code), test::kBackendFinishes);
    }

    InMemoryKeychainStore keychain;
    std::unique_ptr<BackendClient> client;
};

// Every protocol client speaks for the signed-in user, realtime follows the
// token through a refresh, and a sign-out closes the socket.
TEST_F(WiredBackendClient, CallsCarryTheSessionAndRealtimeFollowsItsToken)
{
    // Signed out: the procedure sees no user.
    EXPECT_TRUE(test::await(client->rest().rpc(QStringLiteral("whoami")), test::kBackendFinishes).isNull());

    signIn();
    const QString userId = client->auth().currentSession()->user.id.toString(QUuid::WithoutBraces);
    EXPECT_EQ(test::await(client->rest().rpc(QStringLiteral("whoami")), test::kBackendFinishes).toString(), userId);

    RealtimeChannel *channel = client->realtime().channel(QStringLiteral("wired"));
    PostgresChangesFilter events;
    events.table = QStringLiteral("events");
    channel->onPostgresChanges(events, [](const PostgresChange &) {});
    channel->subscribe();
    ASSERT_TRUE(test::waitUntil([&] { return channel->status() == RealtimeChannel::Status::Subscribed; }, 20s));
    auto *realtime = &standIn.realtime();
    const auto joins = realtime->received(QStringLiteral("phx_join"));
    ASSERT_FALSE(joins.isEmpty());
    EXPECT_EQ(joins.last().payload.value(QStringLiteral("access_token")).toString(), client->auth().accessToken());

    const QString before = client->auth().accessToken();
    standIn.auth().setAccessTokenLifetime(2h);
    test::await(client->auth().refreshSession(), test::kBackendFinishes);
    const QString after = client->auth().accessToken();
    ASSERT_NE(after, before);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto pushed = realtime->received(QStringLiteral("access_token"));
            return !pushed.isEmpty() && pushed.last().payload.value(QStringLiteral("access_token")).toString() == after;
        },
        20s));

    test::await(client->auth().signOut(), test::kBackendFinishes);
    EXPECT_EQ(client->realtime().status(), RealtimeClient::Status::Closed);
    EXPECT_TRUE(test::await(client->rest().rpc(QStringLiteral("whoami")), test::kBackendFinishes).isNull());
}

// A data call refused for an expired token (the server's clock ahead of
// ours, a token that ran out in flight) goes once more after the refresh the
// refusal asks for, without a word; a refusal that stands after the refresh,
// one without a session to refresh and one of a token never signed are
// answered as they came.
TEST_F(WiredBackendClient, ACallRefusedForAnExpiredTokenIsSentOnceMoreAfterTheRefresh)
{
    const auto whoami = localbackend::RequestMatch::exact("POST", QStringLiteral("/rest/v1/rpc/whoami"));
    const QByteArray expired = R"({"code":"PGRST303","message":"JWT expired","details":null,"hint":null})";
    const QString tokens = QStringLiteral("/auth/v1/token");
    const auto calls = [&] { return standIn.requestsTo(QStringLiteral("/rest/v1/rpc/whoami")); };

    // Signed out: the anonymous key has nothing to refresh.
    backend->addFault(whoami, localbackend::Fault::status(401, expired));
    EXPECT_THROW(test::await(client->rest().rpc(QStringLiteral("whoami")), test::kBackendFinishes), PostgrestError);
    EXPECT_EQ(calls().size(), 1);
    EXPECT_TRUE(standIn.requestsTo(tokens).isEmpty());

    signIn();
    const QString userId = client->auth().currentSession()->user.id.toString(QUuid::WithoutBraces);
    const QString before = client->auth().accessToken();
    const qsizetype refreshes = standIn.requestsTo(tokens).size();
    const qsizetype sent = calls().size();
    // (A token renewed within the second it was issued would read the same.)
    standIn.auth().setAccessTokenLifetime(2h);
    backend->addFault(whoami, localbackend::Fault::status(401, expired));
    EXPECT_EQ(test::await(client->rest().rpc(QStringLiteral("whoami")), test::kBackendFinishes).toString(), userId)
        << "answered as if nothing had been refused";
    ASSERT_EQ(calls().size(), sent + 2);
    EXPECT_EQ(standIn.requestsTo(tokens).size(), refreshes + 1) << "one refresh between";
    EXPECT_EQ(calls().last().header("Authorization"), "Bearer " + client->auth().accessToken().toUtf8());
    EXPECT_NE(client->auth().accessToken(), before);

    // Refused again after the refresh: that answer is final.
    standIn.auth().setAccessTokenLifetime(3h);
    backend->addFault(whoami, localbackend::Fault::status(401, expired).persistent());
    EXPECT_THROW(test::await(client->rest().rpc(QStringLiteral("whoami")), test::kBackendFinishes), PostgrestError);
    EXPECT_EQ(calls().size(), sent + 4) << "no third request";

    // A token it never signed is no expiry: the refusal stands as it came.
    backend->clearFaults();
    const qsizetype before2 = standIn.requestsTo(tokens).size();
    backend->addFault(whoami, localbackend::Fault::status(401, R"({"code":"PGRST301","message":"JWSError"})"));
    EXPECT_THROW(test::await(client->rest().rpc(QStringLiteral("whoami")), test::kBackendFinishes), PostgrestError);
    EXPECT_EQ(calls().size(), sent + 5);
    EXPECT_EQ(standIn.requestsTo(tokens).size(), before2) << "no refresh";
}

// The network manager is made by the first request, with the client's
// guard, and shared by every copy of the core; a copy that outlives a client
// whose manager was never made sends nothing.
TEST_F(WiredBackendClient, TheNetworkManagerIsMadeByTheFirstRequestWithTheGuard)
{
    BackendClientOptions options;
    options.auth.storage.account = QStringLiteral("sb-localhost-auth-token");
    options.sslConfiguration = tlsConfiguration(standIn.trustingConfiguration());
    const auto guard = std::make_shared<test::TestRequestGuard>([](const GuardedRequest &request, const QByteArray &) {
        if (!request.url().path().endsWith(QLatin1String("/refused")))
            return std::optional<GuardRefusal>();
        return std::optional<GuardRefusal>(GuardRefusal{QStringLiteral("ZazaZidor.Session"), 1,
                                                        QStringLiteral("Sign in again to continue.")});
    });
    auto guarded = std::make_unique<BackendClient>(backend->baseUrl(), backend->anonKey(), keychain, guard, options);
    const auto managers = [&] { return guarded->findChildren<QNetworkAccessManager *>().size(); };
    EXPECT_EQ(managers(), 0) << "made before anything was sent";

    EXPECT_THROW(test::await(guarded->rest().rpc(QStringLiteral("refused")), test::kBackendFinishes),
                 GuardRefusalError);
    EXPECT_TRUE(standIn.requestsTo(QStringLiteral("/rest/v1/rpc/refused")).isEmpty());
    EXPECT_EQ(managers(), 1);
    EXPECT_TRUE(test::await(guarded->rest().rpc(QStringLiteral("whoami")), test::kBackendFinishes).isNull());
    EXPECT_EQ(managers(), 1);
    HttpTransport *const made = test::await(guarded->http().transport(), test::kBackendFinishes);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->guard(), guard);
    EXPECT_EQ(guarded->network()->guard(), guard);
    EXPECT_EQ(managers(), 1);

    auto unused = std::make_unique<BackendClient>(backend->baseUrl(), backend->anonKey(), keychain, guard, options);
    const BackendHttp copy = unused->http();
    unused.reset();
    EXPECT_EQ(test::await(copy.transport(), test::kBackendFinishes), nullptr);
    BackendRequest request;
    request.path = QStringLiteral("/rest/v1/rpc/whoami");
    request.method = "POST";
    request.body = "{}";
    EXPECT_THROW(test::await(copy.send(request), test::kBackendFinishes), CancelledError);
}

} // namespace
} // namespace orvo
