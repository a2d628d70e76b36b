#pragma once

#include "localbackend/Service.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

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
//
// Once the REST service names each caller's workspace (its resolver), every
// object is a workspace's: the one whose folder ("tenants/<id>/") it lies
// in, else the one whose member stored it, else the home workspace (the
// stand-in's own, for what it stores itself). Only that workspace's members
// list, download, sign, replace or remove it, and a caller stores nothing in
// another workspace's folder; the anonymous key reaches objects only through
// a public bucket's address. A service bucket's objects are nobody's: read
// through the public address only, written by the stand-in alone.
class StorageService : public Service
{
    Q_OBJECT

public:
    explicit StorageService(QObject *parent = nullptr);
    ~StorageService() override;

    void createBucket(const QString &name, bool isPublic = false);
    // The bucket is the service's (see above).
    void setServiceBucket(const QString &name);
    // The workspace of the objects the stand-in stores outside any
    // workspace's folder (putObject without a workspace).
    void setHomeWorkspace(const QUuid &workspace);
    // Who may write where in a bucket, as its row-level security would say:
    // given the caller's verified claims (none for the anonymous key) and the
    // object name; it also decides removals. Without a policy every signed-in
    // caller may write.
    using WritePolicy = std::function<bool(const std::optional<QJsonObject> &claims, const QString &path)>;
    void setWritePolicy(const QString &bucket, WritePolicy policy);
    // Stores an object directly (for demo data and test set-up), for
    // `workspace` when given; false when the bucket is missing, the name is
    // not a valid object name or the bytes cannot be written.
    bool putObject(const QString &bucket, const QString &path, const QByteArray &data,
                   const QByteArray &contentType = "application/octet-stream",
                   const std::optional<QUuid> &workspace = std::nullopt);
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
    // Every bucket's objects as kept; the buckets' policies stay.
    void rollBack(const QJsonObject &kept, const QString &folder) override;

    // The buckets and the objects held in memory as a restart takes them
    // back (each bucket's openness and objects; no write policy and no
    // service mark, which their installers set again), for a stand-in
    // without a state folder to come back to, as a test binary does to its
    // demo for every test. Objects kept in files are not copied.
    struct HeldObjects;
    std::shared_ptr<const HeldObjects> heldObjects() const;
    void takeBackHeldObjects(const HeldObjects &held);
    bool holdsNothing() const { return m_buckets.isEmpty(); }

private:
    struct StoredObject {
        QString id;
        // The name of its file in the kept folder, new for every write so
        // that bytes a write could not keep never replace the kept ones;
        // empty: its id (as kept before).
        QString file;
        QByteArray contentType;
        QString cacheControl;
        qint64 size = 0;
        QByteArray eTag;
        QDateTime createdAt;
        QDateTime updatedAt;
        QDateTime lastAccessedAt;
        // The lower-case id of the workspace whose member stored it outside
        // any workspace's folder; empty: the folder's, or the home workspace.
        QString workspace;
        // The bytes of an object no folder keeps (a stand-in without a state
        // folder holds them in memory); none: they are in the object's file.
        std::optional<QByteArray> bytes;
    };
    struct Bucket {
        bool isPublic = false;
        bool serviceOnly = false;
        WritePolicy mayWrite;
        QMap<QString, StoredObject> objects;
    };

    // Who calls: a user, and their workspace once the backend names workspaces.
    struct Caller {
        std::optional<QJsonObject> claims;
        bool signedIn = false;
        bool walled = false;
        std::optional<QString> workspace; // lower case
    };
    // No object is there for a caller who may not reach it (none: it all is).
    using Reach = std::function<bool(const QString &path, const StoredObject &object)>;

    HttpResponse route(const HttpRequest &request);
    Caller callerOf(const std::optional<QJsonObject> &claims) const;
    // Whether the caller may see the object, and store or remove one at `path`.
    bool reaches(const Caller &caller, const QString &bucket, const QString &path, const StoredObject &object) const;
    bool mayStore(const Caller &caller, const QString &bucket, const QString &path) const;
    std::optional<QString> ownerOf(const QString &path, const StoredObject &object) const;
    HttpResponse upload(const HttpRequest &request, const QString &bucket, const QString &path, bool upsert,
                        const QString &workspace);
    HttpResponse download(const HttpRequest &request, const QString &bucket, const QString &path, const Reach &reach);
    HttpResponse list(const HttpRequest &request, const QString &bucket, const Reach &reach) const;
    HttpResponse sign(const HttpRequest &request, const QString &bucket, const QString &path, const Reach &reach) const;
    HttpResponse signMany(const HttpRequest &request, const QString &bucket, const Reach &reach) const;
    HttpResponse downloadSigned(const HttpRequest &request, const QString &bucket, const QString &path);
    HttpResponse remove(const HttpRequest &request, const QString &bucket, const Caller &caller);

    bool store(const QString &bucket, const QString &path, const QByteArray &data, const QByteArray &contentType,
               const QString &cacheControl, const QString &workspace);
    QString filePath(const StoredObject &object) const;
    // The file goes once the change that let it go is kept (at once when
    // nothing is kept); `written`, a file of that change, goes should the
    // change be put back.
    void dropFileWhenKept(const QString &gone, const QString &written = {});
    std::optional<QByteArray> objectBytes(const StoredObject &object) const;
    QString signedUrl(const QString &bucket, const QString &path, qint64 expiresIn) const;
    QJsonObject objectJson(const StoredObject &object) const;

    QHash<QString, Bucket> m_buckets;
    QString m_homeWorkspace; // lower case; empty: none
    QString m_keptFolder; // set: objects are kept here across restarts
    // saveState()'s answer, built again only after the buckets changed (every
    // change below resets it): the stand-in asks after every write.
    mutable std::optional<QJsonObject> m_keptState;
};

} // namespace orvo::localbackend
