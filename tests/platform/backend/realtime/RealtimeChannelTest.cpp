/*
 * Exercises a single RealtimeChannel's life: joining, refusal, time-out, rejoining, closing,
 * presence and broadcast. The test's RealtimeService plays the server; it can be told how to
 * answer joins, can push frames, and records what clients send under a socket number that starts
 * at 1. Tests steer the service, let the event loop run in waitUntil() or waitForStatus(), and
 * then compare the channel's status with the recorded frames. Where nothing is supposed to happen
 * there is nothing to wait for, so they pause for a fixed time and count afterwards.
 */
#include "RealtimeTestSupport.h"

#include "localbackend/Jwt.h"
#include "platform/backend/realtime/RealtimeChannelError.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace orvo::test {
namespace {

using Status = RealtimeChannel::Status;
using Kind = RealtimeChannelError::Kind;

// Writes a frame by hand so that a test can pick ref and join_ref freely, including outdated ones.
// For joinRef, Null and Undefined differ: Null puts "join_ref":null into the text, Undefined
// leaves the key out.
QString frameText(const QString &topic, const QString &event, const QJsonObject &payload, const QJsonValue &ref,
                  const QJsonValue &joinRef)
{
    QJsonObject frame{{"topic", topic}, {"event", event}, {"payload", payload}, {"ref", ref}};
    if (!joinRef.isUndefined())
        frame.insert("join_ref", joinRef);
    return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

class RealtimeChannelTest : public RealtimeTest
{
protected:
    // A channel with one catch-all binding on table "t", subscribed.
    RealtimeChannel *subscribed(RealtimeClient &client, const QString &name, QList<PostgresChange> *changes = nullptr)
    {
        // The binding is added before subscribe() because the join message carries the list of
        // bindings. The callback keeps the bare pointer to the caller's list, so the list has to
        // stay alive while changes can arrive; null means the changes are dropped.
        RealtimeChannel *channel = client.channel(name);
        channel->onPostgresChanges({PostgresChangeEvent::All, "public", "t", {}}, [changes](const PostgresChange &c) {
            if (changes)
                changes->append(c);
        });
        channel->subscribe();
        // EXPECT rather than ASSERT: googletest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(waitForStatus(channel, Status::Subscribed));
        return channel;
    }
};

TEST_F(RealtimeChannelTest, JoinAnswerDecidesTheStatus)
{
    const localbackend::JwtSigner stranger = localbackend::JwtSigner::random();
    struct Case {
        const char *name;
        // A function instead of a string, so each token is made when its case runs and its expiry
        // counts from that moment, not from when the table was built.
        std::function<QString()> token;
        Status status;
        // Only a prefix, since the text goes on with a varying age. A token 30 seconds past its
        // expiry gives "expired 3...", which still matches if the check happens up to nine seconds
        // later.
        QString reasonStart; // for refusals
        bool anonymous = false;
    };
    const Case cases[] = {
        {"no token: the anonymous key", [] { return QString(); }, Status::Subscribed, {}, true},
        {"the anonymous key", [this] { return backend->anonKey(); }, Status::Subscribed, {}, true},
        {"a user's token", [this] { return userToken(); }, Status::Subscribed, {}, false},
        {"an expired token", [this] { return userToken(-30); }, Status::Errored, "InvalidJWTToken: Token has expired 3"},
        {"a token signed by someone else",
         [&stranger] { return stranger.sign(QJsonObject{{"sub", "x"}, {"exp", QDateTime::currentSecsSinceEpoch() + 60}}); },
         Status::Errored, "InvalidJWTToken: "},
    };
    // Every client opens its own socket and the service numbers them in order, so case n runs on
    // socket n. The five cases use 1 to 5, and the refused client further down gets 6.
    int socket = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto client = makeClient();
        client->setAccessToken(c.token());
        RealtimeChannel *channel = client->channel(QStringLiteral("answer"));
        channel->subscribe();
        ++socket;
        // Waits for the end of Subscribing rather than for the expected status, so a wrong outcome
        // shows up as a clear mismatch instead of a time-out. It relies on subscribe() switching
        // to Subscribing before it returns; a status still at Closed would end the wait at once.
        ASSERT_TRUE(waitUntil([&] { return channel->status() != Status::Subscribing; }, kRealtimeFinishes));
        EXPECT_EQ(channel->status(), c.status);
        if (c.status == Status::Subscribed) {
            EXPECT_EQ(channel->lastError(), nullptr);
            // Has to hold before the next line dereferences the optional.
            ASSERT_TRUE(joinedOn(socket, channel->topic()).has_value());
            EXPECT_EQ(joinedOn(socket, channel->topic())->anonymous, c.anonymous);
        } else {
            const RealtimeChannelError error = errorOf<RealtimeChannelError>(channel->lastError());
            EXPECT_EQ(error.kind(), Kind::JoinRefused);
            EXPECT_TRUE(error.reason().startsWith(c.reasonStart)) << error.reason().toStdString();
            EXPECT_EQ(error.description(), error.reason());
        }
    }

    // A refusal is final until the next subscribe().
    service->setJoinAnswer(RealtimeService::JoinAnswer::Refuse, QStringLiteral("Unauthorized: You do not have permissions"));
    auto client = makeClient();
    RealtimeChannel *channel = client->channel(QStringLiteral("refused"));
    channel->subscribe();
    ASSERT_TRUE(waitForStatus(channel, Status::Errored));
    EXPECT_EQ(errorOf<RealtimeChannelError>(channel->lastError()).reason(),
              QStringLiteral("Unauthorized: You do not have permissions"));
    ++socket;
    pauseFor(300ms);
    // An automatic retry within the 300 ms would have added a second join.
    EXPECT_EQ(sent(socket, "phx_join").size(), 1);
    // Changed before the next subscribe(), so the same channel object can show that a refusal does
    // not block a later attempt.
    service->setJoinAnswer(RealtimeService::JoinAnswer::Reply);
    channel->subscribe();
    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));
}

