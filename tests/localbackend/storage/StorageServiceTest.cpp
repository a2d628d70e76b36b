#include "../LocalBackendTestSupport.h"

#include "localbackend/storage/StorageService.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

class StorageServiceTest : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        LocalBackendTest::SetUp();
        storage = &standIn->storage();
        storage->createBucket(QStringLiteral("docs"));
        ASSERT_TRUE(storage->putObject(QStringLiteral("docs"), QStringLiteral("a/report.pdf"), "pdf"));
    }

    // A request with the raw target exactly as written (QUrl would resolve "..").
    QByteArray raw(const QByteArray &method, const QByteArray &target, const QByteArray &body = {})
    {
        const QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: "
            + backend->anonKey().toUtf8() + "\r\nAuthorization: Bearer " + standIn->userToken().toUtf8()
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        return rawExchange(backend->port(), trusted, request);
    }

    QString signedToken(const QJsonObject &claims) const { return backend->jwt().sign(claims); }

    // Calls other than public and signed downloads carry a bearer: a
    // signed-in user's unless told otherwise.
    ClientReply authorizedCall(const QByteArray &method, const QString &path, const QByteArray &body,
                               const QString &token = {})
    {
        QNetworkRequest r = request(path);
        r.setRawHeader("Authorization", "Bearer " + (token.isEmpty() ? standIn->userToken() : token).toUtf8());
        return call(method, r, body);
    }

    StorageService *storage = nullptr;
};

TEST_F(StorageServiceTest, ObjectNamesCannotLeaveTheBucket)
{
    const char *targets[] = {
        "/storage/v1/object/docs/..%2F..%2Fescaped.txt",
        "/storage/v1/object/docs/a/%2E%2E/%2E%2E/escaped.txt",
        "/storage/v1/object/docs//tmp/escaped.txt",
        "/storage/v1/object/docs/a%5C..%5Cescaped.txt",
        "/storage/v1/object/docs/./escaped.txt",
    };
    for (const char *target : targets) {
        SCOPED_TRACE(target);
        const QByteArray answer = raw("POST", target, "data");
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 400")) << answer.toStdString();
        EXPECT_TRUE(answer.contains(R"("code":"InvalidKey")")) << answer.toStdString();
    }
    EXPECT_EQ(storage->objectNames(QStringLiteral("docs")), QStringList{"a/report.pdf"});
    EXPECT_FALSE(storage->putObject(QStringLiteral("docs"), QStringLiteral("../../escaped.txt"), "x"));
    EXPECT_FALSE(QFile::exists(QDir(QDir::tempPath()).filePath("escaped.txt")));
}

TEST_F(StorageServiceTest, SignedDownloadsCheckTokenExpiryAndPath)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    struct Case {
        const char *name;
        QString token;
        QByteArray expected;
    };
    const Case cases[] = {
        {"valid", signedToken({{"url", "docs/a/report.pdf"}, {"iat", now}, {"exp", now + 60}}), "HTTP/1.1 200"},
        {"expired", signedToken({{"url", "docs/a/report.pdf"}, {"iat", now - 120}, {"exp", now - 60}}), "jwt expired"},
        {"another object's token", signedToken({{"url", "docs/a/other.pdf"}, {"exp", now + 60}}), "InvalidSignature"},
        {"not ours", QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1cmwiOiJ4In0.c2lnbmF0dXJl"), "invalid signature"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ClientReply reply =
            call("GET", request(QStringLiteral("/storage/v1/object/sign/docs/a/report.pdf?token=") + c.token, false));
        const QByteArray seen = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.body;
        EXPECT_TRUE(seen.contains(c.expected)) << seen.toStdString();
        EXPECT_EQ(reply.status, QByteArray(c.name) == "valid" ? 200 : 400);
    }
}

