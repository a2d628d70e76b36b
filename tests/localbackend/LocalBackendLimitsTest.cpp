// The stand-in's bounds: the request log, slow or idle connections.
#include "LocalBackendTestSupport.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

constexpr auto kShortTimeout = 300ms;

// A stand-in of its own with a small log and short time-outs.
class LimitsTest : public LocalBackendTest
{
protected:
    std::optional<LocalBackend::Options> options() const override
    {
        LocalBackend::Options small;
        small.requestLog.maxEntries = 5;
        small.requestLog.bodyPrefixBytes = 8;
        small.requestTimeout = kShortTimeout;
        small.idleTimeout = kShortTimeout;
        return small;
    }

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        // Answers with the size of the body the handler saw.
        backend->route(RequestMatch::prefix("/rest/v1/"), [](const HttpRequest &request, Responder responder) {
            responder.respond(HttpResponse::text(200, QByteArray::number(request.body.size())));
        });
    }

    struct Raw {
        QByteArray received;
        bool closedByServer = false;
    };

    // Sends the bytes over TLS, then waits for the server to close.
    Raw rawUntilClosed(const QByteArray &bytes)
    {
        QSslSocket socket;
        socket.setSslConfiguration(trusted);
        Raw raw;
        QObject::connect(&socket, &QSslSocket::readyRead, &socket, [&raw, &socket] { raw.received += socket.readAll(); });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), backend->port());
        if (!orvo::test::waitUntil([&socket] { return socket.isEncrypted(); }, kFinishes))
            return raw;
        socket.write(bytes);
        raw.closedByServer =
            orvo::test::waitUntil([&socket] { return socket.state() == QAbstractSocket::UnconnectedState; }, kFinishes);
        raw.received += socket.readAll();
        return raw;
    }

    QByteArray head(const QByteArray &requestLine, const QByteArray &headers = {}) const
    {
        return requestLine + "\r\nHost: 127.0.0.1\r\napikey: " + backend->anonKey().toUtf8() + "\r\n" + headers + "\r\n";
    }
};

TEST_F(LimitsTest, RequestLogKeepsABodyPrefixAndTheNewestEntries)
{
    QList<qint64> seenBySignal;
    QObject::connect(backend, &LocalBackend::requestReceived, backend,
            [&seenBySignal](const HttpRequest &r) { seenBySignal.append(r.body.size()); });
    for (int i = 1; i <= 8; ++i) {
        const QByteArray body = QByteArray::number(i) + QByteArray(19, 'x');
        // The handler sees the whole body whatever the log keeps.
        EXPECT_EQ(call("POST", QStringLiteral("/rest/v1/rpc/f%1").arg(i), body).body.toStdString(), "20");
    }
    EXPECT_EQ(seenBySignal, QList<qint64>(8, 20));

    const QList<HttpRequest> log = backend->requests();
    ASSERT_EQ(log.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].path, QStringLiteral("/rest/v1/rpc/f%1").arg(i + 4)) << "the oldest went first";
        EXPECT_EQ(log[i].body, QByteArray::number(i + 4) + "xxxxxxx");
        EXPECT_EQ(log[i].bodySize, 20);
    }
    EXPECT_TRUE(backend->requests(QStringLiteral("/rest/v1/rpc/f1")).isEmpty());
    EXPECT_EQ(backend->requests(QStringLiteral("/rest/v1/rpc/f8")).size(), 1);

    // A test that reads whole bodies raises the prefix; reset() brings the options' limits back.
    backend->setRequestLogLimits(RequestLogLimits{2, 1024});
    EXPECT_EQ(backend->requests().size(), 2);
    call("POST", QStringLiteral("/rest/v1/rpc/big"), QByteArray(100, 'y'));
    EXPECT_EQ(backend->requests().last().body, QByteArray(100, 'y'));
    backend->reset();
    backend->route(RequestMatch::prefix("/rest/v1/"), [](const HttpRequest &, Responder responder) {
        responder.respond(HttpResponse::empty());
    });
    call("POST", QStringLiteral("/rest/v1/rpc/big"), QByteArray(100, 'y'));
    EXPECT_EQ(backend->requests().last().body, QByteArray(8, 'y'));
}

