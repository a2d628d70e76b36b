// reset() lets one started stand-in serve many tests: nothing one test left
// may reach the next.
#include "LocalBackendTestSupport.h"

#include "localbackend/auth/AuthService.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"

#include <QPointer>
#include <QSslCertificate>
#include <QSslSocket>
#include <QWebSocket>

#include <QCoro/QCoroWebSocket>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

class ResetTest : public LocalBackendTest
{
protected:
    // A stand-in of the test's own: the test resets it in the middle.
    std::optional<LocalBackend::Options> options() const override { return LocalBackend::Options(); }

    // A raw TLS connection (no client re-sends) that has sent a GET and waits.
    std::unique_ptr<QSslSocket> sendRaw(const QByteArray &target)
    {
        auto socket = std::make_unique<QSslSocket>();
        socket->setSslConfiguration(trusted);
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), backend->port());
        EXPECT_TRUE(orvo::test::waitUntil([&socket] { return socket->isEncrypted(); }, kFinishes));
        socket->write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + backend->anonKey().toUtf8()
                      + "\r\n\r\n");
        return socket;
    }
};

TEST_F(ResetTest, ForgetsWhatATestLeftAndKeepsTheAddressAndTheKeys)
{
    const quint16 port = backend->port();
    const QString anonKey = backend->anonKey();
    const QSslCertificate ca = backend->caCertificate();
    const QString token = standIn->userToken();
    const QString email = QStringLiteral("ada@example.org");
    standIn->signedIn(email);
    // A QPointer: a new service may well be allocated where the old one was.
    QPointer<RestService> restBefore = &standIn->rest();
    restBefore->setRpc(QStringLiteral("left_over"), [](const RpcCall &) { return RpcResult::value(1); });
    backend->answer(RequestMatch::exact("GET", "/rest/v1/routed"), HttpResponse::text(200, "routed"));
    backend->addFault(RequestMatch::exact("GET", "/rest/v1/broken"), Fault::status(503).persistent());
    backend->addFault(RequestMatch::exact("GET", "/rest/v1/held"), Fault::suspend());
    backend->addFault(RequestMatch::exact("GET", "/rest/v1/late"), Fault::delay(300ms));
    int heard = 0;
    QObject::connect(backend, &LocalBackend::requestReceived, backend, [&heard] { ++heard; });
    auto socket = std::make_unique<QWebSocket>();
    socket->setSslConfiguration(trusted);
    orvo::test::await(
        qCoro(socket.get()).open(backend->webSocketUrl(QStringLiteral("/realtime/v1/websocket?apikey=%1&vsn=1.0.0").arg(anonKey))),
        kFinishes);
    ASSERT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    ASSERT_EQ(standIn->realtime().openSockets().size(), 1);
    backend->clearRequests();
    const auto held = sendRaw("/rest/v1/held");
    const auto late = sendRaw("/rest/v1/late");
    ASSERT_TRUE(orvo::test::waitUntil([this] { return backend->requests().size() == 2; }, kFinishes));
    ASSERT_EQ(backend->suspendedRequests().size(), 1);
    heard = 0;

    backend->reset();

    // Waiting requests and open sockets are cut, never answered.
    EXPECT_TRUE(backend->requests().isEmpty());
    EXPECT_TRUE(backend->suspendedRequests().isEmpty());
    EXPECT_TRUE(orvo::test::waitUntil(
        [&] {
            return held->state() == QAbstractSocket::UnconnectedState && late->state() == QAbstractSocket::UnconnectedState
                && socket->state() == QAbstractSocket::UnconnectedState;
        },
        kFinishes));
    EXPECT_TRUE(held->readAll().isEmpty());
    int lateDispatched = 0;
    backend->route(RequestMatch::exact("GET", "/rest/v1/late"), [&lateDispatched](const HttpRequest &, Responder r) {
        ++lateDispatched;
        r.respond(HttpResponse::empty(204));
    });
    orvo::test::waitUntil([&lateDispatched] { return lateDispatched > 0; }, 600ms);
    EXPECT_EQ(lateDispatched, 0) << "a delayed request of before the reset went on";
    EXPECT_TRUE(late->readAll().isEmpty());

    // Routes, faults, procedures, users and receivers are gone; services are new.
    EXPECT_TRUE(restBefore.isNull());
    EXPECT_EQ(call("GET", "/rest/v1/routed").status, 404);
    EXPECT_EQ(call("GET", "/rest/v1/broken").status, 404);
    EXPECT_EQ(call("POST", "/rest/v1/rpc/left_over").status, 404);
    EXPECT_EQ(standIn->auth().activeSessionCount(email), 0);
    EXPECT_EQ(standIn->auth().lastCode(email), std::nullopt);
    EXPECT_TRUE(standIn->realtime().sockets().isEmpty());
    EXPECT_EQ(heard, 0);
    // Numbering starts over.
    ASSERT_EQ(backend->requests().size(), 3);
    EXPECT_EQ(backend->requests().first().id, 1u);

    // The address, the certificate (call() trusts the one of before) and the keys stay.
    EXPECT_EQ(backend->port(), port);
    EXPECT_EQ(backend->anonKey(), anonKey);
    EXPECT_EQ(backend->caCertificate(), ca);
    EXPECT_TRUE(backend->jwt().verify(token).claims.has_value());
}

} // namespace
} // namespace orvo::localbackend::test