TEST_F(StorageServiceTest, ListShowsOneFolderLevelWithPaging)
{
    for (const char *name : {"a/b/deep.txt", "a/c.txt", "a/d.txt", "top.txt"})
        ASSERT_TRUE(storage->putObject(QStringLiteral("docs"), QString::fromLatin1(name), "x"));

    auto names = [this](const QJsonObject &body) {
        const ClientReply reply =
            authorizedCall("POST", QStringLiteral("/storage/v1/object/list/docs"), QJsonDocument(body).toJson());
        QStringList out;
        for (const QJsonValue &item : QJsonDocument::fromJson(reply.body).array())
            out.append(item[QStringLiteral("name")].toString() + (item[QStringLiteral("id")].isNull() ? "/" : ""));
        return out;
    };
    EXPECT_EQ(names({{"prefix", ""}}), (QStringList{"a/", "top.txt"}));
    EXPECT_EQ(names({{"prefix", "a/"}}), (QStringList{"b/", "c.txt", "d.txt", "report.pdf"}));
    EXPECT_EQ(names({{"prefix", "a"}, {"limit", 2}, {"offset", 1}}), (QStringList{"c.txt", "d.txt"}));
    EXPECT_EQ(names({{"prefix", "a"}, {"sortBy", QJsonObject{{"column", "name"}, {"order", "desc"}}}}),
              (QStringList{"report.pdf", "d.txt", "c.txt", "b/"}));
    EXPECT_EQ(names({{"prefix", "a"}, {"search", "D"}}), (QStringList{"d.txt"}));

    const ClientReply missing = authorizedCall("POST", QStringLiteral("/storage/v1/object/list/docs"), "{}");
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(QJsonDocument::fromJson(missing.body).object().value("statusCode").toString().toStdString(), "400");
}

TEST_F(StorageServiceTest, PrivateBucketsShowTheAnonymousCallerNothing)
{
    storage->createBucket(QStringLiteral("open"), true);
    ASSERT_TRUE(storage->putObject(QStringLiteral("open"), QStringLiteral("logo.png"), "png"));
    const QString anonymous = backend->anonKey();
    const QString anonRole = signedToken({{"role", "anon"}, {"exp", QDateTime::currentSecsSinceEpoch() + 60}});

    struct Case {
        const char *name;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        const char *answer; // a part of the body
    };
    const Case cases[] = {
        {"list", "POST", "/storage/v1/object/list/docs", R"({"prefix":"a/"})", 200, "[]"},
        {"upload", "POST", "/storage/v1/object/docs/a/new.pdf", "x", 400, "row-level security"},
        {"replace", "PUT", "/storage/v1/object/docs/a/report.pdf", "x", 400, "row-level security"},
        {"download", "GET", "/storage/v1/object/docs/a/report.pdf", {}, 400, "not_found"},
        {"authenticated download", "GET", "/storage/v1/object/authenticated/docs/a/report.pdf", {}, 400, "not_found"},
        {"sign", "POST", "/storage/v1/object/sign/docs/a/report.pdf", R"({"expiresIn":60})", 400, "not_found"},
        {"sign many", "POST", "/storage/v1/object/sign/docs", R"({"expiresIn":60,"paths":["a/report.pdf"]})", 200,
         R"("signedURL":null)"},
        {"remove", "DELETE", "/storage/v1/object/docs", R"({"prefixes":["a/report.pdf"]})", 200, "[]"},
        {"upload to a public bucket", "POST", "/storage/v1/object/open/new.png", "x", 400, "row-level security"},
        {"replace in a public bucket", "PUT", "/storage/v1/object/open/logo.png", "x", 400, "row-level security"},
        {"remove from a public bucket", "DELETE", "/storage/v1/object/open", R"({"prefixes":["logo.png"]})", 200, "[]"},
        {"download from a public bucket", "GET", "/storage/v1/object/public/open/logo.png", {}, 200, "png"},
    };
    for (const QString &token : {anonymous, anonRole}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (token == anonymous ? " with the anonymous key" : " as role anon"));
            const ClientReply reply = authorizedCall(c.method, c.path, c.body, token);
            EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
            EXPECT_TRUE(reply.body.contains(c.answer)) << reply.body.toStdString();
        }
    }
    EXPECT_EQ(storage->objectNames(QStringLiteral("docs")), QStringList{"a/report.pdf"});
    EXPECT_EQ(storage->objectNames(QStringLiteral("open")), QStringList{"logo.png"});
    EXPECT_EQ(storage->objectData(QStringLiteral("open"), QStringLiteral("logo.png")), QByteArray("png"));
    EXPECT_EQ(storage->objectData(QStringLiteral("docs"), QStringLiteral("a/report.pdf")), QByteArray("pdf"));

    // A signed-in user sees and changes the private bucket.
    EXPECT_EQ(authorizedCall("GET", QStringLiteral("/storage/v1/object/docs/a/report.pdf"), {}).body, "pdf");
    EXPECT_EQ(authorizedCall("POST", QStringLiteral("/storage/v1/object/docs/a/new.pdf"), "x").status, 200);
}

