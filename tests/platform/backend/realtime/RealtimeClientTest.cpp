/*
 * Exercises RealtimeClient, which carries all of its channels over one socket: routing changes to
 * bindings, reconnecting, heartbeats, access tokens, the request guard, a transport that is made
 * late, and closing when idle. The fixture's service numbers sockets from 1 in the order they
 * open, so a reconnect is seen as frames on socket 2 or 3. Checks made directly after a call, with
 * no wait between, demand that the client acts within that call; effects on the server side are
 * awaited. Losing the socket and losing the session are kept apart: the first leads to rejoins,
 * the second ends everything until someone subscribes again.
 */
#include "RealtimeTestSupport.h"

#include "platform/async/NextSignal.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/realtime/RealtimeChannelError.h"
#include "platform/net/QtHttpTransport.h"
#include "platform/net/TrustedCertificates.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QUrlQuery>
#include <QSet>
#include <QSignalSpy>

#include <map>

namespace orvo::test {
namespace {

using Status = RealtimeChannel::Status;
using ClientStatus = RealtimeClient::Status;

// Changes received per binding label.
using ChangeLog = std::map<QString, QList<PostgresChange>>;

// The callback holds a reference to log and its own copy of label, so the log has to stay alive
// while changes can arrive. log[label] creates the entry on the first change; the keys in the log
// are therefore exactly the bindings that were reached.
void bind(RealtimeChannel *channel, ChangeLog &log, const QString &label, PostgresChangesFilter filter)
{
    channel->onPostgresChanges(std::move(filter), [&log, label](const PostgresChange &change) { log[label].append(change); });
}

class RealtimeClientTest : public RealtimeTest
{
protected:
    // Frames on one socket arrive in order: once a change on the barrier
    // table has arrived, everything pushed before it has been handled.
    void addBarrier(RealtimeClient &client)
    {
        // A channel and table of its own, so barrier traffic does not appear in a test's
        // ChangeLog. The join is only started here: a test has to wait until barrier is Subscribed
        // before it calls passBarrier().
        barrier = client.channel(QStringLiteral("barrier"));
        barrier->onPostgresChanges({PostgresChangeEvent::Insert, QStringLiteral("public"), QStringLiteral("barrier"), {}},
                                   [this](const PostgresChange &) { ++barriersPassed; });
        barrier->subscribe();
    }

    void passBarrier()
    {
        // Compared with the count so far, so the barrier can be passed any number of times in one
        // test.
        const int before = barriersPassed;
        // The result must be 1: the barrier binding has joined and nothing else listens to this
        // table. A failing ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(service->pushPostgresChange("public", "barrier", "INSERT", QJsonObject{{"id", 1}}), 1);
        ASSERT_TRUE(waitUntil([&] { return barriersPassed > before; }, kRealtimeFinishes));
    }

