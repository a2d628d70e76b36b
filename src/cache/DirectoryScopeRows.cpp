#include "cache/CacheStore.h"

#include "platform/json/FastJsonReader.h"
#include "platform/json/UuidText.h"
#include "platform/sqlite/SqliteError.h"
#include "platform/sqlite/SqliteStatement.h"
#include "platform/sqlite/SqliteTransaction.h"

#include <sqlite3.h>

namespace orvo {

QString CacheStore::directoryScopePrefix(const QUuid &tenantId, const QUuid &actorId)
{
    return uuidText(tenantId) + QLatin1Char('/') + uuidText(actorId) + QLatin1Char('/');
}

std::optional<CachedDirectoryScope> CacheStore::directoryScope(const QString &key)
try {
    const CacheCall call(*this);
    SqliteStatement read = m_database.prepare(
        QStringLiteral("SELECT rowid, version, saved_at_ms FROM directory_scopes WHERE key = ?1"));
    read.bindText(1, key);
    if (!read.step())
        return std::nullopt;
    // A contact book's payload runs to tens of megabytes: it is read once,
    // straight into its array, with the room the JSON reader needs to parse
    // it where it lies. The statement still stepping keeps the row's snapshot.
    QByteArray payload = m_database.readBlob("directory_scopes", "payload", read.columnInt64(0),
                                             FastJsonDocument::kInPlacePadding);
    return CachedDirectoryScope{key, read.columnInt64(1), QDateTime::fromMSecsSinceEpoch(read.columnInt64(2), Qt::UTC),
                                std::move(payload)};
} catch (...) {
    noteFailure();
    throw;
}

bool CacheStore::readDirectoryScopePayload(
    const QString &key, const std::function<void(qsizetype size, const SqliteDatabase::BlobRange &)> &read)
try {
    const CacheCall call(*this);
    SqliteStatement row = m_database.prepare(QStringLiteral("SELECT rowid FROM directory_scopes WHERE key = ?1"));
    row.bindText(1, key);
    if (!row.step())
        return false;
    // The statement still stepping keeps the row's snapshot for every range.
    m_database.readBlobInRanges("directory_scopes", "payload", row.columnInt64(0), read);
    return true;
} catch (...) {
    noteFailure();
    throw;
}

CacheStore::ScopeWrite CacheStore::writeDirectoryScope(const QString &key, qint64 version, const QByteArray &payload,
                                                       const QDateTime &now)
try {
    const CacheCall call(*this);
    SqliteTransaction transaction(m_database);
    SqliteStatement read = m_database.prepare(QStringLiteral("SELECT version FROM directory_scopes WHERE key = ?1"));
    read.bindText(1, key);
    // A slower pass that read an older version must not replace a newer copy.
    if (read.step() && read.columnInt64(0) > version)
        return ScopeWrite::olderVersion;
    SqliteStatement upsert = m_database.prepare(
        QStringLiteral("INSERT INTO directory_scopes (key, version, saved_at_ms, payload) VALUES (?1, ?2, ?3, ?4)"
                       " ON CONFLICT (key) DO UPDATE SET version = excluded.version,"
                       " saved_at_ms = excluded.saved_at_ms, payload = excluded.payload"));
    upsert.bindText(1, key);
    upsert.bindInt64(2, version);
    upsert.bindInt64(3, now.toMSecsSinceEpoch());
    // The bytes are written into the row afterwards, a piece at a time:
    // bound whole, SQLite would build the row's record in memory, a second
    // copy of a payload of tens of megabytes.
    upsert.bindZeroBlob(4, payload.size());
    upsert.step();
    SqliteStatement row = m_database.prepare(QStringLiteral("SELECT rowid FROM directory_scopes WHERE key = ?1"));
    row.bindText(1, key);
    if (!row.step())
        throw SqliteError(SQLITE_NOTFOUND, QStringLiteral("the stored scope's row is missing"));
    m_database.writeBlob("directory_scopes", "payload", row.columnInt64(0), payload);
    transaction.commit();
    return ScopeWrite::written;
} catch (...) {
    noteFailure();
    throw;
}

void CacheStore::removeDirectoryScope(const QString &key)
try {
    const CacheCall call(*this);
    SqliteStatement remove = m_database.prepare(QStringLiteral("DELETE FROM directory_scopes WHERE key = ?1"));
    remove.bindText(1, key);
    remove.step();
} catch (...) {
    noteFailure();
    throw;
}

void CacheStore::removeDirectoryScopes(const QUuid &tenantId, const QUuid &actorId)
try {
    const CacheCall call(*this);
    // substr rather than LIKE: a key is compared exactly, case and all.
    const QString prefix = directoryScopePrefix(tenantId, actorId);
    SqliteStatement remove = m_database.prepare(
        QStringLiteral("DELETE FROM directory_scopes WHERE substr(key, 1, length(?1)) = ?1"));
    remove.bindText(1, prefix);
    remove.step();
} catch (...) {
    noteFailure();
    throw;
}

} // namespace orvo
