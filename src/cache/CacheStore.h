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

// One tenant's read cache, an SQLite file of its own. GUI thread.
class CacheStore
{
public:
    static constexpr int kSchemaVersion = 2;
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

    SqliteDatabase &database() noexcept { return m_database; }

private:
    SqliteDatabase m_database;
};

} // namespace orvo
