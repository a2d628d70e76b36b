#include "samples/SamplesStandInTest.h"

#include "localbackend/Fault.h"
#include "localbackend/realtime/RealtimeService.h"
#include "platform/backend/auth/AuthClient.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/net/QtTls.h"
#include "samples/records/SamplesCatalogue.h"
#include "samples/transport/SamplesHTTPClient.h"
#include "samples/transport/SamplesLiveFeed.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>

namespace orvo::test {
namespace {

using localbackend::Fault;

// Keeps the network manager as a member, so it outlives the clients the tests create on the stack
// with a pointer to it.
class SamplesReviewTransportTest : public SamplesStandInTest
{
protected:
    // An empty token is allowed, and the realtime test uses one. Tests change single fields of the
    // returned value to build a wrong configuration.
    SamplesHTTPClient::Launch launch(const QString &token)
    {
        SamplesHTTPClient::Launch l;
        l.tenantId = localbackend::demo::tenantId();
        l.network = &network;
        l.authBase = QUrl(QStringLiteral("http://localhost:56423"));
        // The reference starts with a slash, so resolving it replaces the whole path of the base
        // address and keeps its scheme, host and port.
        l.restBase = standIn.baseUrl().resolved(QUrl(QStringLiteral("/rest/v1")));
        l.edgeBase = standIn.baseUrl().resolved(QUrl(QStringLiteral("/functions/v1")));
        l.anonKey = standIn.anonKey();
        l.accessToken = token;
        l.ssl = tlsConfiguration(standIn.trustingConfiguration());
        return l;
    }