    // Null until addBarrier() has run.
    RealtimeChannel *barrier = nullptr;
    int barriersPassed = 0;
};

TEST_F(RealtimeClientTest, ChangesReachOnlyTheBindingsTheyMatch)
{
    ChangeLog log;
    QList<QStringList> systemMessages;
    auto client = makeClient();
    RealtimeChannel *rooms = client->channel(QStringLiteral("rooms"));
    EXPECT_EQ(rooms->topic(), QStringLiteral("realtime:rooms"));
    // Asking for a name again returns the same object; the lines below count on that when they
    // look up "elsewhere" several times.
    EXPECT_EQ(client->channel(QStringLiteral("rooms")), rooms);
    bind(rooms, log, "inserts", {PostgresChangeEvent::Insert, "public", "rooms", {}});
    bind(rooms, log, "room7", {PostgresChangeEvent::All, "public", "rooms", "id=eq.7"});
    bind(rooms, log, "deletes of 1 and 2", {PostgresChangeEvent::Delete, "public", "rooms", "id=in.(1,2)"});
    bind(rooms, log, "updates elsewhere", {PostgresChangeEvent::Update, "public", "other", {}});
    // Same table but another channel, with a filter that none of the rows below meets. Its label
    // must not appear in any case, which would happen if changes leaked between channels sharing
    // the socket.
    bind(client->channel(QStringLiteral("elsewhere")), log, "other channel", {PostgresChangeEvent::All, "public", "rooms", "id=eq.99"});
    QObject::connect(rooms, &RealtimeChannel::systemMessage, rooms,
                     [&systemMessages](const QString &extension, const QString &status, const QString &message) {
                         systemMessages.append({extension, status, message});
                     });
    // Attached before the first subscribe(), so it sees the client's status from the start.
    QSignalSpy clientStatuses(client.get(), &RealtimeClient::statusChanged);

    rooms->subscribe();
    client->channel(QStringLiteral("elsewhere"))->subscribe();
    addBarrier(*client);
    ASSERT_TRUE(waitForStatus(rooms, Status::Subscribed));
    ASSERT_TRUE(waitForStatus(barrier, Status::Subscribed));
    ASSERT_TRUE(waitForStatus(client->channel(QStringLiteral("elsewhere")), Status::Subscribed));
    EXPECT_EQ(clientStatuses.size(), 2); // connecting, open
    EXPECT_EQ(service->sockets().size(), 1);
    EXPECT_EQ(service->protocolVersion(1), QStringLiteral("1.0.0"));

    // The join as the server received it.
    const QList<RealtimeService::Frame> joins = sent(1, "phx_join");
    // Sent in the order of the subscribe() calls: rooms, elsewhere, barrier.
    ASSERT_EQ(joins.size(), 3);
    const RealtimeService::Frame &join = joins[0];
    EXPECT_EQ(join.topic, QStringLiteral("realtime:rooms"));
    EXPECT_FALSE(join.ref.isEmpty());
    // A join opens its own numbering: its join_ref is its own ref, and later frames of the channel
    // refer to that value.
    EXPECT_EQ(join.joinRef, join.ref);
    // No token was set, so the join falls back to the anonymous key.
    EXPECT_EQ(join.payload.value("access_token").toString(), backend->anonKey());
    const QJsonObject config = join.payload.value("config").toObject();
    EXPECT_EQ(config.value("private"), QJsonValue(false));
    EXPECT_EQ(config.value("presence").toObject().value("enabled"), QJsonValue(false));
    const QJsonArray bindings = config.value("postgres_changes").toArray();
    ASSERT_EQ(bindings.size(), 4);
    // The whole object is compared, so an empty filter must leave the "filter" key out altogether.
    // The bindings keep the order of the bind() calls, which makes the indices below valid.
    EXPECT_EQ(bindings[0].toObject(), (QJsonObject{{"event", "INSERT"}, {"schema", "public"}, {"table", "rooms"}}));
    EXPECT_EQ(bindings[1].toObject(),
              (QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", "rooms"}, {"filter", "id=eq.7"}}));
    ASSERT_TRUE(waitUntil([&] { return !systemMessages.isEmpty(); }, kRealtimeFinishes));
    EXPECT_EQ(systemMessages.first(), (QStringList{"postgres_changes", "ok", "Subscribed to PostgreSQL"}));

    struct Case {
        const char *type;
        const char *table;
        QJsonObject record;
        QJsonObject oldRecord;
        // Labels of the bindings that must receive the change; empty means that none may.
        QSet<QString> reached;
    };
    // Inserting id 7 reaches both "inserts" and "room7" because the latter takes any event. A
    // delete has no new record, so filters look at the old one: id 2 lies in (1,2) and arrives, id
    // 3 does not.
    const Case cases[] = {
        {"INSERT", "rooms", {{"id", 7}, {"name", "seven"}}, {}, {"inserts", "room7"}},
        {"INSERT", "rooms", {{"id", 8}}, {}, {"inserts"}},
        {"UPDATE", "rooms", {{"id", 7}, {"name", "renamed"}}, {{"id", 7}}, {"room7"}},
        {"DELETE", "rooms", {}, {{"id", 2}}, {"deletes of 1 and 2"}},
        {"DELETE", "rooms", {}, {{"id", 3}}, {}},
        {"UPDATE", "other", {{"id", 1}}, {{"id", 1}}, {"updates elsewhere"}},
        {"INSERT", "private", {{"id", 7}}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.table + " " + QJsonDocument(c.record).toJson().toStdString());
        log.clear();
        service->pushPostgresChange("public", c.table, c.type, c.record, c.oldRecord);
        // Once the barrier is passed, any delivery of this change has been handled. A binding
        // missing from the log was therefore really not reached, with no need for a fixed pause.
        passBarrier();
        QSet<QString> reached;
        for (const auto &[label, changes] : log) {
            // A change must arrive once per binding, even when several bindings of one channel
            // match it.
            EXPECT_EQ(changes.size(), 1) << label.toStdString();
            reached.insert(label);
        }
        EXPECT_EQ(reached, c.reached);
    }

    // One change in full.
    log.clear();
    // Five seconds of slack, so a commit time slightly behind this clock reading still passes.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-5);
    service->pushPostgresChange("public", "rooms", "UPDATE", QJsonObject{{"id", 7}, {"name", "eight"}, {"open", true}},
                                QJsonObject{{"id", 7}});
    passBarrier();
    // Checked first because first() needs a non-empty list.
    ASSERT_EQ(log["room7"].size(), 1);
    const PostgresChange &change = log["room7"].first();
    EXPECT_EQ(change.schema, QStringLiteral("public"));
    EXPECT_EQ(change.table, QStringLiteral("rooms"));
    EXPECT_EQ(change.type, PostgresChangeEvent::Update);
    EXPECT_TRUE(change.commitTime.isValid()) << change.commitTimestamp.toStdString();
    EXPECT_GE(change.commitTime, before);
    EXPECT_EQ(change.record, (QJsonObject{{"id", 7}, {"name", "eight"}, {"open", true}}));
    EXPECT_EQ(change.oldRecord, (QJsonObject{{"id", 7}}));
    ASSERT_EQ(change.columns.size(), 3);
    EXPECT_EQ(change.columns[0].name, QStringLiteral("id"));
    EXPECT_EQ(change.columns[0].type, QStringLiteral("int8"));
    EXPECT_TRUE(change.errors.isEmpty());
}

TEST_F(RealtimeClientTest, DroppedSocketReconnectsAndEveryChannelRejoinsWithTheCurrentToken)
{
    ChangeLog log;
    auto client = makeClient();
    const QString token = userToken();
    client->setAccessToken(token);
    RealtimeChannel *a = client->channel(QStringLiteral("a"));
    RealtimeChannel *b = client->channel(QStringLiteral("b"));
    bind(a, log, "a", {PostgresChangeEvent::All, "public", "t", {}});
    // One binding takes all events and the other only inserts, so the insert at the end has to
    // reach both.
    bind(b, log, "b", {PostgresChangeEvent::Insert, "public", "t", {}});
    a->subscribe();
    b->subscribe();
    ASSERT_TRUE(waitForStatus(a, Status::Subscribed));
    ASSERT_TRUE(waitForStatus(b, Status::Subscribed));
    // Connected only after the first opening, so the list starts with the loss of the socket.
    QList<ClientStatus> statuses;
    QObject::connect(client.get(), &RealtimeClient::statusChanged, client.get(),
                     [&statuses](ClientStatus s) { statuses.append(s); });

    EXPECT_EQ(backend->dropWebSockets(), 1);

    // Exactly socket 2 open means the old one is gone and a new one has come. Channel status could
    // not show this by itself, since it may still read Subscribed from before the drop.
    ASSERT_TRUE(waitUntil([&] { return service->openSockets() == QList<int>{2}; }, kRealtimeFinishes));
    ASSERT_TRUE(waitForStatus(a, Status::Subscribed));
    ASSERT_TRUE(waitForStatus(b, Status::Subscribed));
    // Reconnecting covers the wait before an attempt, Connecting the attempt itself. One of each
    // means the first retry succeeded.
    EXPECT_EQ(statuses, (QList<ClientStatus>{ClientStatus::Reconnecting, ClientStatus::Connecting, ClientStatus::Open}));
    // Reopening clears the error that the drop left behind.
    EXPECT_EQ(client->lastError(), nullptr);
    const QList<RealtimeService::Frame> rejoins = sent(2, "phx_join");
    ASSERT_EQ(rejoins.size(), 2);
    for (const RealtimeService::Frame &join : rejoins)
        EXPECT_EQ(join.payload.value("access_token").toString(), token) << join.topic.toStdString();
    // The server also accepted the token as a user's, which goes beyond having received the text.
    EXPECT_FALSE(joinedOn(2, "realtime:a")->anonymous);

    EXPECT_EQ(service->pushPostgresChange("public", "t", "INSERT", QJsonObject{{"id", 1}}), 2);
    ASSERT_TRUE(waitUntil([&] { return log["a"].size() == 1 && log["b"].size() == 1; }, kRealtimeFinishes));
}

TEST_F(RealtimeClientTest, MissedHeartbeatReplyClosesTheSocketAndReconnects)
{
    RealtimeOptions o = options();
    // Short, so a missed reply is noticed within the test's time limit.
    o.heartbeatInterval = 200ms;
    auto client = makeClient(o);
    RealtimeChannel *channel = client->channel(QStringLiteral("beats"));
    channel->onPostgresChanges({}, [](const PostgresChange &) {});
    channel->subscribe();
    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));
    std::exception_ptr errorWhenLost;
    // The error is taken at the moment of the loss because a successful reconnect clears
    // lastError(). Only the first one is kept.
    QObject::connect(client.get(), &RealtimeClient::statusChanged, client.get(), [&](ClientStatus s) {
        if (s == ClientStatus::Reconnecting && !errorWhenLost)
            errorWhenLost = client->lastError();
    });

    // Switched off only after the join, so silence hits a working connection. It is switched on
    // again as soon as the loss is seen, or socket 2 would be given up in the same way.
    service->setAnswerHeartbeats(false);
    ASSERT_TRUE(waitUntil([&] { return errorWhenLost != nullptr; }, kRealtimeFinishes));
    service->setAnswerHeartbeats(true);

    EXPECT_EQ(errorOf<TransportError>(errorWhenLost).code(), NetworkError::TimeoutError);
    // The client closed the silent socket itself and opened a new one.
    ASSERT_TRUE(waitUntil([&] { return service->openSockets() == QList<int>{2}; }, kRealtimeFinishes));
    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));
    EXPECT_EQ(sent(2, "phx_join").size(), 1);
    const QList<RealtimeService::Frame> beats = sent(1, "heartbeat");
    ASSERT_FALSE(beats.isEmpty());
    // A heartbeat belongs to the connection and not to a channel: fixed topic "phoenix", an empty
    // payload, a ref for matching the reply, and no join_ref.
    EXPECT_EQ(beats[0].topic, QStringLiteral("phoenix"));
    EXPECT_EQ(beats[0].payload, QJsonObject());
    EXPECT_FALSE(beats[0].ref.isEmpty());
    EXPECT_TRUE(beats[0].joinRef.isNull());
}

