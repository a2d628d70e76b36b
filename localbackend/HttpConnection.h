#pragma once

#include "localbackend/HttpRequest.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

class QSslSocket;
class QTimer;

namespace orvo::localbackend {

struct HttpResponse;

// The request bodies all connections of one server may hold at once.
struct BodyBudget {
    qint64 maxBytes = 0; // 0: no bound
    qint64 usedBytes = 0;
};

struct HttpLimits {
    qint64 maxHeadBytes = 0; // request line + headers + blank line; more gives 431
    qint64 maxBodyBytes = 0; // decoded body; more gives 413
    // From a request's first byte until it has been read whole; then 408 and close (0: none).
    std::chrono::milliseconds requestTimeout{0};
    // With no request under way (before the first, between keep-alive requests); then close (0: none).
    std::chrono::milliseconds idleTimeout{0};
    // Shared by the server's connections: a body that would take it past its
    // bound gets 503 (each byte charged as it arrives, held until the
    // request is answered).
    std::shared_ptr<BodyBudget> bodyBudget;
    // Answers not yet sent past this stop the reading of the next request
    // until the client has taken them (0: no bound).
    qint64 maxPendingWriteBytes = 0;
};

// One encrypted connection speaking HTTP/1.1. Requests are taken one at a time:
// bytes of a pipelined next request stay in the socket until the current one
// is answered. The head of a WebSocket upgrade request is only peeked, so the
// socket can be handed to QWebSocketServer with the handshake still unread.
// Deletes itself (and its socket) once the peer is gone. A request that is
// not read whole in time gets 408 and an idle connection is closed; the
// wait for an answer is never timed. A client that sends requests without
// reading the answers is not read from while its answers pile up.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    HttpConnection(QSslSocket *socket, quint64 id, HttpLimits limits, QObject *parent);
    ~HttpConnection() override;

    quint64 id() const { return m_id; }
    void start();

    // Whether the request of that exchange still waits for its answer.
    bool isWaiting(quint64 exchange) const;
    // Each does nothing unless the exchange is the one waiting.
    void respond(quint64 exchange, const HttpResponse &response);
    void abort(quint64 exchange);
    // Sends the answer's head with its full length and only the first
    // `bodyBytes` of its body; the connection then waits for the client to
    // give up (nothing more is read or written on it), or with `thenClose`
    // closes once those bytes are out.
    void respondInPart(quint64 exchange, const HttpResponse &response, qsizetype bodyBytes, bool thenClose = false);
    // Releases the socket of an upgrade request (head unread, no signal of ours
    // connected, no parent). The connection deletes itself afterwards.
    QSslSocket *takeUpgradeSocket(quint64 exchange);

signals:
    void requestReceived(const orvo::localbackend::HttpRequest &request, quint64 exchange);
    // A request refused before it could be read whole (400, 413, 431).
    void requestRejected(int status, const QByteArray &reason);

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Waiting, Closed };

    void processInput();
    // Peeks (without consuming) up to `limit` bytes; answers where the
    // delimiter starts, or -1 when it has not arrived (rejecting the request
    // once `limit` bytes came without it).
    qsizetype peekUntil(const QByteArray &delimiter, qint64 limit, int tooLongStatus, const QByteArray &tooLongReason,
                        QByteArray &peeked);
    bool readHead();
    bool readBody();
    // Reads up to `bytes` of the body into the request, or drops them while refusing it.
    qint64 takeBody(qint64 bytes);
    bool readChunkSize();
    bool readChunkData();
    bool readChunkEnd();
    bool readTrailers();
    void dispatch();
    void reject(int status, const QByteArray &reason);
    // Refuses the request whose body is still coming: the body is read and
    // dropped, then the refusal goes out and the connection closes, so a
    // client still sending reads the answer rather than a reset connection.
    void refuseAfterBody(int status, const QByteArray &reason);
    // `bodyBytes`: how much of the body goes out (all when absent).
    void writeResponse(const HttpResponse &response, bool close, std::optional<qsizetype> bodyBytes = std::nullopt);
    void onDisconnected();
    void armIdleTimer();
    void onTimeout();
    bool reserveBody(qint64 bytes);
    bool budgetHolds(qint64 bytes) const;
    void releaseBody();
    bool writesPiledUp() const;

    QPointer<QSslSocket> m_socket;
    const quint64 m_id;
    const HttpLimits m_limits;
    State m_state = State::Head;
    quint64 m_exchange = 0;
    HttpRequest m_request;
    qint64 m_headSize = 0;     // bytes of an upgrade head left in the socket
    qint64 m_remaining = 0;    // of the body or of the current chunk
    qint64 m_trailerBytes = 0;
    qint64 m_reservedBodyBytes = 0; // of the limits' body budget
    qint64 m_bodyBytes = 0;         // read of the current body (kept or dropped)
    // Set: the body is being dropped, and this answer goes out after it.
    int m_refusalStatus = 0;
    QByteArray m_refusalReason;
    bool m_closeAfterResponse = false;
    bool m_headRequest = false;
    QTimer *m_timer = nullptr;
    bool m_timingRequest = false; // the timer runs for a request being read (else for idleness)
};

} // namespace orvo::localbackend
