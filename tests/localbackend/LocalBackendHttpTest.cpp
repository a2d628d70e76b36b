/*
 * Sends requests over TLS to the local backend and checks the way they take through it. A path
 * outside the known prefixes is refused first, then a missing or wrong API key; after that a
 * matching test route answers, and failing that the service installed for the prefix. The tests
 * also cover the certificate clients must trust, connection reuse, handlers that answer late or
 * fail, and the log of received requests.
 */
#include "LocalBackendTestSupport.h"

#include "localbackend/Service.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslCertificateExtension>
#include <QSslKey>

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

using HttpTest = LocalBackendTest;

TEST_F(HttpTest, RegisteredAnswerReturnsStatusHeadersAndBody)
{
    HttpResponse answer = HttpResponse::json(201, QJsonObject{{"id", 7}});
    answer.setHeader("Content-Range", "0-0/1");
    backend->answer(RequestMatch::exact("POST", "/rest/v1/rpc/create_thing"), answer);

    const ClientReply reply = call("POST", "/rest/v1/rpc/create_thing", R"({"name":"a"})");

    EXPECT_EQ(reply.error, QNetworkReply::NoError);
    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body.toStdString(), R"({"id":7})");
    // The content type comes from `HttpResponse::json`; the header set by hand is sent beside it.
    EXPECT_EQ(reply.header("Content-Type").toStdString(), "application/json; charset=utf-8");
    EXPECT_EQ(reply.header("Content-Range").toStdString(), "0-0/1");
    // The fixture's client trusts the backend's certificate, so verification has nothing to
    // complain about.
    EXPECT_TRUE(reply.sslErrors.isEmpty());
}

TEST_F(HttpTest, BareJsonValuesAndEmptyAnswers)
{
    // A JSON body need not be an object or array: a bare number is sent as 42 and a JSON null as
    // the four letters null, which is not the same as an empty body.
    backend->answer(RequestMatch::exact("POST", "/rest/v1/rpc/count"), HttpResponse::json(200, QJsonValue(42)));
    backend->answer(RequestMatch::exact("POST", "/rest/v1/rpc/nothing"), HttpResponse::json(200, QJsonValue::Null));
    backend->answer(RequestMatch::exact("POST", "/rest/v1/rpc/void"), HttpResponse::empty(204));

    EXPECT_EQ(call("POST", "/rest/v1/rpc/count").body.toStdString(), "42");
    EXPECT_EQ(call("POST", "/rest/v1/rpc/nothing").body.toStdString(), "null");
    const ClientReply empty = call("POST", "/rest/v1/rpc/void");
    EXPECT_EQ(empty.status, 204);
    EXPECT_TRUE(empty.body.isEmpty());
    // Null means the header was not sent at all, as opposed to sent with an empty value.
    EXPECT_TRUE(empty.header("Content-Type").isNull());
}

TEST_F(HttpTest, SequentialRequestsShareOneKeptAliveConnection)
{
    backend->answer(RequestMatch::prefix("/rest/v1/"), HttpResponse::json(200, QJsonObject{{"ok", true}}));

    // Even rounds POST and odd ones GET, each to a path of its own (t0 to t3), so reuse does not
    // hang on repeating one request.
    for (int i = 0; i < 4; ++i) {
        const ClientReply reply = call(i % 2 ? "GET" : "POST", QStringLiteral("/rest/v1/t%1").arg(i), "{}");
        ASSERT_EQ(reply.status, 200) << "request " << i;
        EXPECT_EQ(reply.body.toStdString(), R"({"ok":true})");
    }

    const QList<HttpRequest> log = backend->requests();
    // Asserted before `first()` is used in the loop, which needs a log that is not empty.
    ASSERT_EQ(log.size(), 4);
    for (const HttpRequest &r : log)
        EXPECT_EQ(r.connectionId, log.first().connectionId) << "request " << r.id << " came on a new connection";
}