TEST_F(RealtimeClientTest, NewAccessTokenGoesToJoinedChannelsAndToEveryRejoin)
{
    auto client = makeClient();
    addBarrier(*client);
    RealtimeChannel *a = client->channel(QStringLiteral("a"));
    // Created but not subscribed, to show that a token goes only to channels that have joined.
    RealtimeChannel *idle = client->channel(QStringLiteral("idle"));
    a->subscribe();
    ASSERT_TRUE(waitForStatus(a, Status::Subscribed));
    ASSERT_TRUE(waitForStatus(barrier, Status::Subscribed));

    const QString first = userToken(3600, "first");
    // Only the first of these three calls may send anything. The repeated token is no change, and
    // the empty one is neither sent nor taken over: the rejoins below still use the first token.
    client->setAccessToken(first);
    client->setAccessToken(first);
    client->setAccessToken(QString());
    passBarrier();

    const QList<RealtimeService::Frame> pushes = sent(1, "access_token");
    ASSERT_EQ(pushes.size(), 2); // a and the barrier; not the idle channel
    for (const RealtimeService::Frame &push : pushes) {
        EXPECT_EQ(push.payload, (QJsonObject{{"access_token", first}}));
        const std::optional<RealtimeService::Joined> joined = joinedOn(1, push.topic);
        ASSERT_TRUE(joined.has_value()) << push.topic.toStdString();
        // The push must name the channel's current join.
        EXPECT_EQ(push.joinRef, joined->joinRef);
        // The service has taken up the new token for the existing join, without a rejoin.
        EXPECT_EQ(joined->accessToken, first);
    }
    EXPECT_EQ(idle->status(), Status::Closed);

    backend->dropWebSockets();
    // Two rejoins again, for a and the barrier; the idle channel stays out after a reconnect too.
    ASSERT_TRUE(waitUntil([&] { return sent(2, "phx_join").size() == 2; }, kRealtimeFinishes));
    for (const RealtimeService::Frame &join : sent(2, "phx_join"))
        EXPECT_EQ(join.payload.value("access_token").toString(), first);

    // A provider is asked before each join; its answer wins.
    const QString second = userToken(3600, "second");
    // Setting a provider sends nothing that is checked here; the dropped socket on the next line
    // is what forces new joins and so makes the client ask it.
    client->setAccessTokenProvider([second] { return readyToken(second); });
    backend->dropWebSockets();
    ASSERT_TRUE(waitUntil([&] { return sent(3, "phx_join").size() == 2; }, kRealtimeFinishes));
    for (const RealtimeService::Frame &join : sent(3, "phx_join"))
        EXPECT_EQ(join.payload.value("access_token").toString(), second);
    // The provider's answer is also kept as the client's own token.
    EXPECT_EQ(client->accessToken(), second);
    ASSERT_TRUE(waitForStatus(a, Status::Subscribed));
}

