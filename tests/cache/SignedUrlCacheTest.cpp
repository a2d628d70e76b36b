/*
 * Checks the cache of signed URLs: one row per storage path, holding the URL, when it was fetched
 * and when it was cached. A save is followed by a lookup by path, and the row found decides by
 * itself whether its URL may still be used at a given time. The later tests close the store and
 * open the same folder again, to show what lasts on disk and what happens to a file with a lower
 * schema version.
 */
#include "cache/CacheStore.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {
namespace {

class SignedUrlCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        store = std::make_unique<CacheStore>(folder.path());
    }

    // Counts the whole table, since a lookup by path returns one row at most and would hide a
    // duplicate. The step has to come before the column is read.
    int rowCount()
    {
        SqliteStatement count = store->database().prepare(QStringLiteral("SELECT COUNT(*) FROM signed_urls"));
        count.step();
        return int(count.columnInt64(0));
    }

    QTemporaryDir folder;
    // Held by pointer so that a test can close the store and open another on the same folder. It
    // is declared after the folder and so closes before the folder is deleted.
    std::unique_ptr<CacheStore> store;
    const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const QString path = QStringLiteral("tenant/avatars/A1.png");
};

TEST_F(SignedUrlCacheTest, ASecondSaveReplacesTheFirstAndKeepsOneRow)
{
    store->saveSignedURL(path, QStringLiteral("https://s.example/a?token=one"), t0, t0.addSecs(1));
    store->saveSignedURL(path, QStringLiteral("https://s.example/a?token=two"), t0.addSecs(60), t0.addSecs(61));
    // Another path leaves the first one's row alone: three saves, two rows.
    store->saveSignedURL(QStringLiteral("other/path.png"), QStringLiteral("https://s.example/b?token=x"), t0, t0);

    EXPECT_EQ(rowCount(), 2);
    const std::optional<CachedSignedURL> row = store->signedURL(path);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->storagePath, path);
    EXPECT_EQ(row->url, QStringLiteral("https://s.example/a?token=two"));
    EXPECT_EQ(row->fetchedAt, t0.addSecs(60));
    EXPECT_EQ(row->cachedAt, t0.addSecs(61));
}

TEST_F(SignedUrlCacheTest, APathNeverSavedAnswersNone)
{
    EXPECT_FALSE(store->signedURL(path));
    store->saveSignedURL(path, QStringLiteral("https://s.example/a?token=one"), t0, t0);
    // Paths are matched exactly.
    EXPECT_FALSE(store->signedURL(path.toUpper()));
    EXPECT_FALSE(store->signedURL(QStringLiteral("tenant/avatars/")));
}

TEST_F(SignedUrlCacheTest, ReusedBelow2700SecondsAndSignedAgainFromThen)
{
    store->saveSignedURL(path, QStringLiteral("https://s.example/a?token=one"), t0, t0);
    const std::optional<CachedSignedURL> row = store->signedURL(path);
    ASSERT_TRUE(row);
    struct Case
    {
        qint64 elapsed;
        bool reusable;
    };
    // The limit itself is already too old: 2699 s is reusable, 2700 s is not. A time 30 s before
    // the fetch, as after a clock set back, still counts as reusable.
    for (const Case c : {Case{0, true}, Case{2699, true}, Case{2700, false}, Case{2701, false}, Case{-30, true}}) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(row->isReusableAt(t0.addSecs(c.elapsed)), c.reusable);
    }
    // Milliseconds below the boundary still count as 2699 s.
    EXPECT_TRUE(row->isReusableAt(t0.addMSecs(2'699'999)));
}

TEST_F(SignedUrlCacheTest, RowsSurviveReopeningTheFile)
{
    store->saveSignedURL(path, QStringLiteral("https://s.example/a?token=one"), t0, t0.addSecs(5));
    // Closing the first store means the row below can only come from the file.
    store.reset();
    store = std::make_unique<CacheStore>(folder.path());
    const std::optional<CachedSignedURL> row = store->signedURL(path);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->url, QStringLiteral("https://s.example/a?token=one"));
    EXPECT_EQ(row->fetchedAt, t0);
    EXPECT_EQ(row->cachedAt, t0.addSecs(5));
}

TEST_F(SignedUrlCacheTest, AFileOfTheEarlierSchemaIsRebuiltWithTheTable)
{
    // The store lets go of the file before it is altered, and the inner block closes the altering
    // connection before the next store opens.
    store.reset();
    {
        SqliteDatabase old(QDir(folder.path()).filePath(QString::fromLatin1(CacheStore::kFileName)));
        old.exec(QStringLiteral("DROP TABLE signed_urls"));
        // The lower version marks the file as outdated. Without the rebuild that follows from it,
        // the save below would have no table to write to.
        old.setUserVersion(CacheStore::kSchemaVersion - 1);
    }
    store = std::make_unique<CacheStore>(folder.path());
    store->saveSignedURL(path, QStringLiteral("https://s.example/a?token=one"), t0, t0);
    EXPECT_TRUE(store->signedURL(path));
}

} // namespace
} // namespace orvo
