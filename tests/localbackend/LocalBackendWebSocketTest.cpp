/*
 * Opens real WebSocket clients against the local backend over TLS and compares what the client
 * sees with what the backend recorded. Routes and faults go onto the backend before a client
 * connects, because the handshake is what they act on. The fixture opens a socket, blocks until
 * the attempt settles and hands it back, so a test judges success by the socket's state. TLS
 * errors from these sockets gather in one list on the fixture.
 */
#include "LocalBackendTestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QWebSocket>

#include <QCoro/QCoroWebSocket>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

const QString kSocketPath = QStringLiteral("/realtime/v1/websocket");

// The socket is both sender and context, so the connection ends with it and the captured pointer
// is not used after its deletion.
void echo(QWebSocket *socket, const HttpRequest &)
{
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [socket](const QString &message) { socket->sendTextMessage(message); });
}

class WebSocketTest : public LocalBackendTest
{
protected:
    // Opens a client socket and waits until it is connected or has failed.
    std::unique_ptr<QWebSocket> open(const QString &pathAndQuery, const QSslConfiguration *configuration)
    {
        auto socket = std::make_unique<QWebSocket>();
        // With a null configuration the socket keeps Qt's default one, which is how tests connect
        // without the fixture's trust settings.
        if (configuration)
            socket->setSslConfiguration(*configuration);
        // This only records the errors. Nothing calls ignoreSslErrors, so a certificate problem
        // still fails the connection.
        QObject::connect(socket.get(), &QWebSocket::sslErrors, socket.get(),
                         [this](const QList<QSslError> &errors) { sslErrors += errors; });
        const bool opened = orvo::test::await(qCoro(socket.get()).open(backend->webSocketUrl(pathAndQuery)), kFinishes);
        // Ties the awaited result to the state, for failed attempts too, so callers need to look
        // only at state().
        EXPECT_EQ(opened, socket->state() == QAbstractSocket::ConnectedState);
        return socket;
    }

    std::unique_ptr<QWebSocket> open(const QString &pathAndQuery) { return open(pathAndQuery, &trusted); }

    // Begins with "?", so further items are appended with "&", as in query() + "&log_level=info".
    QString query() const { return QStringLiteral("?apikey=%1&vsn=2.0.0").arg(backend->anonKey()); }

    QList<QSslError> sslErrors;
};

TEST_F(WebSocketTest, UpgradeOnTheHttpsPortPassesTheHandshakeAndEchoes)
{
    QList<HttpRequest> handshakes;
    backend->onWebSocket(kSocketPath, [&handshakes](QWebSocket *socket, const HttpRequest &handshake) {
        handshakes.append(handshake);
        echo(socket, handshake);
    });
    // The spy must exist before the client opens, or the signal would be missed.
    QSignalSpy opened(backend, &LocalBackend::webSocketOpened);
    // Plain HTTPS keeps working beside it on the same port.
    backend->answer(RequestMatch::exact("GET", "/rest/v1/t"), HttpResponse::text(200, "plain"));

    const std::unique_ptr<QWebSocket> client = open(kSocketPath + query() + QStringLiteral("&log_level=info"));

    ASSERT_EQ(client->state(), QAbstractSocket::ConnectedState) << client->errorString().toStdString();
    // Fatal, because the lines below index the first element.
    ASSERT_EQ(handshakes.size(), 1);
    EXPECT_EQ(handshakes[0].path, kSocketPath);
    EXPECT_EQ(handshakes[0].queryItem("vsn").toStdString(), "2.0.0");
    EXPECT_EQ(handshakes[0].queryItem("log_level").toStdString(), "info");
    EXPECT_EQ(handshakes[0].queryItem("apikey"), backend->anonKey());
    EXPECT_TRUE(handshakes[0].webSocketUpgrade);
    EXPECT_FALSE(handshakes[0].header("Sec-WebSocket-Key").isEmpty());
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(backend->requests().size(), 1);
    EXPECT_TRUE(backend->requests().first().webSocketUpgrade);
    EXPECT_EQ(backend->webSockets().size(), 1);

    client->sendTextMessage(QStringLiteral(R"(["1","1","phoenix","heartbeat",{}])"));
    // Waiting after the send loses nothing: the reply is read only once the event loop runs, which
    // happens inside this wait. A timeout gives an empty optional.
    const auto echoed = orvo::test::await(qCoro(client.get(), &QWebSocket::textMessageReceived, kFinishes), kFinishes);
    ASSERT_TRUE(echoed.has_value());
    EXPECT_EQ(echoed->toStdString(), R"(["1","1","phoenix","heartbeat",{}])");

    // The WebSocket client is still open here, so both protocols are served at once.
    EXPECT_EQ(call("GET", "/rest/v1/t").body.toStdString(), "plain");
}