TEST_F(RealtimeClientTest, GuardRefusalOpensNothingUntilTheGuardAllowsIt)
{
    // Set before the client exists, so the very first attempt is refused.
    guard->refuse = true;
    auto client = makeClient();
    RealtimeChannel *channel = client->channel(QStringLiteral("guarded"));
    channel->subscribe();

    // No wait before this check: the refusal must reach the channel within subscribe() itself.
    EXPECT_EQ(channel->status(), Status::Errored);
    const GuardRefusalError refusal = errorOf<GuardRefusalError>(channel->lastError());
    EXPECT_EQ(refusal.domain(), QStringLiteral("ZazaZidor.Session"));
    EXPECT_EQ(refusal.code(), 1);
    // A refusal is treated like a failed attempt, so the client goes on trying by itself.
    EXPECT_EQ(client->status(), ClientStatus::Reconnecting);
    EXPECT_EQ(errorOf<GuardRefusalError>(client->lastError()).description(), QStringLiteral("Sign in again to continue."));
    ASSERT_FALSE(guard->checks().isEmpty());
    // Each check is recorded as URL and method. The guard sees the complete address, query
    // included, before any connection is made.
    const QUrl asked = guard->checks().first().first;
    EXPECT_EQ(guard->checks().first().second, QByteArray("GET"));
    EXPECT_EQ(asked.scheme(), QStringLiteral("wss"));
    EXPECT_EQ(asked.port(), backend->port());
    EXPECT_EQ(asked.path(), QStringLiteral("/realtime/v1/websocket"));
    EXPECT_EQ(QUrlQuery(asked).queryItemValue("apikey"), backend->anonKey());
    EXPECT_EQ(QUrlQuery(asked).queryItemValue("vsn"), QStringLiteral("1.0.0"));

    // Each attempt asks again and sends nothing.
    ASSERT_TRUE(waitUntil([&] { return guard->checks().size() >= 3; }, kRealtimeFinishes));
    // At least three checks by the guard, and still no request at the backend.
    EXPECT_TRUE(backend->requests().isEmpty());

    // No new subscribe() follows; the next retry has to find the guard willing.
    guard->refuse = false;
    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));
    EXPECT_EQ(channel->lastError(), nullptr);
    // Just the allowed attempt reached the backend.
    EXPECT_EQ(backend->requests().size(), 1);
}