    QNetworkAccessManager network;
};

TEST_F(SamplesReviewTransportTest, AFixedTokenReachesTheDeskAndIsNeverRenewedByItself)
{
    const QString token = console.manager().client().auth().accessToken();
    SamplesHTTPClient review(launch(token));
    // A page limit of 2 makes the size check below meaningful, since the demo stock is far larger
    // than that.
    const auto page = decodeSamplesStockPage(await(
        review.rpc("orvo_sample_list_stock_ordered", body({{"p_tenant", tenant()},
                                                           {"p_limit", 2},
                                                           {"p_after", QJsonValue::Null},
                                                           {"p_order_signature", QJsonValue::Null}})),
        kStandInFinishes));
    EXPECT_EQ(page.items.size(), 2);
    EXPECT_NO_THROW(await(review.verifySession(), kStandInFinishes));
    // With a fixed token a refresh completes without an error, yet the 401 below still leads to no
    // second request.
    EXPECT_NO_THROW(await(review.refreshSession(), kStandInFinishes));

    const QString path = QStringLiteral("/rest/v1/rpc/orvo_sample_get_overview");
    // This fault answers one request and is then used up. A hidden retry would therefore succeed
    // and reach ADD_FAILURE below.
    standIn.addFault(StandIn::rpcMatch("orvo_sample_get_overview"), Fault::status(401));
    try {
        await(review.rpc("orvo_sample_get_overview", "{}"), kStandInFinishes);
        ADD_FAILURE() << "a 401 succeeded";
    } catch (const SamplesFailure &failure) {
        EXPECT_EQ(failure, SamplesFailure("session_expired", true));
    }
    EXPECT_EQ(standIn.requestsTo(path).size(), 1) << "no refresh, no retry";
    review.setAccessToken(QStringLiteral("replaced"));
    // The fault is already spent, so this refusal comes from the token "replaced". The next line
    // proves that the new token was the one sent.
    EXPECT_THROW(await(review.rpc("orvo_sample_get_overview", "{}"), kStandInFinishes), SamplesFailure);
    EXPECT_EQ(standIn.requestsTo(path).last().header("Authorization"), "Bearer replaced");

    SamplesHTTPClient::Launch unreachable = launch(token);
    // Nothing is expected to listen on port 1 of the loopback address, so the connection fails
    // before there is any HTTP status to decode.
    unreachable.restBase = QUrl(QStringLiteral("https://127.0.0.1:1/rest/v1"));
    SamplesHTTPClient refused(unreachable);
    try {
        await(refused.rpc("orvo_sample_get_overview", "{}"), kStandInFinishes);
        ADD_FAILURE() << "a refused connection succeeded";
    } catch (const SamplesFailure &failure) {
        EXPECT_EQ(failure, SamplesFailure("unreachable", true));
    }
}

// Realtime is tied to one exact auth address, and anything else is refused as a configuration
// error that keeps no operation.
TEST_F(SamplesReviewTransportTest, RealtimeOnlyForTheLocalAuthService)
{
    SamplesHTTPClient review(launch(QString()));
    const auto first = await(review.realtimeClient(), kStandInFinishes);
    const auto second = await(review.realtimeClient(), kStandInFinishes);
    // The pointers are compared while both clients are alive, so a reused address cannot hide a
    // shared client.
    EXPECT_NE(first.get(), second.get()) << "a new client per call";
    const QUrl socket = first->socketUrl();
    EXPECT_EQ(socket.scheme(), "ws");
    EXPECT_EQ(socket.host(), "localhost");
    // The auth address uses port 56423 while the socket is expected on 56428, so the port is not
    // simply carried over.
    EXPECT_EQ(socket.port(), 56428);
    EXPECT_EQ(socket.path(), "/socket");
    EXPECT_TRUE(first->options().socketHeaders.contains(qMakePair(QByteArray("apikey"), standIn.anonKey().toUtf8())));

    // Each address misses in one way: the host written as a number, another port, no port, and
    // another host on the right port.
    for (const char *auth : {"http://127.0.0.1:56423", "http://localhost:9999", "http://localhost", "http://example.test:56423"}) {
        SamplesHTTPClient::Launch l = launch(QString());
        l.authBase = QUrl(QString::fromLatin1(auth));
        SamplesHTTPClient other(l);
        try {
            await(other.realtimeClient(), kStandInFinishes);
            ADD_FAILURE() << auth;
        } catch (const SamplesFailure &failure) {
            EXPECT_EQ(failure, SamplesFailure("review_config", false)) << auth;
        }
    }
}

// The feed on the console's realtime client, against the stand-in's service.
class SamplesLiveFeedTest : public SamplesStandInTest
{
protected:
    // The callbacks write to this fixture, so the feed must not outlive it. The caller owns the
    // returned feed, and a local variable in the test is destroyed in time.
    std::unique_ptr<SamplesLiveFeed> startFeed()
    {
        auto feed = std::make_unique<SamplesLiveFeed>(await(transport->realtimeClient(), kStandInFinishes),
                                                      localbackend::demo::tenantId());
        feed->start([this] { ++changes; }, [this](bool live) { statuses.append(live); });
        return feed;
    }

    // The row defaults to the workspace startFeed listens to. Passing another one gives an insert
    // that the feed's filter must hold back.
    int pushUpdate(const QUuid &workspace = localbackend::demo::tenantId())
    {
        return standIn.realtime().pushPostgresChange(
            "public", "orvo_sample_supplier_updates", "INSERT",
            QJsonObject{{"id", lowerUuidText(QUuid::createUuid())}, {"tenant_id", lowerUuidText(workspace)}, {"kind", "test"}});
    }

