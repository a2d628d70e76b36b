#include "BackendTestSupport.h"

#include "platform/async/NextSignal.h"
#include "platform/async/CancelledError.h"
#include "platform/async/CancelToken.h"
#include "platform/net/EarlyConnection.h"
#include "platform/net/QtHttpTransport.h"

#include <QDir>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <stdexcept>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpRequest;
using localbackend::HttpResponse;
using localbackend::RequestMatch;
using localbackend::Responder;

using BackendHttpTest = BackendClientTest;

BackendRequest get(const QString &path)
{
    BackendRequest request;
    request.path = path;
    return request;
}

// How a call the test does not await ended.
struct Outcome {
    bool finished = false;
    bool cancelled = false;
};

QCoro::Task<void> observe(QCoro::Task<BackendResponse> task, std::shared_ptr<Outcome> outcome)
{
    try {
        co_await std::move(task);
    } catch (const CancelledError &) {
        outcome->cancelled = true;
    } catch (...) {
    }
    outcome->finished = true;
}

TEST_F(BackendHttpTest, SendsTheProjectKeyAndTheRightBearer)
{
    backend->answer(RequestMatch::prefix("/rest/v1/"), HttpResponse::json(200, QJsonObject{}));
    const QString token = userToken();

    struct Case {
        const char *name;
        bool withProvider;
        bool authorize;
        QByteArray expectedAuthorization; // null: no header at all
    };
    const QByteArray anonBearer = "Bearer " + backend->anonKey().toUtf8();
    const Case cases[] = {
        {"signed out: the anonymous key as bearer", false, true, anonBearer},
        {"signed in: the provider's token", true, true, "Bearer " + token.toUtf8()},
        {"authorize off: no Authorization", true, false, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withProvider)
            signIn(token);
        else
            http->setBearerProvider(nullptr);
        backend->clearRequests();
        BackendRequest request = get(QStringLiteral("/rest/v1/t"));
        request.authorize = c.authorize;

        const BackendResponse response = run(http->send(request));

        EXPECT_EQ(response.status, 200);
        ASSERT_EQ(backend->requests().size(), 1);
        const HttpRequest sent = backend->requests().first();
        EXPECT_EQ(sent.header("apikey").toStdString(), backend->anonKey().toStdString());
        EXPECT_EQ(sent.header("authorization").isNull(), c.expectedAuthorization.isNull());
        EXPECT_EQ(sent.header("authorization").toStdString(), c.expectedAuthorization.toStdString());
    }
}

// A request made while the connection opened early is still shaking hands
// goes on that connection: one handshake in all. Sent at once, it made a
// connection and a handshake of its own beside it.
TEST_F(BackendHttpTest, ARequestMadeWhileTheEarlyConnectionOpensTakesIt)
{
    backend->answer(RequestMatch::prefix("/rest/v1/"), HttpResponse::json(200, QJsonObject{}));
    int handshakes = 0;
    QObject::connect(network.get(), &QNetworkAccessManager::encrypted, network.get(), [&handshakes] { ++handshakes; });

    openConnectionEarly(*network, http->baseUrl(), http->sslConfiguration());
    ASSERT_NE(earlyConnectionUnderWay(*network), nullptr);
    const BackendResponse response = run(http->send(get(QStringLiteral("/rest/v1/t"))));

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(handshakes, 1);
    EXPECT_EQ(earlyConnectionUnderWay(*network), nullptr);
}

// An early connection whose handshake never ends (a server that takes the
// connection and says nothing) holds a request only a moment: it ends by its
// own time-out, not never.
TEST_F(BackendHttpTest, AnEarlyHandshakeThatHangsLeavesARequestItsOwnTimeOut)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    std::vector<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent,
                     [&silent, &held] { held.push_back(silent.nextPendingConnection()); });
    const QUrl base(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
    BackendHttp hanging(base, backend->anonKey(), qtHttpTransport(network.get()));
    openConnectionEarly(*network, base, http->sslConfiguration());
    ASSERT_NE(earlyConnectionUnderWay(*network), nullptr);
    BackendRequest request = get(QStringLiteral("/rest/v1/t"));
    request.timeout = 300ms;

    const auto error = runExpecting<TransportError>(hanging.send(request));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NetworkError::TimeoutError);
}

