/*
 * Opens a SQLite file, sets up the connection and runs SQL and BLOB access on it, turning failed
 * calls into SqliteError. The calls go through the function table in SqliteLibrary, which the
 * constructor checks first because api() dereferences it untested. m_db is the owned resource: a
 * move leaves null behind, so one object closes it. openVersioned() builds on the rest, comparing
 * user_version and rebuilding the files inside a SqliteTransaction when it differs.
 */
#include "platform/sqlite/SqliteDatabase.h"

#include "platform/sqlite/SqliteError.h"
#include "platform/sqlite/SqliteLibrary.h"
#include "platform/sqlite/SqliteTransaction.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace orvo {

namespace {

// Judges what follows the first statement in prepare(). "SELECT 1; " leaves one space and passes;
// "SELECT 1; -- note" does not, because a comment counts as more SQL here.
bool isBlank(const char *sql)
{
    for (; *sql; ++sql) {
        if (*sql != ' ' && *sql != '\t' && *sql != '\n' && *sql != '\r')
            return false;
    }
    return true;
}

// Needs the connection on `path` closed first. The companions go too, since a log or journal left
// behind could be taken for the new database's own.
void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        QFile file(path + QLatin1String(suffix));
        if (file.exists() && !file.remove())
            throw SqliteError(SQLITE_IOERR_DELETE,
                              QStringLiteral("could not delete %1: %2").arg(file.fileName(), file.errorString()));
    }
}

constexpr QFileDevice::Permissions kSqliteOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// SQLite makes its -wal, -shm and -journal files with the database file's
// mode, so a database made here owner-only keeps them so too. A missing
// folder is left for SQLite to report.
void makeOwnerOnlyDatabaseFile(const QString &path)
{
    QFile file(path);
    // NewOnly makes open() fail if another process creates the file in between, so its content is
    // not truncated; the check below then finds that file and narrows it.
    if (!file.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.close();
    if (file.exists())
        file.setPermissions(kSqliteOwnerOnly);
}

// Files of a database made before it was owner-only.
void narrowCompanionFiles(const QString &path)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        QFile file(path + QLatin1String(suffix));
        if (file.exists() && file.permissions() != kSqliteOwnerOnly)
            file.setPermissions(kSqliteOwnerOnly);
    }
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString &path, std::chrono::milliseconds busyTimeout)
    : m_path(path)
{
    if (!sqlite::loadedApi())
        throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("SQLite could not be loaded (%1): %2")
                                               .arg(QString::fromUtf8(sqlite::loadError()), path));
    makeOwnerOnlyDatabaseFile(path);
    const int rc = sqlite::api().open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    // A failed open can still hand back a connection, which has to be closed. Its message is
    // copied first, as errmsg points to memory the connection owns.
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite::api().errmsg(m_db))
                                     : QString::fromUtf8(sqlite::api().errstr(rc));
        const int code = m_db ? sqlite::api().extended_errcode(m_db) : rc;
        sqlite::api().close_v2(m_db);
        m_db = nullptr;
        throw SqliteError(code, QStringLiteral("%1: %2").arg(message, path));
    }
    // The destructor does not run when the constructor throws, so the handle is closed here.
    try {
        sqlite::api().extended_result_codes(m_db, 1);
        // SQLite takes an int. A time-out of 30 days is 2592000000 ms, above the maximum of
        // 2147483647, and is cut to that instead of wrapping.
        const auto ms = std::min<std::chrono::milliseconds::rep>(busyTimeout.count(), std::numeric_limits<int>::max());
        sqlite::api().busy_timeout(m_db, int(ms));
        // foreign_keys belongs to the connection and is set on each open; WAL mode is kept in the
        // file.
        exec(QStringLiteral("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;"));
        narrowCompanionFiles(path);
    } catch (...) {
        sqlite::api().close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteDatabase::~SqliteDatabase()
{
    if (m_db)
        sqlite::api().close_v2(m_db);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_db(std::exchange(other.m_db, nullptr))
{
}

SqliteDatabase &SqliteDatabase::operator=(SqliteDatabase &&other) noexcept
{
    if (this != &other) {
        if (m_db)
            sqlite::api().close_v2(m_db);
        m_path = std::move(other.m_path);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

// A new file reports user_version 0, so with `version` at least 1 an unbuilt cache cannot match.
// With 3 asked for and 2 stored, the file is deleted, createSchema fills a new one and 3 is
// written. createSchema must not begin or end a transaction itself, as it runs inside one.
SqliteDatabase SqliteDatabase::openVersioned(const QString &path, int version,
                                             const std::function<void(SqliteDatabase &)> &createSchema,
                                             std::chrono::milliseconds busyTimeout)
{
    if (version < 1)
        throw std::invalid_argument("a cache's schema version starts at 1");
    {
        // The inner scope closes this connection before the files are deleted.
        SqliteDatabase existing(path, busyTimeout);
        if (existing.userVersion() == version)
            return existing;
    }
    removeDatabaseFiles(path);

    SqliteDatabase db(path, busyTimeout);
    SqliteTransaction transaction(db);
    createSchema(db);
    db.setUserVersion(version);
    transaction.commit();
    // The transaction is destroyed after `db` has passed to the caller; having committed, its
    // destructor does not touch the handle.
    return db;
}

void SqliteDatabase::exec(const QString &sql)
{
    char *error = nullptr;
    // Stops at the first statement that fails; outside a transaction, those before it keep their
    // effect.
    const int rc = sqlite::api().exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite::api().errstr(rc));
        sqlite::api().free(error);
        throw SqliteError(rc, message);
    }
}

SqliteStatement SqliteDatabase::prepare(const QString &sql)
{
    // Named so that it outlives the call: `tail` points into this buffer.
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite::api().prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, &tail);
    if (rc != SQLITE_OK)
        SqliteError::raise(m_db, rc);
    // Owned from here on, so the throws below finalize it. Blank or comment-only SQL compiles
    // without error to a null statement.
    SqliteStatement statement(stmt);
    if (!stmt)
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("no SQL statement to prepare"));
    // The rest would be dropped without a word; exec() runs several.
    if (tail && !isBlank(tail))
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("prepare() takes one statement; the SQL has more"));
    return statement;
}

