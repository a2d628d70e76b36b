/*
 * Exercises the SQLite statement wrapper against real database files: binding by index and by
 * name, typed column reads, stepping, reset and range errors. One table of values feeds two of the
 * tests. For each value, bindValue picks the bind call from the variant's active type, and
 * readBack picks the matching getter after checking the storage class SQLite reports. Statements
 * go through bind, step, read and reset in that order, because SQLite refuses new bindings on a
 * statement that has been stepped and not yet reset.
 */
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteError.h"
#include "platform/sqlite/SqliteStatement.h"

#include "platform/sqlite/SqliteTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <variant>

namespace orvo {
namespace {

using SqliteStatementTest = test::SqliteFileTest;

// Stands for SQL NULL. The defaulted comparison makes any two of these equal, so a NULL round trip
// can go through the same EXPECT_EQ as the other values.
struct Null
{
    bool operator==(const Null &) const = default;
};
using Value = std::variant<Null, qint64, double, QString, QByteArray>;

void bindValue(SqliteStatement &statement, int index, const Value &value)
{
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            // if constexpr drops the branches that do not fit T, so each instantiation compiles
            // one bind call. The final else takes QByteArray, and an alternative added to Value
            // would land there too.
            if constexpr (std::is_same_v<T, Null>)
                statement.bindNull(index);
            else if constexpr (std::is_same_v<T, qint64>)
                statement.bindInt64(index, v);
            else if constexpr (std::is_same_v<T, double>)
                statement.bindDouble(index, v);
            else if constexpr (std::is_same_v<T, QString>)
                statement.bindText(index, v);
            else
                statement.bindBlob(index, v);
        },
        value);
}

// Turns the name into an index and hands over to the overload above. The name includes its prefix,
// as in ":v".
void bindValue(SqliteStatement &statement, const QString &name, const Value &value)
{
    bindValue(statement, statement.parameterIndex(name), value);
}

// Reads column 0 back as the type it was written with, checking SQLite kept
// that type (empty text and empty blobs must not turn into NULL).
Value readBack(SqliteStatement &statement, const Value &like)
{
    // The storage class is read before any getter runs, since a getter may make SQLite convert the
    // value, after which sqlite3_column_type is undefined.
    const int type = sqlite3_column_type(statement.handle(), 0);
    // The case numbers are the positions of the alternatives in Value: 0 Null, 1 qint64, 2 double,
    // 3 QString, and QByteArray as the default. Reordering the variant would pair values with the
    // wrong getters.
    switch (like.index()) {
    case 0: EXPECT_EQ(type, SQLITE_NULL); EXPECT_TRUE(statement.isNull(0)); return Null{};
    case 1: EXPECT_EQ(type, SQLITE_INTEGER); EXPECT_FALSE(statement.isNull(0)); return statement.columnInt64(0);
    case 2: EXPECT_EQ(type, SQLITE_FLOAT); EXPECT_FALSE(statement.isNull(0)); return statement.columnDouble(0);
    case 3: EXPECT_EQ(type, SQLITE_TEXT); EXPECT_FALSE(statement.isNull(0)); return statement.columnText(0);
    default: EXPECT_EQ(type, SQLITE_BLOB); EXPECT_FALSE(statement.isNull(0)); return statement.columnBlob(0);
    }
}

struct RoundTrip
{
    const char *name;
    Value value;
};

// Data with zero bytes carries an explicit length. The text case passes 4 for a, NUL, b, NUL; a
// length found by looking for the terminator would stop after one character.
const RoundTrip roundTrips[] = {
    {"null", Null{}},
    {"zero", qint64(0)},
    {"int64 max", std::numeric_limits<qint64>::max()},
    {"int64 min", std::numeric_limits<qint64>::min()},
    {"double", 3.141592653589793},
    {"negative double", -1.5e-300},
    {"ascii text", QStringLiteral("hello")},
    {"empty text", QString(QLatin1String(""))},
    {"unicode text", QStringLiteral("Grüße — 東京 🎻 é")},
    {"text with NUL", QString::fromUtf16(u"a\0b\0", 4)},
    {"blob with NUL and high bytes", QByteArray("\x00\xff\x01\x00\x80", 5)},
    {"empty blob", QByteArray("", 0)},
};

// Every value goes through a real file: written by index, read back after the
// connection was closed, and looked up again by a named parameter.
TEST_F(SqliteStatementTest, ValuesRoundTripUnchanged)
{
    {
        // The statement is declared after the database and so destroyed before it, which lets the
        // connection close at the end of this scope.
        SqliteDatabase db(file());
        // The value column has no declared type, so SQLite keeps each value in the class it was
        // bound with. Declared as TEXT, the integer 0 would be stored as the text '0'.
        db.exec("CREATE TABLE v(id INTEGER PRIMARY KEY, value)");
        SqliteStatement insert = db.prepare("INSERT INTO v(id, value) VALUES (?, ?)");
        for (qsizetype i = 0; i < qsizetype(std::size(roundTrips)); ++i) {
            // The array position serves as the row id, 0 for "null" and 1 for "zero", so the
            // second loop can find each value again.
            insert.bindInt64(1, i);
            bindValue(insert, 2, roundTrips[i].value);
            // An INSERT yields no row, so step() returns false once it has run.
            EXPECT_FALSE(insert.step());
            insert.reset();
        }
    }

    SqliteDatabase db(file());
    SqliteStatement select = db.prepare("SELECT value FROM v WHERE id = :id");
    for (qsizetype i = 0; i < qsizetype(std::size(roundTrips)); ++i) {
        SCOPED_TRACE(roundTrips[i].name);
        select.bindInt64(":id", i);
        ASSERT_TRUE(select.step());
        EXPECT_EQ(readBack(select, roundTrips[i].value), roundTrips[i].value);
        // The id is the primary key, so a second step finds no further row.
        EXPECT_FALSE(select.step());
        select.reset();
    }
}

