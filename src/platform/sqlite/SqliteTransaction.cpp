/*
 * Holds a write transaction open for the life of an object; commit() and the destructor decide how
 * it ends.
 */
#include "platform/sqlite/SqliteTransaction.h"

#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteLibrary.h"

namespace orvo {

SqliteTransaction::SqliteTransaction(SqliteDatabase &db)
    : m_db(db)
{
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

SqliteTransaction::~SqliteTransaction()
{
    // Some errors (SQLITE_FULL, SQLITE_IOERR, ...) have rolled back already.
    if (m_committed || sqlite::api().get_autocommit(m_db.handle()))
        return;
    // The result is ignored, as a destructor must not throw.
    sqlite::api().exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    // Reached only if COMMIT did not throw, so a failed commit still leads to the rollback.
    m_committed = true;
}

} // namespace orvo