// A transport that is made only once `ready` is set (as the network code,
// loaded after the first paint): what is asked before waits for it.
QCoro::Task<std::shared_ptr<HttpTransport>> transportWhenReady(QObject *ready, QNetworkAccessManager *network,
                                                               std::shared_ptr<int> asked, bool fails)
{
    ++*asked;
    co_await NextSignal(ready, &QObject::objectNameChanged);
    if (fails)
        throw std::runtime_error("no network code");
    co_return qtHttpTransport(network);
}

TEST_F(BackendHttpTest, RequestsAskedBeforeTheTransportIsMadeWaitForThatOneMaking)
{
    backend->answer(RequestMatch::prefix("/rest/v1/"), HttpResponse::json(200, QJsonObject{}));
    QObject ready;
    auto asked = std::make_shared<int>(0);
    BackendHttp late(http->baseUrl(), backend->anonKey(), [&ready, this, asked] {
        return transportWhenReady(&ready, network.get(), asked, false);
    });
    late.setSslConfiguration(http->sslConfiguration());
    auto first = std::make_shared<Outcome>();
    auto second = std::make_shared<Outcome>();
    auto firstRun = observe(late.send(get(QStringLiteral("/rest/v1/one"))), first);
    auto secondRun = observe(late.send(get(QStringLiteral("/rest/v1/two"))), second);
    waitUntil([this] { return !backend->requests().isEmpty(); }, 300ms);
    EXPECT_TRUE(backend->requests().isEmpty()) << "sent before its transport was made";
    EXPECT_FALSE(first->finished || second->finished);

    ready.setObjectName(QStringLiteral("ready"));

    EXPECT_TRUE(waitUntil([&] { return first->finished && second->finished; }, kBackendFinishes));
    EXPECT_FALSE(first->cancelled || second->cancelled);
    EXPECT_EQ(backend->requests().size(), 2);
    EXPECT_EQ(*asked, 1) << "the transport made more than once";
    EXPECT_NE(run(late.transport()), nullptr);
    EXPECT_EQ(*asked, 1);
}

// A source that fails (the network code could not be loaded) ends the
// requests waiting for it with its error, and is asked again by the next.
TEST_F(BackendHttpTest, ASourceThatFailsEndsTheWaitingRequestsWithItsErrorAndIsAskedAgain)
{
    QObject ready;
    auto asked = std::make_shared<int>(0);
    const BackendHttp failing(http->baseUrl(), backend->anonKey(), [&ready, this, asked] {
        return transportWhenReady(&ready, network.get(), asked, true);
    });
    std::optional<QString> error;
    auto waiting = [](QCoro::Task<BackendResponse> task, std::optional<QString> *said) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const std::runtime_error &thrown) {
            *said = QString::fromUtf8(thrown.what());
        }
    };
    auto running = waiting(failing.send(get(QStringLiteral("/rest/v1/one"))), &error);

    ready.setObjectName(QStringLiteral("ready"));

    ASSERT_TRUE(waitUntil([&error] { return error.has_value(); }, kBackendFinishes));
    EXPECT_EQ(*error, QStringLiteral("no network code"));
    auto again = failing.transport();
    EXPECT_EQ(*asked, 2);
    ready.setObjectName(QStringLiteral("ready again"));
    EXPECT_TRUE(runExpecting<std::runtime_error>(std::move(again)));
    EXPECT_TRUE(backend->requests().isEmpty());
}

TEST_F(BackendHttpTest, QueryKeysAndValuesArriveExactlyAsGiven)
{
    backend->answer(RequestMatch::exact("GET", "/rest/v1/t"), HttpResponse::json(200, QJsonObject{}));
    const QString value = QStringLiteral("a+b & c=d,e (é) ✓ 100%");
    const QString key = QStringLiteral("k+&=,");

    BackendRequest request = get(QStringLiteral("/rest/v1/t"));
    request.query = {{QStringLiteral("value"), value}, {key, QStringLiteral("x")}};
    run(http->send(request));

    ASSERT_EQ(backend->requests().size(), 1);
    // Decoded the way the hosted REST service does: "&" and "=" split, "+" is
    // a space, then percent-decoding.
    const QByteArray target = backend->requests().first().target;
    QList<std::pair<std::string, std::string>> pairs;
    for (QByteArray item : target.mid(target.indexOf('?') + 1).split('&')) {
        item.replace('+', ' ');
        const qsizetype eq = item.indexOf('=');
        pairs.append({QUrl::fromPercentEncoding(item.left(eq)).toStdString(),
                      QUrl::fromPercentEncoding(item.mid(eq + 1)).toStdString()});
    }
    const QList<std::pair<std::string, std::string>> expected = {{"value", value.toStdString()},
                                                                  {key.toStdString(), "x"}};
    EXPECT_EQ(pairs, expected) << target.toStdString();
}