// The transport made once `ready` is set (the network code loaded later).
QCoro::Task<std::shared_ptr<HttpTransport>> transportWhenReady(QObject *ready, QNetworkAccessManager *network)
{
    // Suspends until the object's name changes. Qt emits this signal only for a name that differs
    // from the old one, and a change made before this point would be missed, so the name must be
    // set after the coroutine has started waiting.
    co_await NextSignal(ready, &QObject::objectNameChanged);
    co_return qtHttpTransport(network);
}

// A channel wanted before the transport is made waits for it: its guard is
// asked, and the socket opened, only then.
TEST_F(RealtimeClientTest, ASocketWantedBeforeItsTransportIsMadeOpensOnceItIs)
{
    // Declared before late and client and therefore destroyed after them, as the waiting coroutine
    // holds its address.
    QObject ready;
    const BackendHttp late(backend->baseUrl(), backend->anonKey(),
                           [&ready, this] { return transportWhenReady(&ready, &network); });
    auto client = std::make_unique<RealtimeClient>(late, options());
    RealtimeChannel *channel = client->channel(QStringLiteral("late"));
    channel->subscribe();
    // Expected to run the full 300 ms, so its result is not used; it returns early only if a
    // socket opens too soon.
    waitUntil([&] { return !service->sockets().isEmpty(); }, 300ms);
    EXPECT_TRUE(service->sockets().isEmpty()) << "opened before its transport was made";
    // The guard is asked right before connecting, so it must not have been asked yet either.
    EXPECT_TRUE(guard->checks().isEmpty());

    // Emits objectNameChanged, which resumes the coroutine and lets the transport be made.
    ready.setObjectName(QStringLiteral("ready"));

    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));
    // The one attempt that was waiting goes ahead; the delay must not have queued up others.
    EXPECT_EQ(guard->checks().size(), 1);
    EXPECT_EQ(service->sockets().size(), 1);
}

