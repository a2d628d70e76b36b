// The HTTP/1.1 reader and writer, spoken to over raw TLS.
#include "LocalBackendTestSupport.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

class HttpConnectionTest : public LocalBackendTest
{
protected:
    std::optional<LocalBackend::Options> options() const override
    {
        LocalBackend::Options small;
        small.maxHeadBytes = 1024;
        small.maxBodyBytes = 64;
        return small;
    }

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        backend->route(RequestMatch::prefix("/rest/v1/"), [](const HttpRequest &request, Responder responder) {
            responder.respond(HttpResponse::text(200, request.method.toUtf8() + ' ' + request.path.toUtf8() + ':' + request.body));
        });
    }

    QByteArray exchange(const QByteArray &bytes) { return rawExchange(backend->port(), trusted, bytes); }
    QByteArray head(const QByteArray &requestLine, const QByteArray &headers = {}) const
    {
        return requestLine + "\r\nHost: 127.0.0.1\r\napikey: " + backend->anonKey().toUtf8() + "\r\n" + headers + "\r\n";
    }
};

TEST_F(HttpConnectionTest, MalformedOrOversizedRequestsAreRefusedAndTheConnectionClosed)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *statusLine;
    };
    const Case cases[] = {
        {"garbage", "GARBAGE\r\n\r\n", "HTTP/1.1 400 "},
        {"no version", "GET /rest/v1/t\r\n\r\n", "HTTP/1.1 400 "},
        {"unknown version", head("GET /rest/v1/t HTTP/2.0"), "HTTP/1.1 400 "},
        {"target not a path", head("GET rest/v1/t HTTP/1.1"), "HTTP/1.1 400 "},
        {"double space", head("GET  /rest/v1/t HTTP/1.1"), "HTTP/1.1 400 "},
        {"header without colon", head("GET /rest/v1/t HTTP/1.1", "Broken header\r\n"), "HTTP/1.1 400 "},
        {"space before colon", head("GET /rest/v1/t HTTP/1.1", "X-A : b\r\n"), "HTTP/1.1 400 "},
        {"folded header", head("GET /rest/v1/t HTTP/1.1", "X-A: b\r\n  c\r\n"), "HTTP/1.1 400 "},
        {"bare LF lines", "GET /rest/v1/t HTTP/1.1\nHost: x\r\n\r\n", "HTTP/1.1 400 "},
        {"bad length", head("POST /rest/v1/t HTTP/1.1", "Content-Length: 12a\r\n"), "HTTP/1.1 400 "},
        {"conflicting lengths", head("POST /rest/v1/t HTTP/1.1", "Content-Length: 1\r\nContent-Length: 2\r\n") + "ab",
         "HTTP/1.1 400 "},
        {"length and chunked", head("POST /rest/v1/t HTTP/1.1", "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n"),
         "HTTP/1.1 400 "},
        {"unknown transfer coding", head("POST /rest/v1/t HTTP/1.1", "Transfer-Encoding: gzip\r\n"), "HTTP/1.1 400 "},
        // Two fields are one list, "chunked, gzip": chunked is not the last coding.
        {"coding after chunked in a second field",
         head("POST /rest/v1/t HTTP/1.1", "Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n") + "0\r\n\r\n",
         "HTTP/1.1 400 "},
        {"bad chunk size", head("POST /rest/v1/t HTTP/1.1", "Transfer-Encoding: chunked\r\n") + "zz\r\n", "HTTP/1.1 400 "},
        {"chunk without CRLF", head("POST /rest/v1/t HTTP/1.1", "Transfer-Encoding: chunked\r\n") + "2\r\nabXY",
         "HTTP/1.1 400 "},
        {"head too large", head("GET /rest/v1/t HTTP/1.1", "X-Big: " + QByteArray(1100, 'a') + "\r\n"),
         "HTTP/1.1 431 "},
        {"endless head", "GET /rest/v1/t HTTP/1.1\r\nX-Big: " + QByteArray(2000, 'a'), "HTTP/1.1 431 "},
        {"body too large", head("POST /rest/v1/t HTTP/1.1", "Content-Length: 65\r\n") + QByteArray(65, 'b'),
         "HTTP/1.1 413 "},
        {"chunked body too large",
         head("POST /rest/v1/t HTTP/1.1", "Transfer-Encoding: chunked\r\n") + "30\r\n" + QByteArray(48, 'c') + "\r\n20\r\n",
         "HTTP/1.1 413 "},
    };
    for (const Case &c : cases) {
        const QByteArray answer = exchange(c.bytes);
        EXPECT_TRUE(answer.startsWith(c.statusLine)) << c.name << ": " << answer.toStdString();
        EXPECT_TRUE(answer.contains("\r\nConnection: close\r\n")) << c.name;
    }
    EXPECT_TRUE(backend->requests().isEmpty());
}

TEST_F(HttpConnectionTest, ChunkedBodyIsReassembled)
{
    const QByteArray answer = exchange(head("POST /rest/v1/chunks HTTP/1.1",
                                            "Transfer-Encoding: chunked\r\nConnection: close\r\n")
                                       + "5;ext=1\r\nhello\r\n1\r\n \r\nA\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n");

    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("POST /rest/v1/chunks:hello 0123456789")) << answer.toStdString();
    ASSERT_EQ(backend->requests().size(), 1);
    EXPECT_EQ(backend->requests().first().body.toStdString(), "hello 0123456789");
}

TEST_F(HttpConnectionTest, PipelinedRequestsAreAnsweredInOrderOnOneConnection)
{
    const QByteArray answer = exchange(head("POST /rest/v1/a HTTP/1.1", "Content-Length: 3\r\n") + "one"
                                       + head("HEAD /rest/v1/b HTTP/1.1")
                                       + head("GET /rest/v1/c HTTP/1.1", "Connection: close\r\n"));

    const qsizetype first = answer.indexOf("POST /rest/v1/a:one");
    const qsizetype third = answer.indexOf("GET /rest/v1/c:");
    EXPECT_GE(first, 0) << answer.toStdString();
    EXPECT_GT(third, first) << answer.toStdString();
    EXPECT_EQ(answer.count("HTTP/1.1 200 OK\r\n"), 3) << answer.toStdString();
    EXPECT_FALSE(answer.contains("HEAD /rest/v1/b:")) << "a HEAD answer has no body";
    const QList<HttpRequest> log = backend->requests();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].connectionId, log[2].connectionId);
}

TEST_F(HttpConnectionTest, Http10ClosesUnlessAskedToKeepAlive)
{
    const QByteArray answer = exchange(head("GET /rest/v1/old HTTP/1.0"));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("\r\nConnection: close\r\n"));
}

TEST_F(HttpConnectionTest, ExpectContinueGetsAnInterimAnswer)
{
    const QByteArray answer = exchange(
        head("PUT /rest/v1/e HTTP/1.1", "Content-Length: 2\r\nExpect: 100-continue\r\nConnection: close\r\n") + "ok");
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("PUT /rest/v1/e:ok"));
}

TEST_F(HttpConnectionTest, HeadersWithLineBreaksAreLeftOutOfAnswers)
{
    HttpResponse answer = HttpResponse::text(200, "x");
    answer.setHeader("X-Good", "fine");
    answer.setHeader("X-Bad", "a\r\nSet-Cookie: injected");
    backend->answer(RequestMatch::exact("GET", "/rest/v1/headers"), answer);

    const QByteArray bytes = exchange(head("GET /rest/v1/headers HTTP/1.1", "Connection: close\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nX-Good: fine\r\n")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("injected")) << bytes.toStdString();
}

} // namespace
} // namespace orvo::localbackend::test
