#include "cache/CacheStore.h"

#include "platform/json/UuidText.h"
#include "platform/sqlite/SqliteStatement.h"
#include "platform/sqlite/SqliteTransaction.h"

#include <QDir>

#include <array>
#include <exception>

namespace orvo {

namespace {

void createSchema(SqliteDatabase &db)
{
    // Versioned copies of the Directory's lists, keyed by tenant/actor/scope;
    // saved_at in epoch milliseconds.
    db.exec(QStringLiteral("CREATE TABLE directory_scopes ("
                           " key TEXT PRIMARY KEY,"
                           " version INTEGER NOT NULL,"
                           " saved_at_ms INTEGER NOT NULL,"
                           " payload BLOB NOT NULL)"));
    // Saved copies of the editorial desk, one per tenant, actor and issue.
    db.exec(QStringLiteral("CREATE TABLE editorial_desks ("
                           " tenant_id TEXT NOT NULL,"
                           " actor_id TEXT NOT NULL,"
                           " issue_id TEXT NOT NULL,"
                           " payload BLOB NOT NULL,"
                           " saved_at TEXT NOT NULL,"
                           " PRIMARY KEY (tenant_id, actor_id, issue_id))"));
    // When each kind of cached data was last synced, in epoch milliseconds.
    db.exec(QStringLiteral("CREATE TABLE sync_marks (entity TEXT PRIMARY KEY, last_synced_ms INTEGER NOT NULL)"));
    // The last signed address of each storage path; times in epoch milliseconds.
    db.exec(QStringLiteral("CREATE TABLE signed_urls ("
                           " storage_path TEXT PRIMARY KEY,"
                           " url TEXT NOT NULL,"
                           " fetched_at_ms INTEGER NOT NULL,"
                           " cached_at_ms INTEGER NOT NULL)"));
}

constexpr std::array<const char *, 8> kSyncEntities{"connections",   "legacyContacts", "groups", "tenantProfile",
                                                    "teamMembers",   "memberDetails",  "events", "eventRosters"};

} // namespace

CacheStore::CacheStore(const QString &folder)
    : m_database(SqliteDatabase::openVersioned(QDir(folder).filePath(QString::fromLatin1(kFileName)), kSchemaVersion,
                                               createSchema))
{
}

QString rawValue(CacheSyncEntity entity)
{
    return QString::fromLatin1(kSyncEntities[static_cast<std::size_t>(entity)]);
}

qint64 freshnessWindowSeconds(CacheSyncEntity entity)
{
    return entity == CacheSyncEntity::events || entity == CacheSyncEntity::eventRosters ? 120 : 300;
}

void CacheStore::markSynced(CacheSyncEntity entity, const QDateTime &at)
{
    try {
        SqliteStatement upsert = m_database.prepare(
            QStringLiteral("INSERT INTO sync_marks (entity, last_synced_ms) VALUES (?1, ?2)"
                           " ON CONFLICT (entity) DO UPDATE SET last_synced_ms = excluded.last_synced_ms"));
        upsert.bindText(1, rawValue(entity));
        upsert.bindInt64(2, at.toMSecsSinceEpoch());
        upsert.step();
    } catch (const std::exception &) {
        // A missing mark makes the entity stale, which is the safe side.
    }
}

std::optional<QDateTime> CacheStore::lastSynced(CacheSyncEntity entity)
{
    try {
        SqliteStatement read =
            m_database.prepare(QStringLiteral("SELECT last_synced_ms FROM sync_marks WHERE entity = ?1"));
        read.bindText(1, rawValue(entity));
        if (!read.step())
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(read.columnInt64(0), Qt::UTC);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool CacheStore::isStale(CacheSyncEntity entity, const QDateTime &now)
{
    const std::optional<QDateTime> mark = lastSynced(entity);
    if (!mark)
        return true;
    return mark->secsTo(now) >= freshnessWindowSeconds(entity);
}

void CacheStore::saveSignedURL(const QString &storagePath, const QString &url, const QDateTime &fetchedAt,
                               const QDateTime &now)
{
    try {
        SqliteStatement upsert = m_database.prepare(
            QStringLiteral("INSERT INTO signed_urls (storage_path, url, fetched_at_ms, cached_at_ms)"
                           " VALUES (?1, ?2, ?3, ?4)"
                           " ON CONFLICT (storage_path) DO UPDATE SET url = excluded.url,"
                           " fetched_at_ms = excluded.fetched_at_ms, cached_at_ms = excluded.cached_at_ms"));
        upsert.bindText(1, storagePath);
        upsert.bindText(2, url);
        upsert.bindInt64(3, fetchedAt.toMSecsSinceEpoch());
        upsert.bindInt64(4, now.toMSecsSinceEpoch());
        upsert.step();
    } catch (const std::exception &) {
        // The previous row (or none) stays; the caller signs the path again.
    }
}

std::optional<CachedSignedURL> CacheStore::signedURL(const QString &storagePath)
{
    try {
        SqliteStatement read = m_database.prepare(
            QStringLiteral("SELECT url, fetched_at_ms, cached_at_ms FROM signed_urls WHERE storage_path = ?1"));
        read.bindText(1, storagePath);
        if (!read.step())
            return std::nullopt;
        return CachedSignedURL{storagePath, read.columnText(0),
                               QDateTime::fromMSecsSinceEpoch(read.columnInt64(1), Qt::UTC),
                               QDateTime::fromMSecsSinceEpoch(read.columnInt64(2), Qt::UTC)};
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void CacheStore::removeEditorialDesks(const QUuid &tenantId, const QUuid &actorId)
{
    SqliteTransaction transaction(m_database);
    SqliteStatement remove =
        m_database.prepare(QStringLiteral("DELETE FROM editorial_desks WHERE tenant_id = ?1 AND actor_id = ?2"));
    remove.bindText(1, uuidText(tenantId));
    remove.bindText(2, uuidText(actorId));
    remove.step();
    transaction.commit();
}

} // namespace orvo
