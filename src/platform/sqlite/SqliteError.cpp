#include "platform/sqlite/SqliteError.h"

#include "platform/sqlite/SqliteLibrary.h"

namespace orvo {

SqliteError::SqliteError(int extendedCode, const QString &message)
    : std::runtime_error(QStringLiteral("%1 (SQLite code %2)").arg(message).arg(extendedCode).toStdString())
    , m_extendedCode(extendedCode)
    , m_message(message)
{
}

void SqliteError::raise(sqlite3 *db, int rc)
{
    // The connection's message belongs to its most recent failure, which is
    // not necessarily this one.
    const bool connectionDescribesRc =
        db && (sqlite::api().extended_errcode(db) == rc || sqlite::api().errcode(db) == rc);
    const char *message = connectionDescribesRc ? sqlite::api().errmsg(db) : sqlite::api().errstr(rc);
    throw SqliteError(rc, QString::fromUtf8(message));
}

} // namespace orvo
