/*
 * Wraps a prepared statement: parameters are bound, step() moves from row to row, and the column
 * readers copy values out of the current row. Result codes pass through check() or step(), which
 * find the connection from the statement itself, so no reference to SqliteDatabase is held. To run
 * a statement again, call reset() and then bind what changes. The overloads that take a name look
 * up its index and forward to those that take a number.
 */
#include "platform/sqlite/SqliteStatement.h"

#include "platform/sqlite/SqliteError.h"
#include "platform/sqlite/SqliteLibrary.h"

#include <limits>
#include <utility>

namespace orvo {

SqliteStatement::~SqliteStatement()
{
    if (m_stmt)
        sqlite::api().finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    // Assigning a statement to itself must not finalize it.
    if (this != &other) {
        if (m_stmt)
            sqlite::api().finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

void SqliteStatement::check(int rc) const
{
    if (rc != SQLITE_OK)
        SqliteError::raise(sqlite::api().db_handle(m_stmt), rc);
}

// With three columns, 0 to 2 pass. The count belongs to the compiled statement, so this check
// needs no current row.
void SqliteStatement::checkColumn(int column) const
{
    // SQLite answers an out-of-range column with NULL, which would hide the bug.
    if (column < 0 || column >= sqlite::api().column_count(m_stmt))
        throw SqliteError(SQLITE_RANGE, QStringLiteral("column index %1 out of range").arg(column));
}

void SqliteStatement::bindNull(int index)
{
    check(sqlite::api().bind_null(m_stmt, index));
}

void SqliteStatement::bindInt64(int index, qint64 value)
{
    check(sqlite::api().bind_int64(m_stmt, index, value));
}

void SqliteStatement::bindDouble(int index, double value)
{
    check(sqlite::api().bind_double(m_stmt, index, value));
}

void SqliteStatement::bindText(int index, const QString &value)
{
    // This buffer ends with the method, hence SQLITE_TRANSIENT, which makes SQLite take its own
    // copy. The length passed is in UTF-8 bytes, not QString characters: "é" counts as 2.
    const QByteArray utf8 = value.toUtf8();
    // constData() is never null, so empty text stays text rather than NULL.
    check(sqlite::api().bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

namespace {

// An empty array binds as a zero-length blob, not NULL.
int bindBlobValue(sqlite3_stmt *statement, int index, const QByteArray &value, sqlite3_destructor_type kept)
{
    // `kept` plays no part here, since there are no bytes to hold; below it tells SQLite whether
    // to copy the data or use the caller's.
    if (value.isEmpty())
        return sqlite::api().bind_zeroblob(statement, index, 0);
    return sqlite::api().bind_blob64(statement, index, value.constData(), sqlite3_uint64(value.size()), kept);
}

} // namespace

void SqliteStatement::bindBlob(int index, const QByteArray &value)
{
    check(bindBlobValue(m_stmt, index, value, SQLITE_TRANSIENT));
}

void SqliteStatement::bindBlobInPlace(int index, const QByteArray &value)
{
    // SQLITE_STATIC makes SQLite keep the pointer itself, so even a change to `value` that
    // reallocates its buffer would leave the statement reading freed memory.
    check(bindBlobValue(m_stmt, index, value, SQLITE_STATIC));
}

void SqliteStatement::bindZeroBlob(int index, qsizetype bytes)
{
    // check() throws for any code but SQLITE_OK, so the cast to int below sees only values that
    // fit.
    if (bytes < 0 || bytes > std::numeric_limits<int>::max())
        check(SQLITE_TOOBIG);
    check(sqlite::api().bind_zeroblob(m_stmt, index, int(bytes)));
}

// SQLite numbers parameters from 1, which leaves 0 to mean "not found". The name is converted and
// searched for on each call, so a loop over many rows can fetch the index once and bind by number.
int SqliteStatement::parameterIndex(const QString &name) const
{
    const int index = sqlite::api().bind_parameter_index(m_stmt, name.toUtf8().constData());
    if (index == 0)
        throw SqliteError(SQLITE_RANGE, QStringLiteral("no parameter named %1").arg(name));
    return index;
}

void SqliteStatement::bindNull(const QString &name)
{
    bindNull(parameterIndex(name));
}

void SqliteStatement::bindInt64(const QString &name, qint64 value)
{
    bindInt64(parameterIndex(name), value);
}

void SqliteStatement::bindDouble(const QString &name, double value)
{
    bindDouble(parameterIndex(name), value);
}

void SqliteStatement::bindText(const QString &name, const QString &value)
{
    bindText(parameterIndex(name), value);
}

void SqliteStatement::bindBlob(const QString &name, const QByteArray &value)
{
    bindBlob(parameterIndex(name), value);
}

bool SqliteStatement::step()
{
    const int rc = sqlite::api().step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // raise() does not return, so no value is needed after it.
    SqliteError::raise(sqlite::api().db_handle(m_stmt), rc);
}

void SqliteStatement::reset()
{
    // The return value repeats the last step()'s failure, which step() has
    // already thrown.
    sqlite::api().reset(m_stmt);
}

// Sets the parameters back to NULL, which reset() does not do.
void SqliteStatement::clearBindings()
{
    check(sqlite::api().clear_bindings(m_stmt));
}

int SqliteStatement::columnCount() const
{
    return sqlite::api().column_count(m_stmt);
}

QString SqliteStatement::columnName(int column) const
{
    checkColumn(column);
    return QString::fromUtf8(sqlite::api().column_name(m_stmt, column));
}

bool SqliteStatement::isNull(int column) const
{
    checkColumn(column);
    // Ask this before reading the column as another type, because a conversion can change what
    // SQLite reports.
    return sqlite::api().column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteStatement::columnInt64(int column) const
{
    checkColumn(column);
    return sqlite::api().column_int64(m_stmt, column);
}

double SqliteStatement::columnDouble(int column) const
{
    checkColumn(column);
    return sqlite::api().column_double(m_stmt, column);
}

QString SqliteStatement::columnText(int column) const
{
    checkColumn(column);
    // Text first, then its length in bytes: that order leaves no conversion
    // between the two calls.
    const auto *text = reinterpret_cast<const char *>(sqlite::api().column_text(m_stmt, column));
    const int bytes = sqlite::api().column_bytes(m_stmt, column);
    // Only a null pointer gives a null QString; empty text has a pointer and length 0, and comes
    // back empty but not null.
    if (!text)
        return {};
    return QString::fromUtf8(text, bytes);
}

QByteArray SqliteStatement::columnBlob(int column) const
{
    checkColumn(column);
    const auto *data = static_cast<const char *>(sqlite::api().column_blob(m_stmt, column));
    const int bytes = sqlite::api().column_bytes(m_stmt, column);
    // SQLite also gives a null pointer for a zero-length blob, so that and NULL both read as an
    // empty array; isNull() tells them apart.
    if (!data)
        return {};
    // Copies the bytes, as SQLite's pointer is good only until the next step, reset or conversion.
    return QByteArray(data, bytes);
}

} // namespace orvo
