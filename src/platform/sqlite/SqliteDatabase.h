#pragma once

#include "platform/sqlite/SqliteStatement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <functional>

struct sqlite3;

namespace orvo {

// One SQLite connection to a file: write-ahead journal, a busy time-out and
// foreign keys on. The file and its -wal, -shm and -journal files are
// readable by the owner only (0600). Closed on destruction (statements still alive keep the
// connection open until they are finalized). Every failure throws SqliteError.
class SqliteDatabase
{
public:
    static constexpr std::chrono::milliseconds DefaultBusyTimeout{5000};

    // Opens the file, creating it when missing (its folder must exist).
    explicit SqliteDatabase(const QString &path, std::chrono::milliseconds busyTimeout = DefaultBusyTimeout);
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase &&other) noexcept;
    SqliteDatabase &operator=(SqliteDatabase &&other) noexcept;
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // For caches: opens the file and, unless its schema version is `version`
    // (at least 1), deletes it with its -wal, -shm and -journal files and
    // builds it again: createSchema runs in a transaction that also stores the
    // version, so a failed build is rebuilt on the next open.
    static SqliteDatabase openVersioned(const QString &path, int version,
                                        const std::function<void(SqliteDatabase &)> &createSchema,
                                        std::chrono::milliseconds busyTimeout = DefaultBusyTimeout);

    // Runs one or more statements that take no parameters.
    void exec(const QString &sql);
    // Compiles exactly one statement.
    SqliteStatement prepare(const QString &sql);

    // PRAGMA user_version.
    int userVersion();
    void setUserVersion(int version);

    // The whole BLOB of `column` in row `rowId` of `table`, read straight
    // into the answer (SQLite keeps no whole copy of its own), with at least
    // `spare` bytes of capacity after it. Inside a statement that is still
    // stepping, it reads the snapshot that statement reads.
    QByteArray readBlob(const char *table, const char *column, qint64 rowId, qsizetype spare = 0);
    // The same BLOB handed to `read` with its size and a reader of its
    // bytes by range (`bytes` bytes from `offset` into `to`; SqliteError on
    // failure, a range past the end included), valid during the call: a
    // large BLOB read a piece at a time can be worked on while the rest is
    // still being read.
    using BlobRange = std::function<void(qsizetype offset, char *to, qsizetype bytes)>;
    void readBlobInRanges(const char *table, const char *column, qint64 rowId,
                          const std::function<void(qsizetype size, const BlobRange &read)> &read);
    // Writes `bytes` over the BLOB of `column` in row `rowId` of `table`,
    // which holds exactly as many (one bound with bindZeroBlob): a piece at
    // a time, so that SQLite makes no copy of the whole.
    void writeBlob(const char *table, const char *column, qint64 rowId, QByteArrayView bytes);

    qint64 lastInsertRowId() const;
    // Rows changed by the most recent INSERT, UPDATE or DELETE.
    int changes() const;

    const QString &path() const noexcept { return m_path; }
    sqlite3 *handle() const noexcept { return m_db; }

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};

} // namespace orvo
