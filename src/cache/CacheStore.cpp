#include "cache/CacheStore.h"

#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/UuidText.h"
#include "platform/sqlite/SqliteError.h"
#include "platform/sqlite/SqliteStatement.h"
#include "platform/sqlite/SqliteTransaction.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

#include <sqlite3.h>

#include <array>
#include <exception>
#include <stdexcept>

namespace orvo {

namespace {

void createCacheSchema(SqliteDatabase &db)
{
    // Times are epoch milliseconds; payloads are JSON bytes.
    // Versioned copies of the Directory's lists, keyed by tenant/actor/scope.
    db.exec(QStringLiteral("CREATE TABLE directory_scopes ("
                           " key TEXT PRIMARY KEY,"
                           " version INTEGER NOT NULL,"
                           " saved_at_ms INTEGER NOT NULL,"
                           " payload BLOB NOT NULL)"));
    // Member connections; nothing writes them any more, the open clean-up
    // still strips presence cities from rows an older program left.
    db.exec(QStringLiteral("CREATE TABLE connections ("
                           " member_id TEXT PRIMARY KEY, connection_id TEXT NOT NULL,"
                           " updated_at_ms INTEGER, cached_at_ms INTEGER NOT NULL,"
                           " ownership TEXT NOT NULL, payload BLOB NOT NULL)"));
    db.exec(QStringLiteral("CREATE TABLE legacy_contacts ("
                           " contact_id TEXT PRIMARY KEY, updated_at_ms INTEGER, cached_at_ms INTEGER NOT NULL,"
                           " ownership TEXT NOT NULL, payload BLOB NOT NULL)"));
    db.exec(QStringLiteral("CREATE TABLE groups ("
                           " group_id TEXT PRIMARY KEY, updated_at_ms INTEGER, cached_at_ms INTEGER NOT NULL,"
                           " ownership TEXT NOT NULL, payload BLOB NOT NULL)"));
    db.exec(QStringLiteral("CREATE TABLE tenant_profiles ("
                           " tenant_id TEXT PRIMARY KEY, updated_at_ms INTEGER, cached_at_ms INTEGER NOT NULL,"
                           " ownership TEXT NOT NULL, payload BLOB NOT NULL)"));
    db.exec(QStringLiteral("CREATE TABLE team_members ("
                           " user_id TEXT PRIMARY KEY, updated_at_ms INTEGER, cached_at_ms INTEGER NOT NULL,"
                           " ownership TEXT NOT NULL, payload BLOB NOT NULL)"));
    // When each kind of cached data was last synced.
    db.exec(QStringLiteral("CREATE TABLE sync_marks (entity TEXT PRIMARY KEY, last_synced_ms INTEGER NOT NULL)"));
    // The last signed address of each storage path.
    db.exec(QStringLiteral("CREATE TABLE signed_urls ("
                           " storage_path TEXT PRIMARY KEY,"
                           " url TEXT NOT NULL,"
                           " fetched_at_ms INTEGER NOT NULL,"
                           " cached_at_ms INTEGER NOT NULL)"));
    // Member details are never kept past an open (the clean-up empties it).
    db.exec(QStringLiteral("CREATE TABLE member_details ("
                           " member_id TEXT PRIMARY KEY, updated_at_ms INTEGER, cached_at_ms INTEGER NOT NULL,"
                           " ownership TEXT NOT NULL, payload BLOB NOT NULL,"
                           " events_payload BLOB, requests_payload BLOB)"));
    db.exec(QStringLiteral("CREATE TABLE events ("
                           " event_id TEXT PRIMARY KEY, updated_at_ms INTEGER, cached_at_ms INTEGER NOT NULL,"
                           " ownership TEXT NOT NULL, payload BLOB NOT NULL, checkin_payload BLOB)"));
    db.exec(QStringLiteral("CREATE TABLE event_rosters ("
                           " event_id TEXT PRIMARY KEY, cached_at_ms INTEGER NOT NULL, ownership TEXT NOT NULL,"
                           " guests_payload BLOB NOT NULL, legacy_guests_payload BLOB NOT NULL,"
                           " invitations_payload BLOB NOT NULL, legacy_invitations_payload BLOB NOT NULL,"
                           " std_payload BLOB, std_signals_payload BLOB)"));
    // Redacted copies of an operator's editorial desk, one per view of it.
    db.exec(QStringLiteral("CREATE TABLE editorial_desks ("
                           " key TEXT PRIMARY KEY, tenant TEXT NOT NULL, actor TEXT NOT NULL,"
                           " permissions BLOB NOT NULL, updated_ms INTEGER NOT NULL, payload BLOB NOT NULL)"));
    db.exec(QStringLiteral("CREATE INDEX editorial_desks_owner ON editorial_desks (tenant, actor)"));
}

constexpr auto kCacheSyncEntities = std::to_array<const char *>({"connections",   "legacyContacts", "groups", "tenantProfile",
                                                         "teamMembers",   "memberDetails",  "events", "eventRosters"});

std::optional<QDateTime> cacheOptionalTime(const SqliteStatement &row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(row.columnInt64(column), Qt::UTC);
}

void bindCacheOptionalTime(SqliteStatement &statement, int index, const std::optional<QDateTime> &time)
{
    if (time)
        statement.bindInt64(index, time->toMSecsSinceEpoch());
    else
        statement.bindNull(index);
}

// The first parse that gives an instant: with, then without a fraction of a
// second; absent, empty or unreadable text gives none.
std::optional<QDateTime> cacheRecordTime(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return parseIsoDateTime(value.toString());
}

} // namespace

CacheStore::CacheStore(const QString &folder)
    : m_folder(folder)
    , m_database(SqliteDatabase::openVersioned(QDir(folder).filePath(QString::fromLatin1(kFileName)), kSchemaVersion,
                                               createCacheSchema))
{
    // A cache may lose its last commits to a power cut (the data is read
    // again) but must not be damaged: under WAL, NORMAL gives exactly that
    // without a disk flush per commit.
    m_database.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    scrubOnOpen();
}

void CacheStore::removeFiles(const QString &folder)
{
    const QString file = QDir(folder).filePath(QString::fromLatin1(kFileName));
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QString::fromLatin1(suffix));
}

