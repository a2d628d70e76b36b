#include "../LocalBackendTestSupport.h"

#include "localbackend/realtime/PostgresFilter.h"
#include "localbackend/realtime/RealtimeService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSslSocket>
#include <QWebSocket>

#include <QCoro/QCoroWebSocket>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

TEST(PostgresFilterTest, MatchesRowsAsTheRealtimeServiceDoes)
{
    const QJsonObject row{{"id", 7}, {"name", "Ada, Countess"}, {"score", 2.5}, {"active", true}, {"note", QJsonValue::Null}};
    // A pushed row of a table whose column types the stand-in does not hold.
    const QJsonObject pushed{{"event_id", "b80be0cd-5c1e-4f5a-9d3b-2a6f7e8d9c01"}, {"code", "abc"}};
    struct Case {
        const char *filter;
        bool matches;
        const QJsonObject *row = nullptr; // the first row when none
    };
    const Case cases[] = {
        {"id=eq.7", true},
        {"id=eq.8", false},
        {"id=neq.8", true},
        {"id=lt.10", true},   // numerically, not as text
        {"id=gt.10", false},
        {"id=gte.7", true},
        {"id=lte.6", false},
        {"score=gt.2", true},
        {"active=eq.true", true},
        {"id=in.(1,7,9)", true},
        {"id=in.(1,2)", false},
        {"name=in.(\"Ada, Countess\",Bob)", true},
        {"name=eq.\"Ada, Countess\"", true},
        {"name=lt.B", true},  // as text
        {"note=eq.null", false},
        {"missing=neq.1", false},
        // Uuids compare as uuids in either case, on any column; other text keeps its case.
        {"event_id=eq.B80BE0CD-5C1E-4F5A-9D3B-2A6F7E8D9C01", true, &pushed},
        {"event_id=eq.b80be0cd-5c1e-4f5a-9d3b-2a6f7e8d9c01", true, &pushed},
        {"event_id=neq.B80BE0CD-5C1E-4F5A-9D3B-2A6F7E8D9C01", false, &pushed},
        {"event_id=in.(00000000-0000-0000-0000-000000000001,B80BE0CD-5C1E-4F5A-9D3B-2A6F7E8D9C01)", true, &pushed},
        {"event_id=eq.B80BE0CD-5C1E-4F5A-9D3B-2A6F7E8D9C02", false, &pushed},
        {"code=eq.ABC", false, &pushed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        const std::optional<PostgresFilter> filter = PostgresFilter::parse(QString::fromUtf8(c.filter));
        ASSERT_TRUE(filter.has_value());
        EXPECT_EQ(filter->matches(c.row ? *c.row : row), c.matches);
    }
    for (const char *bad : {"id", "=eq.1", "id=eq", "id=like.1", "id=in.1,2", "id=in.(\"1)"}) {
        SCOPED_TRACE(bad);
        QString error;
        EXPECT_FALSE(PostgresFilter::parse(QString::fromUtf8(bad), &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

class RealtimeServiceTest : public LocalBackendTest
{
protected:
    std::unique_ptr<QWebSocket> open(const QString &vsn)
    {
        auto socket = std::make_unique<QWebSocket>();
        socket->setSslConfiguration(trusted);
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, socket.get(),
                         [this](const QString &text) { frames.append(QJsonDocument::fromJson(text.toUtf8())); });
        const QString path = QStringLiteral("/realtime/v1/websocket?apikey=%1&vsn=%2").arg(backend->anonKey(), vsn);
        orvo::test::await(qCoro(socket.get()).open(backend->webSocketUrl(path)), kFinishes);
        return socket;
    }

    bool waitForFrames(qsizetype count)
    {
        return orvo::test::waitUntil([&] { return frames.size() >= count; }, kFinishes);
    }

    QList<QJsonDocument> frames;
};

TEST_F(RealtimeServiceTest, SpeaksVersionTwoArrayFrames)
{
    auto *service = &standIn->realtime();
    const auto socket = open(QStringLiteral("2.0.0"));
    ASSERT_EQ(socket->state(), QAbstractSocket::ConnectedState) << socket->errorString().toStdString();

    socket->sendTextMessage(QStringLiteral(R"([null,"1","phoenix","heartbeat",{}])"));
    socket->sendTextMessage(QStringLiteral(
        R"(["2","2","realtime:v2","phx_join",{"config":{"postgres_changes":[{"event":"INSERT","schema":"public","table":"t"}]}}])"));
    ASSERT_TRUE(waitForFrames(3));
    EXPECT_EQ(frames[0].array(), (QJsonArray{QJsonValue::Null, "1", "phoenix", "phx_reply",
                                             QJsonObject{{"status", "ok"}, {"response", QJsonObject()}}}));
    const QJsonArray reply = frames[1].array();
    EXPECT_EQ(reply[0], QJsonValue("2"));
    EXPECT_EQ(reply[3], QJsonValue("phx_reply"));
    const QJsonObject binding = reply[4].toObject()["response"].toObject()["postgres_changes"].toArray()[0].toObject();
    EXPECT_EQ(binding["table"], QJsonValue("t"));
    EXPECT_TRUE(binding["id"].isDouble());
    EXPECT_EQ(frames[2].array()[3], QJsonValue("system"));
    EXPECT_EQ(frames[2].array()[4].toObject()["message"], QJsonValue("Subscribed to PostgreSQL"));

    // Anonymous (no token in the join): the anonymous key counts.
    ASSERT_EQ(service->joined(1).size(), 1);
    EXPECT_TRUE(service->joined(1)[0].anonymous);

    EXPECT_EQ(service->pushPostgresChange("public", "t", "INSERT", QJsonObject{{"id", 1}}), 1);
    EXPECT_EQ(service->pushPostgresChange("public", "t", "UPDATE", QJsonObject{{"id", 1}}, QJsonObject{{"id", 1}}), 0);
    ASSERT_TRUE(waitForFrames(4));
    const QJsonArray change = frames[3].array();
    EXPECT_EQ(change[0], QJsonValue("2"));
    EXPECT_EQ(change[3], QJsonValue("postgres_changes"));
    const QJsonObject data = change[4].toObject()["data"].toObject();
    EXPECT_EQ(data["record"].toObject(), (QJsonObject{{"id", 1}}));
    EXPECT_FALSE(data.contains("old_record"));
    EXPECT_TRUE(data["errors"].isNull());
}

TEST_F(RealtimeServiceTest, AnswersPushesOnUnjoinedTopicsAndBadFiltersLikeTheHostedService)
{
    const auto socket = open(QStringLiteral("1.0.0"));
    ASSERT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    socket->sendTextMessage(QStringLiteral(
        R"({"topic":"realtime:x","event":"broadcast","payload":{},"ref":"1","join_ref":"1"})"));
    socket->sendTextMessage(QStringLiteral(
        R"({"topic":"realtime:y","event":"phx_join","payload":{"config":{"postgres_changes":[{"event":"*","schema":"public","filter":"id=like.1"}]}},"ref":"2","join_ref":"2"})"));
    ASSERT_TRUE(waitForFrames(3));
    EXPECT_EQ(frames[0].object(),
              (QJsonObject{{"topic", "realtime:x"}, {"event", "phx_reply"}, {"ref", "1"},
                           {"payload", QJsonObject{{"status", "error"}, {"response", QJsonObject{{"reason", "unmatched topic"}}}}}}));
    EXPECT_EQ(frames[1].object()["payload"].toObject()["status"], QJsonValue("ok"));
    const QJsonObject system = frames[2].object()["payload"].toObject();
    EXPECT_EQ(system["status"], QJsonValue("error"));
    EXPECT_TRUE(system["message"].toString().startsWith("Error parsing `filter` params")) << system["message"].toString().toStdString();
    EXPECT_EQ(system["channel"], QJsonValue("y"));
}

// One socket holds at most the hosted service's number of channels: a join
// past it is refused and keeps nothing; a second join of a held topic, or
// one after a leave, still goes.
TEST_F(RealtimeServiceTest, RefusesJoinsPastTheChannelsOneSocketMayHold)
{
    auto *service = &standIn->realtime();
    const auto socket = open(QStringLiteral("1.0.0"));
    ASSERT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    const auto join = [&](const QString &topic, int ref) {
        socket->sendTextMessage(QStringLiteral(R"({"topic":"%1","event":"phx_join","payload":{},"ref":"%2","join_ref":"%2"})")
                                    .arg(topic)
                                    .arg(ref));
    };
    const auto status = [&](qsizetype index) { return frames[index].object()["payload"].toObject()["status"].toString(); };
    const int cap = RealtimeService::kMaxChannelsPerSocket;
    for (int n = 0; n < cap; ++n)
        join(QStringLiteral("realtime:c%1").arg(n), n + 1);
    join(QStringLiteral("realtime:over"), cap + 1);
    ASSERT_TRUE(waitForFrames(cap + 1));
    for (int n = 0; n < cap; ++n)
        ASSERT_EQ(status(n), QStringLiteral("ok")) << n;
    EXPECT_EQ(status(cap), QStringLiteral("error"));
    EXPECT_EQ(frames[cap].object()["payload"].toObject()["response"].toObject()["reason"].toString(),
              QStringLiteral("ChannelRateLimitReached: Too many channels"));
    ASSERT_EQ(service->openSockets().size(), 1);
    const int id = service->openSockets()[0];
    EXPECT_EQ(service->joined(id).size(), cap);

    // Joining a held topic again replaces it (its close, then the answer).
    join(QStringLiteral("realtime:c0"), cap + 2);
    ASSERT_TRUE(waitForFrames(cap + 3));
    EXPECT_EQ(frames[cap + 1].object()["event"].toString(), QStringLiteral("phx_close"));
    EXPECT_EQ(status(cap + 2), QStringLiteral("ok"));
    // A leave makes room.
    socket->sendTextMessage(QStringLiteral(R"({"topic":"realtime:c1","event":"phx_leave","payload":{},"ref":"900","join_ref":"2"})"));
    join(QStringLiteral("realtime:over"), cap + 3);
    ASSERT_TRUE(waitForFrames(cap + 6));
    EXPECT_EQ(frames[cap + 5].object()["ref"].toString(), QString::number(cap + 3));
    EXPECT_EQ(status(cap + 5), QStringLiteral("ok"));
    EXPECT_EQ(service->joined(id).size(), cap);
}

// A stand-in runs for hours: what sockets sent and sockets long closed are not kept for ever.
TEST_F(RealtimeServiceTest, KeepsABoundedRecordOfFramesAndClosedSockets)
{
    auto *service = &standIn->realtime();
    const auto socket = open(QStringLiteral("2.0.0"));
    const int beats = int(RealtimeService::kMaxKeptFrames) + 100;
    for (int i = 1; i <= beats; ++i)
        socket->sendTextMessage(QStringLiteral(R"([null,"%1","phoenix","heartbeat",{}])").arg(i));
    ASSERT_TRUE(waitForFrames(beats));
    const QList<RealtimeService::Frame> kept = service->received(1);
    ASSERT_EQ(kept.size(), RealtimeService::kMaxKeptFrames);
    EXPECT_EQ(kept.last().ref, QString::number(beats)) << "the newest frames stay";

    // Large frames count against the byte budget, not only the number.
    const QString large = QStringLiteral(R"([null,"big","phoenix","heartbeat",{"pad":"%1"}])").arg(QString(512 * 1024, u'x'));
    for (int i = 0; i < 8; ++i)
        socket->sendTextMessage(large);
    ASSERT_TRUE(waitForFrames(beats + 8));
    EXPECT_LT(service->received(1).size(), 8);

    const int closing = int(RealtimeService::kMaxKeptClosedSockets) + 6;
    for (int i = 0; i < closing; ++i) {
        auto other = open(QStringLiteral("1.0.0"));
        other->close();
        ASSERT_TRUE(orvo::test::waitUntil([service] { return service->openSockets().size() == 1; }, kFinishes));
    }
    orvo::test::pauseFor(50ms); // closed sockets are forgotten on the next turn of the loop
    EXPECT_EQ(service->sockets().size(), RealtimeService::kMaxKeptClosedSockets + 1);
    EXPECT_EQ(service->openSockets(), QList<int>{1});
    EXPECT_EQ(service->sockets().last(), closing + 1) << "numbering goes on";
}

// A client that stops reading is cut off once its unsent frames pass the
// bound, rather than growing the stand-in's memory; one that reads is not.
TEST_F(RealtimeServiceTest, CutsOffAClientThatNeverReads)
{
    auto *service = &standIn->realtime();
    constexpr qint64 kBound = 256 * 1024;
    service->setMaxUnsentBytes(kBound);
    const auto reader = open(QStringLiteral("1.0.0"));
    const int readerId = service->openSockets().last();

    // By hand over TLS: the upgrade, then the socket takes no more bytes.
    QSslSocket stalled;
    stalled.setSslConfiguration(trusted);
    QByteArray answer;
    QObject::connect(&stalled, &QSslSocket::readyRead, &stalled, [&] {
        if (!answer.contains("\r\n\r\n"))
            answer += stalled.readAll();
    });
    stalled.connectToHostEncrypted(QStringLiteral("127.0.0.1"), backend->port());
    ASSERT_TRUE(orvo::test::waitUntil([&] { return stalled.isEncrypted(); }, kFinishes));
    stalled.write("GET /realtime/v1/websocket?vsn=1.0.0&apikey=" + backend->anonKey().toUtf8()
                  + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    ASSERT_TRUE(orvo::test::waitUntil([&] { return answer.contains("\r\n\r\n"); }, kFinishes));
    ASSERT_TRUE(answer.startsWith("HTTP/1.1 101")) << answer.toStdString();
    stalled.setReadBufferSize(1);
    ASSERT_TRUE(orvo::test::waitUntil([&] { return service->openSockets().size() == 2; }, kFinishes));
    const int stalledId = service->openSockets().last();

    // Far more than the bound and every buffer between: at most 64 MiB.
    const QString chunk(64 * 1024, u'x');
    int sent = 0;
    while (sent < 1024 && service->sendRaw(stalledId, chunk)) {
        ++sent;
        orvo::test::pauseFor(2ms);
    }
    EXPECT_LT(sent, 1024) << "the stalled client was never cut off";
    EXPECT_TRUE(orvo::test::waitUntil([&] { return !service->openSockets().contains(stalledId); }, kFinishes));
    EXPECT_FALSE(service->sendRaw(stalledId, QStringLiteral("more")));

    // The client that reads is served on.
    frames.clear();
    ASSERT_TRUE(service->sendRaw(readerId, QStringLiteral(R"({"topic":"phoenix","event":"ping","payload":{},"ref":null})")));
    EXPECT_TRUE(waitForFrames(1));
    EXPECT_TRUE(service->openSockets().contains(readerId));
}

} // namespace
} // namespace orvo::localbackend::test
