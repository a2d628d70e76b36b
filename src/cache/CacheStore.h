#pragma once

#include "platform/sqlite/SqliteDatabase.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// The kinds of cached data that carry a sync mark; raw values are stored.
enum class CacheSyncEntity { connections, legacyContacts, groups, tenantProfile, teamMembers, memberDetails, events, eventRosters };
QString rawValue(CacheSyncEntity entity);
// How long a mark counts as fresh: 120 s for events and rosters, else 300 s.
qint64 freshnessWindowSeconds(CacheSyncEntity entity);

// The last signed address the backend gave for a storage path. The address is
// a bearer link: never log it.
struct CachedSignedURL
{
    // A cached address is used again only while younger than this; an older
    // one is signed again (and saved anew).
    static constexpr qint64 kReuseSeconds = 2700;

    QString storagePath;
    QString url;
    QDateTime fetchedAt; // when the caller got it from the backend
    QDateTime cachedAt;  // when the row was last written

    bool isReusableAt(const QDateTime &now) const { return fetchedAt.secsTo(now) < kReuseSeconds; }
};

// One cached Directory scope as stored: the data's version and its JSON.
struct CachedDirectoryScope
{
    QString key;
    qint64 version = 0;
    QDateTime savedAt;
    QByteArray payload;
};

// One tenant's read cache, an SQLite file of its own. GUI thread.
class CacheStore
{
public:
    static constexpr int kSchemaVersion = 4;
    static constexpr char kFileName[] = "cache.sqlite";

    // Opens (or rebuilds, when its schema is older) the cache file in `folder`.
    // Throws SqliteError.
    explicit CacheStore(const QString &folder);

    // Deletes every saved editorial desk copy of that tenant and actor.
    // Throws SqliteError.
    void removeEditorialDesks(const QUuid &tenantId, const QUuid &actorId);

    // Records that `entity` was synced at `at`. A failure only leaves the
    // entity stale, so it is not reported.
    void markSynced(CacheSyncEntity entity, const QDateTime &at);
    std::optional<QDateTime> lastSynced(CacheSyncEntity entity);
    // True without a mark, or when the mark is at least the entity's window old.
    bool isStale(CacheSyncEntity entity, const QDateTime &now);

    // Keeps `url` as the signed address of the path (one row per path). A
    // failure is not reported: the caller then signs the path again later.
    void saveSignedURL(const QString &storagePath, const QString &url, const QDateTime &fetchedAt,
                       const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The row of the path, or none (also when it cannot be read). Whatever
    // its age: the caller decides with isReusableAt().
    std::optional<CachedSignedURL> signedURL(const QString &storagePath);

    // Directory scopes: one row per key; keys begin with the tenant and the
    // actor ("TENANT-UUID/ACTOR-UUID/..."), so an operator's scopes go together.
    enum class ScopeWrite { written, olderVersion };
    // The row of `key`, or none. Throws SqliteError.
    std::optional<CachedDirectoryScope> directoryScope(const QString &key);
    // Writes the scope unless the stored row has a higher version (equal
    // versions overwrite), in which case nothing changes. Throws SqliteError.
    ScopeWrite writeDirectoryScope(const QString &key, qint64 version, const QByteArray &payload,
                                   const QDateTime &now = QDateTime::currentDateTimeUtc());
    // Throws SqliteError; a key without a row is not an error.
    void removeDirectoryScope(const QString &key);
    // Removes every scope of that tenant and actor. Throws SqliteError.
    void removeDirectoryScopes(const QUuid &tenantId, const QUuid &actorId);
    static QString directoryScopePrefix(const QUuid &tenantId, const QUuid &actorId);

    SqliteDatabase &database() noexcept { return m_database; }

private:
    SqliteDatabase m_database;
};

} // namespace orvo