    // Counts callbacks, not rows, so exact comparisons with it also show an insert that was
    // reported twice.
    int changes = 0;
    QList<bool> statuses;
};

TEST_F(SamplesLiveFeedTest, NamesItsChannelAndFiltersOnTheWorkspace)
{
    // Written in lower case so that the two spellings can be told apart: the channel name carries
    // it in upper case, the filter in lower case.
    const QUuid workspace(QStringLiteral("7d1e4c52-0a9b-4f3e-b6d8-2c5a9e1f7b30"));
    auto client = await(transport->realtimeClient(), kStandInFinishes);
    SamplesLiveFeed a(client, workspace), b(client, workspace);
    // After the workspace comes a second identifier that differs per feed. The pattern ends with
    // \z because $ would also accept a trailing newline.
    static const QRegularExpression name(
        QStringLiteral("^samples-7D1E4C52-0A9B-4F3E-B6D8-2C5A9E1F7B30-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\z"));
    EXPECT_TRUE(name.match(a.channelName()).hasMatch()) << a.channelName().toStdString();
    EXPECT_NE(a.channelName(), b.channelName());
    EXPECT_EQ(a.tenantFilter(), "7d1e4c52-0a9b-4f3e-b6d8-2c5a9e1f7b30");
    // Both channels exist as soon as the feeds are constructed, before any start.
    EXPECT_EQ(client->channels().size(), 2);
    // Never started, each still takes its channel away.
    a.stop();
    b.stop();
    EXPECT_TRUE(waitUntil([&] { return client->channels().isEmpty(); }, kStandInFinishes));
}

TEST_F(SamplesLiveFeedTest, InsertsAndTheServersWordThenNothingAfterStop)
{
    auto feed = startFeed();
    ASSERT_TRUE(waitUntil([&] { return statuses.contains(true); }, kStandInFinishes));
    EXPECT_EQ(statuses.last(), true);
    const auto joins = standIn.realtime().received(QStringLiteral("phx_join"));
    ASSERT_FALSE(joins.isEmpty());
    // The first postgres_changes entry of the latest join shows what the feed asked the server
    // for, independent of what is delivered later.
    const QJsonObject binding = joins.last().payload.value("config").toObject().value("postgres_changes").toArray().first().toObject();
    EXPECT_EQ(binding.value("event").toString(), "INSERT");
    EXPECT_EQ(binding.value("table").toString(), "orvo_sample_supplier_updates");
    EXPECT_EQ(binding.value("filter").toString(), "tenant_id=eq." + lowerUuidText(localbackend::demo::tenantId()));

    for (int i = 0; i < 20; ++i)
        pushUpdate();
    // Pushed after the 20 matching inserts, so if it got through, the count would go to 21 within
    // the wait below.
    pushUpdate(localbackend::demo::secondTenantId());
    ASSERT_TRUE(waitUntil([&] { return changes >= 20; }, kStandInFinishes));
    EXPECT_FALSE(waitUntil([&] { return changes > 20; }, std::chrono::milliseconds(300)))
        << "the other workspace's insert never arrives";

    const QString topic = QStringLiteral("realtime:") + feed->channelName();
    // Drops the report from the first subscription, so the list below holds just what the system
    // messages cause.
    statuses.clear();
    standIn.realtime().sendSystemMessage(topic, "postgres_changes", "error", "Subscription failed");
    // A message about another extension must not count. If it did, its "ok" would add a true after
    // the false.
    standIn.realtime().sendSystemMessage(topic, "presence", "ok", "other");
    ASSERT_TRUE(waitUntil([&] { return !statuses.isEmpty(); }, kStandInFinishes));
    EXPECT_EQ(statuses, QList<bool>{false});
    standIn.realtime().sendSystemMessage(topic, "postgres_changes", "ok", "Subscribed to PostgreSQL");
    ASSERT_TRUE(waitUntil([&] { return statuses.size() == 2; }, kStandInFinishes));
    EXPECT_EQ(statuses.last(), true);

    feed->stop();
    // Both baselines are taken after the stop, and the push that follows gets 500 ms in which
    // neither may move.
    const int before = changes;
    const qsizetype reports = statuses.size();
    pushUpdate();
    EXPECT_FALSE(waitUntil([&] { return changes != before; }, std::chrono::milliseconds(500)));
    EXPECT_EQ(statuses.size(), reports) << "a stop reports nothing";
}

TEST_F(SamplesLiveFeedTest, AFailedSubscriptionSaysNotLiveOnce)
{
    // Set before the feed starts, because the start sends the join that this answer refuses.
    standIn.realtime().setJoinAnswer(localbackend::RealtimeService::JoinAnswer::Refuse, "Unauthorized");
    auto feed = startFeed();
    ASSERT_TRUE(waitUntil([&] { return !statuses.isEmpty(); }, kStandInFinishes));
    EXPECT_FALSE(statuses.contains(true));
    feed->stop();
}

} // namespace
} // namespace orvo::test