TEST(RequestLogTest, LargeUploadsDoNotAccumulate)
{
    RequestLog log; // the default limits
    HttpRequest upload;
    upload.path = QStringLiteral("/storage/v1/object/b/big.bin");
    upload.body = QByteArray(20 * 1024 * 1024, 'z');
    upload.bodySize = upload.body.size();
    for (int i = 0; i < 30; ++i)
        log.append(upload);
    upload.body.clear();
    qint64 kept = 0;
    for (const HttpRequest &r : log.entries())
        kept += r.body.capacity();
    EXPECT_LE(kept, 30 * log.limits().bodyPrefixBytes);
    EXPECT_EQ(log.entries().first().bodySize, 20 * 1024 * 1024);
}

TEST_F(LimitsTest, IncompleteRequestsTimeOutWith408)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"head cut short", "POST /rest/v1/rpc/f HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
        {"body cut short", head("POST /rest/v1/rpc/f HTTP/1.1", "Content-Length: 10\r\n") + "abc"},
        {"chunked body without its last chunk", head("POST /rest/v1/rpc/f HTTP/1.1", "Transfer-Encoding: chunked\r\n") + "3\r\nabc\r\n"},
        {"trailers never ended", head("POST /rest/v1/rpc/f HTTP/1.1", "Transfer-Encoding: chunked\r\n") + "0\r\nX-T: 1\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Raw raw = rawUntilClosed(c.bytes);
        EXPECT_TRUE(raw.closedByServer);
        EXPECT_TRUE(raw.received.startsWith("HTTP/1.1 408 Request Timeout\r\n")) << raw.received.toStdString();
        EXPECT_TRUE(raw.received.contains("Connection: close\r\n"));
    }
    EXPECT_TRUE(backend->requests().isEmpty()) << "nothing half-read reaches the log or a handler";
}

TEST_F(LimitsTest, IdleConnectionsAreClosedWithoutAnAnswer)
{
    const Raw silent = rawUntilClosed({});
    EXPECT_TRUE(silent.closedByServer);
    EXPECT_TRUE(silent.received.isEmpty());

    // After a keep-alive exchange the connection is idle again.
    const Raw kept = rawUntilClosed(head("GET /rest/v1/t HTTP/1.1"));
    EXPECT_TRUE(kept.closedByServer);
    EXPECT_TRUE(kept.received.startsWith("HTTP/1.1 200 OK\r\n")) << kept.received.toStdString();
    EXPECT_EQ(kept.received.count("HTTP/1.1"), 1);

    // A peer that never starts TLS is dropped too.
    QTcpSocket plain;
    plain.connectToHost(QStringLiteral("127.0.0.1"), backend->port());
    ASSERT_TRUE(orvo::test::waitUntil([&plain] { return plain.state() == QAbstractSocket::ConnectedState; }, kFinishes));
    EXPECT_TRUE(
        orvo::test::waitUntil([&plain] { return plain.state() == QAbstractSocket::UnconnectedState; }, kFinishes));
}

TEST_F(LimitsTest, AnAnswerTakingLongerThanTheTimeOutsIsStillDelivered)
{
    // The wait for a handler's answer is never timed: tests hold requests as long as they like.
    backend->addFault(RequestMatch::exact("GET", "/rest/v1/held"), Fault::suspend());
    QNetworkReply *reply = send("GET", request(QStringLiteral("/rest/v1/held")));
    ASSERT_TRUE(orvo::test::waitUntil([this] { return backend->suspendedRequests().size() == 1; }, kFinishes));
    orvo::test::pauseFor(3 * kShortTimeout);
    backend->releaseSuspended();
    const ClientReply answered = orvo::test::await(finish(reply), kFinishes);
    EXPECT_EQ(answered.status, 200);
}