TEST_F(BackendHttpTest, EveryHttpStatusIsAnAnswerWithItsBodyAndHeaders)
{
    // Qt reports many of these as reply errors of its own (400 as an invalid
    // operation, 407 as a proxy error); each must still come back as an answer.
    for (int status : {200, 201, 204, 206, 300, 400, 401, 403, 404, 405, 406, 407, 409, 410, 416, 418, 422, 429, 500,
                       501, 502, 503, 504, 520, 546}) {
        SCOPED_TRACE(status);
        HttpResponse answer = status == 204 ? HttpResponse::empty(204)
                                            : HttpResponse::json(status, QJsonObject{{"status", status}});
        answer.setHeader("Retry-After", "7");
        backend->clearRoutes();
        backend->answer(RequestMatch::exact("GET", "/rest/v1/status"), answer);

        const BackendResponse response = run(http->send(get(QStringLiteral("/rest/v1/status"))));

        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.isSuccess(), status >= 200 && status < 300);
        EXPECT_EQ(response.body.toStdString(), status == 204 ? "" : QStringLiteral(R"({"status":%1})").arg(status).toStdString());
        EXPECT_EQ(response.header("retry-after").toStdString(), "7");
    }
}

TEST_F(BackendHttpTest, AnUnansweredRequestTimesOutAsATransportError)
{
    backend->addFault(RequestMatch::any(), Fault::suspend());
    BackendRequest request = get(QStringLiteral("/rest/v1/slow"));
    request.timeout = 300ms;

    const auto error = runExpecting<TransportError>(http->send(request));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NetworkError::TimeoutError);
}

TEST_F(BackendHttpTest, UnreachableServerIsATransportError)
{
    // A port that was just free and has nobody listening.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    BackendHttp closed(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port)), backend->anonKey(),
                       qtHttpTransport(network.get()));

    const auto error = runExpecting<TransportError>(closed.send(get(QStringLiteral("/rest/v1/t"))));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NetworkError::ConnectionRefusedError);
}

// A certificate not valid yet by this machine's clock says the clock is
// wrong, which no retry mends; one the client does not trust is only a
// failed handshake.
TEST_F(BackendHttpTest, ACertificateNotValidYetSaysTheClockIsWrong)
{
    struct Case {
        const char *name;
        std::chrono::seconds validFrom;
        bool trusted;
        bool clockBehind;
    };
    for (const Case &c : {Case{"valid from two hours ahead", 2h, true, true},
                          Case{"untrusted", -1h, false, false}}) {
        SCOPED_TRACE(c.name);
        localbackend::LocalBackend::Options options;
        options.certificateValidFrom = c.validFrom;
        StandIn ahead(options);
        BackendHttp aheadHttp = c.trusted ? ahead.http(network.get())
                                          : BackendHttp(ahead.baseUrl(), ahead.anonKey(), qtHttpTransport(network.get()));

        const auto error = runExpecting<TransportError>(aheadHttp.send(get(QStringLiteral("/rest/v1/t"))));

        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), NetworkError::SslHandshakeFailedError);
        EXPECT_EQ(error->clockBehind(), c.clockBehind);
        EXPECT_EQ(error->description().contains(QStringLiteral("clock")), c.clockBehind)
            << error->description().toStdString();
        EXPECT_TRUE(ahead.backend().requests().isEmpty());
    }
}