TEST_F(WebSocketTest, HandshakeWithoutTheKeyOrTrustIsRefused)
{
    int accepted = 0;
    backend->onWebSocket(kSocketPath, [&accepted](QWebSocket *, const HttpRequest &) { ++accepted; });

    const auto noKey = open(kSocketPath + QStringLiteral("?vsn=2.0.0"));
    EXPECT_NE(noKey->state(), QAbstractSocket::ConnectedState);
    const auto wrongKey = open(kSocketPath + QStringLiteral("?apikey=wrong&vsn=2.0.0"));
    EXPECT_NE(wrongKey->state(), QAbstractSocket::ConnectedState);
    // Refused handshakes are recorded as well, one for the missing key and one for the wrong key.
    EXPECT_EQ(backend->requests().size(), 2);

    // The key is valid this time, so only trust is lacking. TLS fails before any HTTP request is
    // sent, and the count below stays at 2.
    const auto untrusted = open(kSocketPath + query(), nullptr);
    EXPECT_NE(untrusted->state(), QAbstractSocket::ConnectedState);
    EXPECT_FALSE(sslErrors.isEmpty());
    EXPECT_EQ(backend->requests().size(), 2);

    // Without a test route the realtime service refuses a protocol version it does not speak.
    backend->clearRoutes();
    // Key and trust are both good, leaving vsn=3.0.0 as the only difference from query().
    const auto toService = open(kSocketPath + QStringLiteral("?apikey=%1&vsn=3.0.0").arg(backend->anonKey()));
    EXPECT_NE(toService->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(accepted, 0);
}

TEST_F(WebSocketTest, DroppedSocketIsSeenByTheClient)
{
    // Becomes null when the backend's socket is deleted, which the last check relies on.
    QPointer<QWebSocket> serverSide;
    backend->onWebSocket(kSocketPath, [&serverSide](QWebSocket *socket, const HttpRequest &) { serverSide = socket; });
    const auto client = open(kSocketPath + query());
    ASSERT_EQ(client->state(), QAbstractSocket::ConnectedState);
    QSignalSpy disconnected(client.get(), &QWebSocket::disconnected);

    // The argument selects sockets by the start of their path and the result is how many were
    // dropped: 0 under storage, 1 under realtime.
    EXPECT_EQ(backend->dropWebSockets(QStringLiteral("/storage/v1")), 0);
    EXPECT_EQ(backend->dropWebSockets(QStringLiteral("/realtime/v1")), 1);

    ASSERT_TRUE(orvo::test::waitUntil([&disconnected] { return disconnected.size() == 1; }, kFinishes));
    EXPECT_EQ(client->error(), QAbstractSocket::RemoteHostClosedError); // no close frame
    // The backend forgets and deletes its side.
    EXPECT_TRUE(backend->webSockets().isEmpty());
    // deleteLater only queues the deletion, so the queue is flushed here before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(serverSide.isNull());
}

TEST_F(WebSocketTest, FaultsApplyToHandshakes)
{
    backend->onWebSocket(kSocketPath, echo);
    // Faults for the same request are used up in the order added: the first handshake gets the
    // 503, the second is suspended.
    backend->addFault(RequestMatch::exact("GET", kSocketPath), Fault::status(503));
    backend->addFault(RequestMatch::exact("GET", kSocketPath), Fault::suspend());

    const auto refused = open(kSocketPath + query());
    EXPECT_NE(refused->state(), QAbstractSocket::ConnectedState);

    // Opened by hand, because open() would block on the suspended handshake until its time limit.
    QWebSocket client;
    client.setSslConfiguration(trusted);
    client.open(backend->webSocketUrl(kSocketPath + query()));
    ASSERT_TRUE(orvo::test::waitUntil([this] { return backend->suspendedRequests().size() == 1; }, kFinishes));
    EXPECT_NE(client.state(), QAbstractSocket::ConnectedState);
    backend->releaseSuspended();
    ASSERT_TRUE(orvo::test::waitUntil([&client] { return client.state() == QAbstractSocket::ConnectedState; }, kFinishes));
}

TEST_F(WebSocketTest, ClientsTrustTheCaThroughTheDefaultConfiguration)
{
    // The default configuration is shared by the whole process. It is put back at the end, and the
    // checks between are EXPECTs because a failing ASSERT would return early and leave the CA
    // trusted for later tests.
    const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
    TrustedCertificates::trustPemFile(backend->caFilePath());
    backend->onWebSocket(kSocketPath, echo);
    backend->answer(RequestMatch::exact("GET", "/rest/v1/t"), HttpResponse::text(200, "trusted"));

    // The same null configuration that is refused elsewhere now connects, since the default
    // includes the backend's CA.
    const auto client = open(kSocketPath + query(), nullptr);
    EXPECT_EQ(client->state(), QAbstractSocket::ConnectedState);
    QNetworkRequest plain(backend->url(QStringLiteral("/rest/v1/t")));
    plain.setRawHeader("apikey", backend->anonKey().toUtf8());
    plain.setTransferTimeout(int(kFinishes.count()));
    EXPECT_EQ(call("GET", plain).body.toStdString(), "trusted");

    QSslConfiguration::setDefaultConfiguration(previous);
}

} // namespace
} // namespace orvo::localbackend::test