TEST_F(HttpTest, ClientThatDoesNotTrustTheCaFailsVerification)
{
    // Built by hand because `request` would bring the fixture's trust in the backend's certificate
    // with it.
    QNetworkRequest untrusted(backend->url(QStringLiteral("/rest/v1/t")));
    // The key is right, so trust is the one thing that can fail.
    untrusted.setRawHeader("apikey", backend->anonKey().toUtf8());
    untrusted.setTransferTimeout(int(kFinishes.count()));

    const ClientReply reply = call("GET", untrusted);

    EXPECT_EQ(reply.error, QNetworkReply::SslHandshakeFailedError);
    ASSERT_FALSE(reply.sslErrors.isEmpty());
    // Qt may report several errors for one certificate, so it is enough that this one is among
    // them.
    EXPECT_TRUE(std::any_of(reply.sslErrors.begin(), reply.sslErrors.end(), [](const QSslError &e) {
        return e.error() == QSslError::SelfSignedCertificate;
    }));
    // The handshake fails before any HTTP is sent, so the backend has no request to log.
    EXPECT_TRUE(backend->requests().isEmpty());
}

TEST_F(HttpTest, CertificateIsAnEcP256CaForLoopbackValidFromAnHourAgoFor30Days)
{
    const QSslCertificate certificate = backend->caCertificate();
    // Taken a little after the certificate was made, which the margins of 600 seconds below allow
    // for.
    const QDateTime now = QDateTime::currentDateTimeUtc();

    EXPECT_EQ(certificate.publicKey().algorithm(), QSsl::Ec);
    EXPECT_EQ(certificate.publicKey().length(), 256);
    // Clients may connect by address or by name, and verification compares the host they used with
    // these entries.
    EXPECT_TRUE(certificate.subjectAlternativeNames().values(QSsl::IpAddressEntry).contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(certificate.subjectAlternativeNames().values(QSsl::DnsEntry).contains(QStringLiteral("localhost")));
    // Wide margins: only the order of magnitude is the point.
    EXPECT_LT(qAbs(certificate.effectiveDate().secsTo(now.addSecs(-3600))), 600);
    EXPECT_LT(qAbs(certificate.expiryDate().secsTo(now.addDays(30))), 600);
    // Stays false when the extension is missing, so a certificate without it fails the test.
    bool isCa = false;
    for (const QSslCertificateExtension &extension : certificate.extensions()) {
        if (extension.name() == QLatin1String("basicConstraints"))
            isCa = extension.value().toMap().value(QStringLiteral("ca")).toBool();
    }
    EXPECT_TRUE(isCa);
    // The file holds this one certificate and no other, so a client that loads it trusts exactly
    // what the backend presents.
    EXPECT_EQ(TrustedCertificates::loadPemFile(backend->caFilePath()), QList<QSslCertificate>{certificate});
}

// Each row sends one request with its own mix of header and query key. A missing or empty key and
// a wrong one are both 401, told apart by the body.
TEST_F(HttpTest, ApiKeyGate)
{
    backend->answer(RequestMatch::exact("GET", "/rest/v1/t"), HttpResponse::json(200, QJsonObject()));
    const QByteArray missing =
        R"({"message":"No API key found in request","hint":"No `apikey` request header or url param was found."})";
    const QByteArray invalid =
        R"({"message":"Invalid API key","hint":"Double check your Supabase `anon` or `service_role` API key."})";
    const QByteArray key = backend->anonKey().toUtf8();

    struct Case {
        const char *name;
        QString pathAndQuery;
        QByteArray header; // null: no apikey header
        int status;
        QByteArray body;
    };
    // In the header column `{}` makes a null array and "" an empty one that is not null, which
    // keeps "no header" apart from "empty header". The last row has no route, yet gets 401 and not
    // 404, so the key is checked before the service is asked.
    const Case cases[] = {
        {"no key at all", "/rest/v1/t", {}, 401, missing},
        {"empty header", "/rest/v1/t", "", 401, missing},
        {"wrong header", "/rest/v1/t", "not-the-key", 401, invalid},
        {"wrong query item", "/rest/v1/t?apikey=nope", {}, 401, invalid},
        {"key in the header", "/rest/v1/t", key, 200, "{}"},
        {"key as query item", "/rest/v1/t?apikey=" + QString::fromUtf8(key), {}, 200, "{}"},
        {"gate before the service", "/storage/v1/object/b/p", {}, 401, missing},
    };
    for (const Case &c : cases) {
        // Leaves the key out, so that the row alone decides what is sent.
        QNetworkRequest r = request(c.pathAndQuery, false);
        // Testing with `isEmpty` would skip the empty header, and that row would repeat the one
        // without a key.
        if (!c.header.isNull())
            r.setRawHeader("apikey", c.header);
        const ClientReply reply = call("GET", r);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.body.toStdString(), c.body.toStdString()) << c.name;
    }
}

