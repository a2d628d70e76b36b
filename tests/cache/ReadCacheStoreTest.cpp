/*
 * Exercises the SQLite cache kept for each tenant: reuse of an open store, clean-up and rebuilding
 * on open, and the age at which a sync mark goes stale. The provider tests mostly open a store,
 * change its rows or its file, close it and open it again, because clean-up and damage detection
 * take place on opening. The sync mark tests skip the provider and build a CacheStore directly on
 * a temporary folder.
 */
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// A fixed UTC time; later times are derived from it with addSecs and passed in, so the results do
// not depend on the clock.
const QDateTime kStoreT0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QUuid kStoreTenant = QUuid::fromString(QStringLiteral("{5e1d7a20-0000-4000-8000-00000000000a}"));

// The table name is joined into the SQL because SQLite cannot bind identifiers, so pass fixed
// names only. COUNT(*) yields exactly one row even for an empty table, which is why a single
// step() is enough.
qint64 countRows(CacheStore &store, const QString &table)
{
    SqliteStatement count = store.database().prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    count.step();
    return count.columnInt64(0);
}

class ReadCacheStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString cacheFile() const
    {
        return QDir(provider.folderFor(kStoreTenant)).filePath(QString::fromLatin1(CacheStore::kFileName));
    }

    // Must stay declared before the provider: its path feeds the provider's initialiser, and
    // members are destroyed in reverse order, so the provider is gone before the folder is
    // removed.
    QTemporaryDir root;
    CacheContainerProvider provider{root.path()};
};

TEST_F(ReadCacheStoreTest, OpeningTheOpenTenantAgainKeepsItsStore)
{
    provider.openStore(kStoreTenant);
    CacheStore *first = provider.store();
    ASSERT_TRUE(first);
    provider.openStore(kStoreTenant);
    // The same pointer has to come back, so a repeated open does not pull the store away from code
    // that still holds it.
    EXPECT_EQ(provider.store(), first);
    // Only the operator reads the cache.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // One leftover bit for group or others makes the masked flags non-zero and fails the check.
    EXPECT_FALSE(QFile::permissions(cacheFile()) & others);
    EXPECT_FALSE(QFile::permissions(provider.folderFor(kStoreTenant)) & others);
}

TEST_F(ReadCacheStoreTest, ADamagedFileIsReplacedWithOneLine)
{
    provider.openStore(kStoreTenant);
    // The mark gives the cache something to lose; its absence after the reopening shows that a new
    // file was started.
    provider.store()->markSynced(CacheSyncEntity::events, kStoreT0);
    provider.close();
    QFile file(cacheFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The filler lacks the header that every SQLite file begins with, so the content cannot be
    // read as a database.
    file.write(QByteArray(4096, '\x5a'));
    file.close();

    // Created after the first open, so it counts only what the second open logs. The expected line
    // carries just the first group of the tenant's UUID, in upper case.
    DiagnosticCapture capture;
    provider.openStore(kStoreTenant);
    ASSERT_TRUE(provider.store());
    EXPECT_EQ(provider.tenantId(), kStoreTenant);
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_TRUE(capture.lines().first().contains(QStringLiteral("[Tovel cache] failed to open store for 5E1D7A20")));
    // A fresh cache: nothing counts as synced, and it works.
    EXPECT_FALSE(provider.store()->lastSynced(CacheSyncEntity::events));
    provider.store()->markSynced(CacheSyncEntity::events, kStoreT0);
    EXPECT_EQ(provider.store()->lastSynced(CacheSyncEntity::events), kStoreT0);
}

TEST_F(ReadCacheStoreTest, EveryOpenDropsMemberDetailsAndPresenceCities)
{
    provider.openStore(kStoreTenant);
    SqliteDatabase &db = provider.store()->database();
    // Three payload shapes: an object with the key, an array whose element has the key, and an
    // object without it. Only the first may be changed by the next open.
    db.exec(QStringLiteral(
        "INSERT INTO member_details (member_id, cached_at_ms, ownership, payload) VALUES ('m', 0, 'mixed', '{}');"
        "INSERT INTO connections (member_id, connection_id, cached_at_ms, ownership, payload) VALUES"
        " ('a', 'c1', 0, 'mixed', '{\"name\":\"Ada\",\"presence_city\":\"Lyon\",\"rank\":2}'),"
        " ('b', 'c2', 0, 'mixed', '[{\"presence_city\":\"Oslo\"}]'),"
        " ('c', 'c3', 0, 'mixed', '{ \"name\" : \"Bo\" }')"));
    // The clean-up runs on opening, so the store has to be closed first. The reference db belongs
    // to the first store and is not used after this.
    provider.close();

    provider.openStore(kStoreTenant);
    CacheStore &store = *provider.store();
    EXPECT_EQ(countRows(store, QStringLiteral("member_details")), 0);
    SqliteStatement read = store.database().prepare(QStringLiteral("SELECT payload FROM connections ORDER BY member_id"));
    ASSERT_TRUE(read.step());
    // Compared as parsed JSON, since removing a key may change the spacing or order of the text.
    // The two untouched rows are compared as raw bytes instead.
    EXPECT_EQ(QJsonDocument::fromJson(read.columnBlob(0)).object(),
              QJsonObject({{QStringLiteral("name"), QStringLiteral("Ada")}, {QStringLiteral("rank"), 2}}));
    // An array, and an object without the key, stay byte for byte.
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.columnBlob(0), QByteArray("[{\"presence_city\":\"Oslo\"}]"));
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.columnBlob(0), QByteArray("{ \"name\" : \"Bo\" }"));
}