TEST_F(RealtimeClientTest, SessionLossClosesTheSocketAtOnceAndForgetsTheToken)
{
    auto client = makeClient();
    client->setAccessToken(userToken());
    RealtimeChannel *channel = client->channel(QStringLiteral("mine"));
    channel->subscribe();
    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));

    client->sessionLost();

    // Checked without running the event loop: client, channel and token must all be reset when
    // sessionLost() returns. Only the server's view of the closed socket needs a wait.
    EXPECT_EQ(client->status(), ClientStatus::Closed);
    EXPECT_EQ(channel->status(), Status::Closed);
    EXPECT_TRUE(client->accessToken().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return service->openSockets().isEmpty(); }, kRealtimeFinishes));

    // Nothing reconnects by itself; a new subscription does, as anonymous.
    channel->subscribe();
    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));
    EXPECT_EQ(service->sockets().size(), 2);
    // The user's token was set before the loss, so the anonymous key here proves that it was
    // dropped.
    EXPECT_EQ(sent(2, "phx_join").first().payload.value("access_token").toString(), backend->anonKey());
}

// The console's own trust: the default configuration, and the stand-in's CA
// only among the extra CAs, which the socket's handshake checks itself.
TEST_F(RealtimeClientTest, OpensWithTheExtraCasAndTheDefaultConfiguration)
{
    // Registered before subscribe() starts the connection, since the handshake has to find the CA
    // by then.
    TrustedCertificates::trustPemFileWhenNeeded(backend->caFilePath());
    RealtimeOptions o = options();
    o.sslConfiguration = std::nullopt;
    auto client = makeClient(o);
    RealtimeChannel *channel = client->channel(QStringLiteral("a"));
    channel->subscribe();
    EXPECT_TRUE(waitForStatus(channel, Status::Subscribed));
}

