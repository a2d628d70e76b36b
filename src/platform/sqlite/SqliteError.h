#pragma once

#include <QString>

#include <stdexcept>

struct sqlite3;

namespace orvo {

// A failed SQLite call: SQLite's own message and result code.
class SqliteError : public std::runtime_error
{
public:
    SqliteError(int extendedCode, const QString &message);

    // The primary result code (SQLITE_CONSTRAINT, SQLITE_BUSY, ...).
    int code() const noexcept { return m_extendedCode & 0xff; }
    // The extended result code (SQLITE_CONSTRAINT_UNIQUE, ...).
    int extendedCode() const noexcept { return m_extendedCode; }
    const QString &message() const noexcept { return m_message; }

    // Throws for rc, with the connection's message when it describes rc.
    [[noreturn]] static void raise(sqlite3 *db, int rc);

private:
    int m_extendedCode;
    QString m_message;
};

} // namespace orvo