TEST_F(RealtimeChannelTest, UnansweredJoinTimesOutAndIsRetriedWithBackoffUpToTheLimit)
{
    RealtimeOptions o = options();
    // With these values an attempt is given up after 150 ms. The retry delay starts at 100 ms and
    // would double to 200 ms, but the maximum holds it at 150 ms. Two retries on top of the first
    // attempt make three joins.
    o.joinTimeout = 150ms;
    o.joinRetryDelay = 100ms;
    o.maxJoinRetryDelay = 150ms;
    o.maxJoinRetries = 2;
    auto client = makeClient(o);
    // The service still receives and records the joins; it just sends no reply, so only the
    // client's own timer can end an attempt.
    service->setJoinAnswer(RealtimeService::JoinAnswer::Ignore);
    QList<qint64> joinTimes;
    QElapsedTimer clock;
    clock.start();
    // Times are taken where the joins arrive, so the spacing is measured apart from what the
    // channel reports about itself.
    QObject::connect(service, &RealtimeService::frameReceived, service,
                     [&](int, const RealtimeService::Frame &frame) {
                         if (frame.event == QLatin1String("phx_join"))
                             joinTimes.append(clock.elapsed());
                     });
    RealtimeChannel *channel = client->channel(QStringLiteral("silent"));
    QList<Status> statuses;
    // Connected before subscribe(), or the first Subscribing would be missing from the list.
    QObject::connect(channel, &RealtimeChannel::statusChanged, channel, [&statuses](Status s) { statuses.append(s); });

    channel->subscribe();
    // Three joins alone are not enough: the third still needs its own 150 ms before it times out.
    ASSERT_TRUE(waitUntil([&] { return joinTimes.size() == 3 && channel->status() == Status::TimedOut; }, kRealtimeFinishes));
    // No fourth attempt.
    pauseFor(700ms);
    // The pause is several times the 150 ms maximum delay, so a fourth join would have arrived by
    // now.
    EXPECT_EQ(sent(1, "phx_join").size(), 3);
    EXPECT_EQ(channel->status(), Status::TimedOut);
    // The wait between attempts is spent in TimedOut; Subscribing comes back only with the next
    // join.
    EXPECT_EQ(statuses, (QList<Status>{Status::Subscribing, Status::TimedOut, Status::Subscribing, Status::TimedOut,
                                       Status::Subscribing, Status::TimedOut}));
    EXPECT_EQ(errorOf<RealtimeChannelError>(channel->lastError()).kind(), Kind::JoinTimedOut);

    // Each join had its own ref, and each timed-out one was left.
    const QList<RealtimeService::Frame> joins = sent(1, "phx_join");
    const QList<RealtimeService::Frame> leaves = sent(1, "phx_leave");
    ASSERT_EQ(leaves.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // A leave names the join it gives up by carrying that join's ref as its join_ref. Pairing
        // by index works because joins and leaves alternate.
        EXPECT_EQ(leaves[i].joinRef, joins[i].ref);
        if (i > 0) {
            EXPECT_NE(joins[i].ref, joins[i - 1].ref);
        }
    }
    // Waits: the time-out plus at least 75 % of 100 ms, then of 150 ms (the
    // doubled delay, capped); a little less for coarse timers.
    EXPECT_GE(joinTimes[1] - joinTimes[0], (150 + 75) * 9 / 10);
    // In integer arithmetic: 75 % of 150 is 112, and (150 + 112) * 9 / 10 gives 235 ms. The first
    // gap is held to (150 + 75) * 9 / 10 = 202 ms in the same way.
    EXPECT_GE(joinTimes[2] - joinTimes[1], (150 + 112) * 9 / 10);

    // Once the server answers again, subscribing again works.
    service->setJoinAnswer(RealtimeService::JoinAnswer::Reply);
    channel->subscribe();
    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));
    // A successful join clears the time-out error left by the earlier attempts.
    EXPECT_EQ(channel->lastError(), nullptr);
}

