/*
 * Checks how JSON objects for team members and tenant profiles become cache rows, and how a
 * replace writes those rows to SQLite. CacheStore's row builders turn the JSON into
 * CachedRecordRow values, the replace calls store them, and the tests read back through the store
 * or straight from the table. Each test has a store in a temporary folder of its own, so no rows
 * carry over between tests. Times are counted from a fixed UTC moment, so no result depends on the
 * wall clock.
 */
#include "cache/CacheStore.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo {
namespace {

const QDateTime kSettingsT0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// user_id and email go in after the copy of times, so they win over equal keys there.
QJsonObject member(const QString &userId, const QJsonObject &times = {})
{
    QJsonObject out = times;
    out.insert(QStringLiteral("user_id"), userId);
    out.insert(QStringLiteral("email"), userId + QStringLiteral("@orvo-tovel.test"));
    return out;
}

class SettingsRowsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Reads the key column itself, so a test sees the spelling kept in the row and not the one in
    // the JSON. The names become part of the SQL text because SQLite cannot bind identifiers.
    QStringList storedKeys(const QString &table, const QString &column)
    {
        SqliteStatement read =
            store.database().prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(column, table));
        QStringList keys;
        while (read.step())
            keys.append(read.columnText(0));
        return keys;
    }

    // The store is built from the folder's path, so the folder must be declared first; it is then
    // also deleted last.
    QTemporaryDir folder;
    CacheStore store{folder.path()};
};

TEST_F(SettingsRowsTest, AMemberIsDatedByItsLastSignInElseItsCreation)
{
    struct Case
    {
        QJsonObject times;
        std::optional<QDateTime> updatedAt;
    };
    const QDateTime signIn = QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
    const QDateTime created = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // With both times given, the sign-in wins and keeps its milliseconds. An empty sign-in text
    // counts as absent and gives way to the creation time. A bare date yields no time, and a
    // member without either still gets a row, only undated.
    const Case cases[] = {
        {{{"last_sign_in_at", "2026-02-03T04:05:06.789Z"}, {"created_at", "2025-01-02T03:04:05Z"}}, signIn},
        {{{"created_at", "2025-01-02T03:04:05Z"}}, created},
        {{{"last_sign_in_at", ""}, {"created_at", "2025-01-02T03:04:05Z"}}, created},
        {{{"last_sign_in_at", "2026-02-03"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case &c : cases) {
        const QList<CachedRecordRow> rows = CacheStore::teamMemberRows({member(QStringLiteral("u1"), c.times)}, kSettingsT0);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().updatedAt, c.updatedAt) << QJsonDocument(c.times).toJson().constData();
        EXPECT_EQ(rows.first().ownershipRaw, QStringLiteral("mixed"));
    }
}

TEST_F(SettingsRowsTest, TeamRowsMatchIgnoringLetterCaseAndUnlistedOnesGo)
{
    store.replaceTeamMembers(CacheStore::teamMemberRows({member(QStringLiteral("abc-user")), member(QStringLiteral("gone"))},
                                                        kSettingsT0));
    QJsonObject changed = member(QStringLiteral("ABC-User"));
    changed.insert(QStringLiteral("role"), QStringLiteral("admin"));
    // ABC-User finds the stored abc-user, gone is dropped because this list lacks it, and new is
    // added. The last argument is the time that lastSynced reports afterwards.
    store.replaceTeamMembers(CacheStore::teamMemberRows({changed, member(QStringLiteral("new"))}, kSettingsT0.addSecs(5)),
                             kSettingsT0.addSecs(5));

    // The stored row keeps its own key and takes the new values.
    EXPECT_EQ(storedKeys(QStringLiteral("team_members"), QStringLiteral("user_id")),
              QStringList({QStringLiteral("abc-user"), QStringLiteral("new")}));
    const QList<QJsonObject> cached = store.cachedTeamMembers();
    ASSERT_EQ(cached.size(), 2);
    EXPECT_EQ(cached.first().value(QStringLiteral("role")).toString(), QStringLiteral("admin"));
    EXPECT_EQ(store.lastSynced(CacheSyncEntity::teamMembers), kSettingsT0.addSecs(5));
}

TEST_F(SettingsRowsTest, AProfileRowIsKeyedInUpperCaseAndAnEmptyListRemovesIt)
{
    const QJsonObject profile{{"id", "5e1d7a20-0000-4000-8000-00000000000a"},
                              {"display_name", "Orvo Demo Studio"},
                              {"created_at", "2024-05-06T07:08:09Z"}};
    const QList<CachedRecordRow> rows = CacheStore::tenantProfileRows(profile, kSettingsT0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().key, QStringLiteral("5E1D7A20-0000-4000-8000-00000000000A"));
    EXPECT_EQ(rows.first().updatedAt, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    store.replaceTenantProfiles(rows, kSettingsT0);
    // Only the row's key is put in upper case; the JSON comes back with its id as it was given.
    EXPECT_EQ(store.cachedTenantProfiles(), QList<QJsonObject>{profile});

    // A profile that gives no row (no UUID id) clears the stored one.
    store.replaceTenantProfiles(CacheStore::tenantProfileRows(QJsonObject{{"id", "nope"}}, kSettingsT0));
    EXPECT_TRUE(store.cachedTenantProfiles().isEmpty());
}

TEST_F(SettingsRowsTest, AFailedReplaceKeepsTheRowsAndWritesNoMark)
{
    store.replaceTeamMembers(CacheStore::teamMemberRows({member(QStringLiteral("kept"))}, kSettingsT0));
    // The trigger makes the insert of "other" fail, so the replace cannot complete. The earlier
    // row must still be there, and the call must return without throwing, since nothing here
    // catches.
    store.database().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON team_members"
                                         " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    store.replaceTeamMembers(CacheStore::teamMemberRows({member(QStringLiteral("other"))}, kSettingsT0), kSettingsT0);
    EXPECT_EQ(storedKeys(QStringLiteral("team_members"), QStringLiteral("user_id")), QStringList{QStringLiteral("kept")});
    // The first replace was given no sync time, so a mark found here could only come from the
    // failed one.
    EXPECT_FALSE(store.lastSynced(CacheSyncEntity::teamMembers));
}

} // namespace
} // namespace orvo
