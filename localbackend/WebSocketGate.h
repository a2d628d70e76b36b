#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QSslSocket;
class QTcpSocket;

namespace orvo::localbackend {

// Reads a stream of WebSocket frames as they pass, without keeping payloads:
// the header of each frame is checked against the rules the stream must keep.
class WebSocketFrameScanner
{
public:
    enum class Verdict {
        Pass,
        Unmasked, // a client frame without a mask (RFC 6455 5.1)
        TooLarge, // a frame, or the message it continues, past the maximum
    };

    WebSocketFrameScanner(bool requireMask, qint64 maxMessageBytes)
        : m_requireMask(requireMask), m_maxMessageBytes(maxMessageBytes) {}

    // Scans the next bytes of the stream; `passed` is set to what may go on:
    // every frame up to the offending one, a frame's header only once it is
    // whole (a header cut between reads is held for the next).
    Verdict scan(const QByteArray &bytes, QByteArray *passed);
    bool sawClose() const { return m_sawClose; }

private:
    const bool m_requireMask;
    const qint64 m_maxMessageBytes;
    QByteArray m_header;       // of the frame being read, until complete
    qint64 m_payloadLeft = 0;  // of the current frame
    qint64 m_messageBytes = 0; // of the data message being reassembled
    bool m_sawClose = false;
};

// Stands between a client's TLS connection and the QWebSocket serving it, so
// that what Qt's server does not check is checked here: a client frame
// without a mask fails the connection with close code 1002, and a frame or
// reassembled message past the maximum with 1009 (the close frame goes to the
// client, the QWebSocket sees its connection drop). The QWebSocket gets the
// other end of a local socket pair that reports the client's address and
// port. When the QWebSocket's side closes after a close frame the client's
// connection is closed in order, otherwise it is cut (as a lost network).
// Each direction reads on only while the other side has taken what it was
// given, so a fast sender is slowed by TCP instead of filling our memory.
// Deletes itself once both sides are gone.
class WebSocketGate : public QObject
{
    Q_OBJECT

public:
    // Takes over the client's socket (upgrade head still unread) and answers
    // the socket to hand to QWebSocketServer::handleConnection() (no parent),
    // or null when no socket pair could be made.
    static QTcpSocket *open(QSslSocket *client, qint64 maxMessageBytes, QObject *parent);

    ~WebSocketGate() override;

private:
    WebSocketGate(QSslSocket *client, QTcpSocket *relay, qint64 maxMessageBytes, QObject *parent);

    void fromClient();
    void fromServer();
    void fail(quint16 closeCode, const QByteArray &reason);
    void clientGone();
    void serverGone();

    QPointer<QSslSocket> m_client;
    QPointer<QTcpSocket> m_relay; // our end of the pair
    WebSocketFrameScanner m_inbound;
    WebSocketFrameScanner m_outbound;
    // The HTTP heads (upgrade request, 101 answer) pass before any frame.
    QByteArray m_inboundHead;
    QByteArray m_outboundHead;
    bool m_inboundHeadPassed = false;
    bool m_outboundHeadPassed = false;
    bool m_failed = false;
    bool m_clientGone = false;
    bool m_serverGone = false;
};

} // namespace orvo::localbackend
