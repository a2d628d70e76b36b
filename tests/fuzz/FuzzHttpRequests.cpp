// The stand-in's reading of HTTP requests, through its own connection class
// over real TLS: a listener of the stand-in's kind on 127.0.0.1 hands each
// secured socket to an HttpConnection with the limits chosen, and a client
// sends the same bytes twice, on two connections: whole, then cut at points
// the input picks (each piece sent and taken by the server before the next).
//   - both give the same requests, field by field, and the same refusals,
//     in the same order;
//   - once a connection has ended, the body budget it shared holds nothing.
// The bytes are either generated requests (request lines, headers, lengths,
// chunked bodies, an upgrade) with faults dropped in, or the input's own.

#include "FuzzKit.h"

#include "localbackend/HttpConnection.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/TlsIdentity.h"
#include "localbackend/TlsListener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

namespace {

using namespace orvo::localbackend;
using orvo::fuzz::FuzzInput;

// Long enough for a loaded machine; a connection that has not settled by
// then has hung.
constexpr qint64 kSettleBoundMs = 20000;

struct Harness
{
    std::unique_ptr<TlsListener> listener;
    QSslConfiguration client;
    quint16 port = 0;
    HttpLimits limits;
    QPointer<HttpConnection> connection;
    QPointer<QSslSocket> serverSocket;
    quint64 connections = 0;
    QStringList events;
};

Harness *harness = nullptr;

QString described(const HttpRequest &request)
{
    QStringList headers;
    for (const HttpHeader &h : request.headers)
        headers.append(QString::fromLatin1(h.first.toPercentEncoding() + ": " + h.second.toPercentEncoding()));
    // Joined, not formatted: the texts hold "%" of their own.
    return QStringLiteral("request ") + request.method + u' ' + QString::fromLatin1(request.target.toPercentEncoding())
        + QStringLiteral(" path=") + QString::fromLatin1(request.path.toUtf8().toPercentEncoding())
        + QStringLiteral(" query=") + request.query.query(QUrl::FullyEncoded) + QStringLiteral(" headers=[")
        + headers.join(u'|') + QStringLiteral("] body=") + QString::fromLatin1(request.body.toPercentEncoding())
        + QStringLiteral(" (") + QString::number(request.bodySize) + QStringLiteral(") upgrade=")
        + QString::number(int(request.webSocketUpgrade));
}

void adopt(QSslSocket *socket)
{
    auto *connection = new HttpConnection(socket, ++harness->connections, harness->limits, nullptr);
    harness->connection = connection;
    harness->serverSocket = socket;
    QObject::connect(connection, &HttpConnection::requestReceived, connection,
                     [connection](const HttpRequest &request, quint64 exchange) {
                         harness->events.append(described(request));
                         // Answered as a handler does, after the signal.
                         QMetaObject::invokeMethod(
                             connection,
                             [connection, exchange] {
                                 connection->respond(exchange, HttpResponse::json(200, QJsonObject{{"ok", true}}));
                             },
                             Qt::QueuedConnection);
                     });
    QObject::connect(connection, &HttpConnection::requestRejected, connection,
                     [](int status, const QByteArray &reason) {
                         harness->events.append(QStringLiteral("refused ") + QString::number(status) + u' ' + QString::fromLatin1(reason));
                     });
    connection->start();
}

// Bytes still in the kernel's queue of the server's end. Its end is asked to
// acknowledge at once, so the client's kernel does not wait out a delayed
// acknowledgement before the wait below ends.
int queuedAtServer()
{
    if (!harness->serverSocket || harness->serverSocket->socketDescriptor() < 0)
        return 0;
    const int quick = 1;
    ::setsockopt(int(harness->serverSocket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
    int queued = 0;
    if (::ioctl(int(harness->serverSocket->socketDescriptor()), FIONREAD, &queued) != 0)
        return 0;
    return queued;
}

// Bytes the client's kernel has not yet had acknowledged by the server's.
int unacknowledgedAtClient(const QSslSocket &client)
{
    int queued = 0;
    if (client.socketDescriptor() < 0 || ::ioctl(int(client.socketDescriptor()), TIOCOUTQ, &queued) != 0)
        return 0;
    return queued;
}

// Runs the event loop until the client has sent everything and the server's
// end has it, the server has taken in what it will read and nothing moved
// for a few turns.
void settle(QSslSocket &client)
{
    QElapsedTimer clock;
    clock.start();
    int quiet = 0;
    qsizetype seen = -1;
    qint64 buffered = -1;
    while (quiet < 4) {
        // Waits only while something is still on its way.
        if (quiet == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        else
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 nowBuffered = harness->serverSocket ? harness->serverSocket->bytesAvailable() : -2;
        const bool sent = client.state() != QAbstractSocket::ConnectedState
            || (client.bytesToWrite() == 0 && client.encryptedBytesToWrite() == 0 && unacknowledgedAtClient(client) == 0);
        const bool full = harness->serverSocket && harness->serverSocket->readBufferSize() > 0
            && nowBuffered >= harness->serverSocket->readBufferSize();
        const bool taken = !harness->connection || full || queuedAtServer() == 0;
        if (sent && taken && seen == harness->events.size() && buffered == nowBuffered)
            ++quiet;
        else
            quiet = 0;
        seen = harness->events.size();
        buffered = nowBuffered;
        ORVO_FUZZ_EXPECT(clock.elapsed() < kSettleBoundMs, "the connection settled in bounded time");
    }
}

// What the server made of `bytes` sent in pieces ending at `cuts`.
QStringList served(const QByteArray &bytes, const QList<qsizetype> &cuts)
{
    harness->events.clear();
    harness->connection = nullptr;
    QSslSocket client;
    client.setSslConfiguration(harness->client);
    // Each piece goes out when written, not held back for the next.
    client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), harness->port);
    QElapsedTimer clock;
    clock.start();
    while (!harness->connection || !client.isEncrypted()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ORVO_FUZZ_EXPECT(clock.elapsed() < kSettleBoundMs, "the TLS connection was made");
    }
    qsizetype from = 0;
    QList<qsizetype> ends = cuts;
    ends.append(bytes.size());
    for (const qsizetype end : ends) {
        if (end <= from)
            continue;
        if (client.state() != QAbstractSocket::ConnectedState)
            break;
        client.write(bytes.mid(from, end - from));
        from = end;
        settle(client);
    }
    settle(client);
    QPointer<HttpConnection> connection = harness->connection;
    client.disconnectFromHost();
    clock.restart();
    while (connection) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (clock.elapsed() > 2000 && client.state() != QAbstractSocket::UnconnectedState)
            client.abort();
        ORVO_FUZZ_EXPECT(clock.elapsed() < kSettleBoundMs, "the connection ended once the client left");
    }
    ORVO_FUZZ_EXPECT(harness->limits.bodyBudget->usedBytes == 0,
                     "the body budget holds " + std::to_string(harness->limits.bodyBudget->usedBytes)
                         + " bytes after the connection ended");
    return harness->events;
}

QByteArray pick(FuzzInput &in, std::initializer_list<const char *> choices)
{
    const std::size_t at = in.below(choices.size());
    return QByteArray(*(choices.begin() + at));
}

// One request, mostly well formed; a fault now and then.
QByteArray generatedRequest(FuzzInput &in)
{
    QByteArray out = pick(in, {"GET", "POST", "PATCH", "DELETE", "HEAD", "G\x01T", ""});
    out += in.below(8) == 0 ? "  " : " ";
    out += pick(in, {"/rest/v1/contacts?select=*&id=eq.7", "/auth/v1/token?grant_type=password", "/a%20b%2Fc?x=%ZZ&y",
                     "/", "*", "/caf\xc3\xa9?q=\xff", "/realtime/v1/websocket?vsn=1.0.0"});
    out += " ";
    out += pick(in, {"HTTP/1.1", "HTTP/1.1", "HTTP/1.0", "HTTP/2", "http/1.1"});
    out += in.below(10) == 0 ? "\n" : "\r\n";
    const QByteArray body = in.take(in.below(in.coin() ? 300 : 40));
    const std::size_t framing = in.below(4); // none, length, chunked, both
    for (std::size_t i = in.below(6); i > 0; --i) {
        out += pick(in, {"Host: 127.0.0.1", "Accept: */*", "X-Long: " "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                         "Upgrade: websocket", "Connection: Upgrade, keep-alive", "Connection: close", "Bad Header: x",
                         " folded", "Content-Length: 5", "Content-Length: 99999999999999999", "Transfer-Encoding: gzip",
                         "Expect: 100-continue", "Empty:"});
        out += in.below(12) == 0 ? "\r\r\n" : "\r\n";
    }
    if (framing == 1 || framing == 3)
        out += "Content-Length: " + QByteArray::number(body.size() + qsizetype(in.below(3)) - 1) + "\r\n";
    if (framing >= 2)
        out += pick(in, {"Transfer-Encoding: chunked", "transfer-encoding:  CHUNKED "}) + "\r\n";
    out += "\r\n";
    if (framing == 2) {
        for (qsizetype at = 0; at < body.size();) {
            const qsizetype n = std::min<qsizetype>(body.size() - at, 1 + qsizetype(in.below(64)));
            out += QByteArray::number(n, 16) + pick(in, {"", "", ";ext=1", " ", "zz"}) + "\r\n" + body.mid(at, n) + "\r\n";
            at += n;
        }
        out += pick(in, {"0\r\n\r\n", "0\r\nTrailer: t\r\n\r\n", "0\r\n", "00000000000000000001\r\n"});
    } else {
        out += body;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Left standing at exit: Qt's own globals go before a static one would.
    new QCoreApplication(*argc, *argv);
    harness = new Harness;
    Harness &state = *harness;
    const TlsIdentity identity = TlsIdentity::generate();
    QSslConfiguration server = QSslConfiguration::defaultConfiguration();
    server.setLocalCertificate(identity.certificate());
    server.setPrivateKey(identity.privateKey());
    server.setEllipticCurves(TlsIdentity::keyExchangeGroups());
    state.listener = std::make_unique<TlsListener>(server, TlsListener::Limits{});
    QObject::connect(state.listener.get(), &TlsListener::secured, &adopt);
    if (!state.listener->listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        std::abort();
    }
    state.port = state.listener->serverPort();
    state.client = QSslConfiguration::defaultConfiguration();
    state.client.setCaCertificates({identity.certificate()});
    state.client.setEllipticCurves(TlsIdentity::keyExchangeGroups());
    state.limits.bodyBudget = std::make_shared<BodyBudget>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    harness->limits.maxHeadBytes = qint64(pick(in, {"8192", "64", "200", "16384"}).toLongLong());
    harness->limits.maxBodyBytes = qint64(pick(in, {"1048576", "10", "100", "0"}).toLongLong());
    harness->limits.bodyBudget->maxBytes = qint64(pick(in, {"0", "16", "150", "4096"}).toLongLong());
    harness->limits.bodyBudget->usedBytes = 0;
    // Where the bytes are cut, as fractions of their length: read first, so
    // that the bytes of a raw input are all the rest.
    QList<std::uint8_t> fractions;
    for (int i = int(in.below(10)); i > 0; --i)
        fractions.append(in.byte());
    QByteArray bytes;
    if (in.coin()) {
        for (std::size_t requests = 1 + in.below(4); requests > 0; --requests)
            bytes += generatedRequest(in);
    } else {
        bytes = in.take(16384);
    }
    QList<qsizetype> cuts;
    for (const std::uint8_t fraction : fractions)
        cuts.append(bytes.size() * fraction / 256);
    std::sort(cuts.begin(), cuts.end());

    const QStringList whole = served(bytes, {});
    const QStringList split = served(bytes, cuts);
    if (whole != split) {
        std::string cutText;
        for (const qsizetype cut : cuts)
            cutText += std::to_string(cut) + " ";
        ORVO_FUZZ_EXPECT(whole == split, "cut at " + cutText + "\nwhole:\n" + whole.join(u'\n').toStdString()
                                             + "\nsplit:\n" + split.join(u'\n').toStdString() + "\nbytes: "
                                             + orvo::fuzz::shownBytes(bytes, 2000));
    }
    return 0;
}
