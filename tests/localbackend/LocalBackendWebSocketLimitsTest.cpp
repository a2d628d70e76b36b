// What the stand-in refuses of client WebSocket frames (RFC 6455): frames
// without a mask (close 1002) and frames or messages past the maximum (1009).
#include "LocalBackendTestSupport.h"

#include <QPointer>
#include <QWebSocket>
#include <QtEndian>

#include <QCoro/QCoroWebSocket>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

const QString kGuardedPath = QStringLiteral("/functions/v1/ws");
// Small enough to exceed with short payloads, and it fits the 16-bit length form that
// serverFrames() reads.
constexpr qint64 kMaxWsMessage = 1024;

enum WsOpcode : char { OpContinuation = 0x0, OpText = 0x1, OpBinary = 0x2, OpClose = 0x8, OpPing = 0x9 };

// Builds one frame by hand, including ones a proper client would not send. Unmasked "hello" as
// text starts 0x81 0x05; masked, it starts 0x81 0x85 followed by the key. A declaredLength other
// than the default goes into the header whatever the payload's real size.
QByteArray clientFrame(char opcode, const QByteArray &payload, bool masked = true, bool fin = true,
                       quint64 declaredLength = quint64(-1))
{
    const quint64 length = declaredLength == quint64(-1) ? quint64(payload.size()) : declaredLength;
    QByteArray frame;
    frame.append(char((fin ? 0x80 : 0x00) | opcode));
    const char maskBit = masked ? char(0x80) : char(0);
    // Lengths up to 125 sit in the second byte itself. 126 there announces a 16-bit length and 127
    // a 64-bit one, both big-endian: 1025 is written as 126, 0x04, 0x01.
    if (length < 126) {
        frame.append(char(maskBit | char(length)));
    } else if (length <= 0xffff) {
        frame.append(char(maskBit | 126));
        char bytes[2];
        qToBigEndian<quint16>(quint16(length), bytes);
        frame.append(bytes, 2);
    } else {
        frame.append(char(maskBit | 127));
        char bytes[8];
        qToBigEndian<quint64>(length, bytes);
        frame.append(bytes, 8);
    }
    QByteArray body = payload;
    if (masked) {
        const char key[] = {0x11, 0x22, 0x33, 0x44};
        frame.append(key, 4);
        // Masking XORs byte i with key byte i % 4, so 'h' (0x68) becomes 0x79; the receiver undoes
        // it with the same XOR.
        for (qsizetype i = 0; i < body.size(); ++i)
            body[i] = char(body[i] ^ key[i % 4]);
    }
    return frame + body;
}

struct ServerFrame {
    int opcode = 0;
    QByteArray payload;
};

// The server's (unmasked, short) frames after the 101 answer.
QList<ServerFrame> serverFrames(const QByteArray &received)
{
    QList<ServerFrame> frames;
    // The blank line ends the HTTP answer and frames start 4 bytes later. Until it has arrived
    // there are no frames to report.
    qsizetype i = received.indexOf("\r\n\r\n");
    if (i < 0)
        return frames;
    i += 4;
    while (i + 2 <= received.size()) {
        const int opcode = received[i] & 0x0f;
        qsizetype length = received[i + 1] & 0x7f;
        i += 2;
        // A 1024-byte text in one frame starts 0x81 0x7E 0x04 0x00. The 64-bit form is not
        // decoded, as the echoes expected here are at most kMaxWsMessage long.
        if (length == 126) {
            length = qFromBigEndian<quint16>(received.constData() + i);
            i += 2;
        }
        // mid() clips to the bytes at hand, so a frame still arriving shows up with a short
        // payload and i then passes the end, which stops the loop.
        frames.append(ServerFrame{opcode, received.mid(i, length)});
        i += length;
    }
    return frames;
}

class WebSocketLimitsTest : public LocalBackendTest
{
protected:
    std::optional<LocalBackend::Options> options() const override
    {
        LocalBackend::Options small;
        small.maxWebSocketMessageBytes = kMaxWsMessage;
        return small;
    }

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        // Echoes text messages, so an echo proves that the server accepted a message whole. The
        // handler runs anew for each connection to the path.
        backend->onWebSocket(kGuardedPath, [this](QWebSocket *socket, const HttpRequest &) {
            serverSide = socket;
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                             [socket](const QString &message) { socket->sendTextMessage(message); });
            QObject::connect(socket, &QWebSocket::disconnected, socket, [this] { serverSawClose = true; });
        });
    }

    struct Raw {
        QByteArray received;
        // Also stays false when the session ended early, without TLS or without an HTTP answer.
        bool closedByServer = false;
    };

    // Opens a WebSocket by hand over TLS, sends the good frames and waits
    // for their echoes, then sends the offending ones and waits for the
    // server to close.
    Raw rawSession(const QByteArray &good, qsizetype echoes, const QByteArray &offending)
    {
        // A plain TLS socket is used because QWebSocket masks its client frames itself and could
        // not send the unmasked ones.
        QSslSocket socket;
        socket.setSslConfiguration(trusted);
        Raw raw;
        QObject::connect(&socket, &QSslSocket::readyRead, &socket, [&raw, &socket] { raw.received += socket.readAll(); });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), backend->port());
        if (!orvo::test::waitUntil([&socket] { return socket.isEncrypted(); }, kFinishes))
            return raw;
        socket.write("GET " + kGuardedPath.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + backend->anonKey().toUtf8()
                     + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                       "Sec-WebSocket-Version: 13\r\n\r\n");
        if (!orvo::test::waitUntil([&raw] { return raw.received.contains("\r\n\r\n"); }, kFinishes))
            return raw;
        socket.write(good);
        // Waiting here puts the echoes before the refusal; otherwise the connection could fail
        // before they were sent. With zero echoes expected the condition holds at once.
        orvo::test::waitUntil([&raw, echoes] { return serverFrames(raw.received).size() >= echoes; }, kFinishes);
        socket.write(offending);
        // This side does not close the socket, so reaching the unconnected state means that the
        // connection was ended from the other end.
        raw.closedByServer =
            orvo::test::waitUntil([&socket] { return socket.state() == QAbstractSocket::UnconnectedState; }, kFinishes);
        raw.received += socket.readAll();
        return raw;
    }

    QPointer<QWebSocket> serverSide;
    bool serverSawClose = false;
};