TEST_F(HttpTest, UnknownPathsAndUnknownEndpointsAnswer404)
{
    // Sent with a valid key, so the 404 is about the path alone.
    const ClientReply unknown = call("GET", "/graphql/v1");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body.toStdString(), R"({"message":"no Route matched with those values"})");
    // Checked before the key, like the hosted gateway.
    EXPECT_EQ(call("GET", request("/nowhere", false)).status, 404);
    // A prefix has to end where a path segment ends: /auth/v1 must not take in /auth/v10.
    EXPECT_EQ(call("GET", "/auth/v10/user").status, 404);

    // Each protocol answers an unknown endpoint with 404 in its own error shape.
    for (const char *path : {"/auth/v1/no-such-endpoint", "/realtime/v1/api", "/rest/v1/rpc/f", "/storage/v1/bucket",
                             "/functions/v1/f"})
        EXPECT_EQ(call("POST", QString::fromLatin1(path)).status, 404) << path;
}

// A protocol service installed under its prefix gets what no test route answers.
class EchoPathService : public Service
{
public:
    EchoPathService()
        : Service(QStringLiteral("/functions/v1"))
    {
    }
    void handle(const HttpRequest &request, Responder responder) override
    {
        // Echoes the path without the service's prefix, so /functions/v1/a/b comes back as /a/b.
        // The body thus shows both that the service answered and what it was given.
        responder.respond(HttpResponse::text(200, subPath(request).toUtf8()));
    }
};

// All four routes match under the service's prefix. The calls peel them away: exact beats prefix,
// newer beats older among equals, and the service answers once no route is left.
TEST_F(HttpTest, RoutesComeBeforeServicesNewestAndMostSpecificFirst)
{
    backend->setService(std::make_unique<EchoPathService>());
    backend->answer(RequestMatch::prefix("/functions/v1/"), HttpResponse::text(200, "short prefix"));
    backend->answer(RequestMatch::prefix("/functions/v1/a/"), HttpResponse::text(200, "long prefix"));
    backend->answer(RequestMatch::exact("POST", "/functions/v1/a/b"), HttpResponse::text(200, "old exact"));
    const quint64 newest = backend->answer(RequestMatch::exact("POST", "/functions/v1/a/b"), HttpResponse::text(200, "new exact"));

    EXPECT_EQ(call("POST", "/functions/v1/a/b").body.toStdString(), "new exact");
    // The exact routes are for POST, so a GET falls to the longest prefix that matches.
    EXPECT_EQ(call("GET", "/functions/v1/a/b").body.toStdString(), "long prefix");
    EXPECT_EQ(call("GET", "/functions/v1/a/c").body.toStdString(), "long prefix");
    EXPECT_EQ(call("GET", "/functions/v1/z").body.toStdString(), "short prefix");
    // Removing a route uncovers the older one for the same request, which was shadowed and not
    // replaced.
    backend->removeRoute(newest);
    EXPECT_EQ(call("POST", "/functions/v1/a/b").body.toStdString(), "old exact");
    backend->clearRoutes();
    EXPECT_EQ(call("POST", "/functions/v1/a/b").body.toStdString(), "/a/b");
    ASSERT_NE(backend->service<EchoPathService>(), nullptr);
}

// Takes the request by value: the coroutine keeps its own copy, whereas a reference could dangle
// once it is suspended.
QCoro::Task<HttpResponse> answerAfterAWhile(HttpRequest request)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(50ms);
    co_await timer;
    co_return HttpResponse::json(200, QJsonObject{{"echo", request.jsonBody()}});
}

QCoro::Task<HttpResponse> failAfterAWhile(HttpRequest)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10ms);
    co_await timer;
    // Thrown after the coroutine has been suspended, so the caller cannot catch it around the
    // first call; it has to come through the task. The client gets 500 with this text as the
    // message.
    throw std::runtime_error("the handler gave up");
}