TEST_F(RealtimeClientTest, SocketClosesTheSetTimeAfterTheLastChannelLeaves)
{
    RealtimeOptions o = options();
    // Long enough to tell "still open" from "closed at once"; the 800 ms pauses below are twice
    // this value.
    o.disconnectDelay = 400ms;
    auto client = makeClient(o);
    RealtimeChannel *a = client->channel(QStringLiteral("a"));
    RealtimeChannel *b = client->channel(QStringLiteral("b"));
    a->subscribe();
    b->subscribe();
    ASSERT_TRUE(waitForStatus(a, Status::Subscribed));
    ASSERT_TRUE(waitForStatus(b, Status::Subscribed));
    // Saved before leaving, because afterwards the service no longer lists the join.
    const QString joinRefOfA = joinedOn(1, "realtime:a")->joinRef;

    a->unsubscribe();
    // Leaving lasts until the leave has been completed; only then does the channel become Closed.
    EXPECT_EQ(a->status(), Status::Leaving);
    ASSERT_TRUE(waitForStatus(a, Status::Closed));
    ASSERT_EQ(sent(1, "phx_leave").size(), 1);
    EXPECT_EQ(sent(1, "phx_leave").first().joinRef, joinRefOfA);
    EXPECT_FALSE(joinedOn(1, "realtime:a").has_value());

    // One channel is still there: the socket stays.
    pauseFor(800ms);
    // Twice the delay has passed since a left, so a countdown started by it would have closed the
    // socket.
    EXPECT_EQ(client->status(), ClientStatus::Open);

    QElapsedTimer sinceLastLeft;
    // Started before the removal, so the measured time cannot come out shorter than the client's
    // own delay.
    sinceLastLeft.start();
    client->removeChannel(b);
    // Only removal takes a channel off the list; a is still there although it was unsubscribed.
    EXPECT_EQ(client->channels(), QList<RealtimeChannel *>{a});
    EXPECT_EQ(client->status(), ClientStatus::Open);
    ASSERT_TRUE(waitForStatus(client.get(), ClientStatus::Closed));
    // 350 instead of 400 ms leaves room for timers that fire a little early.
    EXPECT_GE(sinceLastLeft.elapsed(), 350);
    // The second leave is b's: removing a joined channel also leaves it on the server.
    EXPECT_EQ(sent(1, "phx_leave").size(), 2);
    ASSERT_TRUE(waitUntil([&] { return service->openSockets().isEmpty(); }, kRealtimeFinishes));

    // Subscribing again within the delay keeps the new socket open.
    a->subscribe();
    ASSERT_TRUE(waitForStatus(a, Status::Subscribed));
    // Leave and new subscription follow each other directly, so the channel is subscribed again
    // while its leave is still under way.
    a->unsubscribe();
    a->subscribe();
    ASSERT_TRUE(waitForStatus(a, Status::Subscribed));
    pauseFor(800ms);
    // 800 ms is past the 400 ms delay, so the countdown begun by the leave must have been
    // cancelled.
    EXPECT_EQ(client->status(), ClientStatus::Open);
    // Still the socket opened after the first one closed; the quick change did not cost a third.
    EXPECT_EQ(service->openSockets(), QList<int>{2});
}

} // namespace
} // namespace orvo::test
