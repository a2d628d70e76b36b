#include "cache/CacheStore.h"

#include "platform/json/UuidText.h"
#include "platform/sqlite/SqliteStatement.h"
#include "platform/sqlite/SqliteTransaction.h"

#include <QDir>

namespace orvo {

namespace {

void createSchema(SqliteDatabase &db)
{
    // Saved copies of the editorial desk, one per tenant, actor and issue.
    db.exec(QStringLiteral("CREATE TABLE editorial_desks ("
                           " tenant_id TEXT NOT NULL,"
                           " actor_id TEXT NOT NULL,"
                           " issue_id TEXT NOT NULL,"
                           " payload BLOB NOT NULL,"
                           " saved_at TEXT NOT NULL,"
                           " PRIMARY KEY (tenant_id, actor_id, issue_id))"));
}

} // namespace

CacheStore::CacheStore(const QString &folder)
    : m_database(SqliteDatabase::openVersioned(QDir(folder).filePath(QString::fromLatin1(kFileName)), kSchemaVersion,
                                               createSchema))
{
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
