#include "localbackend/HttpConnection.h"

#include "localbackend/HttpResponse.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QMetaObject>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace orvo::localbackend {

namespace {

constexpr qint64 kMaxChunkLine = 1024;
// What the socket reads ahead of the parser; bytes past it stay with the peer.
constexpr qint64 kMinReadBuffer = 256 * 1024;
const QByteArray kCrlf = "\r\n";
const QByteArray kEndOfHead = "\r\n\r\n";
const QByteArray kBudgetFull = "too many large requests at once";

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a comma-separated header value lists the token (case-insensitive).
bool listsToken(const QByteArray &value, QByteArrayView token)
{
    for (const QByteArray &part : value.split(',')) {
        if (token.compare(part.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

struct Framing {
    qint64 contentLength = 0;
    bool chunked = false;
    bool http10 = false;
};

// Parses the request line and headers (without the blank line). Returns 0 or
// the status to refuse it with.
int parseHead(const QByteArray &head, HttpRequest &request, Framing &framing)
{
    const QList<QByteArray> lines = head.split('\n');
    for (const QByteArray &line : lines) {
        // Every line ends in CRLF, and a lone CR inside a line is not allowed.
        if (!line.endsWith('\r') || line.indexOf('\r') != line.size() - 1)
            return 400;
    }

    const QByteArray requestLine = lines.first().chopped(1);
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || !parts[1].startsWith('/'))
        return 400;
    if (parts[2] == "HTTP/1.0")
        framing.http10 = true;
    else if (parts[2] != "HTTP/1.1")
        return 400;
    for (char c : parts[1]) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return 400;
    }

    request.method = QString::fromLatin1(parts[0]);
    request.target = parts[1];
    const qsizetype queryStart = request.target.indexOf('?');
    const QByteArray rawPath = queryStart < 0 ? request.target : request.target.left(queryStart);
    request.path = QUrl::fromPercentEncoding(rawPath);
    if (queryStart >= 0)
        request.query = QUrlQuery(QString::fromLatin1(request.target.mid(queryStart + 1)));

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].chopped(1);
        const qsizetype colon = line.indexOf(':');
        // No folded continuation lines and no space before the colon.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
            return 400;
        request.headers.append(HttpHeader{line.left(colon), line.mid(colon + 1).trimmed()});
    }

    QByteArray length;
    for (const HttpHeader &h : request.headers) {
        if (QByteArrayView("Content-Length").compare(h.first, Qt::CaseInsensitive) != 0)
            continue;
        if (!isDigits(h.second) || h.second.size() > 15 || (!length.isNull() && length != h.second))
            return 400;
        length = h.second;
    }
    // Every Transfer-Encoding field is part of one list: a coding named in a
    // later field is one the body was sent in too.
    QByteArrayList codings;
    for (const HttpHeader &h : request.headers) {
        if (QByteArrayView("Transfer-Encoding").compare(h.first, Qt::CaseInsensitive) == 0)
            codings += h.second.split(',');
    }
    if (!codings.isEmpty()) {
        if (!length.isNull() || codings.size() != 1 || codings.first().trimmed().toLower() != "chunked")
            return 400;
        framing.chunked = true;
    }
    framing.contentLength = length.isNull() ? 0 : length.toLongLong();

    request.webSocketUpgrade = request.method == QLatin1String("GET") && !framing.chunked
        && framing.contentLength == 0 && listsToken(request.header("Upgrade"), "websocket")
        && listsToken(request.header("Connection"), "upgrade");
    return 0;
}

} // namespace

HttpConnection::HttpConnection(QSslSocket *socket, quint64 id, HttpLimits limits, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_id(id)
    , m_limits(limits)
    , m_timer(new QTimer(this))
{
    socket->setParent(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HttpConnection::onTimeout);
}

HttpConnection::~HttpConnection()
{
    releaseBody();
}

void HttpConnection::start()
{
    // Unbounded by default, which lets a client pile up requests in our memory.
    m_socket->setReadBufferSize(std::max(kMinReadBuffer, 2 * m_limits.maxHeadBytes));
    connect(m_socket, &QSslSocket::readyRead, this, &HttpConnection::processInput);
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, [this] {
        if (m_state == State::Head && !writesPiledUp())
            processInput();
    });
    connect(m_socket, &QSslSocket::disconnected, this, &HttpConnection::onDisconnected);
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        onDisconnected();
        return;
    }
    armIdleTimer();
    processInput();
}

bool HttpConnection::isWaiting(quint64 exchange) const
{
    return m_state == State::Waiting && exchange == m_exchange && m_socket
        && m_socket->state() == QAbstractSocket::ConnectedState;
}