// Every bucket of the demo, public or not, takes no upload, overwrite or
// removal from the anonymous caller: public means public reads.
TEST(StorageDemoBuckets, NoBucketTakesAnAnonymousWrite)
{
    orvo::test::StandIn standIn;
    standIn.installDemo();
    LocalBackend &backend = standIn.backend();
    StorageService &storage = standIn.storage();
    const QStringList buckets = storage.bucketNames();
    ASSERT_TRUE(buckets.contains(QStringLiteral("orvo-demo-portraits"))) << buckets.join(u' ').toStdString();
    QNetworkAccessManager network;
    const auto call = [&](const QByteArray &method, const QString &path, const QByteArray &body, const QString &token,
                          bool upsert) {
        QNetworkRequest request(backend.url(path));
        request.setSslConfiguration(standIn.trustingConfiguration());
        request.setTransferTimeout(int(kFinishes.count()));
        request.setRawHeader("apikey", backend.anonKey().toUtf8());
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        if (upsert)
            request.setRawHeader("x-upsert", "true");
        return orvo::test::await(finish(network.sendCustomRequest(request, method, body)), kFinishes);
    };
    struct Write {
        const char *name;
        QByteArray method;
        const char *object; // under the bucket; "kept.txt" is there
        bool upsert;
        QByteArray body;
    };
    const Write writes[] = {
        {"upload", "POST", "probe/new.txt", false, "new"},
        {"overwrite", "PUT", "probe/kept.txt", false, "replaced"},
        {"upsert", "POST", "probe/kept.txt", true, "replaced"},
        {"remove", "DELETE", nullptr, false, R"({"prefixes":["probe/kept.txt"]})"},
    };
    const QString anonRole =
        backend.jwt().sign({{"role", "anon"}, {"exp", QDateTime::currentSecsSinceEpoch() + 60}});
    for (const QString &bucket : buckets) {
        ASSERT_TRUE(storage.putObject(bucket, QStringLiteral("probe/kept.txt"), "kept"));
        const QStringList before = storage.objectNames(bucket);
        for (const QString &token : {backend.anonKey(), anonRole}) {
            for (const Write &w : writes) {
                SCOPED_TRACE(bucket.toStdString() + ": " + w.name + (token == anonRole ? " as role anon" : ""));
                const QString path = QStringLiteral("/storage/v1/object/") + bucket
                    + (w.object ? QStringLiteral("/") + QLatin1String(w.object) : QString());
                const ClientReply reply = call(w.method, path, w.body, token, w.upsert);
                if (w.method == "DELETE") {
                    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
                    EXPECT_EQ(reply.body, "[]");
                } else {
                    EXPECT_EQ(reply.status, 400) << reply.body.toStdString();
                    EXPECT_TRUE(reply.body.contains("row-level security")) << reply.body.toStdString();
                }
            }
        }
        EXPECT_EQ(storage.objectNames(bucket), before) << bucket.toStdString();
        EXPECT_EQ(storage.objectData(bucket, QStringLiteral("probe/kept.txt")), QByteArray("kept")) << bucket.toStdString();
    }
}

} // namespace
} // namespace orvo::localbackend::test