TEST_F(RealtimeChannelTest, FramesOfAnEarlierJoinAreIgnored)
{
    auto client = makeClient();
    QList<PostgresChange> changes;
    RealtimeChannel *channel = subscribed(*client, QStringLiteral("stale"), &changes);
    const QString topic = channel->topic();
    // Saved now, because after the rejoin the service only reports the newer join for this topic.
    const QString oldJoinRef = joinedOn(1, topic)->joinRef;

    // The server fails the channel; the client rejoins under a new ref.
    ASSERT_EQ(service->sendChannelError(topic), 1);
    // The server side is awaited first. Until the client has handled the error its status still
    // reads Subscribed from the first join, so status alone would not prove that a rejoin took
    // place.
    ASSERT_TRUE(waitUntil([&] { return joinedOn(1, topic).has_value(); }, kRealtimeFinishes));
    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));
    const RealtimeService::Joined rejoined = *joinedOn(1, topic);
    // The rest of the test means nothing unless the two refs differ, hence ASSERT.
    ASSERT_NE(rejoined.joinRef, oldJoinRef);

    // Builds an insert whose record holds n, so the changes that get through can be told apart.
    // The binding id is taken from the current join even for the outdated frame; join_ref is then
    // the only reason to drop it.
    const auto change = [&](int n, const QJsonValue &joinRef) {
        const QJsonObject data{{"schema", "public"},          {"table", "t"},   {"type", "INSERT"},
                               {"commit_timestamp", "2026-03-01T09:30:00.250Z"}, {"columns", QJsonArray()},
                               {"record", QJsonObject{{"n", n}}}, {"errors", QJsonValue::Null}};
        const QJsonObject payload{{"ids", QJsonArray{rejoined.bindings[0].id}}, {"data", data}};
        return frameText(topic, "postgres_changes", payload, QJsonValue::Null, joinRef);
    };
    ASSERT_TRUE(service->sendRaw(1, change(1, oldJoinRef)));
    // A close carries the join's ref in "ref" and has no join_ref, while the error on the next
    // line has a null ref and names the join in join_ref. The client must recognise an outdated
    // frame in both forms.
    ASSERT_TRUE(service->sendRaw(1, frameText(topic, "phx_close", {}, oldJoinRef, QJsonValue::Undefined)));
    ASSERT_TRUE(service->sendRaw(1, frameText(topic, "phx_error", {}, QJsonValue::Null, oldJoinRef)));
    ASSERT_TRUE(service->sendRaw(1, change(2, rejoined.joinRef)));
    // A frame without any join_ref cannot be matched to an earlier join, so it is accepted.
    ASSERT_TRUE(service->sendRaw(1, change(3, QJsonValue::Undefined)));
    // Frames on one socket arrive in order, so once changes 2 and 3 are in, the three outdated
    // frames before them have been handled as well.
    ASSERT_TRUE(waitUntil([&] { return changes.size() == 2; }, kRealtimeFinishes));
    EXPECT_EQ(changes[0].record.value("n").toInt(), 2);
    EXPECT_EQ(changes[1].record.value("n").toInt(), 3);
    // The fraction .250 of the timestamp must survive as 250 milliseconds, and the trailing Z as
    // UTC.
    EXPECT_EQ(changes[1].commitTime, QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 250), Qt::UTC));
    EXPECT_EQ(channel->status(), Status::Subscribed);
    // The first join and the one rejoin; the outdated phx_error must not have caused a third.
    EXPECT_EQ(sent(1, "phx_join").size(), 2);

    // The current join's close is not ignored.
    ASSERT_TRUE(service->sendRaw(1, frameText(topic, "phx_close", {}, rejoined.joinRef, QJsonValue::Undefined)));
    ASSERT_TRUE(waitForStatus(channel, Status::Closed));
}