// The payload column accepts any text, so the bad row goes in without complaint and only shows up
// when the next open looks for the key. The outcome is the same as for a damaged file: one logged
// line and an empty cache.
TEST_F(ReadCacheStoreTest, AConnectionThatIsNotJsonRebuildsTheCache)
{
    provider.openStore(kStoreTenant);
    provider.store()->database().exec(
        QStringLiteral("INSERT INTO connections (member_id, connection_id, cached_at_ms, ownership, payload)"
                       " VALUES ('a', 'c1', 0, 'mixed', 'not json')"));
    provider.close();
    DiagnosticCapture capture;
    provider.openStore(kStoreTenant);
    ASSERT_TRUE(provider.store());
    EXPECT_EQ(capture.lines().size(), 1);
    EXPECT_EQ(countRows(*provider.store(), QStringLiteral("connections")), 0);
}

struct StalenessCase
{
    // Each entity has its own window, which is why the table names the entity beside the age.
    CacheSyncEntity entity;
    qint64 ageSeconds;
    bool stale;
};

class SyncMarkStalenessTest : public ::testing::TestWithParam<StalenessCase>
{
};

TEST_P(SyncMarkStalenessTest, AMarkIsStaleFromItsWindowOn)
{
    // Declared before the store so that it outlives it; the folder is deleted when this object is
    // destroyed.
    QTemporaryDir folder;
    CacheStore store(folder.path());
    const StalenessCase c = GetParam();
    EXPECT_TRUE(store.isStale(c.entity, kStoreT0)) << "never marked";
    store.markSynced(c.entity, kStoreT0);
    // The window's end counts as stale: an events mark is fresh at 119 seconds and stale at 120,
    // and a tenantProfile mark turns between 299 and 300.
    EXPECT_EQ(store.isStale(c.entity, kStoreT0.addSecs(c.ageSeconds)), c.stale);
}

// GoogleTest allows only letters, digits and underscores in these names, so the minus sign of -600
// cannot appear and a negative age becomes "future". Names must also be unique, so a second
// negative age for the same entity would clash.
std::string stalenessCaseName(const ::testing::TestParamInfo<StalenessCase> &info)
{
    const QString age = info.param.ageSeconds < 0 ? QStringLiteral("future") : QString::number(info.param.ageSeconds);
    return (rawValue(info.param.entity) + QLatin1Char('_') + age).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, SyncMarkStalenessTest,
                         ::testing::Values(StalenessCase{CacheSyncEntity::tenantProfile, 299, false},
                                           StalenessCase{CacheSyncEntity::tenantProfile, 300, true},
                                           StalenessCase{CacheSyncEntity::teamMembers, 300, true},
                                           StalenessCase{CacheSyncEntity::events, 119, false},
                                           StalenessCase{CacheSyncEntity::events, 120, true},
                                           StalenessCase{CacheSyncEntity::eventRosters, 119, false},
                                           StalenessCase{CacheSyncEntity::eventRosters, 120, true},
                                           // A mark dated in the future is fresh.
                                           StalenessCase{CacheSyncEntity::events, -600, false}),
                         stalenessCaseName);

TEST(SyncMarkTest, MarkingTwiceKeepsOneMarkWithTheSecondDate)
{
    QTemporaryDir folder;
    CacheStore store(folder.path());
    store.markSynced(CacheSyncEntity::groups, kStoreT0);
    store.markSynced(CacheSyncEntity::groups, kStoreT0.addSecs(42));
    EXPECT_EQ(store.lastSynced(CacheSyncEntity::groups), kStoreT0.addSecs(42));
    // The second mark replaces the first instead of adding a row, so lastSynced has just one date
    // to find.
    EXPECT_EQ(countRows(store, QStringLiteral("sync_marks")), 1);
}

} // namespace
} // namespace orvo
