#pragma once

#include "localbackend/Service.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>


namespace orvo::localbackend {

// The stand-in's /storage/v1: buckets that tests and the demo workspace
// create, objects kept as files in a temporary folder of this instance
// (named by object id, so no object name ever becomes a file path), uploads,
// downloads, public downloads from public buckets, listing by folder, signed
// URLs with expiring tokens, and removal. Errors use the hosted body
// {"statusCode":"<logical status>","code","error","message"} with HTTP 400 for
// every logical 4xx. Public and signed downloads need no API key. A private
// bucket shows the anonymous caller nothing; no bucket takes its uploads,
// overwrites or removals (a public bucket's objects are public to read only).
class StorageService : public Service
{
    Q_OBJECT

public:
    explicit StorageService(QObject *parent = nullptr);
    ~StorageService() override;

    void createBucket(const QString &name, bool isPublic = false);
    // Who may write where in a bucket, as its row-level security would say:
    // given the caller's verified claims (none for the anonymous key) and the
    // object name; it also decides removals. Without a policy every signed-in
    // caller may write.
    using WritePolicy = std::function<bool(const std::optional<QJsonObject> &claims, const QString &path)>;
    void setWritePolicy(const QString &bucket, WritePolicy policy);
    // Stores an object directly (for demo data and test set-up); false when
    // the bucket is missing, the name is not a valid object name or the
    // bytes cannot be written.
    bool putObject(const QString &bucket, const QString &path, const QByteArray &data,
                   const QByteArray &contentType = "application/octet-stream");
    std::optional<QByteArray> objectData(const QString &bucket, const QString &path) const;
    // Object names of the bucket, sorted.
    QStringList objectNames(const QString &bucket) const;
    // Every bucket's name, sorted.
    QStringList bucketNames() const;

    bool needsApiKey(const HttpRequest &request) const override;
    void handle(const HttpRequest &request, Responder responder) override;
    // Buckets and objects survive a restart: the objects' files live in the
    // given folder instead of a temporary one (StorageState.cpp).
    QJsonObject saveState() const override;
    void restoreState(const QJsonObject &state, const QString &folder) override;

private:
    struct StoredObject {
        QString id;
        QByteArray contentType;
        QString cacheControl;
        qint64 size = 0;
        QByteArray eTag;
        QDateTime createdAt;
        QDateTime updatedAt;
        QDateTime lastAccessedAt;
        // The bytes of an object no folder keeps (a stand-in without a state
        // folder holds them in memory); none: they are in the object's file.
        std::optional<QByteArray> bytes;
    };
    struct Bucket {
        bool isPublic = false;
        WritePolicy mayWrite;
        QMap<QString, StoredObject> objects;
    };

    HttpResponse route(const HttpRequest &request);
    HttpResponse upload(const HttpRequest &request, const QString &bucket, const QString &path, bool upsert);
    HttpResponse download(const HttpRequest &request, const QString &bucket, const QString &path);
    HttpResponse list(const HttpRequest &request, const QString &bucket) const;
    HttpResponse sign(const HttpRequest &request, const QString &bucket, const QString &path) const;
    // `hidden`: the caller may see no object of the bucket.
    HttpResponse signMany(const HttpRequest &request, const QString &bucket, bool hidden) const;
    HttpResponse downloadSigned(const HttpRequest &request, const QString &bucket, const QString &path);
    HttpResponse remove(const HttpRequest &request, const QString &bucket, const std::optional<QJsonObject> &claims);

    bool store(const QString &bucket, const QString &path, const QByteArray &data, const QByteArray &contentType,
               const QString &cacheControl);
    QString filePath(const StoredObject &object) const;
    std::optional<QByteArray> objectBytes(const StoredObject &object) const;
    QString signedUrl(const QString &bucket, const QString &path, qint64 expiresIn) const;
    QJsonObject objectJson(const StoredObject &object) const;

    QHash<QString, Bucket> m_buckets;
    QString m_keptFolder; // set: objects are kept here across restarts
    // saveState()'s answer, built again only after the buckets changed (every
    // change below resets it): the stand-in asks after every write.
    mutable std::optional<QJsonObject> m_keptState;
};

} // namespace orvo::localbackend