TEST_F(RealtimeChannelTest, ServerFailuresLeadToARejoinButANormalCloseDoesNot)
{
    auto client = makeClient();
    QList<QStringList> systemMessages;
    RealtimeChannel *channel = subscribed(*client, QStringLiteral("failing"));
    QObject::connect(channel, &RealtimeChannel::systemMessage, channel,
                     [&](const QString &e, const QString &s, const QString &m) { systemMessages.append({e, s, m}); });
    const QString topic = channel->topic();

    // phx_error: the channel crashed on the server.
    service->sendChannelError(topic);
    // Counting joins shows that a new one was sent; the status wait after it shows that it was
    // answered.
    ASSERT_TRUE(waitUntil([&] { return sent(1, "phx_join").size() == 2; }, kRealtimeFinishes));
    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));

    // A fatal system error, then the server stops the channel.
    service->sendSystemMessage(topic, "system", "error", "Token has expired 5 seconds ago");
    // Read after the rejoin. The ref of the first join would make the client ignore the close
    // below.
    const QString joinRef = joinedOn(1, topic)->joinRef;
    // The same kind of frame as the plain close further down. What turns it into a rejoin is the
    // "error" system message that came just before it.
    service->sendRaw(1, frameText(topic, "phx_close", {}, joinRef, QJsonValue::Undefined));
    ASSERT_TRUE(waitUntil([&] { return sent(1, "phx_join").size() == 3; }, kRealtimeFinishes));
    ASSERT_TRUE(waitForStatus(channel, Status::Subscribed));
    // A subscription can bring system messages of its own, so this looks for the one sent above
    // and does not compare the whole list.
    EXPECT_TRUE(systemMessages.contains(QStringList{"system", "error", "Token has expired 5 seconds ago"}));

    // A plain close: the server is done with the channel.
    service->sendRaw(1, frameText(topic, "phx_close", {}, joinedOn(1, topic)->joinRef, QJsonValue::Undefined));
    // The error message belonged to the previous join and must not count for this one, or the
    // channel would join a fourth time.
    ASSERT_TRUE(waitForStatus(channel, Status::Closed));
    pauseFor(300ms);
    EXPECT_EQ(sent(1, "phx_join").size(), 3);
    EXPECT_EQ(channel->status(), Status::Closed);
}