TEST_F(SqliteStatementTest, NamedParametersBindEveryType)
{
    SqliteDatabase db(file());
    // IS treats two NULLs as equal where = would give NULL, so columns 1 and 2 are 1 for the null
    // case as well. The repeated :v is a single parameter, while @v and $w are parameters of their
    // own.
    SqliteStatement statement = db.prepare("SELECT :v, @v IS :v, $w IS :v");
    for (const RoundTrip &c : roundTrips) {
        SCOPED_TRACE(c.name);
        bindValue(statement, ":v", c.value);
        bindValue(statement, "@v", c.value);
        bindValue(statement, "$w", c.value);
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(readBack(statement, c.value), c.value);
        EXPECT_EQ(statement.columnInt64(1), 1);
        EXPECT_EQ(statement.columnInt64(2), 1);
        statement.reset();
    }
}

TEST_F(SqliteStatementTest, NullReadsAsEmptyValuesThroughTypedGetters)
{
    SqliteDatabase db(file());
    SqliteStatement statement = db.prepare("SELECT NULL");
    ASSERT_TRUE(statement.step());
    EXPECT_TRUE(statement.isNull(0));
    EXPECT_EQ(statement.columnInt64(0), 0);
    EXPECT_EQ(statement.columnDouble(0), 0.0);
    // The text is held to the stricter isNull(), the blob just to isEmpty().
    EXPECT_TRUE(statement.columnText(0).isNull());
    EXPECT_TRUE(statement.columnBlob(0).isEmpty());
}

TEST_F(SqliteStatementTest, StepsThroughRowsAndRunsAgainAfterReset)
{
    SqliteDatabase db(file());
    db.exec("CREATE TABLE t(n INTEGER, label TEXT);"
            "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three');");
    SqliteStatement statement = db.prepare("SELECT n, label FROM t WHERE n >= ? ORDER BY n");
    // The columns are known once the statement is prepared, so no step is needed yet.
    EXPECT_EQ(statement.columnCount(), 2);
    EXPECT_EQ(statement.columnName(1), "label");

    // With 2 bound, n >= 2 keeps the rows 'two' and 'three'.
    statement.bindInt64(1, 2);
    QStringList labels;
    while (statement.step())
        labels << statement.columnText(1);
    EXPECT_EQ(labels, QStringList({"two", "three"}));

    // Bindings survive reset() until replaced or cleared.
    statement.reset();
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.columnInt64(0), 2);

    statement.reset();
    statement.clearBindings();
    EXPECT_FALSE(statement.step()); // n >= NULL matches nothing
}

TEST_F(SqliteStatementTest, LastInsertRowIdAndChanges)
{
    SqliteDatabase db(file());
    db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, x); INSERT INTO t(x) VALUES (1), (2), (3);");
    // An empty table hands out ids from 1, so the third inserted row has id 3.
    EXPECT_EQ(db.lastInsertRowId(), 3);
    // Rows 2 and 3 match and row 1 does not, hence two changes.
    db.exec("UPDATE t SET x = 0 WHERE id > 1");
    EXPECT_EQ(db.changes(), 2);
}

TEST_F(SqliteStatementTest, MisuseThrowsRangeErrors)
{
    SqliteDatabase db(file());
    // ?1 has index 1 and :named takes 2, so 3 is the first index past the end. The two result
    // columns are 0 and 1, which makes column 2 the first one out of range.
    SqliteStatement statement = db.prepare("SELECT ?1 + 0, :named");

    const struct {
        const char *name;
        std::function<void()> action;
    } cases[] = {
        {"parameter index 0", [&] { statement.bindInt64(0, 1); }},
        {"parameter index past the end", [&] { statement.bindText(3, "x"); }},
        {"unknown name", [&] { statement.bindNull(":other"); }},
        {"name without its prefix", [&] { statement.bindNull("named"); }},
        {"column past the end", [&] {
             // A row is made current first, so that the column number is the one thing wrong with
             // the read.
             statement.step();
             statement.columnInt64(2);
         }},
        {"negative column", [&] { statement.isNull(-1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            ADD_FAILURE() << "expected SqliteError";
        } catch (const SqliteError &error) {
            EXPECT_EQ(error.code(), SQLITE_RANGE);
            EXPECT_FALSE(error.message().isEmpty());
        }
        // The column case leaves the statement on a row; the reset gives the next case a statement
        // that is not mid-run.
        statement.reset();
    }
}

} // namespace
} // namespace orvo
