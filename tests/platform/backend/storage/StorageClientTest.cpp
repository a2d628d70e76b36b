#include "../BackendTestSupport.h"

#include "localbackend/storage/StorageService.h"
#include "platform/backend/storage/StorageClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoro/QCoroNetworkReply>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using localbackend::HttpRequest;
using localbackend::StorageService;

struct PlainGet {
    int status = 0;
    QByteArray body;
};

// A GET with nothing but the URL: no API key, no bearer, as a browser would.
QCoro::Task<PlainGet> plainGet(QNetworkAccessManager *network, QUrl url, QSslConfiguration trust)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(trust);
    request.setTransferTimeout(int(kBackendFinishes.count()));
    QNetworkReply *reply = network->get(request);
    co_await reply;
    PlainGet result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    co_return result;
}

QStringList names(const QList<StorageObject> &objects)
{
    QStringList out;
    for (const StorageObject &o : objects)
        out.append(o.name + (o.isFolder() ? QStringLiteral("/") : QString()));
    return out;
}

class StorageClientTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        BackendClientTest::SetUp();
        storage = &standIn.storage();
        storage->createBucket(QStringLiteral("orvo-outcome-evidence"), false);
        storage->createBucket(QStringLiteral("orvo-tenant-logos"), true);
        client = std::make_unique<StorageClient>(*http);
        signIn(userToken());
    }

    PlainGet fetch(const QUrl &url) { return run(plainGet(&browser, url, standIn.trustingConfiguration())); }

    StorageService *storage = nullptr;
    std::unique_ptr<StorageClient> client;
    QNetworkAccessManager browser;
};

TEST_F(StorageClientTest, UploadListSignFetchRemoveThenDownloadIsNotFound)
{
    const QString bucket = QStringLiteral("orvo-outcome-evidence");
    // Spaces, "#", "%" and non-ASCII must survive every step.
    const QString path = QStringLiteral("tenant 7/Ünïcode #1 100%.pdf");
    const QByteArray bytes("%PDF-1.7 evidence");

    StorageUploadOptions options;
    options.contentType = "application/pdf";
    options.cacheMaxAge = std::chrono::seconds(600);
    const StorageUploadResult uploaded = run(client->upload(bucket, path, bytes, options));
    EXPECT_EQ(uploaded.key.toStdString(), (bucket + QLatin1Char('/') + path).toStdString());
    EXPECT_FALSE(uploaded.id.isEmpty());
    run(client->upload(bucket, QStringLiteral("tenant 7/deeper/note.txt"), "note"));
    run(client->upload(bucket, QStringLiteral("top.txt"), "top"));

    EXPECT_EQ(names(run(client->list(bucket, QString()))), (QStringList{"tenant 7/", "top.txt"}));
    const QList<StorageObject> folder = run(client->list(bucket, QStringLiteral("tenant 7")));
    ASSERT_EQ(names(folder), (QStringList{"deeper/", "Ünïcode #1 100%.pdf"}));
    const StorageObject &listed = folder.at(1);
    EXPECT_EQ(listed.id.value_or(QString()).toStdString(), uploaded.id.toStdString());
    ASSERT_TRUE(listed.metadata && listed.updatedAt);
    EXPECT_EQ(listed.metadata->value("mimetype").toString().toStdString(), "application/pdf");
    EXPECT_EQ(listed.metadata->value("cacheControl").toString().toStdString(), "max-age=600");
    EXPECT_EQ(listed.metadata->value("size").toInt(), bytes.size());

    const QUrl signedUrl = run(client->createSignedUrl(bucket, path, std::chrono::seconds(60)));
    EXPECT_TRUE(signedUrl.toString().startsWith(backend->baseUrl().toString() + "/storage/v1/object/sign/"))
        << signedUrl.toString().toStdString();
    const PlainGet viaSignedUrl = fetch(signedUrl);
    EXPECT_EQ(viaSignedUrl.status, 200);
    EXPECT_EQ(viaSignedUrl.body.toStdString(), bytes.toStdString());

    const QList<StorageObject> removed = run(client->remove(bucket, {path, QStringLiteral("never/was.txt")}));
    EXPECT_EQ(names(removed), QStringList{path});

    const auto missing = runExpecting<StorageError>(client->download(bucket, path));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->httpStatus(), 400);
    EXPECT_EQ(missing->statusCode(), 404);
    EXPECT_TRUE(missing->isNotFound());
    EXPECT_EQ(missing->code().toStdString(), "NoSuchKey");
    EXPECT_EQ(missing->message().toStdString(), "Object not found");
}

