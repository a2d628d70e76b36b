// Callers that open and hold: connections that never finish their TLS
// handshake, bodies refused while they are still being sent.
#include "LocalBackendTestSupport.h"

#include <QElapsedTimer>
#include <QSslSocket>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvo::localbackend::test {
namespace {

// Generous on a loaded machine, yet far below the handshake time-out the
// stand-in is given here: an answer within it was not waiting for the
// unfinished handshakes to be dropped.
constexpr auto kServedWithin = 5s;

class HalfOpenTest : public LocalBackendTest
{
protected:
    std::optional<LocalBackend::Options> options() const override
    {
        LocalBackend::Options patient;
        patient.idleTimeout = 60s;
        return patient;
    }

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        backend->answer(RequestMatch::exact("GET", "/rest/v1/ping"), HttpResponse::text(200, "pong"));
    }

    // TCP connections that never send a byte of TLS.
    std::vector<std::unique_ptr<QTcpSocket>> openSilent(int count) const
    {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < count; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QStringLiteral("127.0.0.1"), backend->port());
        }
        orvo::test::waitUntil([&sockets] {
            return std::all_of(sockets.begin(), sockets.end(), [](const auto &s) {
                return s->state() == QAbstractSocket::ConnectedState;
            });
        }, kFinishes);
        return sockets;
    }

    // A request on a connection of its own, as a client that retries opens
    // one; how long it took to be answered, none when it was not in time.
    std::optional<std::chrono::milliseconds> served()
    {
        QElapsedTimer clock;
        clock.start();
        QSslSocket socket;
        socket.setSslConfiguration(trusted);
        QByteArray received;
        QObject::connect(&socket, &QSslSocket::readyRead, &socket, [&] { received += socket.readAll(); });
        QObject::connect(&socket, &QSslSocket::encrypted, &socket, [&] {
            socket.write("GET /rest/v1/ping HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + backend->anonKey().toUtf8()
                         + "\r\n\r\n");
        });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), backend->port());
        const bool answered = orvo::test::waitUntil([&] { return received.endsWith("pong"); }, kServedWithin);
        socket.abort();
        if (!answered)
            return std::nullopt;
        return std::chrono::milliseconds(clock.elapsed());
    }
};

TEST_F(HalfOpenTest, UnfinishedHandshakesLockNobodyOut)
{
    struct Leg {
        const char *name;
        int silent;
        bool closedAtOnce; // the peers go away, their connections left in the queue
    };
    const Leg legs[] = {
        {"many held open", 200, false},
        {"opened and closed by clients that retry", 40, true},
    };
    for (const Leg &leg : legs) {
        SCOPED_TRACE(leg.name);
        std::vector<std::unique_ptr<QTcpSocket>> silent = openSilent(leg.silent);
        if (leg.closedAtOnce) {
            for (const auto &s : silent)
                s->close();
        }
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(round);
            const std::optional<std::chrono::milliseconds> took = served();
            ASSERT_TRUE(took) << "a client waited past " << kServedWithin.count() << " s";
        }
        for (const auto &s : silent)
            s->abort();
    }
}

// Small bounds on the handshakes so that they are seen to hold.
class HandshakeBoundsTest : public HalfOpenTest
{
protected:
    std::optional<LocalBackend::Options> options() const override
    {
        LocalBackend::Options tight;
        tight.idleTimeout = 60s;
        tight.handshakeTimeout = 300ms;
        return tight;
    }
};

TEST_F(HandshakeBoundsTest, AnUnfinishedHandshakeIsDroppedInTime)
{
    std::vector<std::unique_ptr<QTcpSocket>> silent = openSilent(3);
    EXPECT_TRUE(orvo::test::waitUntil([&silent] {
        return std::all_of(silent.begin(), silent.end(),
                           [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; });
    }, kFinishes));
    EXPECT_TRUE(served());
}

class HandshakeLimitTest : public HalfOpenTest
{
protected:
    std::optional<LocalBackend::Options> options() const override
    {
        LocalBackend::Options tight;
        tight.idleTimeout = 600s;
        tight.handshakeTimeout = 600s; // never, in this test
        tight.maxHandshakes = 8;
        return tight;
    }
};

TEST_F(HandshakeLimitTest, PastTheLimitTheOldestHandshakeGoes)
{
    std::vector<std::unique_ptr<QTcpSocket>> first = openSilent(1);
    // Accepted before the others come.
    ASSERT_TRUE(orvo::test::waitUntil([this] { return backend->handshakesUnderWay() == 1; }, kFinishes));
    std::vector<std::unique_ptr<QTcpSocket>> more = openSilent(8);
    EXPECT_TRUE(orvo::test::waitUntil(
        [&first] { return first.front()->state() == QAbstractSocket::UnconnectedState; }, kFinishes));
    EXPECT_EQ(backend->handshakesUnderWay(), 8);
    for (const auto &s : more)
        EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(served()) << "a new client pushes out another silent one";
}

// The body budget is full: a client still sending its body reads the 503.
class BusyBudgetTest : public LocalBackendTest
{
protected:
    static constexpr qint64 kBody = 16 * 1024 * 1024;

