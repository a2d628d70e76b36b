// Protocol 2.0.0's binary broadcast frames, as the official JavaScript client
// sends broadcast pushes by default.
#include "../LocalBackendTestSupport.h"

#include "localbackend/realtime/RealtimeService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebSocket>

#include <QCoro/QCoroWebSocket>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

// A user broadcast push (kind 3): sizes of join_ref, ref, topic, event and
// metadata, the payload encoding (0 binary, 1 JSON), the texts, the payload.
QByteArray userBroadcastPush(const QByteArray &joinRef, const QByteArray &ref, const QByteArray &topic,
                             const QByteArray &event, const QByteArray &metadata, char encoding,
                             const QByteArray &payload)
{
    QByteArray frame;
    for (char b : {char(3), char(joinRef.size()), char(ref.size()), char(topic.size()), char(event.size()),
                   char(metadata.size()), encoding})
        frame.append(b);
    return frame + joinRef + ref + topic + event + metadata + payload;
}

// A user broadcast (kind 4) as the server sends it: sizes of topic, event and
// metadata, the encoding, the texts, the payload.
QByteArray userBroadcast(const QByteArray &topic, const QByteArray &event, char encoding, const QByteArray &payload)
{
    QByteArray frame;
    for (char b : {char(4), char(topic.size()), char(event.size()), char(0), encoding})
        frame.append(b);
    return frame + topic + event + payload;
}

// One client socket and everything it received.
struct BinaryTestClient {
    std::unique_ptr<QWebSocket> socket = std::make_unique<QWebSocket>();
    QList<QJsonDocument> texts;
    QList<QByteArray> binaries;
    bool closed = false;
};

class RealtimeBinaryTest : public LocalBackendTest
{
protected:
    std::unique_ptr<BinaryTestClient> open(const QString &vsn)
    {
        auto client = std::make_unique<BinaryTestClient>();
        BinaryTestClient *c = client.get();
        c->socket->setSslConfiguration(trusted);
        QObject::connect(c->socket.get(), &QWebSocket::textMessageReceived, c->socket.get(),
                         [c](const QString &text) { c->texts.append(QJsonDocument::fromJson(text.toUtf8())); });
        QObject::connect(c->socket.get(), &QWebSocket::binaryMessageReceived, c->socket.get(),
                         [c](const QByteArray &data) { c->binaries.append(data); });
        QObject::connect(c->socket.get(), &QWebSocket::disconnected, c->socket.get(), [c] { c->closed = true; });
        const QString path = QStringLiteral("/realtime/v1/websocket?apikey=%1&vsn=%2").arg(backend->anonKey(), vsn);
        orvo::test::await(qCoro(c->socket.get()).open(backend->webSocketUrl(path)), kFinishes);
        return client;
    }

    // Joins "realtime:room" and waits for the reply.
    void join(BinaryTestClient &c, bool v2, bool ack, bool self)
    {
        const QJsonObject config{{"config", QJsonObject{{"broadcast", QJsonObject{{"ack", ack}, {"self", self}}}}}};
        const qsizetype before = c.texts.size();
        if (v2) {
            c.socket->sendTextMessage(QString::fromUtf8(
                QJsonDocument(QJsonArray{"1", "1", "realtime:room", "phx_join", config}).toJson(QJsonDocument::Compact)));
        } else {
            c.socket->sendTextMessage(QString::fromUtf8(
                QJsonDocument(QJsonObject{{"topic", "realtime:room"}, {"event", "phx_join"}, {"payload", config},
                                          {"ref", "1"}, {"join_ref", "1"}})
                    .toJson(QJsonDocument::Compact)));
        }
        ASSERT_TRUE(orvo::test::waitUntil([&] { return c.texts.size() > before; }, kFinishes));
    }
};