int SqliteDatabase::userVersion()
{
    SqliteStatement statement = prepare(QStringLiteral("PRAGMA user_version"));
    statement.step();
    return int(statement.columnInt64(0));
}

void SqliteDatabase::setUserVersion(int version)
{
    // PRAGMA takes no bound parameters; an int is safe to format in.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QByteArray SqliteDatabase::readBlob(const char *table, const char *column, qint64 rowId, qsizetype spare)
{
    sqlite3_blob *blob = nullptr;
    const int opened = sqlite::api().blob_open(m_db, "main", table, column, rowId, 0, &blob);
    if (opened != SQLITE_OK) {
        sqlite::api().blob_close(blob);
        SqliteError::raise(m_db, opened);
    }
    const int bytes = sqlite::api().blob_bytes(blob);
    QByteArray out;
    // Reserved before sizing, so the caller can append up to `spare` bytes without a reallocation.
    out.reserve(bytes + spare);
    out.resize(bytes);
    const int read = bytes > 0 ? sqlite::api().blob_read(blob, out.data(), bytes, 0) : SQLITE_OK;
    sqlite::api().blob_close(blob);
    if (read != SQLITE_OK)
        SqliteError::raise(m_db, read);
    return out;
}

void SqliteDatabase::readBlobInRanges(const char *table, const char *column, qint64 rowId,
                                      const std::function<void(qsizetype size, const BlobRange &read)> &read)
{
    sqlite3_blob *blob = nullptr;
    const int opened = sqlite::api().blob_open(m_db, "main", table, column, rowId, 0, &blob);
    if (opened != SQLITE_OK) {
        sqlite::api().blob_close(blob);
        SqliteError::raise(m_db, opened);
    }
    // Closes the handle also when `read` or `range` throws.
    const std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob *)> closing(blob, sqlite::api().blob_close);
    const BlobRange range = [this, blob](qsizetype offset, char *to, qsizetype bytes) {
        if (bytes <= 0)
            return;
        // blob_read takes ints, so larger values are refused before the casts could wrap them. A
        // range that fits but passes the BLOB's end is rejected by blob_read.
        if (offset < 0 || offset > std::numeric_limits<int>::max() || bytes > std::numeric_limits<int>::max())
            SqliteError::raise(m_db, SQLITE_RANGE);
        const int status = sqlite::api().blob_read(blob, to, int(bytes), int(offset));
        if (status != SQLITE_OK)
            SqliteError::raise(m_db, status);
    };
    read(sqlite::api().blob_bytes(blob), range);
}

void SqliteDatabase::writeBlob(const char *table, const char *column, qint64 rowId, QByteArrayView bytes)
{
    sqlite3_blob *blob = nullptr;
    const int opened = sqlite::api().blob_open(m_db, "main", table, column, rowId, 1, &blob);
    if (opened != SQLITE_OK) {
        sqlite::api().blob_close(blob);
        SqliteError::raise(m_db, opened);
    }
    const std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob *)> closing(blob, sqlite::api().blob_close);
    // The BLOB interface cannot change a value's length. Equality also keeps `at` and `piece`
    // within an int for the casts below.
    if (sqlite::api().blob_bytes(blob) != bytes.size())
        SqliteError::raise(m_db, SQLITE_RANGE);
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    // 2500000 bytes go out as pieces of 1048576, 1048576 and 402848; empty input writes nothing.
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        const qsizetype piece = std::min(kPiece, bytes.size() - at);
        const int status = sqlite::api().blob_write(blob, bytes.data() + at, int(piece), int(at));
        if (status != SQLITE_OK)
            SqliteError::raise(m_db, status);
    }
}

// Kept per connection by SQLite, so inserts made through another one do not show.
qint64 SqliteDatabase::lastInsertRowId() const
{
    return sqlite::api().last_insert_rowid(m_db);
}

int SqliteDatabase::changes() const
{
    return sqlite::api().changes(m_db);
}

} // namespace orvo
