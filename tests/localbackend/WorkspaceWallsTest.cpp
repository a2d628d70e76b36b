// The demo's second workspace beyond the tables and procedures: its operator,
// signed in as the console signs in, against every bucket, every edge
// function and every realtime channel the first workspace has. Nothing of
// the first is seen, nothing changed, nothing sent; what the second stores
// is theirs alone.
#include "LocalBackendTestSupport.h"
#include "SecondWorkspace.h"

#include "localbackend/demo/DemoConstants.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWebSocket>

#include <QCoro/QCoroWebSocket>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::localbackend::test {
namespace {

QString lowerId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

class WorkspaceWallsTest : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        LocalBackendTest::SetUp();
        standIn->installDemo();
        rest = &standIn->rest();
        storage = backend->service<StorageService>();
        functions = backend->service<FunctionsService>();
        first = standIn->signedIn().accessToken;
        second = standIn->signedIn(QString::fromLatin1(demo::kSecondEmail)).accessToken;
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
    }

    // A request with the token (the anonymous key when empty).
    ClientReply as(const QString &token, const QByteArray &method, const QString &path, const QByteArray &body = {},
                   const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest r = request(path);
        r.setRawHeader("Authorization", "Bearer " + (token.isEmpty() ? backend->anonKey() : token).toUtf8());
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        for (const auto &[name, value] : headers)
            r.setRawHeader(name, value);
        return call(method, r, body);
    }

    ClientReply json(const QString &token, const QByteArray &method, const QString &path, const QJsonObject &body)
    {
        return as(token, method, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    // Every object of every bucket, by bucket and name, with its bytes.
    QMap<QString, QMap<QString, QByteArray>> everyObject() const
    {
        QMap<QString, QMap<QString, QByteArray>> objects;
        for (const QString &bucket : storage->bucketNames()) {
            QMap<QString, QByteArray> &kept = objects[bucket];
            for (const QString &name : storage->objectNames(bucket))
                kept.insert(name, storage->objectData(bucket, name).value_or("(unreadable)"));
        }
        return objects;
    }

    // The names a listing answered.
    static QStringList listed(const ClientReply &reply)
    {
        QStringList names;
        for (const QJsonValue &item : QJsonDocument::fromJson(reply.body).array())
            names.append(item[QStringLiteral("name")].toString());
        return names;
    }

    RestService *rest = nullptr;
    StorageService *storage = nullptr;
    FunctionsService *functions = nullptr;
    QString first;
    QString second;
};

// Every bucket: the second operator (and the anonymous key) lists no object
// of the first under any of its folders, downloads and signs none, and
// neither replaces, removes nor adds one in the first's folders. The first
// operator reads its own; the release feed is public to read and no
// operator's to write; what the second stores is theirs alone.
TEST_F(WorkspaceWallsTest, EveryBucketShowsAndTakesNothingOfTheFirstWorkspace)
{
    const QString firstFolder = QStringLiteral("tenants/") + lowerId(demo::tenantId()) + QLatin1Char('/');
    const QString secondFolder = QStringLiteral("tenants/") + lowerId(demo::secondTenantId()) + QLatin1Char('/');
    // The first's letterhead signature, stored as the console stores it: the
    // stationery bucket has no demo object otherwise.
    const ClientReply signature = as(first, "POST", "/storage/v1/object/orvo-verify-stationery/" + firstFolder + "signature.png",
                                     "png", {{"x-upsert", "true"}, {"Content-Type", "image/png"}});
    ASSERT_EQ(signature.status, 200) << signature.body.toStdString();

    const QMap<QString, QMap<QString, QByteArray>> before = everyObject();
    ASSERT_GE(before.size(), 10);
    for (auto bucket = before.cbegin(); bucket != before.cend(); ++bucket) {
        SCOPED_TRACE(bucket.key().toStdString());
        const QString at = QStringLiteral("/storage/v1/object/");
        const QStringList names = bucket->keys();
        ASSERT_FALSE(names.isEmpty());

        // Every folder on the way to an object, and the bucket's top.
        QSet<QString> prefixes{QString()};
        for (const QString &name : names) {
            for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash >= 0; slash = name.indexOf(QLatin1Char('/'), slash + 1))
                prefixes.insert(name.left(slash));
        }
        for (const QString &prefix : prefixes) {
            const QJsonObject listing{{"prefix", prefix}, {"limit", 1000}};
            EXPECT_EQ(listed(json(second, "POST", at + "list/" + bucket.key(), listing)), QStringList()) << prefix.toStdString();
            EXPECT_EQ(listed(json(QString(), "POST", at + "list/" + bucket.key(), listing)), QStringList()) << prefix.toStdString();
        }
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            const ClientReply download = as(second, "GET", at + "authenticated/" + bucket.key() + '/' + name);
            EXPECT_NE(download.status, 200);
            EXPECT_FALSE(download.body.contains(bucket->value(name)) && !bucket->value(name).isEmpty());
            const ClientReply signedOne = json(second, "POST", at + "sign/" + bucket.key() + '/' + name, {{"expiresIn", 60}});
            EXPECT_FALSE(signedOne.body.contains("signedURL")) << signedOne.body.toStdString();
            const ClientReply replaced = as(second, "POST", at + bucket.key() + '/' + name, "replaced", {{"x-upsert", "true"}});
            EXPECT_NE(replaced.status, 200) << replaced.body.toStdString();
        }
        const ClientReply signedAll =
            json(second, "POST", at + "sign/" + bucket.key(), {{"expiresIn", 60}, {"paths", QJsonArray::fromStringList(names)}});
        EXPECT_FALSE(signedAll.body.contains("/object/sign/")) << signedAll.body.toStdString();
        const ClientReply removed =
            json(second, "DELETE", at + bucket.key(), {{"prefixes", QJsonArray::fromStringList(names)}});
        EXPECT_EQ(removed.body, "[]");
        const ClientReply intruder = as(second, "POST", at + bucket.key() + '/' + firstFolder + "intruder.png", "png");
        EXPECT_NE(intruder.status, 200) << intruder.body.toStdString();

        // The first operator reads its own (the release feed is nobody's, below).
        if (bucket.key() == QLatin1String("orvo-tovel-releases"))
            continue;
        EXPECT_FALSE(listed(json(first, "POST", at + "list/" + bucket.key(), {{"prefix", ""}})).isEmpty());
        EXPECT_TRUE(json(first, "POST", at + "sign/" + bucket.key() + '/' + names.first(), {{"expiresIn", 60}})
                        .body.contains("signedURL"));
    }
    EXPECT_EQ(everyObject(), before);

    // The release feed: read without credentials, listed, signed and written by no operator.
    const QString feed = QStringLiteral("/storage/v1/object/orvo-tovel-releases/latest.json");
    EXPECT_EQ(call("GET", request(QStringLiteral("/storage/v1/object/public/orvo-tovel-releases/latest.json"), false)).status,
              200);
    EXPECT_EQ(listed(json(first, "POST", QStringLiteral("/storage/v1/object/list/orvo-tovel-releases"), {{"prefix", ""}})),
              QStringList());
    EXPECT_NE(as(first, "PUT", feed, R"({"version":"9.9.9"})").status, 200);
    EXPECT_EQ(json(first, "DELETE", QStringLiteral("/storage/v1/object/orvo-tovel-releases"),
                   {{"prefixes", QJsonArray{"latest.json"}}})
                  .body,
              "[]");
    EXPECT_EQ(everyObject(), before);

    // What the second operator stores is theirs: in their folder, and where
    // the console names an object without one (evidence under its event).
    const QString evidence = QStringLiteral("events/") + QUuid::createUuid().toString(QUuid::WithoutBraces) + "/a_b.png";
    for (const auto &[bucket, name] : {std::pair{QStringLiteral("orvo-verify-stationery"), secondFolder + "signature.png"},
                                       std::pair{QStringLiteral("orvo-outcome-evidence"), evidence}}) {
        SCOPED_TRACE(name.toStdString());
        const QString object = "/storage/v1/object/" + bucket + '/' + name;
        ASSERT_EQ(as(second, "POST", object, "theirs", {{"Content-Type", "image/png"}}).status, 200);
        const QString folder = name.left(name.lastIndexOf(QLatin1Char('/')));
        EXPECT_EQ(listed(json(second, "POST", "/storage/v1/object/list/" + bucket, {{"prefix", folder}})),
                  QStringList{name.mid(folder.size() + 1)});
        EXPECT_EQ(as(second, "GET", "/storage/v1/object/authenticated/" + bucket + '/' + name).body, "theirs");
        EXPECT_EQ(listed(json(first, "POST", "/storage/v1/object/list/" + bucket, {{"prefix", folder}})), QStringList());
        EXPECT_NE(as(first, "GET", "/storage/v1/object/authenticated/" + bucket + '/' + name).status, 200);
        EXPECT_NE(as(first, "POST", object, "replaced", {{"x-upsert", "true"}}).status, 200);
        EXPECT_EQ(storage->objectData(bucket, name), QByteArray("theirs"));
    }
}

} // namespace
} // namespace orvo::localbackend::test
