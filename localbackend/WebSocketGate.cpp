#include "localbackend/WebSocketGate.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace orvo::localbackend {

namespace websocket_gate_detail {

// Bytes a direction may hold unsent before it stops reading.
constexpr qint64 kGateBacklog = 1024 * 1024;

// The QWebSocket's end of the pair, reporting the client's address and port
// (which the backend matches the finished handshake by).
class GateEndSocket : public QTcpSocket
{
public:
    using QTcpSocket::QTcpSocket;
    void setPeer(const QHostAddress &address, quint16 port)
    {
        setPeerAddress(address);
        setPeerPort(port);
    }
};

// The bytes after the end of an HTTP head, once it has passed; empty before.
// `head` collects the head until then.
QByteArray afterHead(QByteArray &head, bool &passed, const QByteArray &bytes, qsizetype *headBytes)
{
    const qsizetype before = head.size();
    head += bytes;
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        *headBytes = bytes.size();
        return {};
    }
    passed = true;
    *headBytes = end + 4 - before;
    const QByteArray rest = head.mid(end + 4);
    head.clear();
    return rest;
}

} // namespace websocket_gate_detail

using websocket_gate_detail::GateEndSocket;

WebSocketFrameScanner::Verdict WebSocketFrameScanner::scan(const QByteArray &bytes, QByteArray *passed)
{
    passed->clear();
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (m_payloadLeft > 0) {
            const qint64 skip = std::min<qint64>(m_payloadLeft, bytes.size() - i);
            passed->append(bytes.constData() + i, qsizetype(skip));
            m_payloadLeft -= skip;
            i += qsizetype(skip);
            continue;
        }
        // A header is held until it is whole and allowed: the server never
        // sees the start of a frame that fails the connection.
        m_header += bytes[i++];
        if (m_header.size() < 2)
            continue;
        const auto b0 = static_cast<unsigned char>(m_header[0]);
        const auto b1 = static_cast<unsigned char>(m_header[1]);
        const bool masked = (b1 & 0x80) != 0;
        const int shortLength = b1 & 0x7f;
        const qsizetype lengthBytes = shortLength == 126 ? 2 : shortLength == 127 ? 8 : 0;
        const qsizetype headerSize = 2 + lengthBytes + (masked ? 4 : 0);
        if (m_requireMask && !masked)
            return Verdict::Unmasked;
        if (m_header.size() < headerSize)
            continue;
        quint64 length = quint64(shortLength);
        if (lengthBytes == 2)
            length = qFromBigEndian<quint16>(m_header.constData() + 2);
        else if (lengthBytes == 8)
            length = qFromBigEndian<quint64>(m_header.constData() + 2);
        const int opcode = b0 & 0x0f;
        const bool control = (opcode & 0x08) != 0;
        if (!control) {
            // A text or binary frame starts a message; a continuation adds to it.
            const qint64 counted = qint64(std::min<quint64>(length, quint64(1) << 62));
            m_messageBytes = opcode == 0 ? m_messageBytes + counted : counted;
        }
        if (length > quint64(m_maxMessageBytes) || (!control && m_messageBytes > m_maxMessageBytes))
            return Verdict::TooLarge;
        if (opcode == 0x8)
            m_sawClose = true;
        m_payloadLeft = qint64(std::min<quint64>(length, quint64(std::numeric_limits<qint64>::max())));
        passed->append(m_header);
        m_header.clear();
    }
    return Verdict::Pass;
}

QTcpSocket *WebSocketGate::open(QSslSocket *client, qint64 maxMessageBytes, QObject *parent)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return nullptr;
    auto *serverEnd = new GateEndSocket;
    auto *relay = new QTcpSocket;
    if (!serverEnd->setSocketDescriptor(fds[0]) || !relay->setSocketDescriptor(fds[1])) {
        delete serverEnd;
        delete relay;
        ::close(fds[0]);
        ::close(fds[1]);
        return nullptr;
    }
    serverEnd->setPeer(client->peerAddress(), client->peerPort());
    new WebSocketGate(client, relay, maxMessageBytes, parent);
    return serverEnd;
}

