#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3_stmt;

namespace orvo {

// One prepared statement; finalized on destruction. Made by
// SqliteDatabase::prepare(). Parameter indexes start at 1 (as in SQLite),
// column indexes at 0. Names are written as in the SQL, prefix included
// (":name", "@name", "$name"). Every failure throws SqliteError.
class SqliteStatement
{
public:
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    // Text binds as text even when empty or null; use bindNull() for NULL.
    void bindText(int index, const QString &value);
    // An empty array binds as a zero-length blob, not NULL.
    void bindBlob(int index, const QByteArray &value);
    // The same without a copy: `value` stays alive and unchanged until the
    // statement is reset or destroyed (a payload of tens of megabytes).
    void bindBlobInPlace(int index, const QByteArray &value);
    // A blob of `bytes` zero bytes that SQLite does not build in memory; its
    // bytes are written afterwards with SqliteDatabase::writeBlob.
    void bindZeroBlob(int index, qsizetype bytes);

    void bindNull(const QString &name);
    void bindInt64(const QString &name, qint64 value);
    void bindDouble(const QString &name, double value);
    void bindText(const QString &name, const QString &value);
    void bindBlob(const QString &name, const QByteArray &value);

    // The index of a named parameter; throws when the SQL has no such name.
    int parameterIndex(const QString &name) const;

    // True when a row is ready to read, false when the statement is done.
    bool step();
    // Back to the start; bindings are kept.
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    // NULL reads as 0, a null QString and an empty array respectively.
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;

    sqlite3_stmt *handle() const noexcept { return m_stmt; }

private:
    friend class SqliteDatabase;
    explicit SqliteStatement(sqlite3_stmt *stmt) noexcept : m_stmt(stmt) {}

    void check(int rc) const;
    void checkColumn(int column) const;

    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace orvo