void CacheStore::noteFailure() noexcept
{
    try {
        throw;
    } catch (const SqliteError &error) {
        if (error.code() == SQLITE_CORRUPT || error.code() == SQLITE_NOTADB)
            m_damaged = true;
    } catch (...) {
    }
    if (m_calls == 0)
        rebuildIfDamaged();
}

void CacheStore::noteDamaged() noexcept
{
    m_damaged = true;
    rebuildIfDamaged();
}

void CacheStore::rebuildIfDamaged() noexcept
{
    if (!m_damaged || m_calls > 0)
        return;
    m_damaged = false;
    // Once: a file damaged again is left to the next open.
    if (m_rebuilt)
        return;
    m_rebuilt = true;
    // A cache holds nothing that cannot be read again; the folder is named
    // by the tenant.
    const QString tenant = QDir(m_folder).dirName();
    diagnostic(u"Tovel cache", QStringLiteral("damaged store for ") + tenant + QStringLiteral("; rebuilding it"));
    try {
        {
            const SqliteDatabase closing = std::move(m_database);
        }
        removeFiles(m_folder);
        m_database = SqliteDatabase::openVersioned(QDir(m_folder).filePath(QString::fromLatin1(kFileName)),
                                                   kSchemaVersion, createCacheSchema);
        m_database.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    } catch (const std::exception &error) {
        diagnostic(u"Tovel cache", QStringLiteral("failed to rebuild store for ") + tenant + QStringLiteral(": ")
                                       + QString::fromUtf8(error.what()));
    }
}

void CacheStore::scrubOnOpen()
{
    // No member detail and no presence city outlives an open.
    SqliteTransaction transaction(m_database);
    m_database.exec(QStringLiteral("DELETE FROM member_details"));
    SqliteStatement read = m_database.prepare(QStringLiteral("SELECT rowid, payload FROM connections"));
    SqliteStatement write = m_database.prepare(QStringLiteral("UPDATE connections SET payload = ?2 WHERE rowid = ?1"));
    while (read.step()) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(read.columnBlob(1), &error);
        if (error.error != QJsonParseError::NoError)
            throw std::runtime_error("a cached connection is not JSON");
        if (!document.isObject() || !document.object().contains(QStringLiteral("presence_city")))
            continue;
        QJsonObject object = document.object();
        object.remove(QStringLiteral("presence_city"));
        write.reset();
        write.bindInt64(1, read.columnInt64(0));
        write.bindBlob(2, QJsonDocument(object).toJson(QJsonDocument::Compact));
        write.step();
    }
    transaction.commit();
}

QString rawValue(CacheSyncEntity entity)
{
    return QString::fromLatin1(kCacheSyncEntities[static_cast<std::size_t>(entity)]);
}

