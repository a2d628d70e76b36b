/*
 * Checks a C++ layer over SQLite against real files in a test folder: how connections are set up,
 * how failures become SqliteError, how transactions end, and how long connections and statements
 * live. The later tests cover openVersioned, which runs a build callback for a new file, keeps the
 * file while its user_version matches, and replaces it otherwise. Scopes matter throughout,
 * because closing a connection or leaving a transaction is often the very step under test. Some
 * checks go through the sqlite3 C API so that they do not rest on the wrapper alone.
 */
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteError.h"
#include "platform/sqlite/SqliteTransaction.h"

#include "platform/sqlite/SqliteTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <stdexcept>

namespace orvo {
namespace {

using namespace std::chrono_literals;

using SqliteDatabaseTest = test::SqliteFileTest;

QString pragmaText(SqliteDatabase &db, const QString &pragma)
{
    SqliteStatement statement = db.prepare(QStringLiteral("PRAGMA ") + pragma);
    EXPECT_TRUE(statement.step());
    return statement.columnText(0);
}

// count(*) yields a row even for an empty table, so the step must succeed and the result is then
// 0. The table name goes in unquoted, so pass plain identifiers only.
qint64 countRows(SqliteDatabase &db, const QString &table)
{
    SqliteStatement statement = db.prepare(QStringLiteral("SELECT count(*) FROM ") + table);
    EXPECT_TRUE(statement.step());
    return statement.columnInt64(0);
}

TEST_F(SqliteDatabaseTest, OpensWithWalBusyTimeoutAndForeignKeys)
{
    SqliteDatabase db(file(), 1234ms);
    EXPECT_EQ(pragmaText(db, "journal_mode"), "wal");
    EXPECT_EQ(pragmaText(db, "busy_timeout"), "1234");
    EXPECT_EQ(pragmaText(db, "foreign_keys"), "1");

    // The journal really is a write-ahead log beside the file.
    db.exec("CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    // Must be checked while db is open: SQLite normally deletes the log when the last connection
    // closes.
    EXPECT_TRUE(QFile::exists(file() + "-wal"));

    // And it is a property of the file, seen by a plain connection too.
    sqlite3 *raw = nullptr;
    // WAL mode is stored in the file, while busy_timeout and foreign_keys belong to one
    // connection, so only the journal mode can be checked from here.
    ASSERT_EQ(sqlite3_open_v2(file().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), "wal");
    // Finalize first: sqlite3_close refuses with SQLITE_BUSY while a statement is still alive.
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

TEST_F(SqliteDatabaseTest, ForeignKeysAreEnforced)
{
    SqliteDatabase db(file());
    db.exec("CREATE TABLE parent(id INTEGER PRIMARY KEY);"
            "CREATE TABLE child(parent_id INTEGER NOT NULL REFERENCES parent(id));");
    try {
        db.exec("INSERT INTO child VALUES (42)");
        FAIL() << "expected a foreign key failure";
    } catch (const SqliteError &error) {
        EXPECT_EQ(error.code(), SQLITE_CONSTRAINT);
        // An extended code keeps the primary code in its low byte: 787 here is 19
        // (SQLITE_CONSTRAINT) plus 3 * 256.
        EXPECT_EQ(error.extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
        EXPECT_EQ(error.message(), "FOREIGN KEY constraint failed");
    }
}

TEST_F(SqliteDatabaseTest, ErrorsCarrySqliteMessageAndCode)
{
    SqliteDatabase db(file());
    db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT UNIQUE)");

    // The rows share one database and run once each, in order. The nested transaction comes last;
    // when the inner constructor throws, unwinding destroys the outer one, which ends its
    // transaction.
    const struct {
        const char *name;
        std::function<void()> action;
        int code;
        int extendedCode;
        const char *message;
    } cases[] = {
        {"syntax in prepare", [&] { db.prepare("SELEC 1"); }, SQLITE_ERROR, SQLITE_ERROR,
         "near \"SELEC\": syntax error"},
        {"syntax in exec", [&] { db.exec("CREATE TABLE ok(x); DROP TABLEE ok;"); }, SQLITE_ERROR, SQLITE_ERROR,
         "near \"TABLEE\": syntax error"},
        {"unknown table", [&] { db.prepare("SELECT * FROM missing"); }, SQLITE_ERROR, SQLITE_ERROR,
         "no such table: missing"},
        {"unique constraint on step",
         [&] {
             db.exec("INSERT INTO t(name) VALUES ('a')");
             // Preparing the duplicate succeeds; uniqueness is checked only when the statement
             // runs, so the error has to come from step().
             db.prepare("INSERT INTO t(name) VALUES ('a')").step();
         },
         SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: t.name"},
        {"nested transaction", [&] { SqliteTransaction outer(db); SqliteTransaction inner(db); }, SQLITE_ERROR,
         SQLITE_ERROR, "cannot start a transaction within a transaction"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            // ADD_FAILURE records the miss and lets the remaining rows run, where FAIL would leave
            // the test.
            ADD_FAILURE() << "expected SqliteError";
        } catch (const SqliteError &error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(error.extendedCode(), c.extendedCode);
            EXPECT_EQ(error.message(), c.message);
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos);
        }
    }
}

TEST_F(SqliteDatabaseTest, PrepareTakesExactlyOneStatement)
{
    SqliteDatabase db(file());
    db.exec("CREATE TABLE t(x)");
    // Silently preparing only the first would drop the second.
    EXPECT_THROW(db.prepare("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)"), SqliteError);
    // SQLite itself reports success for blank text and hands back no statement, so the wrapper has
    // to turn this into an error.
    EXPECT_THROW(db.prepare("  "), SqliteError);
    EXPECT_NO_THROW(db.prepare("INSERT INTO t VALUES (1);  \n"));
    // Preparing runs nothing, so even the accepted INSERT has added no row.
    EXPECT_EQ(countRows(db, "t"), 0);
}

TEST_F(SqliteDatabaseTest, OpeningWhereNoFileCanBeMadeFails)
{
    try {
        SqliteDatabase db(file("no-such-folder/test.sqlite"));
        FAIL() << "expected SqliteError";
    } catch (const SqliteError &error) {
        EXPECT_EQ(error.code(), SQLITE_CANTOPEN);
        // SQLite creates a missing file but not a missing folder. Its own text for this does not
        // name the path, so the message must add it.
        EXPECT_TRUE(error.message().contains("no-such-folder")) << error.message().toStdString();
    }
}

// A cache holds the workspace's people: nobody but the owner reads its files.
TEST_F(SqliteDatabaseTest, FilesAreTheOwnersOnly)
{
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Call this while a connection is open, or the -wal and -shm files may already be gone.
    const auto check = [this, ownerOnly](const QString &name) {
        for (const char *suffix : {"", "-wal", "-shm"}) {
            SCOPED_TRACE(suffix);
            const QFile made(file(name) + QLatin1String(suffix));
            ASSERT_TRUE(made.exists());
            // On Unix, Qt also reports the current user's rights as ReadUser and WriteUser. They
            // are masked out so that only the owner, group and other bits are compared.
            EXPECT_EQ(made.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
        }
    };
    {
        SqliteDatabase db(file());
        db.exec("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1);");
        check(QStringLiteral("test.sqlite"));
    }

    // Made readable by others before: narrowed when opened.
    {
        SqliteDatabase db(file(QStringLiteral("old.sqlite")));
        db.exec("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1);");
        // The first connection stays open so that the log and shared-memory files exist to be
        // loosened here, and are still there for the second open to narrow.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::setPermissions(file(QStringLiteral("old.sqlite")) + QLatin1String(suffix),
                                  ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        SqliteDatabase again(file(QStringLiteral("old.sqlite")));
        again.exec("INSERT INTO t VALUES (2);");
        check(QStringLiteral("old.sqlite"));
    }
}

TEST_F(SqliteDatabaseTest, UserVersionPersists)
{
    {
        SqliteDatabase db(file());
        EXPECT_EQ(db.userVersion(), 0);
        db.setUserVersion(7);
    }
    SqliteDatabase db(file());
    EXPECT_EQ(db.userVersion(), 7);
}

TEST_F(SqliteDatabaseTest, TransactionRollsBackUnlessCommitted)
{
    SqliteDatabase db(file());
    db.exec("CREATE TABLE t(x)");

    EXPECT_THROW(
        {
            SqliteTransaction transaction(db);
            db.exec("INSERT INTO t VALUES (1)");
            throw std::runtime_error("failed half-way");
        },
        std::runtime_error);
    EXPECT_EQ(countRows(db, "t"), 0);

    {
        SqliteTransaction transaction(db);
        db.exec("INSERT INTO t VALUES (2)");
    }
    // Leaving the scope without commit() undoes the insert even when nothing was thrown.
    EXPECT_EQ(countRows(db, "t"), 0);

    {
        SqliteTransaction transaction(db);
        db.exec("INSERT INTO t VALUES (3)");
        transaction.commit();
    }
    EXPECT_EQ(countRows(db, "t"), 1);
    // No transaction is left open behind the committed one.
    EXPECT_NE(sqlite3_get_autocommit(db.handle()), 0);
}

TEST_F(SqliteDatabaseTest, TransactionWhoseCommitFailsRollsBack)
{
    SqliteDatabase db(file());
    // A deferred foreign key is checked at COMMIT, so the insert of a child without a parent
    // passes and the commit is what fails.
    db.exec("CREATE TABLE parent(id INTEGER PRIMARY KEY);"
            "CREATE TABLE child(parent_id INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);");
    {
        SqliteTransaction transaction(db);
        db.exec("INSERT INTO child VALUES (1)");
        EXPECT_THROW(transaction.commit(), SqliteError);
    }
    // SQLite leaves the transaction open after such a failed COMMIT; autocommit is on again only
    // because a rollback followed.
    EXPECT_NE(sqlite3_get_autocommit(db.handle()), 0);
    EXPECT_EQ(countRows(db, "child"), 0);
}

TEST_F(SqliteDatabaseTest, StatementMayOutliveItsDatabaseObject)
{
    // Declared outside the block so that the statement is still alive after db is destroyed.
    std::optional<SqliteStatement> statement;
    {
        SqliteDatabase db(file());
        statement.emplace(db.prepare("SELECT 1"));
    }
    // The connection is closed once the last statement is finalized.
    ASSERT_TRUE(statement->step());
    EXPECT_EQ(statement->columnInt64(0), 1);
    statement.reset();
}

TEST_F(SqliteDatabaseTest, MovedDatabaseKeepsItsConnection)
{
    SqliteDatabase first(file());
    first.exec("CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    SqliteDatabase second = std::move(first);
    EXPECT_EQ(countRows(second, "t"), 1);
    EXPECT_EQ(second.path(), file());
    SqliteDatabase third(file("other.sqlite"));
    // The target already holds a connection to other.sqlite, which has no table t. Counting one
    // row shows that it now uses the moved connection.
    third = std::move(second);
    EXPECT_EQ(countRows(third, "t"), 1);
}

// --- versioned caches -------------------------------------------------------

class SqliteVersionedTest : public test::SqliteFileTest
{
protected:
    // The schema stores its own version in its one row.
    SqliteDatabase open(int version, const QString &name = QStringLiteral("cache.sqlite"))
    {
        // The callback runs only when the file has to be built, so the counter tells a rebuild
        // from a plain reopen.
        return SqliteDatabase::openVersioned(file(name), version, [this, version](SqliteDatabase &db) {
            ++builds;
            db.exec(QStringLiteral("CREATE TABLE items(v INTEGER); INSERT INTO items VALUES (%1);").arg(version));
        });
    }
    static qint64 storedValue(SqliteDatabase &db)
    {
        SqliteStatement statement = db.prepare("SELECT v FROM items");
        EXPECT_TRUE(statement.step());
        return statement.columnInt64(0);
    }
    // GoogleTest makes a new fixture for each test, so this starts at 0; a test that loops over
    // files resets it itself.
    int builds = 0;
};

TEST_F(SqliteVersionedTest, BuildsOnceAndKeepsTheFileWhileTheVersionMatches)
{
    {
        SqliteDatabase db = open(3);
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(db.userVersion(), 3);
        db.exec("INSERT INTO items VALUES (100)");
    }
    SqliteDatabase db = open(3);
    EXPECT_EQ(builds, 1);
    // The built row plus the added 100; a rebuild would have left one row.
    EXPECT_EQ(countRows(db, "items"), 2);
    EXPECT_EQ(pragmaText(db, "journal_mode"), "wal");
}

TEST_F(SqliteVersionedTest, AnotherVersionDeletesTheFileAndRebuilds)
{
    for (const int later : {4, 2}) { // upgrades and downgrades alike
        SCOPED_TRACE(later);
        // A file for each round, so that the second does not start from what the first left
        // behind.
        const QString name = QStringLiteral("cache-%1.sqlite").arg(later);
        builds = 0;
        {
            SqliteDatabase db = open(3, name);
            db.exec("CREATE TABLE leftover(x); INSERT INTO items VALUES (100);");
        }
        SqliteDatabase db = open(later, name);
        // One build for version 3 and one for the later version.
        EXPECT_EQ(builds, 2);
        EXPECT_EQ(db.userVersion(), later);
        EXPECT_EQ(countRows(db, "items"), 1);
        EXPECT_EQ(storedValue(db), later);
        // The build never creates or drops this table, so its absence shows that the whole file
        // was replaced.
        EXPECT_THROW(db.prepare("SELECT * FROM leftover"), SqliteError);
    }
}

// The old file may still have its log beside it (another connection open, a
// crash); the log must go with the file, or it would be replayed into the
// new one.
TEST_F(SqliteVersionedTest, RebuildRemovesTheOldWriteAheadLog)
{
    SqliteDatabase old = open(3);
    // Keep the pages in the log: no checkpoint while this connection lives.
    old.exec("PRAGMA wal_autocheckpoint = 0; INSERT INTO items VALUES (100);");
    ASSERT_TRUE(QFile::exists(file("cache.sqlite") + "-wal"));

    // The old connection is still open here, so its log has not been cleaned up by a close.
    SqliteDatabase db = open(4);
    EXPECT_EQ(db.userVersion(), 4);
    EXPECT_EQ(countRows(db, "items"), 1);
    EXPECT_EQ(storedValue(db), 4);
}

TEST_F(SqliteVersionedTest, FailedBuildLeavesNoVersionAndIsRetried)
{
    EXPECT_THROW(SqliteDatabase::openVersioned(file("cache.sqlite"), 5,
                                               [](SqliteDatabase &db) {
                                                   db.exec("CREATE TABLE items(v INTEGER)");
                                                   throw std::runtime_error("disk said no");
                                               }),
                 std::runtime_error);
    {
        SqliteDatabase db(file("cache.sqlite"));
        EXPECT_EQ(db.userVersion(), 0);
        // The half-made table is gone as well; otherwise the retry below would fail on its CREATE
        // TABLE.
        EXPECT_THROW(db.prepare("SELECT * FROM items"), SqliteError);
    }
    SqliteDatabase db = open(5);
    // Only the retry counts: the failing callback above does not touch the counter.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(storedValue(db), 5);
}

TEST_F(SqliteVersionedTest, VersionMustBePositive)
{
    // 0 is what a brand-new file reports, so it could never be told apart.
    EXPECT_THROW(open(0), std::invalid_argument);
    // The version is refused before anything is created on disk.
    EXPECT_FALSE(QFile::exists(file("cache.sqlite")));
}

} // namespace
} // namespace orvo
