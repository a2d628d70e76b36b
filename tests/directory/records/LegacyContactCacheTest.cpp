/*
 * Saves a legacy contact into a SQLite cache in a temporary folder and reads it back through the
 * cache functions, the row and plain SQL. The tests use one fixed contact, so a repeated save
 * meets the same row, and they pass the save time in instead of reading the clock.
 */
#include "cache/CacheStore.h"
#include "directory/records/LegacyContactCache.h"
#include "directory/records/LegacyContact.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvo {
namespace {

const QDateTime kContactT0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

LegacyContact contact(std::optional<QString> updatedAt = std::nullopt)
{
    LegacyContact c;
    c.id = QUuid::fromString(QStringLiteral("{c0c0c0c0-0000-4000-8000-0000000000c1}"));
    c.tenantId = QUuid::fromString(QStringLiteral("{c0c0c0c0-0000-4000-8000-00000000000a}"));
    c.firstName = QStringLiteral("Ines");
    c.lastName = QStringLiteral("Moreau");
    c.displayName = QStringLiteral("Ines Moreau");
    c.updatedAt = std::move(updatedAt);
    return c;
}

class LegacyContactCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Declared before the store, which needs its path when constructed. Members are destroyed in
    // reverse, so the store goes before the folder is deleted.
    QTemporaryDir folder;
    CacheStore store{folder.path()};
    // The id of contact() as the table holds it: upper case, without braces.
    const QString key = QStringLiteral("C0C0C0C0-0000-4000-8000-0000000000C1");
};

TEST_F(LegacyContactCacheTest, SavingTwiceKeepsOneRowAndMovesItsTime)
{
    EXPECT_FALSE(legacyContactCachedAt(store, contact().id));
    saveLegacyContact(store, contact(), kContactT0);
    saveLegacyContact(store, contact(), kContactT0.addSecs(30));
    SqliteStatement rows = store.database().prepare(QStringLiteral("SELECT contact_id, ownership FROM legacy_contacts"));
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.columnText(0), key);
    EXPECT_EQ(rows.columnText(1), QStringLiteral("tenantMaintained"));
    // No second row: saving again replaced the first one, and its time moved by 30 seconds.
    EXPECT_FALSE(rows.step());
    EXPECT_EQ(legacyContactCachedAt(store, contact().id), kContactT0.addSecs(30));
    EXPECT_EQ(cachedLegacyContact(store, contact().id), contact());
}

TEST_F(LegacyContactCacheTest, UpdatedAtIsAnInstantOrNothing)
{
    struct Case
    {
        std::optional<QString> text;
        std::optional<QDateTime> date;
    };
    // An offset is converted to UTC, so 03:04:05+02:00 becomes 01:04:05, and milliseconds are
    // kept. A date without a time is no instant and gives nothing, as does empty text.
    const Case cases[] = {
        {QStringLiteral("2026-01-02T03:04:05.678Z"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC)},
        {QStringLiteral("2026-01-02T03:04:05+02:00"), QDateTime(QDate(2026, 1, 2), QTime(1, 4, 5), Qt::UTC)},
        {QStringLiteral("2026-01-02"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        saveLegacyContact(store, contact(c.text), kContactT0);
        EXPECT_EQ(store.legacyContactRow(key)->updatedAt, c.date) << c.text->toStdString();
    }
}

TEST_F(LegacyContactCacheTest, ACopyThatNoLongerDecodesIsNotCached)
{
    saveLegacyContact(store, contact(), kContactT0);
    // The new payload has a cut-off id and lacks the other required keys, so it parses as JSON but
    // not as a contact.
    store.database().exec(QStringLiteral("UPDATE legacy_contacts SET payload = '{\"id\":\"C0C0C0C0\"}'"));
    EXPECT_FALSE(cachedLegacyContact(store, contact().id));
    // The row and its time remain; only the contact itself counts as not cached.
    EXPECT_EQ(legacyContactCachedAt(store, contact().id), kContactT0);
}

} // namespace
} // namespace orvo
