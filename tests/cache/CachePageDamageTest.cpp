// A cache file whose pages of one table are overwritten, as a disk fault or
// a crash of another program leaves it: the call that meets the damage fails
// like any read or write of the cache, and the store then builds the file
// again, once, with one diagnostic line. Every table the store reads is a row.
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/sqlite/SqliteStatement.h"
#include "support/Await.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>

namespace orvo {
namespace {

const QDateTime kDamageT0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QUuid kDamageTenant = QUuid::fromString(QStringLiteral("{5e1d7a20-0000-4000-8000-00000000000b}"));
const QUuid kDamageActor = QUuid::fromString(QStringLiteral("{5e1d7a20-0000-4000-8000-00000000000c}"));
constexpr int kDamageRows = 120;

QByteArray filler(int i, qsizetype size)
{
    QByteArray text = "{\"n\":" + QByteArray::number(i) + ",\"pad\":\"";
    text += QByteArray(size, 'x');
    return text + "\"}";
}

QString scopeKey(int i)
{
    return CacheStore::directoryScopePrefix(kDamageTenant, kDamageActor) + QStringLiteral("scope-%1").arg(i);
}

QString rowKey(int i)
{
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(i, 12, 10, QLatin1Char('0')))
        .toString(QUuid::WithoutBraces)
        .toUpper();
}

// One table of the cache: how rows get there, and the store's call that
// reads it (none for the tables every open reads).
struct PageDamageRow
{
    const char *table;
    std::function<void(CacheStore &)> fill;
    std::function<void(CacheStore &)> read;
};

void PrintTo(const PageDamageRow &row, std::ostream *out)
{
    *out << row.table;
}

void insertRows(CacheStore &store, const QString &sql, int count)
{
    for (int i = 0; i < count; ++i) {
        SqliteStatement insert = store.database().prepare(sql);
        insert.bindText(1, rowKey(i));
        insert.bindBlob(2, filler(i, 300));
        insert.step();
    }
}

const PageDamageRow kPageDamageRows[] = {
    {"directory_scopes",
     [](CacheStore &store) {
         for (int i = 0; i < 6; ++i)
             store.writeDirectoryScope(scopeKey(i), 1, filler(i, 40000), kDamageT0);
     },
     [](CacheStore &store) {
         for (int i = 0; i < 6; ++i) {
             try {
                 store.directoryScope(scopeKey(i));
             } catch (const std::exception &) {
                 // The scope reads throw to their caller.
             }
         }
     }},
    // Every open strips presence cities from the connections and empties
    // the member details: the open meets the damage.
    {"connections",
     [](CacheStore &store) {
         insertRows(store,
                    QStringLiteral("INSERT INTO connections (member_id, connection_id, cached_at_ms, ownership, payload)"
                                   " VALUES (?1, ?1, 0, 'mixed', ?2)"),
                    kDamageRows);
     },
     nullptr},
    {"member_details",
     [](CacheStore &store) {
         insertRows(store,
                    QStringLiteral("INSERT INTO member_details (member_id, cached_at_ms, ownership, payload)"
                                   " VALUES (?1, 0, 'mixed', ?2)"),
                    kDamageRows);
     },
     nullptr},
    {"legacy_contacts",
     [](CacheStore &store) {
         for (int i = 0; i < kDamageRows; ++i)
             store.saveLegacyContactRow(rowKey(i), std::nullopt, filler(i, 300), kDamageT0);
     },
     [](CacheStore &store) { EXPECT_FALSE(store.legacyContactRow(rowKey(kDamageRows - 1))); }},
    {"tenant_profiles",
     [](CacheStore &store) {
         QList<CachedRecordRow> rows;
         for (int i = 0; i < kDamageRows; ++i)
             rows.append({rowKey(i), std::nullopt, kDamageT0, QString::fromLatin1(kTenantMaintained), filler(i, 300)});
         store.replaceTenantProfiles(rows);
     },
     [](CacheStore &store) { EXPECT_TRUE(store.cachedTenantProfiles().isEmpty()); }},
    {"team_members",
     [](CacheStore &store) {
         QList<CachedRecordRow> rows;
         for (int i = 0; i < kDamageRows; ++i)
             rows.append({rowKey(i), std::nullopt, kDamageT0, QString::fromLatin1(kMixedOwnership), filler(i, 300)});
         store.replaceTeamMembers(rows);
     },
     [](CacheStore &store) { EXPECT_TRUE(store.cachedTeamMembers().isEmpty()); }},
    {"sync_marks",
     [](CacheStore &store) {
         for (CacheSyncEntity entity : {CacheSyncEntity::connections, CacheSyncEntity::events, CacheSyncEntity::groups})
             store.markSynced(entity, kDamageT0);
     },
     [](CacheStore &store) { EXPECT_TRUE(store.isStale(CacheSyncEntity::events, kDamageT0)); }},
    {"signed_urls",
     [](CacheStore &store) {
         for (int i = 0; i < kDamageRows; ++i)
             store.saveSignedURL(rowKey(i), QString::fromLatin1(filler(i, 300)), kDamageT0, kDamageT0);
     },
     [](CacheStore &store) { EXPECT_FALSE(store.signedURL(rowKey(kDamageRows - 1))); }},
    {"events",
     [](CacheStore &store) {
         for (int i = 0; i < kDamageRows; ++i)
             store.saveEventRow(CachedEvent{rowKey(i).toLower(), std::nullopt, kDamageT0,
                                            QString::fromLatin1(kTenantMaintained), filler(i, 300), std::nullopt});
     },
     [](CacheStore &store) { EXPECT_TRUE(store.eventRows().isEmpty()); }},
    {"event_rosters",
     [](CacheStore &store) {
         for (int i = 0; i < kDamageRows; ++i)
             store.saveEventRosterRow(CachedEventRoster{rowKey(i).toLower(), kDamageT0,
                                                        QString::fromLatin1(kTenantMaintained), filler(i, 200), "[]",
                                                        "[]", "[]", std::nullopt, std::nullopt},
                                      kDamageT0);
     },
     [](CacheStore &store) { EXPECT_FALSE(store.eventRosterRow(rowKey(kDamageRows - 1).toLower())); }},
    {"editorial_desks",
     [](CacheStore &store) {
         for (int i = 0; i < kDamageRows; ++i) {
             SqliteStatement insert = store.database().prepare(
                 QStringLiteral("INSERT INTO editorial_desks (key, tenant, actor, permissions, updated_ms, payload)"
                                " VALUES (?1, ?2, ?3, '{}', 0, ?4)"));
             insert.bindText(1, rowKey(i));
             insert.bindText(2, kDamageTenant.toString(QUuid::WithoutBraces).toUpper());
             insert.bindText(3, kDamageActor.toString(QUuid::WithoutBraces).toUpper());
             insert.bindBlob(4, filler(i, 300));
             insert.step();
         }
     },
     [](CacheStore &store) {
         try {
             store.editorialDeskRows(kDamageTenant, kDamageActor);
         } catch (const std::exception &) {
             // The desk copies throw to their caller.
         }
     }},
};

class CachePageDamageTest : public ::testing::TestWithParam<PageDamageRow>
{
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString cacheFile() const
    {
        return QDir(provider.folderFor(kDamageTenant)).filePath(QString::fromLatin1(CacheStore::kFileName));
    }