TEST_F(HttpTest, HandlersMayAnswerLaterOrFail)
{
    backend->answerAsync(RequestMatch::exact("POST", "/functions/v1/later"), answerAfterAWhile);
    backend->answerAsync(RequestMatch::exact("POST", "/functions/v1/fails"), failAfterAWhile);
    // Not pending until the handler stores a real responder in it, which is what the wait below
    // looks for.
    Responder kept;
    // Returns without answering. The stored copy keeps the request open until `respond` is called
    // on it.
    backend->route(RequestMatch::exact("POST", "/functions/v1/kept"), [&kept](const HttpRequest &, Responder r) { kept = r; });

    const ClientReply later = call("POST", "/functions/v1/later", R"("hello")");
    EXPECT_EQ(later.status, 200);
    EXPECT_EQ(later.body.toStdString(), R"({"echo":"hello"})");

    const ClientReply failed = call("POST", "/functions/v1/fails");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body.toStdString(), R"({"message":"the handler gave up"})");

    // `send`, since the answer is given by this same test after the request has arrived.
    QNetworkReply *waiting = send("POST", request("/functions/v1/kept"));
    ASSERT_TRUE(orvo::test::waitUntil([&kept] { return kept.isPending(); }, kFinishes));
    EXPECT_FALSE(waiting->isFinished());
    EXPECT_EQ(kept.request().path.toStdString(), "/functions/v1/kept");
    kept.respond(HttpResponse::text(202, "done"));
    // Answering settles the responder at once, before the client has read the reply.
    EXPECT_FALSE(kept.isPending());
    const ClientReply answered = orvo::test::await(finish(waiting), kFinishes);
    EXPECT_EQ(answered.status, 202);
    EXPECT_EQ(answered.body.toStdString(), "done");
}

TEST_F(HttpTest, RequestLogRecordsWhatClientsSent)
{
    backend->answer(RequestMatch::any(), HttpResponse::empty(204));
    // Set up before the first request so that none is missed.
    QSignalSpy received(backend, &LocalBackend::requestReceived);
    const QDateTime before = QDateTime::currentDateTimeUtc();

    // The commas, dots and %20 in the query show how values are split and decoded.
    QNetworkRequest r = request("/rest/v1/events?select=id,title&starts_at=gte.2024-01-01&note=a%20b");
    r.setRawHeader("Authorization", "Bearer token-1");
    r.setRawHeader("X-Custom", "first");
    call("PATCH", r, R"({"title":"New"})");
    call("DELETE", "/storage/v1/object/bucket/some%20file.png");

    const QList<HttpRequest> log = backend->requests();
    ASSERT_EQ(log.size(), 2);
    ASSERT_EQ(received.size(), 2);
    const HttpRequest &first = log[0];
    EXPECT_EQ(first.id, 1u);
    EXPECT_EQ(first.method.toStdString(), "PATCH");
    EXPECT_EQ(first.path.toStdString(), "/rest/v1/events");
    EXPECT_EQ(first.queryItem("select").toStdString(), "id,title");
    EXPECT_EQ(first.queryItem("starts_at").toStdString(), "gte.2024-01-01");
    // Percent encoding is undone in query values: a%20b is read as "a b".
    EXPECT_EQ(first.queryItem("note").toStdString(), "a b");
    // An absent item is null, so it can be told from one given with an empty value.
    EXPECT_TRUE(first.queryItem("absent").isNull());
    // Sent as "Authorization" and found in lower case: header names are compared without regard to
    // case.
    EXPECT_EQ(first.header("authorization").toStdString(), "Bearer token-1");
    EXPECT_EQ(first.header("x-custom").toStdString(), "first");
    EXPECT_EQ(first.header("apikey").toStdString(), backend->anonKey().toStdString());
    EXPECT_EQ(first.body.toStdString(), R"({"title":"New"})");
    EXPECT_EQ(first.jsonBody().toObject().value("title").toString().toStdString(), "New");
    EXPECT_FALSE(first.webSocketUpgrade);
    // A second of slack on either side, so that rounding of the clock does not fail the test.
    EXPECT_GE(first.receivedAt, before.addSecs(-1));
    EXPECT_LE(first.receivedAt, QDateTime::currentDateTimeUtc().addSecs(1));
    EXPECT_EQ(received[0].at(0).value<HttpRequest>().id, first.id);

    EXPECT_EQ(log[1].id, 2u);
    // The path is stored decoded, and the lookup by path below takes the decoded form as well.
    EXPECT_EQ(log[1].path.toStdString(), "/storage/v1/object/bucket/some file.png");
    EXPECT_EQ(backend->requests("/storage/v1/object/bucket/some file.png").size(), 1);

    backend->clearRequests();
    EXPECT_TRUE(backend->requests().isEmpty());
    call("GET", "/rest/v1/x");
    ASSERT_EQ(backend->requests().size(), 1);
    // Clearing the log does not restart the numbering: ids 1 and 2 are gone and the next request
    // is 3, so an id is not used twice.
    EXPECT_EQ(backend->requests().first().id, 3u);
}

} // namespace
} // namespace orvo::localbackend::test