TEST_F(RealtimeChannelTest, PresenceTrackAndUntrackReachTheOtherMembers)
{
    auto alice = makeClient();
    auto bob = makeClient();
    QList<RealtimePresence> seenByAlice;
    QList<RealtimePresence> seenByBob;
    RealtimeChannel *aliceLobby = alice->channel(QStringLiteral("lobby"));
    RealtimeChannel *bobLobby = bob->channel(QStringLiteral("lobby"));
    // Key and callback are set before subscribe() because both shape the join's presence config,
    // which is checked for bob below.
    aliceLobby->setPresenceKey(QStringLiteral("alice"));
    bobLobby->setPresenceKey(QStringLiteral("bob"));
    aliceLobby->onPresence([&](const RealtimePresence &p) { seenByAlice.append(p); });
    bobLobby->onPresence([&](const RealtimePresence &p) { seenByBob.append(p); });

    // Tracked before the join: sent once joined.
    aliceLobby->track(QJsonObject{{"status", "online"}});
    aliceLobby->subscribe();
    ASSERT_TRUE(waitForStatus(aliceLobby, Status::Subscribed));
    ASSERT_TRUE(waitUntil([&] { return seenByAlice.size() >= 2; }, kRealtimeFinishes)); // her state, then her own join
    EXPECT_EQ(seenByAlice[0].kind, RealtimePresence::Kind::State);
    // The tracking message follows the join, so the first state does not contain alice yet; she
    // shows up in the diff after it.
    EXPECT_TRUE(seenByAlice[0].state.isEmpty());
    EXPECT_EQ(seenByAlice[1].kind, RealtimePresence::Kind::Diff);
    EXPECT_TRUE(seenByAlice[1].joins.contains("alice"));

    bobLobby->subscribe();
    ASSERT_TRUE(waitUntil([&] { return !seenByBob.isEmpty(); }, kRealtimeFinishes));
    ASSERT_EQ(seenByBob[0].kind, RealtimePresence::Kind::State);
    // Presence is keyed by member, and each key holds a "metas" list with one entry per tracked
    // presence.
    const QJsonArray aliceMetas = seenByBob[0].state.value("alice").toObject().value("metas").toArray();
    ASSERT_EQ(aliceMetas.size(), 1);
    EXPECT_EQ(aliceMetas[0].toObject().value("status").toString(), QStringLiteral("online"));
    // Alice tracked only "status"; the phx_ref was added on the server side.
    EXPECT_FALSE(aliceMetas[0].toObject().value("phx_ref").toString().isEmpty());
    // Alice had connected before bob subscribed, so bob's socket is number 2.
    const QJsonObject bobsJoin = sent(2, "phx_join").first().payload.value("config").toObject().value("presence").toObject();
    EXPECT_EQ(bobsJoin, (QJsonObject{{"key", "bob"}, {"enabled", true}}));

    // Emptied so that entry 0 is the diff caused by bob's track().
    seenByAlice.clear();
    bobLobby->track(QJsonObject{{"status", "away"}});
    ASSERT_TRUE(waitUntil([&] { return !seenByAlice.isEmpty(); }, kRealtimeFinishes));
    EXPECT_EQ(seenByAlice[0].kind, RealtimePresence::Kind::Diff);
    EXPECT_EQ(seenByAlice[0].joins.value("bob").toObject().value("metas").toArray()[0].toObject().value("status"),
              QJsonValue("away"));
    EXPECT_TRUE(seenByAlice[0].leaves.isEmpty());

    seenByBob.clear();
    aliceLobby->untrack();
    ASSERT_TRUE(waitUntil([&] { return !seenByBob.isEmpty(); }, kRealtimeFinishes));
    EXPECT_TRUE(seenByBob[0].leaves.contains("alice"));
    EXPECT_TRUE(seenByBob[0].joins.isEmpty());

    // Leaving takes the rest of one's presence along.
    seenByAlice.clear();
    bobLobby->unsubscribe();
    ASSERT_TRUE(waitUntil([&] { return !seenByAlice.isEmpty(); }, kRealtimeFinishes));
    EXPECT_TRUE(seenByAlice[0].leaves.contains("bob"));
}

TEST_F(RealtimeChannelTest, BroadcastsReachTheOtherMembersOnly)
{
    auto one = makeClient();
    auto two = makeClient();
    QList<QPair<QString, QJsonObject>> heardByOne;
    QList<QPair<QString, QJsonObject>> heardByTwo;
    RealtimeChannel *first = one->channel(QStringLiteral("room"));
    RealtimeChannel *second = two->channel(QStringLiteral("room"));
    first->onBroadcast("*", [&](const QString &e, const QJsonObject &p) { heardByOne.append({e, p}); });
    second->onBroadcast("ping", [&](const QString &e, const QJsonObject &p) { heardByTwo.append({e, p}); });
    // Refused because the channel has not joined, and not queued for later either: a late delivery
    // would appear in heardByTwo as a ping with an empty payload.
    EXPECT_FALSE(first->sendBroadcast("ping", {}));
    first->subscribe();
    second->subscribe();
    ASSERT_TRUE(waitForStatus(first, Status::Subscribed));
    ASSERT_TRUE(waitForStatus(second, Status::Subscribed));

    EXPECT_TRUE(first->sendBroadcast("ping", QJsonObject{{"n", 1}}));
    EXPECT_TRUE(first->sendBroadcast("other", QJsonObject{{"n", 2}}));
    EXPECT_TRUE(second->sendBroadcast("pong", QJsonObject{{"n", 3}}));
    // Ends once each side has heard something. The pause after it gives unwanted messages time to
    // show up, such as "other" at the second channel or a sender's own message coming back.
    ASSERT_TRUE(waitUntil([&] { return !heardByTwo.isEmpty() && !heardByOne.isEmpty(); }, kRealtimeFinishes));
    pauseFor(200ms);
    // The second channel bound only "ping", so "other" is missing. The first bound "*" yet holds
    // just "pong", which shows that its own two messages were not returned to it.
    EXPECT_EQ(heardByTwo, (QList<QPair<QString, QJsonObject>>{{"ping", QJsonObject{{"n", 1}}}}));
    EXPECT_EQ(heardByOne, (QList<QPair<QString, QJsonObject>>{{"pong", QJsonObject{{"n", 3}}}}));
}

} // namespace
} // namespace orvo::test