// An answer whose connection closes before the bytes its head states is no
// answer, even when Qt ends it as complete (its close and last read race).
// A HEAD answer states the length of a body it never carries.
TEST_F(BackendHttpTest, AnAnswerCutOffMidBodyIsATransportError)
{
    // The stand-in always answers whole, so a raw server sends a status line
    // and a promise of 100 bytes, then hangs up after 4.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            const QByteArray asked = socket->readAll();
            if (!asked.contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n");
            if (!asked.startsWith("HEAD"))
                socket->write("[1,2");
            socket->disconnectFromHost();
        });
    });
    BackendHttp plain(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())), backend->anonKey(),
                      qtHttpTransport(network.get()));

    const auto error = runExpecting<TransportError>(plain.send(get(QStringLiteral("/rest/v1/t"))));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NetworkError::RemoteHostClosedError);

    BackendRequest head = get(QStringLiteral("/rest/v1/t"));
    head.method = "HEAD";
    const BackendResponse headAnswer = run(plain.send(head));
    EXPECT_EQ(headAnswer.status, 200);
    EXPECT_TRUE(headAnswer.body.isEmpty());
}

// An answer Qt decodes (gzip) comes whole as its decoded body: the length
// it stated counts the encoded bytes and holds nothing against the decoded.
TEST_F(BackendHttpTest, AGzipAnswerComesWholeAsItsDecodedBody)
{
    // {"rows":[1,2,3],"note":"whole"}, gzip-encoded (51 bytes).
    const QByteArray encoded("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\x2a\xca\x2f\x2f\x56\xb2\x8a\x36"
                             "\xd4\x31\xd2\x31\x8e\xd5\x51\xca\xcb\x2f\x49\x55\xb2\x52\x2a\xcf\xc8\xcf\x49\x55"
                             "\xaa\x05\x00\x83\xb5\x7b\xeb\x1f\x00\x00\x00",
                             51);
    HttpResponse gzip = HttpResponse::text(200, encoded, "application/json");
    gzip.setHeader("Content-Encoding", "gzip");
    backend->answer(RequestMatch::prefix("/rest/v1/packed"), gzip);

    const BackendResponse answer = run(http->send(get(QStringLiteral("/rest/v1/packed"))));

    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, QByteArray(R"({"rows":[1,2,3],"note":"whole"})"));
}

// A limit on the answer ends the call as soon as the answer is known to pass
// it: a whole answer over the limit, and one whose body stalls after its
// first bytes (the rest would be waited for until the time-out).
TEST_F(BackendHttpTest, AnAnswerPastItsLimitIsCutOffAsItArrives)
{
    backend->answer(RequestMatch::prefix("/rest/v1/file"),
                    HttpResponse::text(200, QByteArray(64 * 1024, 'x'), "application/octet-stream"));
    struct Row
    {
        const char *what;
        std::optional<Fault> fault;
        qint64 limit;
    };
    const Row rows[] = {
        {"whole", std::nullopt, 4096},
        {"stalled", Fault::applyThenStallAfter(8192), 4096},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (row.fault)
            backend->addFault(RequestMatch::prefix("/rest/v1/file"), *row.fault);
        BackendRequest request = get(QStringLiteral("/rest/v1/file"));
        request.maxResponseBytes = row.limit;
        EXPECT_TRUE(runExpecting<ResponseTooLargeError>(http->send(request)));
    }
    BackendRequest within = get(QStringLiteral("/rest/v1/file"));
    within.maxResponseBytes = 64 * 1024;
    EXPECT_EQ(run(http->send(within)).body.size(), 64 * 1024) << "an answer of exactly the limit is taken";
}

// The backend applied the request, then the connection closed before its
// answer. Qt would send the request again on a new connection; a write must
// not reach the server twice, so the caller hears of an unclear outcome.
TEST_F(BackendHttpTest, AWriteWhoseAnswerIsLostReachesTheServerOnceAndEndsUnclear)
{
    struct Case {
        const char *method;
        std::optional<QByteArray> body;
    };
    const Case cases[] = {
        {"POST", QByteArray(R"({"p_title":"Probe Soiree"})")},
        {"POST", std::nullopt},
        {"PATCH", QByteArray(R"({"title":"Renamed"})")},
        {"PUT", QByteArray("object bytes")},
        {"DELETE", std::nullopt},
    };
    const QString path = QStringLiteral("/rest/v1/rpc/write");
    backend->answer(RequestMatch::prefix(path), HttpResponse::json(200, QJsonObject{}));
    backend->addFault(RequestMatch::prefix(path), Fault::applyThenDrop().persistent());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.body ? " with a body" : " without a body"));
        backend->clearRequests();
        BackendRequest request;
        request.method = c.method;
        request.path = path;
        request.body = c.body;

        const auto error = runExpecting<TransportError>(http->send(request));

        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), NetworkError::RemoteHostClosedError);
        const QList<HttpRequest> received = backend->requests(path);
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.first().body, c.body.value_or(QByteArray()));
    }
}

