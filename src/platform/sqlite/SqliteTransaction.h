#pragma once

namespace orvo {

class SqliteDatabase;

// BEGIN IMMEDIATE on construction; rolls back on destruction unless commit()
// succeeded. Immediate, because a deferred transaction that later wants to
// write can fail at once with SQLITE_BUSY instead of waiting out the busy
// time-out. Transactions do not nest.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteDatabase &db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    // Throws SqliteError when the commit fails; the transaction is then still
    // open and is rolled back on destruction.
    void commit();

private:
    SqliteDatabase &m_db;
    bool m_committed = false;
};

} // namespace orvo