qint64 freshnessWindowSeconds(CacheSyncEntity entity)
{
    return entity == CacheSyncEntity::events || entity == CacheSyncEntity::eventRosters ? 120 : 300;
}

void CacheStore::writeMark(CacheSyncEntity entity, const QDateTime &at)
{
    SqliteStatement upsert = m_database.prepare(
        QStringLiteral("INSERT INTO sync_marks (entity, last_synced_ms) VALUES (?1, ?2)"
                       " ON CONFLICT (entity) DO UPDATE SET last_synced_ms = excluded.last_synced_ms"));
    upsert.bindText(1, rawValue(entity));
    upsert.bindInt64(2, at.toMSecsSinceEpoch());
    upsert.step();
}

void CacheStore::markSynced(CacheSyncEntity entity, const QDateTime &at)
{
    const CacheCall call(*this);
    try {
        writeMark(entity, at);
    } catch (const std::exception &) {
        noteFailure();
        // A missing mark makes the entity stale, which is the safe side.
    }
}

std::optional<QDateTime> CacheStore::lastSynced(CacheSyncEntity entity)
{
    const CacheCall call(*this);
    try {
        SqliteStatement read =
            m_database.prepare(QStringLiteral("SELECT last_synced_ms FROM sync_marks WHERE entity = ?1"));
        read.bindText(1, rawValue(entity));
        if (!read.step())
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(read.columnInt64(0), Qt::UTC);
    } catch (const std::exception &) {
        noteFailure();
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
    const CacheCall call(*this);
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
        noteFailure();
        // The previous row (or none) stays; the caller signs the path again.
    }
}

std::optional<CachedSignedURL> CacheStore::signedURL(const QString &storagePath)
{
    const CacheCall call(*this);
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
        noteFailure();
        return std::nullopt;
    }
}

std::optional<CachedRecordRow> CacheStore::legacyContactRow(const QString &contactId)
{
    const CacheCall call(*this);
    try {
        SqliteStatement read = m_database.prepare(
            QStringLiteral("SELECT updated_at_ms, cached_at_ms, ownership, payload FROM legacy_contacts"
                           " WHERE contact_id = ?1 LIMIT 1"));
        read.bindText(1, contactId);
        if (!read.step())
            return std::nullopt;
        return CachedRecordRow{contactId, cacheOptionalTime(read, 0),
                               QDateTime::fromMSecsSinceEpoch(read.columnInt64(1), Qt::UTC), read.columnText(2),
                               read.columnBlob(3)};
    } catch (const std::exception &) {
        noteFailure();
        return std::nullopt;
    }
}

void CacheStore::saveLegacyContactRow(const QString &contactId, const std::optional<QDateTime> &updatedAt,
                                      const QByteArray &payload, const QDateTime &now)
{
    const CacheCall call(*this);
    try {
        SqliteStatement upsert = m_database.prepare(
            QStringLiteral("INSERT INTO legacy_contacts (contact_id, updated_at_ms, cached_at_ms, ownership, payload)"
                           " VALUES (?1, ?2, ?3, ?4, ?5)"
                           " ON CONFLICT (contact_id) DO UPDATE SET updated_at_ms = excluded.updated_at_ms,"
                           " cached_at_ms = excluded.cached_at_ms, payload = excluded.payload"));
        upsert.bindText(1, contactId);
        bindCacheOptionalTime(upsert, 2, updatedAt);
        upsert.bindInt64(3, now.toMSecsSinceEpoch());
        upsert.bindText(4, QString::fromLatin1(kTenantMaintained));
        upsert.bindBlob(5, payload);
        upsert.step();
    } catch (const std::exception &) {
        noteFailure();
        // The previous row (or none) stays; the contact is read from the backend.
    }
}

QList<CachedRecordRow> CacheStore::tenantProfileRows(const QJsonObject &profile, const QDateTime &now)
{
    const std::optional<QUuid> id = parseUuidText(profile.value(QStringLiteral("id")).toString());
    if (!id)
        return {};
    return {CachedRecordRow{uuidText(*id), cacheRecordTime(profile.value(QStringLiteral("created_at"))), now,
                            QString::fromLatin1(kTenantMaintained),
                            QJsonDocument(profile).toJson(QJsonDocument::Compact)}};
}

