#include "cache/CacheStore.h"

#include "platform/sqlite/SqliteStatement.h"
#include "platform/sqlite/SqliteTransaction.h"

#include <QHash>
#include <QSet>

#include <exception>

namespace orvo {

namespace cache_event_rows {

std::optional<QDateTime> optionalTime(const SqliteStatement &row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(row.columnInt64(column), Qt::UTC);
}

std::optional<QByteArray> optionalBlob(const SqliteStatement &row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return row.columnBlob(column);
}

void bindOptional(SqliteStatement &statement, int index, const std::optional<QDateTime> &time)
{
    if (time)
        statement.bindInt64(index, time->toMSecsSinceEpoch());
    else
        statement.bindNull(index);
}

void bindOptional(SqliteStatement &statement, int index, const std::optional<QByteArray> &bytes)
{
    if (bytes)
        statement.bindBlob(index, *bytes);
    else
        statement.bindNull(index);
}

constexpr char kEventColumns[] = "event_id, updated_at_ms, cached_at_ms, ownership, payload, checkin_payload";

CachedEvent readEvent(const SqliteStatement &row)
{
    return CachedEvent{row.columnText(0),
                       optionalTime(row, 1),
                       QDateTime::fromMSecsSinceEpoch(row.columnInt64(2), Qt::UTC),
                       row.columnText(3),
                       row.columnBlob(4),
                       optionalBlob(row, 5)};
}

void deleteRoster(SqliteDatabase &db, const QString &eventId)
{
    SqliteStatement remove = db.prepare(QStringLiteral("DELETE FROM event_rosters WHERE event_id = ?1"));
    remove.bindText(1, eventId.toLower());
    remove.step();
}

} // namespace cache_event_rows

using namespace cache_event_rows;

QList<CachedEvent> CacheStore::eventRows()
{
    QList<CachedEvent> rows;
    const CacheCall call(*this);
    try {
        SqliteStatement read = m_database.prepare(
            QStringLiteral("SELECT %1 FROM events ORDER BY rowid").arg(QString::fromLatin1(kEventColumns)));
        while (read.step())
            rows.append(readEvent(read));
    } catch (const std::exception &) {
        noteFailure();
        return {};
    }
    return rows;
}

std::optional<CachedEvent> CacheStore::eventRow(const QString &eventId)
{
    const CacheCall call(*this);
    try {
        SqliteStatement read = m_database.prepare(
            QStringLiteral("SELECT %1 FROM events WHERE event_id = ?1 LIMIT 1").arg(QString::fromLatin1(kEventColumns)));
        read.bindText(1, eventId);
        if (!read.step())
            return std::nullopt;
        return readEvent(read);
    } catch (const std::exception &) {
        noteFailure();
        return std::nullopt;
    }
}

void CacheStore::saveEventRow(const CachedEvent &row)
{
    const CacheCall call(*this);
    try {
        SqliteStatement upsert = m_database.prepare(
            QStringLiteral("INSERT INTO events (event_id, updated_at_ms, cached_at_ms, ownership, payload, checkin_payload)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
                           " ON CONFLICT (event_id) DO UPDATE SET payload = excluded.payload,"
                           " updated_at_ms = excluded.updated_at_ms, cached_at_ms = excluded.cached_at_ms,"
                           " checkin_payload = coalesce(excluded.checkin_payload, checkin_payload)"));
        upsert.bindText(1, row.eventId);
        bindOptional(upsert, 2, row.updatedAt);
        upsert.bindInt64(3, row.cachedAt.toMSecsSinceEpoch());
        upsert.bindText(4, row.ownershipRaw);
        upsert.bindBlob(5, row.payload);
        bindOptional(upsert, 6, row.checkinPayload);
        upsert.step();
    } catch (const std::exception &) {
        noteFailure();
        // The previous row (or none) stays; the event is read again later.
    }
}

void CacheStore::replaceEventRows(const QList<CachedEvent> &rows, const QDateTime &now)
{
    const CacheCall call(*this);
    try {
        SqliteTransaction transaction(m_database);
        QHash<QString, qint64> stored; // lower-cased key -> rowid; the later row wins
        QList<std::pair<qint64, QString>> fetched;
        {
            SqliteStatement read = m_database.prepare(QStringLiteral("SELECT rowid, event_id FROM events"));
            while (read.step()) {
                stored.insert(read.columnText(1).toLower(), read.columnInt64(0));
                fetched.append({read.columnInt64(0), read.columnText(1)});
            }
        }
        SqliteStatement merge = m_database.prepare(
            QStringLiteral("UPDATE events SET payload = ?2, updated_at_ms = ?3, cached_at_ms = ?4,"
                           " checkin_payload = coalesce(?5, checkin_payload) WHERE rowid = ?1"));
        SqliteStatement insert = m_database.prepare(
            QStringLiteral("INSERT INTO events (event_id, updated_at_ms, cached_at_ms, ownership, payload, checkin_payload)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
        QSet<QString> listed;
        for (const CachedEvent &row : rows) {
            const QString key = row.eventId.toLower();
            listed.insert(key);
            const auto found = stored.constFind(key);
            if (found != stored.constEnd()) {
                merge.reset();
                merge.bindInt64(1, *found);
                merge.bindBlob(2, row.payload);
                bindOptional(merge, 3, row.updatedAt);
                merge.bindInt64(4, row.cachedAt.toMSecsSinceEpoch());
                bindOptional(merge, 5, row.checkinPayload);
                merge.step();
                continue;
            }
            insert.reset();
            insert.bindText(1, row.eventId);
            bindOptional(insert, 2, row.updatedAt);
            insert.bindInt64(3, row.cachedAt.toMSecsSinceEpoch());
            insert.bindText(4, row.ownershipRaw);
            insert.bindBlob(5, row.payload);
            bindOptional(insert, 6, row.checkinPayload);
            insert.step();
            // A second entry for the same event updates this row.
            stored.insert(key, m_database.lastInsertRowId());
        }
        SqliteStatement remove = m_database.prepare(QStringLiteral("DELETE FROM events WHERE rowid = ?1"));
        for (const auto &[rowid, eventId] : fetched) {
            if (listed.contains(eventId.toLower()))
                continue;
            deleteRoster(m_database, eventId);
            remove.reset();
            remove.bindInt64(1, rowid);
            remove.step();
        }
        writeMark(CacheSyncEntity::events, now);
        transaction.commit();
    } catch (const std::exception &) {
        noteFailure();
        // Nothing of the list is kept and the list stays stale.
    }
}

std::optional<CachedEventRoster> CacheStore::eventRosterRow(const QString &eventId)
{
    const CacheCall call(*this);
    try {
        SqliteStatement read = m_database.prepare(
            QStringLiteral("SELECT cached_at_ms, ownership, guests_payload, legacy_guests_payload, invitations_payload,"
                           " legacy_invitations_payload, std_payload, std_signals_payload"
                           " FROM event_rosters WHERE event_id = ?1 LIMIT 1"));
        read.bindText(1, eventId);
        if (!read.step())
            return std::nullopt;
        return CachedEventRoster{eventId,
                                 QDateTime::fromMSecsSinceEpoch(read.columnInt64(0), Qt::UTC),
                                 read.columnText(1),
                                 read.columnBlob(2),
                                 read.columnBlob(3),
                                 read.columnBlob(4),
                                 read.columnBlob(5),
                                 optionalBlob(read, 6),
                                 optionalBlob(read, 7)};
    } catch (const std::exception &) {
        noteFailure();
        return std::nullopt;
    }
}

void CacheStore::saveEventRosterRow(const CachedEventRoster &row, const QDateTime &now)
{
    const CacheCall call(*this);
    try {
        SqliteTransaction transaction(m_database);
        SqliteStatement upsert = m_database.prepare(QStringLiteral(
            "INSERT INTO event_rosters (event_id, cached_at_ms, ownership, guests_payload, legacy_guests_payload,"
            " invitations_payload, legacy_invitations_payload, std_payload, std_signals_payload)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
            " ON CONFLICT (event_id) DO UPDATE SET cached_at_ms = excluded.cached_at_ms,"
            " guests_payload = excluded.guests_payload, legacy_guests_payload = excluded.legacy_guests_payload,"
            " invitations_payload = excluded.invitations_payload,"
            " legacy_invitations_payload = excluded.legacy_invitations_payload,"
            " std_payload = excluded.std_payload, std_signals_payload = excluded.std_signals_payload"));
        upsert.bindText(1, row.eventId);
        upsert.bindInt64(2, row.cachedAt.toMSecsSinceEpoch());
        upsert.bindText(3, row.ownershipRaw);
        upsert.bindBlob(4, row.guestsPayload);
        upsert.bindBlob(5, row.legacyGuestsPayload);
        upsert.bindBlob(6, row.invitationsPayload);
        upsert.bindBlob(7, row.legacyInvitationsPayload);
        bindOptional(upsert, 8, row.stdPayload);
        bindOptional(upsert, 9, row.stdSignalsPayload);
        upsert.step();
        writeMark(CacheSyncEntity::eventRosters, now);
        transaction.commit();
    } catch (const std::exception &) {
        noteFailure();
        // The previous roster (or none) stays and the rosters stay stale.
    }
}

void CacheStore::removeEventRoster(const QString &eventId)
{
    const CacheCall call(*this);
    try {
        deleteRoster(m_database, eventId);
    } catch (const std::exception &) {
        noteFailure();
        // The roster stays until the event's next list save drops it.
    }
}

void CacheStore::removeEvent(const QString &eventId)
{
    const CacheCall call(*this);
    try {
        SqliteTransaction transaction(m_database);
        deleteRoster(m_database, eventId);
        SqliteStatement remove = m_database.prepare(QStringLiteral("DELETE FROM events WHERE event_id = ?1"));
        remove.bindText(1, eventId.toLower());
        remove.step();
        transaction.commit();
    } catch (const std::exception &) {
        noteFailure();
        // The next list save drops the row.
    }
}

} // namespace orvo