    std::optional<LocalBackend::Options> options() const override
    {
        LocalBackend::Options small;
        small.maxBodyBytes = kBody;
        small.maxBodyBytesInFlight = kBody;
        return small;
    }

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        backend->route(RequestMatch::prefix("/rest/v1/"), [](const HttpRequest &request, Responder responder) {
            responder.respond(HttpResponse::text(200, QByteArray::number(request.body.size())));
        });
    }

    QByteArray head(const QByteArray &requestLine, const QByteArray &headers) const
    {
        return requestLine + "\r\nHost: 127.0.0.1\r\napikey: " + backend->anonKey().toUtf8() + "\r\n" + headers + "\r\n";
    }
};

TEST_F(BusyBudgetTest, AClientStillSendingReadsThe503)
{
    // One body holds half the budget, the rest of its bytes still to come.
    QSslSocket holder;
    holder.setSslConfiguration(trusted);
    holder.connectToHostEncrypted(QStringLiteral("127.0.0.1"), backend->port());
    ASSERT_TRUE(orvo::test::waitUntil([&holder] { return holder.isEncrypted(); }, kFinishes));
    holder.write(head("POST /rest/v1/held HTTP/1.1", "Content-Length: " + QByteArray::number(kBody) + "\r\n")
                 + QByteArray(kBody / 2, 'x'));
    ASSERT_TRUE(orvo::test::waitUntil([&holder] { return holder.encryptedBytesToWrite() == 0 && holder.bytesToWrite() == 0; },
                                      kFinishes));
    orvo::test::pauseFor(300ms); // its bytes are read meanwhile

    // A client sending a body with its length.
    const ClientReply withLength = call("POST", "/rest/v1/other", QByteArray(kBody, 'c'));
    EXPECT_EQ(withLength.status, 503) << withLength.error;
    EXPECT_TRUE(withLength.body.contains("too many large requests at once")) << withLength.body.toStdString();

    // A client sending its body in chunks.
    QSslSocket chunked;
    chunked.setSslConfiguration(trusted);
    QByteArray answer;
    QObject::connect(&chunked, &QSslSocket::readyRead, &chunked, [&] { answer += chunked.readAll(); });
    chunked.connectToHostEncrypted(QStringLiteral("127.0.0.1"), backend->port());
    ASSERT_TRUE(orvo::test::waitUntil([&chunked] { return chunked.isEncrypted(); }, kFinishes));
    QByteArray bytes = head("POST /rest/v1/other HTTP/1.1", "Transfer-Encoding: chunked\r\n");
    const QByteArray piece(1024 * 1024, 'd');
    for (int i = 0; i < 16; ++i)
        bytes += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    chunked.write(bytes + "0\r\n\r\n");
    EXPECT_TRUE(orvo::test::waitUntil([&chunked] { return chunked.state() == QAbstractSocket::UnconnectedState; },
                                      kFinishes));
    answer += chunked.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 503 ")) << answer.left(200).toStdString() << chunked.errorString().toStdString();

    // The holder's body is still taken whole once it comes.
    QByteArray held;
    QObject::connect(&holder, &QSslSocket::readyRead, &holder, [&] { held += holder.readAll(); });
    holder.write(QByteArray(kBody - kBody / 2, 'x'));
    ASSERT_TRUE(orvo::test::waitUntil([&held] { return held.contains("\r\n\r\n"); }, kFinishes));
    EXPECT_TRUE(held.startsWith("HTTP/1.1 200 ")) << held.left(200).toStdString();
}

// Peers that send a head claiming the largest body and then nothing hold
// nothing of the shared budget: a body is charged as its bytes come, so
// small writes are served while they wait.
TEST_F(HalfOpenTest, BodiesClaimedAndNeverSentRefuseNobody)
{
    backend->answer(RequestMatch::exact("POST", "/rest/v1/small"), HttpResponse::text(200, "kept"));
    const qint64 largest = LocalBackend::Options().maxBodyBytes;
    struct Case {
        const char *name;
        QByteArray claim;
    };
    const Case cases[] = {
        {"by its length", "Content-Length: " + QByteArray::number(largest) + "\r\n\r\n"},
        {"by a chunk's size", "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(largest, 16) + "\r\n"},
    };
    // As many as the whole budget's worth of claims, and one more.
    const qint64 claimants = LocalBackend::Options().maxBodyBytesInFlight / largest + 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<QSslSocket>> holders;
        for (qint64 i = 0; i < claimants; ++i) {
            holders.push_back(std::make_unique<QSslSocket>());
            QSslSocket &holder = *holders.back();
            holder.setSslConfiguration(trusted);
            holder.connectToHostEncrypted(QStringLiteral("127.0.0.1"), backend->port());
            ASSERT_TRUE(orvo::test::waitUntil([&holder] { return holder.isEncrypted(); }, kFinishes));
            holder.write("POST /rest/v1/ping HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + backend->anonKey().toUtf8()
                         + "\r\n" + c.claim);
        }
        for (const auto &holder : holders) {
            ASSERT_TRUE(orvo::test::waitUntil(
                [&holder] { return holder->encryptedBytesToWrite() == 0 && holder->bytesToWrite() == 0; }, kFinishes));
        }
        // Writes one after another while the claims stand: once the heads
        // are read, a claim charged at its head refused every one.
        for (int write = 0; write < 20; ++write) {
            SCOPED_TRACE(write);
            const ClientReply small = call("POST", "/rest/v1/small", R"({"note":"short"})");
            ASSERT_EQ(small.status, 200) << small.body.toStdString();
        }
        for (const auto &holder : holders)
            holder->abort();
    }
}

} // namespace
} // namespace orvo::localbackend::test