void HttpConnection::respond(quint64 exchange, const HttpResponse &response)
{
    if (!isWaiting(exchange))
        return;
    if (m_request.webSocketUpgrade) {
        // A refused upgrade: drop its head and end the connection after the answer.
        m_socket->skip(m_headSize);
        writeResponse(response, true);
        return;
    }
    writeResponse(response, m_closeAfterResponse);
    releaseBody();
    // The body is the handlers' now (or gone): a connection left idle keeps none of it.
    m_request.body = QByteArray();
    if (m_state != State::Closed) {
        m_state = State::Head;
        armIdleTimer();
        // Queued: a handler answering synchronously must not re-enter the parser.
        QMetaObject::invokeMethod(this, &HttpConnection::processInput, Qt::QueuedConnection);
    }
}

void HttpConnection::respondInPart(quint64 exchange, const HttpResponse &response, qsizetype bodyBytes,
                                   bool thenClose)
{
    if (!isWaiting(exchange) || m_request.webSocketUpgrade)
        return;
    // Closing without "Connection: close": the head promised the whole body.
    writeResponse(response, false, bodyBytes);
    if (thenClose)
        m_socket->disconnectFromHost();
    releaseBody();
    m_request.body = QByteArray();
    m_timer->stop();
    // Neither idle nor answered: closed for this side, the socket left open.
    m_state = State::Closed;
}

void HttpConnection::abort(quint64 exchange)
{
    if (m_state != State::Waiting || exchange != m_exchange || !m_socket)
        return;
    m_state = State::Closed;
    releaseBody();
    m_socket->abort();
}

QSslSocket *HttpConnection::takeUpgradeSocket(quint64 exchange)
{
    if (!isWaiting(exchange) || !m_request.webSocketUpgrade)
        return nullptr;
    QSslSocket *socket = m_socket;
    socket->disconnect(this);
    disconnect(socket);
    socket->setParent(nullptr);
    m_socket = nullptr;
    m_state = State::Closed;
    deleteLater();
    return socket;
}

bool HttpConnection::writesPiledUp() const
{
    return m_limits.maxPendingWriteBytes > 0 && m_socket
        && m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() > m_limits.maxPendingWriteBytes;
}

bool HttpConnection::reserveBody(qint64 bytes)
{
    BodyBudget *budget = m_limits.bodyBudget.get();
    if (!budgetHolds(bytes))
        return false;
    if (budget)
        budget->usedBytes += bytes;
    m_reservedBodyBytes += bytes;
    return true;
}

bool HttpConnection::budgetHolds(qint64 bytes) const
{
    const BodyBudget *budget = m_limits.bodyBudget.get();
    return !budget || budget->maxBytes <= 0 || budget->usedBytes + bytes <= budget->maxBytes;
}

void HttpConnection::releaseBody()
{
    if (m_limits.bodyBudget)
        m_limits.bodyBudget->usedBytes -= m_reservedBodyBytes;
    m_reservedBodyBytes = 0;
}

void HttpConnection::processInput()
{
    if (!m_socket)
        return;
    // The next request waits until the client has read what it was sent.
    if (m_state == State::Head && writesPiledUp())
        return;
    if (m_state == State::Head && !m_timingRequest && m_socket->bytesAvailable() > 0
        && m_limits.requestTimeout.count() > 0) {
        // The first bytes of a request start its clock.
        m_timingRequest = true;
        m_timer->start(m_limits.requestTimeout);
    }
    for (;;) {
        bool progressed = false;
        switch (m_state) {
        case State::Head: progressed = readHead(); break;
        case State::Body: progressed = readBody(); break;
        case State::ChunkSize: progressed = readChunkSize(); break;
        case State::ChunkData: progressed = readChunkData(); break;
        case State::ChunkEnd: progressed = readChunkEnd(); break;
        case State::Trailers: progressed = readTrailers(); break;
        case State::Waiting:
        case State::Closed: return;
        }
        if (!progressed)
            return;
    }
}

qsizetype HttpConnection::peekUntil(const QByteArray &delimiter, qint64 limit, int tooLongStatus,
                                   const QByteArray &tooLongReason, QByteArray &peeked)
{
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return -1;
    peeked = m_socket->peek(qMin(available, limit));
    const qsizetype end = peeked.indexOf(delimiter);
    if (end < 0 && peeked.size() >= limit)
        reject(tooLongStatus, tooLongReason);
    return end;
}