QList<CachedRecordRow> CacheStore::teamMemberRows(const QList<QJsonObject> &members, const QDateTime &now)
{
    QList<CachedRecordRow> rows;
    for (const QJsonObject &member : members) {
        const QJsonValue userId = member.value(QStringLiteral("user_id"));
        if (!userId.isString())
            continue;
        std::optional<QDateTime> updatedAt = cacheRecordTime(member.value(QStringLiteral("last_sign_in_at")));
        if (!updatedAt)
            updatedAt = cacheRecordTime(member.value(QStringLiteral("created_at")));
        rows.append(CachedRecordRow{userId.toString(), updatedAt, now, QString::fromLatin1(kMixedOwnership),
                                    QJsonDocument(member).toJson(QJsonDocument::Compact)});
    }
    return rows;
}

void CacheStore::replaceTenantProfiles(const QList<CachedRecordRow> &rows, std::optional<QDateTime> markAt)
{
    replaceRecordRows("tenant_profiles", rows, CacheSyncEntity::tenantProfile, std::move(markAt));
}

void CacheStore::replaceTeamMembers(const QList<CachedRecordRow> &rows, std::optional<QDateTime> markAt)
{
    replaceRecordRows("team_members", rows, CacheSyncEntity::teamMembers, std::move(markAt));
}

void CacheStore::replaceRecordRows(const char *table, const QList<CachedRecordRow> &rows,
                                   std::optional<CacheSyncEntity> entity, std::optional<QDateTime> markAt)
{
    // `table` is one of this file's own names, never outside input.
    const QString name = QString::fromLatin1(table);
    const QString keyColumn = name == QLatin1String("tenant_profiles") ? QStringLiteral("tenant_id")
                                                                      : QStringLiteral("user_id");
    const CacheCall call(*this);
    try {
        SqliteTransaction transaction(m_database);
        // Stored rows by lower-cased key; of two with one key the later wins.
        QHash<QString, qint64> stored;
        QList<std::pair<qint64, QString>> fetched;
        {
            SqliteStatement read =
                m_database.prepare(QStringLiteral("SELECT rowid, %1 FROM %2").arg(keyColumn, name));
            while (read.step()) {
                const QString key = read.columnText(1).toLower();
                stored.insert(key, read.columnInt64(0));
                fetched.append({read.columnInt64(0), key});
            }
        }
        SqliteStatement merge = m_database.prepare(
            QStringLiteral("UPDATE %1 SET updated_at_ms = ?2, cached_at_ms = ?3, ownership = ?4, payload = ?5"
                           " WHERE rowid = ?1")
                .arg(name));
        SqliteStatement insert = m_database.prepare(
            QStringLiteral("INSERT INTO %1 (%2, updated_at_ms, cached_at_ms, ownership, payload)"
                           " VALUES (?1, ?2, ?3, ?4, ?5)")
                .arg(name, keyColumn));
        QSet<QString> listed;
        for (const CachedRecordRow &row : rows) {
            const QString key = row.key.toLower();
            listed.insert(key);
            const auto found = stored.constFind(key);
            SqliteStatement &statement = found != stored.constEnd() ? merge : insert;
            statement.reset();
            if (found != stored.constEnd())
                statement.bindInt64(1, *found);
            else
                statement.bindText(1, row.key);
            bindCacheOptionalTime(statement, 2, row.updatedAt);
            statement.bindInt64(3, row.cachedAt.toMSecsSinceEpoch());
            statement.bindText(4, row.ownershipRaw);
            statement.bindBlob(5, row.payload);
            statement.step();
            if (found == stored.constEnd())
                stored.insert(key, m_database.lastInsertRowId());
        }
        SqliteStatement remove = m_database.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(name));
        for (const auto &[rowid, key] : fetched) {
            if (listed.contains(key))
                continue;
            remove.reset();
            remove.bindInt64(1, rowid);
            remove.step();
        }
        if (entity && markAt)
            writeMark(*entity, *markAt);
        transaction.commit();
    } catch (const std::exception &) {
        noteFailure();
        // The stored rows stay as they were, and so does the mark.
    }
}

QList<QJsonObject> CacheStore::cachedTenantProfiles()
{
    return recordObjects("tenant_profiles");
}

QList<QJsonObject> CacheStore::cachedTeamMembers()
{
    return recordObjects("team_members");
}

QList<QJsonObject> CacheStore::recordObjects(const char *table)
{
    QList<QJsonObject> objects;
    const CacheCall call(*this);
    try {
        SqliteStatement read =
            m_database.prepare(QStringLiteral("SELECT payload FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table)));
        while (read.step()) {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(read.columnBlob(0), &error);
            if (error.error == QJsonParseError::NoError && document.isObject())
                objects.append(document.object());
        }
    } catch (const std::exception &) {
        noteFailure();
        return {};
    }
    return objects;
}

} // namespace orvo