// Bounds on what clients together can make the stand-in hold.
class SharedBoundsTest : public LocalBackendTest
{
protected:
    static constexpr qint64 kBody = 1000;
    static constexpr int kPipelined = 64;

    std::optional<LocalBackend::Options> options() const override
    {
        LocalBackend::Options small;
        small.maxBodyBytes = kBody;
        small.maxBodyBytesInFlight = kBody + kBody / 2;
        small.maxPendingWriteBytes = 64 * 1024;
        return small;
    }

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        // Answers with as many bytes as the "size" query item asks for.
        backend->route(RequestMatch::prefix("/rest/v1/"), [](const HttpRequest &request, Responder responder) {
            responder.respond(HttpResponse::text(200, QByteArray(request.queryItem("size").toInt(), 'a')));
        });
    }

    bool connectRaw(QSslSocket &socket)
    {
        socket.setSslConfiguration(trusted);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), backend->port());
        return orvo::test::waitUntil([&socket] { return socket.isEncrypted(); }, kFinishes);
    }

    QByteArray head(const QByteArray &requestLine, const QByteArray &headers = {}) const
    {
        return requestLine + "\r\nHost: 127.0.0.1\r\napikey: " + backend->anonKey().toUtf8() + "\r\n" + headers + "\r\n";
    }
};

TEST_F(SharedBoundsTest, BodiesBeingReadShareOneBudget)
{
    QSslSocket slow;
    ASSERT_TRUE(connectRaw(slow));
    // A body is charged as its bytes come: most of this one has.
    constexpr qint64 kSent = kBody - 100;
    slow.write(head("POST /rest/v1/slow HTTP/1.1", "Content-Length: 1000\r\n") + QByteArray(kSent, 'b'));
    ASSERT_TRUE(orvo::test::waitUntil([&slow] { return slow.encryptedBytesToWrite() == 0 && slow.bytesToWrite() == 0; },
                                      kFinishes));
    orvo::test::pauseFor(300ms); // the slow body's bytes are read meanwhile

    // Each body is within its own bound, but two do not fit in the shared one.
    EXPECT_EQ(call("POST", "/rest/v1/other", QByteArray(kBody, 'c')).status, 503);

    QByteArray answer;
    QObject::connect(&slow, &QSslSocket::readyRead, &slow, [&answer, &slow] { answer += slow.readAll(); });
    slow.write(QByteArray(kBody - kSent, 'b'));
    ASSERT_TRUE(orvo::test::waitUntil([&answer] { return answer.contains("\r\n\r\n"); }, kFinishes));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.toStdString();
    // Answered, the body no longer counts.
    EXPECT_EQ(call("POST", "/rest/v1/other", QByteArray(kBody, 'c')).status, 200);
}

TEST_F(SharedBoundsTest, AClientThatDoesNotReadItsAnswersIsNotReadFrom)
{
    QSslSocket socket;
    socket.setReadBufferSize(1024); // takes (almost) nothing of what the server sends
    ASSERT_TRUE(connectRaw(socket));
    QByteArray pipelined;
    for (int i = 0; i < kPipelined; ++i)
        pipelined += head("GET /rest/v1/big?size=1048576 HTTP/1.1");
    socket.write(pipelined);

    // Answers pile up in the kernel's buffers, then the server stops taking requests.
    orvo::test::pauseFor(1500ms);
    EXPECT_LT(backend->requests().size(), kPipelined);

    // Once the client reads, every request is answered.
    qint64 received = 0;
    QObject::connect(&socket, &QSslSocket::readyRead, &socket, [&received, &socket] { received += socket.readAll().size(); });
    socket.setReadBufferSize(0);
    received += socket.readAll().size();
    EXPECT_TRUE(orvo::test::waitUntil([&received] { return received >= qint64(kPipelined) * 1048576; }, kFinishes));
    EXPECT_EQ(backend->requests().size(), kPipelined);
}

} // namespace
} // namespace orvo::localbackend::test