bool HttpConnection::readHead()
{
    QByteArray peeked;
    const qsizetype end = peekUntil(kEndOfHead, m_limits.maxHeadBytes, 431, "request head too large", peeked);
    if (end < 0)
        return false;

    m_request = HttpRequest();
    m_request.connectionId = m_id;
    Framing framing;
    // Keep the line break of the last header line; parseHead checks every line ends in CRLF.
    if (const int status = parseHead(peeked.left(end + 2).chopped(1), m_request, framing)) {
        reject(status, "malformed request head");
        return false;
    }
    m_headSize = end + kEndOfHead.size();
    m_headRequest = m_request.method == QLatin1String("HEAD");
    const QByteArray connection = m_request.header("Connection");
    m_closeAfterResponse = framing.http10 ? !listsToken(connection, "keep-alive") : listsToken(connection, "close");

    if (m_request.webSocketUpgrade) {
        // Leave the head in the socket for the WebSocket handshake.
        dispatch();
        return false;
    }
    m_socket->skip(m_headSize);
    m_headSize = 0;

    if (framing.contentLength > m_limits.maxBodyBytes) {
        reject(413, "request body too large");
        return false;
    }
    m_bodyBytes = 0;
    m_refusalStatus = 0;
    const bool expectsBody = framing.chunked || framing.contentLength > 0;
    const bool expectsContinue =
        expectsBody && !framing.http10 && listsToken(m_request.header("Expect"), "100-continue");
    // A body is charged as its bytes come, never for what a head claims: a
    // peer that claims much and sends nothing holds nothing back. A client
    // waiting for "100 Continue" has sent no body: one that could not fit
    // now reads the refusal at once.
    if (expectsContinue && !budgetHolds(framing.contentLength)) {
        reject(503, kBudgetFull);
        return false;
    }
    if (expectsContinue)
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    if (framing.chunked) {
        m_trailerBytes = 0;
        m_state = State::ChunkSize;
    } else if (framing.contentLength > 0) {
        m_remaining = framing.contentLength;
        m_state = State::Body;
    } else {
        dispatch();
        return false;
    }
    return true;
}

bool HttpConnection::readBody()
{
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return false;
    const qint64 taken = takeBody(qMin(available, m_remaining));
    m_remaining -= taken;
    if (m_remaining == 0) {
        dispatch();
        return false;
    }
    return taken > 0;
}

qint64 HttpConnection::takeBody(qint64 bytes)
{
    if (m_refusalStatus != 0) {
        const qint64 skipped = m_socket->skip(bytes);
        m_bodyBytes += std::max<qint64>(skipped, 0);
        return std::max<qint64>(skipped, 0);
    }
    // Charged before it is read; past the budget the body is dropped and
    // refused once it is all in.
    if (!reserveBody(bytes)) {
        refuseAfterBody(503, kBudgetFull);
        return takeBody(bytes);
    }
    // Not reserved for the length the head claims: that would pin it too.
    const QByteArray part = m_socket->read(bytes);
    if (part.size() < bytes) {
        // Charged for what came, not for what was asked.
        m_reservedBodyBytes -= bytes - part.size();
        if (m_limits.bodyBudget)
            m_limits.bodyBudget->usedBytes -= bytes - part.size();
    }
    m_request.body += part;
    m_bodyBytes += part.size();
    return part.size();
}