    static QList<qint64> pagesOf(CacheStore &store, const char *table)
    {
        QList<qint64> pages;
        SqliteStatement read = store.database().prepare(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ?1"));
        read.bindText(1, QString::fromLatin1(table));
        while (read.step())
            pages.append(read.columnInt64(0));
        return pages;
    }

    static qint64 pageSize(CacheStore &store)
    {
        SqliteStatement read = store.database().prepare(QStringLiteral("PRAGMA page_size"));
        read.step();
        return read.columnInt64(0);
    }

    static QString integrity(CacheStore &store)
    {
        SqliteStatement check = store.database().prepare(QStringLiteral("PRAGMA integrity_check"));
        return check.step() ? check.columnText(0) : QString();
    }

    QTemporaryDir root;
    CacheContainerProvider provider{root.path()};
};

TEST_P(CachePageDamageTest, ADamagedTableIsRebuiltOnceAndTheCacheWorksAgain)
{
    const PageDamageRow &row = GetParam();
    provider.openStore(kDamageTenant);
    ASSERT_TRUE(provider.store());
    row.fill(*provider.store());
    const QList<qint64> pages = pagesOf(*provider.store(), row.table);
    ASSERT_FALSE(pages.isEmpty());
    const qint64 size = pageSize(*provider.store());
    // Everything in the file itself before it is closed and damaged.
    provider.store()->database().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    provider.close();
    QFile file(cacheFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (const qint64 page : pages) {
        ASSERT_TRUE(file.seek((page - 1) * size));
        file.write(QByteArray(size, '\x5a'));
    }
    file.close();

    DiagnosticCapture capture;
    provider.openStore(kDamageTenant);
    ASSERT_TRUE(provider.store());
    CacheStore &store = *provider.store();
    if (row.read)
        row.read(store);
    EXPECT_EQ(integrity(store), QStringLiteral("ok"));
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_TRUE(capture.lines().first().contains(QStringLiteral("5E1D7A20-0000-4000-8000-00000000000B")));

    // The rebuilt file takes the rows again and reads them back; nothing
    // more is rebuilt.
    row.fill(store);
    EXPECT_FALSE(pagesOf(store, row.table).isEmpty());
    store.markSynced(CacheSyncEntity::events, kDamageT0);
    EXPECT_EQ(store.lastSynced(CacheSyncEntity::events), kDamageT0);
    EXPECT_EQ(capture.lines().size(), 1);
    EXPECT_EQ(provider.store(), &store);
}

// A damaged page that nothing reads during a run (the empty legacy contacts
// table's root): after a start that follows an unclean stop, the file's
// integrity is checked once, off the GUI thread, and a damaged file is built
// again as for any damage; after a clean stop nothing is checked.
TEST_F(CachePageDamageTest, AFileLeftOpenIsCheckedOnceAtTheNextStart)
{
    struct Case {
        const char *name;
        bool unclean;
        bool rebuilt;
    };
    for (const Case c : {Case{"after a clean stop", false, false}, Case{"after an unclean stop", true, true}}) {
        SCOPED_TRACE(c.name);
        CacheContainerProvider provider{root.path() + QLatin1Char('/') + QString::fromLatin1(c.name)};
        const QString file = QDir(provider.folderFor(kDamageTenant)).filePath(QString::fromLatin1(CacheStore::kFileName));
        provider.openStore(kDamageTenant);
        ASSERT_TRUE(provider.store());
        const QList<qint64> pages = pagesOf(*provider.store(), "legacy_contacts");
        ASSERT_EQ(pages.size(), 1);
        const qint64 size = pageSize(*provider.store());
        provider.store()->database().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        provider.close();
        // A run that ended with the store open leaves its mark.
        if (c.unclean) {
            QFile marker(CacheContainerProvider::openMarkerPath(provider.folderFor(kDamageTenant)));
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        }
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(damaged.seek((pages.first() - 1) * size));
        damaged.write(QByteArray(size, '\x5a'));
        damaged.close();

        DiagnosticCapture capture;
        provider.openStore(kDamageTenant);
        ASSERT_TRUE(provider.store());
        CacheStore &store = *provider.store();
        // The open itself checks nothing. After an unclean stop the check on
        // the pool thread may already have ended when the open's coroutine
        // looks, and then reports at once: only the clean stop is seen here.
        if (!c.unclean) {
            EXPECT_TRUE(capture.lines().isEmpty());
        }
        const bool reported = test::waitUntil([&] { return !capture.lines().isEmpty(); }, std::chrono::seconds(c.rebuilt ? 10 : 1));
        EXPECT_EQ(reported, c.rebuilt);
        EXPECT_EQ(integrity(store) == QStringLiteral("ok"), c.rebuilt);
        EXPECT_EQ(provider.store(), &store);
        EXPECT_LE(capture.lines().size(), 1);
        if (c.rebuilt) {
            EXPECT_TRUE(capture.lines().first().contains(QStringLiteral("5E1D7A20-0000-4000-8000-00000000000B")));
            store.saveLegacyContactRow(rowKey(1), std::nullopt, filler(1, 300), kDamageT0);
            EXPECT_TRUE(store.legacyContactRow(rowKey(1)));
        }
        provider.close();
        EXPECT_FALSE(QFile::exists(CacheContainerProvider::openMarkerPath(provider.folderFor(kDamageTenant))));
    }
}

// The groups table is written and read by nothing, so nothing meets damage
// to it.
INSTANTIATE_TEST_SUITE_P(EveryTable, CachePageDamageTest, ::testing::ValuesIn(kPageDamageRows),
                         [](const ::testing::TestParamInfo<PageDamageRow> &row) {
                             return std::string(row.param.table);
                         });

} // namespace
} // namespace orvo