WebSocketGate::WebSocketGate(QSslSocket *client, QTcpSocket *relay, qint64 maxMessageBytes, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_relay(relay)
    , m_inbound(true, maxMessageBytes)
    , m_outbound(false, std::numeric_limits<qint64>::max())
{
    client->setParent(this);
    relay->setParent(this);
    connect(client, &QSslSocket::readyRead, this, &WebSocketGate::fromClient);
    connect(client, &QSslSocket::disconnected, this, &WebSocketGate::clientGone);
    connect(relay, &QTcpSocket::readyRead, this, &WebSocketGate::fromServer);
    connect(relay, &QTcpSocket::disconnected, this, &WebSocketGate::serverGone);
    // Reading resumes once the other side has taken what piled up.
    relay->setReadBufferSize(websocket_gate_detail::kGateBacklog);
    connect(relay, &QTcpSocket::bytesWritten, this, &WebSocketGate::fromClient);
    connect(client, &QSslSocket::encryptedBytesWritten, this, &WebSocketGate::fromServer);
    if (client->state() != QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(this, &WebSocketGate::clientGone, Qt::QueuedConnection);
    else if (client->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &WebSocketGate::fromClient, Qt::QueuedConnection);
}

WebSocketGate::~WebSocketGate()
{
    // Cut without the slots running on a half-destroyed gate.
    if (m_client) {
        m_client->disconnect(this);
        m_client->abort();
    }
    if (m_relay) {
        m_relay->disconnect(this);
        m_relay->abort();
    }
}

void WebSocketGate::fromClient()
{
    if (!m_client || !m_relay || m_failed || m_relay->bytesToWrite() > websocket_gate_detail::kGateBacklog)
        return;
    QByteArray bytes = m_client->read(websocket_gate_detail::kGateBacklog);
    if (!m_inboundHeadPassed) {
        qsizetype headBytes = 0;
        const QByteArray rest = websocket_gate_detail::afterHead(m_inboundHead, m_inboundHeadPassed, bytes, &headBytes);
        m_relay->write(bytes.left(headBytes));
        bytes = rest;
    }
    if (bytes.isEmpty())
        return;
    QByteArray passed;
    const WebSocketFrameScanner::Verdict verdict = m_inbound.scan(bytes, &passed);
    m_relay->write(passed);
    if (verdict == WebSocketFrameScanner::Verdict::Unmasked)
        fail(1002, "unmasked client frame");
    else if (verdict == WebSocketFrameScanner::Verdict::TooLarge)
        fail(1009, "message too big");
}

void WebSocketGate::fromServer()
{
    if (!m_client || !m_relay || m_failed
        || m_client->bytesToWrite() + m_client->encryptedBytesToWrite() > websocket_gate_detail::kGateBacklog)
        return;
    QByteArray bytes = m_relay->read(websocket_gate_detail::kGateBacklog);
    QByteArray frames = bytes;
    if (!m_outboundHeadPassed) {
        qsizetype headBytes = 0;
        frames = websocket_gate_detail::afterHead(m_outboundHead, m_outboundHeadPassed, bytes, &headBytes);
    }
    if (!frames.isEmpty()) {
        QByteArray passed;
        m_outbound.scan(frames, &passed); // only to notice the close frame
    }
    m_client->write(bytes);
}

void WebSocketGate::fail(quint16 closeCode, const QByteArray &reason)
{
    m_failed = true;
    // A server's close frame: unmasked, the code in network order, the reason.
    QByteArray frame;
    frame.append(char(0x88));
    frame.append(char(2 + reason.size()));
    frame.append(char(closeCode >> 8));
    frame.append(char(closeCode & 0xff));
    frame += reason;
    m_client->write(frame);
    m_client->disconnectFromHost();
    // The QWebSocket sees its connection drop and its owner cleans up.
    m_relay->abort();
    m_serverGone = true;
    if (m_clientGone)
        deleteLater();
}

void WebSocketGate::clientGone()
{
    if (m_clientGone)
        return;
    m_clientGone = true;
    if (m_relay && !m_serverGone) {
        // What the client sent last still reaches the server, then the server sees the end.
        if (m_client && m_client->bytesAvailable() > 0)
            fromClient();
        if (m_relay)
            m_relay->disconnectFromHost();
    }
    if (m_serverGone)
        deleteLater();
}

void WebSocketGate::serverGone()
{
    if (m_serverGone)
        return;
    if (m_relay && m_relay->bytesAvailable() > 0)
        fromServer();
    m_serverGone = true;
    if (m_client && !m_clientGone && !m_failed) {
        if (m_outbound.sawClose())
            m_client->disconnectFromHost();
        else
            m_client->abort(); // no close frame: like a lost network
    }
    if (m_clientGone)
        deleteLater();
}

} // namespace orvo::localbackend