TEST_F(RealtimeBinaryTest, BinaryBroadcastPushesAreDeliveredAndAcked)
{
    const auto sender = open(QStringLiteral("2.0.0"));
    const auto peer = open(QStringLiteral("2.0.0"));
    const auto older = open(QStringLiteral("1.0.0"));
    join(*sender, true, true, true);
    join(*peer, true, false, false);
    join(*older, false, false, false);

    struct Case {
        const char *name;
        char encoding;
        QByteArray payload;
        bool reachesOlder;
    };
    const Case cases[] = {
        {"JSON payload", 1, R"({"x":1,"y":[2]})", true},
        {"binary payload", 0, QByteArray("\x00\x01\xfe\xff", 4), false},
        {"JSON payload that does not parse", 1, "{oops", false},
    };
    int ref = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sender->texts.clear();
        sender->binaries.clear();
        peer->binaries.clear();
        older->texts.clear();
        const QByteArray refText = QByteArray::number(++ref);
        sender->socket->sendBinaryMessage(userBroadcastPush("1", refText, "realtime:room", "cursor", {}, c.encoding, c.payload));

        const QByteArray delivered = userBroadcast("realtime:room", "cursor", c.encoding, c.payload);
        ASSERT_TRUE(orvo::test::waitUntil([&] { return !peer->binaries.isEmpty() && !sender->binaries.isEmpty(); }, kFinishes));
        EXPECT_EQ(peer->binaries, QList<QByteArray>{delivered});
        EXPECT_EQ(sender->binaries, QList<QByteArray>{delivered}) << "self is on for the sender";
        // The ack is an ordinary reply to the push's ref.
        const auto ack = [&] {
            return std::find_if(sender->texts.cbegin(), sender->texts.cend(),
                                [&](const QJsonDocument &d) { return d.array()[1] == QJsonValue(QString::fromLatin1(refText)); });
        };
        ASSERT_TRUE(orvo::test::waitUntil([&] { return ack() != sender->texts.cend(); }, kFinishes));
        EXPECT_EQ(ack()->array(),
                  (QJsonArray{"1", QString::fromLatin1(refText), "realtime:room", "phx_reply",
                              QJsonObject{{"status", "ok"}, {"response", QJsonObject()}}}));

        // A marker shows what the 1.0.0 socket got before it.
        sender->socket->sendTextMessage(QStringLiteral(
            R"(["1",null,"realtime:room","broadcast",{"type":"broadcast","event":"marker","payload":{}}])"));
        ASSERT_TRUE(orvo::test::waitUntil(
            [&] {
                return !older->texts.isEmpty()
                    && older->texts.last().object()["payload"].toObject()["event"] == QJsonValue("marker");
            },
            kFinishes));
        if (c.reachesOlder) {
            ASSERT_EQ(older->texts.size(), 2);
            EXPECT_EQ(older->texts.first().object(),
                      (QJsonObject{{"topic", "realtime:room"},
                                   {"event", "broadcast"},
                                   {"payload", QJsonObject{{"type", "broadcast"},
                                                           {"event", "cursor"},
                                                           {"payload", QJsonDocument::fromJson(c.payload).object()}}},
                                   {"ref", QJsonValue::Null}}));
        } else {
            EXPECT_EQ(older->texts.size(), 1) << "only the marker";
        }
    }

    // What the service recorded of the last push.
    const QList<RealtimeService::Frame> pushes = standIn->realtime().received(QStringLiteral("broadcast"));
    const auto last = std::find_if(pushes.rbegin(), pushes.rend(), [](const auto &f) { return f.binary; });
    ASSERT_NE(last, pushes.rend());
    EXPECT_EQ(last->topic, QStringLiteral("realtime:room"));
    EXPECT_EQ(last->joinRef, QStringLiteral("1"));
    EXPECT_EQ(last->payload.value("event").toString(), QStringLiteral("cursor"));
    EXPECT_EQ(last->userPayload, QByteArray("{oops"));
    EXPECT_FALSE(sender->closed || peer->closed || older->closed);
}

TEST_F(RealtimeBinaryTest, PushWithMetadataCarriesItToTheService)
{
    const auto sender = open(QStringLiteral("2.0.0"));
    join(*sender, true, true, false);
    sender->socket->sendBinaryMessage(
        userBroadcastPush("1", "5", "realtime:room", "typing", R"({"store":true})", 1, R"({"who":"ada"})"));
    ASSERT_TRUE(orvo::test::waitUntil([&] { return sender->texts.size() >= 2; }, kFinishes)); // join reply + ack
    const RealtimeService::Frame pushed = standIn->realtime().received(QStringLiteral("broadcast")).last();
    EXPECT_EQ(pushed.payload, (QJsonObject{{"type", "broadcast"},
                                           {"event", "typing"},
                                           {"meta", QJsonObject{{"store", true}}},
                                           {"payload", QJsonObject{{"who", "ada"}}}}));
    EXPECT_EQ(pushed.ref, QStringLiteral("5"));
}

TEST_F(RealtimeBinaryTest, UndecodableBinaryFramesCloseTheSocket)
{
    struct Case {
        const char *name;
        const char *vsn;
        QByteArray frame;
    };
    const QByteArray good = userBroadcastPush("1", "2", "realtime:room", "e", {}, 1, "{}");
    const Case cases[] = {
        {"any binary frame on 1.0.0", "1.0.0", good},
        {"shorter than the header", "2.0.0", good.left(4)},
        {"sizes overrun the frame", "2.0.0", good.left(10)},
        {"metadata that is not JSON", "2.0.0", userBroadcastPush("1", "2", "realtime:room", "e", "{x", 1, "{}")},
        {"a kind the server never receives", "2.0.0", QByteArray("\x04\x01\x01\x00\x01te{}", 9)},
        {"an unknown kind", "2.0.0", QByteArray("\x09\x00\x00\x00\x00\x00\x00", 7)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto client = open(QString::fromLatin1(c.vsn));
        join(*client, QByteArrayView(c.vsn) == "2.0.0", true, false);
        client->socket->sendBinaryMessage(c.frame);
        ASSERT_TRUE(orvo::test::waitUntil([&] { return client->closed; }, kFinishes));
        EXPECT_EQ(client->socket->closeCode(), QWebSocketProtocol::CloseCodeDatatypeNotSupported);
    }
}

} // namespace
} // namespace orvo::localbackend::test