TEST_F(WebSocketLimitsTest, OffendingClientFramesFailTheConnection)
{
    const QByteArray fits(kMaxWsMessage, 'f');
    struct Case {
        const char *name;
        QByteArray good; // echoed before the offending frames are sent
        QList<QByteArray> echoed;
        QByteArray offending;
        int closeCode;
    };
    // The sizes sit right at the limit of 1024. A single frame carries 1025 bytes; three fragments
    // of 400 each fit but add up to 1200; a fragment of 1024 passes until "z" makes 1025, and the
    // ping between them must not reset the sum. The announced-only case declares 2^40 bytes and
    // sends none, so the server has to refuse on the header alone.
    const Case cases[] = {
        {"an unmasked frame", {}, {}, clientFrame(OpText, "hello", false), 1002},
        {"an unmasked frame after a good one", clientFrame(OpText, "one"), {"one"}, clientFrame(OpText, "two", false), 1002},
        {"an unmasked control frame", {}, {}, clientFrame(OpPing, "p", false), 1002},
        {"a frame past the maximum", {}, {}, clientFrame(OpText, QByteArray(kMaxWsMessage + 1, 'x')), 1009},
        {"a length past the maximum, announced only", {}, {}, clientFrame(OpBinary, {}, true, true, quint64(1) << 40), 1009},
        {"fragments adding up past the maximum", {}, {},
         clientFrame(OpText, QByteArray(400, 'a'), true, false) + clientFrame(OpContinuation, QByteArray(400, 'b'), true, false)
             + clientFrame(OpContinuation, QByteArray(400, 'c')),
         1009},
        {"a message at the maximum, then one past it with a ping between its fragments", clientFrame(OpText, fits), {fits},
         clientFrame(OpText, QByteArray(kMaxWsMessage, 'a'), true, false) + clientFrame(OpPing, "between")
             + clientFrame(OpContinuation, "z"),
         1009},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before connecting, since all cases share the fixture and an earlier close would
        // otherwise satisfy the last check.
        serverSawClose = false;
        const Raw raw = rawSession(c.good, c.echoed.size(), c.offending);
        EXPECT_TRUE(raw.closedByServer);
        // Stops here if the upgrade was refused, because the bytes after the headers would then
        // not be frames.
        ASSERT_TRUE(raw.received.startsWith("HTTP/1.1 101")) << raw.received.left(200).toStdString();
        QList<QByteArray> echoed;
        QList<ServerFrame> closes;
        // Other opcodes are skipped, such as a pong answering the ping.
        for (const ServerFrame &f : serverFrames(raw.received)) {
            if (f.opcode == OpText)
                echoed.append(f.payload);
            else if (f.opcode == OpClose)
                closes.append(f);
        }
        EXPECT_EQ(echoed, c.echoed);
        // Asserted because the next check reads closes[0].
        ASSERT_EQ(closes.size(), 1);
        // A close payload begins with its code as two big-endian bytes: 0x03 0xEA is 1002 and 0x03
        // 0xF1 is 1009.
        EXPECT_EQ(qFromBigEndian<quint16>(closes[0].payload.constData()), c.closeCode);
        EXPECT_TRUE(orvo::test::waitUntil([this] { return serverSawClose; }, kFinishes))
            << "the server's socket learns the connection is gone";
    }
}

TEST_F(WebSocketLimitsTest, MessagesUpToTheMaximumPassAndAClientSeesTheRefusalCode)
{
    auto client = std::make_unique<QWebSocket>();
    client->setSslConfiguration(trusted);
    QList<QString> echoed;
    QObject::connect(client.get(), &QWebSocket::textMessageReceived, client.get(),
                     [&echoed](const QString &m) { echoed.append(m); });
    // The key travels in the query here, where rawSession() sends it as a header.
    const QString url = kGuardedPath + QStringLiteral("?apikey=") + backend->anonKey();
    ASSERT_TRUE(orvo::test::await(qCoro(client.get()).open(backend->webSocketUrl(url)), kFinishes));

    // 'f' takes one byte in UTF-8, so 1024 characters make exactly 1024 bytes, and the '!' added
    // later makes 1025.
    const QString fits(int(kMaxWsMessage), QLatin1Char('f'));
    client->sendTextMessage(fits);
    ASSERT_TRUE(orvo::test::waitUntil([&echoed] { return !echoed.isEmpty(); }, kFinishes));
    EXPECT_EQ(echoed.first(), fits);

    client->sendTextMessage(fits + QLatin1Char('!'));
    ASSERT_TRUE(orvo::test::waitUntil(
        [&client] { return client->state() == QAbstractSocket::UnconnectedState; }, kFinishes));
    EXPECT_EQ(client->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    // Still the one echo from before: the message past the limit did not reach the handler.
    EXPECT_EQ(echoed.size(), 1);
    // Polled, because the server may drop the socket from its list later than the client sees the
    // close.
    EXPECT_TRUE(orvo::test::waitUntil([this] { return backend->webSockets().isEmpty(); }, kFinishes));
}

} // namespace
} // namespace orvo::localbackend::test
