#pragma once

#include "platform/sqlite/SqliteDatabase.h"

#include <QString>
#include <QUuid>

namespace orvo {

// One tenant's read cache, an SQLite file of its own. GUI thread.
class CacheStore
{
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr char kFileName[] = "cache.sqlite";

    // Opens (or rebuilds, when its schema is older) the cache file in `folder`.
    // Throws SqliteError.
    explicit CacheStore(const QString &folder);

    // Deletes every saved editorial desk copy of that tenant and actor.
    // Throws SqliteError.
    void removeEditorialDesks(const QUuid &tenantId, const QUuid &actorId);

    SqliteDatabase &database() noexcept { return m_database; }

private:
    SqliteDatabase m_database;
};

} // namespace orvo