TEST_F(StorageClientTest, ExistingObjectsNeedUpsertOrUpdate)
{
    const QString bucket = QStringLiteral("orvo-outcome-evidence");
    run(client->upload(bucket, QStringLiteral("a.txt"), "first"));

    const auto duplicate = runExpecting<StorageError>(client->upload(bucket, QStringLiteral("a.txt"), "second"));
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->httpStatus(), 400);
    EXPECT_EQ(duplicate->statusCode(), 409);
    EXPECT_EQ(duplicate->message().toStdString(), "The resource already exists");
    EXPECT_EQ(run(client->download(bucket, QStringLiteral("a.txt"))).toStdString(), "first");

    StorageUploadOptions upsert;
    upsert.upsert = true;
    run(client->upload(bucket, QStringLiteral("a.txt"), "second", upsert));
    EXPECT_EQ(run(client->download(bucket, QStringLiteral("a.txt"))).toStdString(), "second");
    run(client->update(bucket, QStringLiteral("a.txt"), "third"));
    EXPECT_EQ(run(client->download(bucket, QStringLiteral("a.txt"))).toStdString(), "third");

    const QList<HttpRequest> writes = backend->requests(QStringLiteral("/storage/v1/object/orvo-outcome-evidence/a.txt"));
    ASSERT_GE(writes.size(), 4);
    EXPECT_EQ(writes.at(0).header("x-upsert").toStdString(), "false");
    EXPECT_EQ(writes.at(3).header("x-upsert").toStdString(), "true");
    EXPECT_EQ(writes.last().method.toStdString(), "GET");
}

TEST_F(StorageClientTest, PublicUrlsServeOnlyPublicBuckets)
{
    ASSERT_TRUE(storage->putObject(QStringLiteral("orvo-tenant-logos"), QStringLiteral("t/logo mark.png"), "png"));
    ASSERT_TRUE(storage->putObject(QStringLiteral("orvo-outcome-evidence"), QStringLiteral("t/secret.png"), "png"));

    const QUrl open = client->publicUrl(QStringLiteral("orvo-tenant-logos"), QStringLiteral("t/logo mark.png"));
    EXPECT_EQ(open.toString().toStdString(),
              (backend->baseUrl().toString() + "/storage/v1/object/public/orvo-tenant-logos/t/logo mark.png").toStdString());
    const PlainGet logo = fetch(open);
    EXPECT_EQ(logo.status, 200);
    EXPECT_EQ(logo.body.toStdString(), "png");

    const PlainGet hidden = fetch(client->publicUrl(QStringLiteral("orvo-outcome-evidence"), QStringLiteral("t/secret.png")));
    EXPECT_EQ(hidden.status, 400);
    EXPECT_FALSE(hidden.body.contains("png"));
}

TEST_F(StorageClientTest, SignedUrlsInBatchMarkMissingObjects)
{
    const QString bucket = QStringLiteral("orvo-outcome-evidence");
    ASSERT_TRUE(storage->putObject(bucket, QStringLiteral("one.txt"), "1"));

    const QList<StorageSignedUrl> urls =
        run(client->createSignedUrls(bucket, {QStringLiteral("one.txt"), QStringLiteral("two.txt")}, std::chrono::seconds(60)));

    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls.at(0).path.toStdString(), "one.txt");
    ASSERT_TRUE(urls.at(0).url);
    EXPECT_EQ(fetch(*urls.at(0).url).body.toStdString(), "1");
    EXPECT_EQ(urls.at(1).path.toStdString(), "two.txt");
    EXPECT_FALSE(urls.at(1).url);
    EXPECT_FALSE(urls.at(1).error.isEmpty());
}

TEST_F(StorageClientTest, ErrorsWithoutTheStorageShapeAreHttpErrors)
{
    const auto bucket = runExpecting<StorageError>(client->list(QStringLiteral("no-such-bucket"), QString()));
    ASSERT_TRUE(bucket);
    EXPECT_EQ(bucket->statusCode(), 404);
    EXPECT_EQ(bucket->code().toStdString(), "NoSuchBucket");

    backend->addFault(localbackend::RequestMatch::prefix("/storage/v1/"),
                      localbackend::Fault::status(502, "upstream gone", "text/plain"));
    const auto proxy = runExpecting<HttpError>(client->download(QStringLiteral("orvo-outcome-evidence"), QStringLiteral("x")));
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->status(), 502);
    EXPECT_EQ(proxy->body().toStdString(), "upstream gone");
}

} // namespace
} // namespace orvo::test