// Writes one after another on the connection the first one opened: each body
// reaches the server once and whole, from a byte to several TLS records.
TEST_F(BackendHttpTest, WritesInARowEachArriveOnceWithTheirWholeBody)
{
    struct Case {
        const char *method;
        QByteArray body;
    };
    QByteArray records(70 * 1024, '\0');
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i] = char('a' + i % 26);
    const Case cases[] = {
        {"POST", QByteArray(R"({"p_emails":["ada@example.org"]})")},
        {"POST", QByteArray("x")},
        {"PATCH", QByteArray(R"({"title":"R\u00e9union & d\u00eener"})")},
        {"POST", records},
        {"PUT", records.left(16 * 1024 + 1)},
        {"POST", QByteArray(R"({"p_ids":[1,2,3]})")},
    };
    const QString path = QStringLiteral("/rest/v1/rpc/write");
    backend->answer(RequestMatch::prefix(path), HttpResponse::json(200, QJsonObject{{"ok", true}}));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " of " + std::to_string(c.body.size()) + " bytes");
        backend->clearRequests();
        BackendRequest request;
        request.method = c.method;
        request.path = path;
        request.body = c.body;

        const BackendResponse response = run(http->send(request));

        EXPECT_EQ(response.status, 200);
        const QList<HttpRequest> received = backend->requests(path);
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.first().method.toStdString(), c.method);
        // The log keeps a body's first 16 KiB and its whole size.
        EXPECT_EQ(received.first().bodySize, c.body.size());
        EXPECT_TRUE(received.first().body == c.body.left(received.first().body.size()));
        EXPECT_GE(received.first().body.size(), std::min<qsizetype>(c.body.size(), 16 * 1024));
    }
}

// The connections the transport opens carry each piece of a request as it is
// written: with Nagle's coalescing on, a body's last piece waited for the
// server's delayed acknowledgement of the piece before it (40 ms and more).
TEST_F(BackendHttpTest, TheTransportsConnectionsSendEachPieceAtOnce)
{
    const QString path = QStringLiteral("/rest/v1/rpc/write");
    backend->answer(RequestMatch::prefix(path), HttpResponse::json(200, QJsonObject{}));
    BackendRequest request;
    request.method = "POST";
    request.path = path;
    request.body = QByteArray(R"({"p_emails":["ada@example.org"]})");
    ASSERT_EQ(run(http->send(request)).status, 200);

    const auto port = quint16(backend->url(path).port());
    int connections = 0;
    int coalescing = 0;
    QDir fds(QStringLiteral("/proc/self/fd"));
    if (!fds.exists())
        GTEST_SKIP() << "this system does not list a process's descriptors";
    for (const QString &name : fds.entryList(QDir::Files | QDir::System)) {
        const int fd = name.toInt();
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0 || peer.ss_family != AF_INET
            || ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port) != port)
            continue;
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
        ++connections;
        coalescing += noDelay ? 0 : 1;
    }
    EXPECT_GE(connections, 1) << "no connection to the server was found";
    EXPECT_EQ(coalescing, 0);
}

// A read may be repeated: Qt sends it again on a new connection and the
// caller gets the answer.
TEST_F(BackendHttpTest, AReadWhoseAnswerIsLostIsSentAgainAndAnswered)
{
    const QString path = QStringLiteral("/rest/v1/events");
    backend->answer(RequestMatch::exact(QStringLiteral("GET"), path), HttpResponse::json(200, QJsonObject{{"n", 1}}));
    backend->addFault(RequestMatch::exact(QStringLiteral("GET"), path), Fault::applyThenDrop());

    const BackendResponse response = run(http->send(get(path)));

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body.toStdString(), R"({"n":1})");
    EXPECT_EQ(backend->requests(path).size(), 2);
}