bool HttpConnection::readChunkSize()
{
    QByteArray peeked;
    const qsizetype end = peekUntil(kCrlf, kMaxChunkLine, 400, "malformed chunk size", peeked);
    if (end < 0)
        return false;
    QByteArray size = peeked.left(end);
    if (const qsizetype extension = size.indexOf(';'); extension >= 0)
        size.truncate(extension);
    size = size.trimmed();
    bool ok = !size.isEmpty() && size.size() <= 15 && std::all_of(size.begin(), size.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    const qint64 chunk = ok ? size.toLongLong(&ok, 16) : 0;
    if (!ok) {
        reject(400, "malformed chunk size");
        return false;
    }
    if (m_bodyBytes + chunk > m_limits.maxBodyBytes) {
        // Past the largest body, even one being dropped is cut off.
        if (m_refusalStatus != 0)
            reject(m_refusalStatus, m_refusalReason);
        else
            reject(413, "request body too large");
        return false;
    }
    m_socket->skip(end + kCrlf.size());
    if (chunk == 0) {
        m_state = State::Trailers;
    } else {
        m_remaining = chunk;
        m_state = State::ChunkData;
    }
    return true;
}

bool HttpConnection::readChunkData()
{
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return false;
    const qint64 taken = takeBody(qMin(available, m_remaining));
    m_remaining -= taken;
    if (m_remaining == 0)
        m_state = State::ChunkEnd;
    return taken > 0;
}

bool HttpConnection::readChunkEnd()
{
    if (m_socket->bytesAvailable() < kCrlf.size())
        return false;
    if (m_socket->peek(kCrlf.size()) != kCrlf) {
        reject(400, "malformed chunk");
        return false;
    }
    m_socket->skip(kCrlf.size());
    m_state = State::ChunkSize;
    return true;
}

bool HttpConnection::readTrailers()
{
    QByteArray peeked;
    const qsizetype end = peekUntil(kCrlf, m_limits.maxHeadBytes, 431, "request trailers too large", peeked);
    if (end < 0)
        return false;
    m_socket->skip(end + kCrlf.size());
    if (end == 0) {
        dispatch();
        return false;
    }
    // Trailer fields are read past and not kept.
    m_trailerBytes += end + kCrlf.size();
    if (m_trailerBytes > m_limits.maxHeadBytes) {
        reject(431, "request trailers too large");
        return false;
    }
    return true;
}

void HttpConnection::dispatch()
{
    if (m_refusalStatus != 0) {
        // The refused body has been read: the client reads the answer now.
        m_timer->stop();
        reject(m_refusalStatus, m_refusalReason);
        return;
    }
    m_timer->stop();
    m_timingRequest = false;
    m_state = State::Waiting;
    ++m_exchange;
    m_request.receivedAt = QDateTime::currentDateTimeUtc();
    m_request.bodySize = m_request.body.size();
    emit requestReceived(m_request, m_exchange);
}

void HttpConnection::refuseAfterBody(int status, const QByteArray &reason)
{
    emit requestRejected(status, reason);
    releaseBody();
    m_request.body.clear();
    m_refusalStatus = status;
    m_refusalReason = reason;
}

void HttpConnection::reject(int status, const QByteArray &reason)
{
    // The stream cannot be resynchronised after a bad request: answer and close.
    // A refusal already told (its body dropped meanwhile) is not told again.
    if (m_refusalStatus == 0 || status != m_refusalStatus)
        emit requestRejected(status, reason);
    m_refusalStatus = 0;
    releaseBody();
    HttpResponse response = HttpResponse::json(status, QJsonObject{{"message", QString::fromLatin1(reason)}});
    writeResponse(response, true);
}

void HttpConnection::writeResponse(const HttpResponse &response, bool close, std::optional<qsizetype> bodyBytes)
{
    const int status = response.status;
    const bool noBody = (status >= 100 && status < 200) || status == 204 || status == 304;
    QByteArray out;
    out.reserve(256 + response.body.size());
    out += "HTTP/1.1 " + QByteArray::number(status) + ' '
        + (response.reason.isEmpty() ? HttpResponse::standardReason(status) : response.reason) + "\r\n";
    for (const HttpHeader &h : response.headers) {
        if (QByteArrayView("Content-Length").compare(h.first, Qt::CaseInsensitive) == 0
            || QByteArrayView("Connection").compare(h.first, Qt::CaseInsensitive) == 0
            || QByteArrayView("Transfer-Encoding").compare(h.first, Qt::CaseInsensitive) == 0)
            continue;
        // A line break inside a header would split the answer; such a header is left out.
        if (!isToken(h.first) || h.second.contains('\r') || h.second.contains('\n') || h.second.contains('\0')) {
            qWarning("local backend: header %s left out of the answer (invalid characters)", h.first.constData());
            continue;
        }
        out += h.first + ": " + h.second + "\r\n";
    }
    if (!noBody)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!noBody && !m_headRequest)
        out += bodyBytes ? response.body.left(*bodyBytes) : response.body;

    m_socket->write(out);
    if (close) {
        m_state = State::Closed;
        m_socket->disconnectFromHost();
    }
}

void HttpConnection::onDisconnected()
{
    releaseBody();
    m_timer->stop();
    m_state = State::Closed;
    deleteLater();
}

void HttpConnection::armIdleTimer()
{
    m_timingRequest = false;
    if (m_limits.idleTimeout.count() > 0)
        m_timer->start(m_limits.idleTimeout);
    else
        m_timer->stop();
}

void HttpConnection::onTimeout()
{
    if (!m_socket)
        return;
    switch (m_state) {
    case State::Head:
        if (m_timingRequest) {
            reject(408, "request timed out");
        } else {
            // Idle: closed without an answer, as servers close spent keep-alive connections.
            m_state = State::Closed;
            m_socket->disconnectFromHost();
        }
        break;
    case State::Body:
    case State::ChunkSize:
    case State::ChunkData:
    case State::ChunkEnd:
    case State::Trailers:
        // A client that stopped sending a refused body still reads why.
        if (m_refusalStatus != 0)
            reject(m_refusalStatus, m_refusalReason);
        else
            reject(408, "request timed out");
        break;
    case State::Waiting:
    case State::Closed:
        break;
    }
}

} // namespace orvo::localbackend