TEST_F(BackendHttpTest, RedirectsAreFollowedOnlyWithinTheOrigin)
{
    StandIn elsewhere(StandIn::Instance::Fresh);
    elsewhere.backend().answer(RequestMatch::any(), HttpResponse::json(200, QJsonObject{{"from", "elsewhere"}}));

    HttpResponse sameOrigin = HttpResponse::empty(307);
    sameOrigin.setHeader("Location", "/rest/v1/new");
    backend->answer(RequestMatch::exact("GET", "/rest/v1/old"), sameOrigin);
    backend->answer(RequestMatch::exact("GET", "/rest/v1/new"), HttpResponse::json(200, QJsonObject{{"from", "new"}}));
    HttpResponse otherOrigin = HttpResponse::empty(302);
    otherOrigin.setHeader("Location", elsewhere.backend().url(QStringLiteral("/rest/v1/new")).toEncoded());
    backend->answer(RequestMatch::exact("GET", "/rest/v1/away"), otherOrigin);

    const BackendResponse followed = run(http->send(get(QStringLiteral("/rest/v1/old"))));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body.toStdString(), R"({"from":"new"})");
    ASSERT_EQ(backend->requests(QStringLiteral("/rest/v1/new")).size(), 1);
    EXPECT_EQ(backend->requests(QStringLiteral("/rest/v1/new")).first().header("apikey").toStdString(),
              backend->anonKey().toStdString());

    EXPECT_TRUE(runExpecting<TransportError>(http->send(get(QStringLiteral("/rest/v1/away")))));
    EXPECT_TRUE(elsewhere.requests().isEmpty()) << "the other origin was contacted";
}

TEST_F(BackendHttpTest, AGuardRefusalNeverReachesTheNetwork)
{
    network->setGuard(std::make_shared<TestRequestGuard>([](const GuardedRequest &request, const QByteArray &verb) {
        EXPECT_EQ(verb.toStdString(), "POST");
        EXPECT_EQ(request.url().path().toStdString(), "/rest/v1/rpc/write");
        return std::optional<GuardRefusal>(GuardRefusal{QStringLiteral("ZazaZidor.Session"), 1,
                                                        QStringLiteral("Sign in again to continue.")});
    }));
    BackendRequest request = get(QStringLiteral("/rest/v1/rpc/write"));
    request.method = "POST";
    request.body = "{}";

    const auto error = runExpecting<GuardRefusalError>(http->send(request));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain().toStdString(), "ZazaZidor.Session");
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(error->description().toStdString(), "Sign in again to continue.");
    // Give a stray request time to arrive before concluding none did.
    waitUntil([this] { return !backend->requests().isEmpty(); }, 300ms);
    EXPECT_TRUE(backend->requests().isEmpty());
}

TEST_F(BackendHttpTest, CancellingAbortsTheRequestInFlight)
{
    std::optional<Responder> held;
    backend->route(RequestMatch::exact("GET", "/rest/v1/held"),
                   [&held](const HttpRequest &, Responder responder) { held = responder; });
    CancelToken token;

    auto outcome = std::make_shared<Outcome>();
    auto running = observe(http->send(get(QStringLiteral("/rest/v1/held")), token), outcome);
    ASSERT_TRUE(waitUntil([&held] { return held && held->isPending(); }, kBackendFinishes));

    token.cancel();

    EXPECT_TRUE(waitUntil([outcome] { return outcome->finished; }, kBackendFinishes));
    EXPECT_TRUE(outcome->cancelled);
    EXPECT_TRUE(waitUntil([&held] { return !held->isPending(); }, kBackendFinishes))
        << "the server still has a client waiting";
}

TEST_F(BackendHttpTest, AnAlreadyCancelledTokenSendsNothing)
{
    CancelToken token;
    token.cancel();

    EXPECT_TRUE(runExpecting<CancelledError>(http->send(get(QStringLiteral("/rest/v1/t")), token)));
    waitUntil([this] { return !backend->requests().isEmpty(); }, 300ms);
    EXPECT_TRUE(backend->requests().isEmpty());
}

TEST_F(BackendHttpTest, TheManagerGoingAwayEndsTheCallAsCancelled)
{
    backend->addFault(RequestMatch::any(), Fault::suspend());
    auto outcome = std::make_shared<Outcome>();
    auto running = observe(http->send(get(QStringLiteral("/rest/v1/held"))), outcome);
    ASSERT_TRUE(waitUntil([this] { return backend->suspendedRequests().size() == 1; }, kBackendFinishes));

    network.reset();

    EXPECT_TRUE(waitUntil([outcome] { return outcome->finished; }, kBackendFinishes)) << "the call never ended";
    EXPECT_TRUE(outcome->cancelled);
}

} // namespace
} // namespace orvo::test
