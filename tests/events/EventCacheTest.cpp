/*
 * Checks the event side of the cache store against a database in a temporary folder: rows go in
 * through saveEvent, saveEvents and saveEventRoster and come back through the cached... readers or
 * straight from the store's own rows. The builders event, summary and roster take their event id
 * from eventId, so values made with the same number belong to the same event. List saves, roster
 * saves and removals affect one another, and several tests save twice to show what a later save
 * keeps, replaces or drops. Where a failed write or a damaged row is needed, the test goes under
 * the store with raw SQL.
 */
#include "cache/CacheStore.h"
#include "events/records/EventCache.h"
#include "platform/json/JsonReader.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// Saves take their time as an argument, so cachedAt and lastSynced can be compared exactly with
// this instant plus a number of seconds, whatever the clock says.
const QDateTime kEventT0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QUuid kEventTenant = QUuid::fromString(QStringLiteral("{e0e0e0e0-0000-4000-8000-00000000000a}"));

// n is padded to two decimal digits to complete an eight-digit first group: 1 gives ABCDEF01. Keep
// it between 0 and 99, since 100 would make the group nine digits long and the parse would return
// a null id. The letters in the prefix matter: they give the key an upper and a lower case form to
// tell apart.
QUuid eventId(int n)
{
    return QUuid::fromString(QStringLiteral("{ABCDEF%1-0000-4000-8000-000000000001}").arg(n, 2, 10, QLatin1Char('0')));
}

// Two calls with the same arguments give equal rows, which lets a test expect event(1) back after
// saving event(1). updatedAt is the raw text, not a parsed date, so malformed values can be passed
// too.
EventRow event(int n, std::optional<QString> updatedAt = std::nullopt)
{
    EventRow row;
    row.id = eventId(n);
    row.tenantId = kEventTenant;
    row.title = QStringLiteral("Event %1").arg(n);
    row.startsAt = QStringLiteral("2026-04-01T19:00:00Z");
    row.updatedAt = std::move(updatedAt);
    return row;
}

// Only checkedIn varies between calls, which is enough to tell an older summary of the same event
// from a newer one.
CheckinSummary summary(int n, qint64 checkedIn)
{
    return CheckinSummary{eventId(n), 10, checkedIn, std::nullopt};
}

template <typename Record>
Record record(QJsonObject json)
{
    return Record::fromJson(JsonReader(std::move(json)));
}

// Guest ids are random, so two calls with the same n give different rosters; a test that compares
// what it reads back has to hold on to the snapshot it saved. Both guest lists carry a token so
// that its absence after reading means something.
EventRosterSnapshot roster(int n)
{
    const QString id = eventId(n).toString(QUuid::WithoutBraces);
    EventRosterSnapshot snapshot;
    snapshot.guests = {record<EventGuest>({{QStringLiteral("out_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                           {QStringLiteral("out_event_id"), id},
                                           {QStringLiteral("out_qr_token"), QStringLiteral("qr-secret")}})};
    snapshot.legacyGuests = {record<LegacyEventGuest>({{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                       {QStringLiteral("event_id"), id},
                                                       {QStringLiteral("legacy_contact_id"), id},
                                                       {QStringLiteral("tenant_id"), id},
                                                       {QStringLiteral("is_checked_in"), false},
                                                       {QStringLiteral("qr_token"), QStringLiteral("qr-secret")}})};
    snapshot.stdState = record<StdEventState>({{QStringLiteral("std_enabled"), true}, {QStringLiteral("std_status"), QStringLiteral("sent")},
                                               {QStringLiteral("legacy_total"), 1}, {QStringLiteral("legacy_sent"), 1},
                                               {QStringLiteral("legacy_saved"), 0}, {QStringLiteral("legacy_dismissed"), 0},
                                               {QStringLiteral("member_total"), 1}, {QStringLiteral("member_sent"), 0},
                                               {QStringLiteral("member_saved"), 0}, {QStringLiteral("member_dismissed"), 0}});
    // guest_id is the event's id here and matches neither random guest id above, so this signal
    // cannot be joined to a guest.
    snapshot.stdGuestSignals = {record<StdGuestSignal>({{QStringLiteral("track"), QStringLiteral("legacy")},
                                                        {QStringLiteral("guest_id"), id},
                                                        {QStringLiteral("has_std_token"), true}})};
    return snapshot;
}

// The test framework builds a new fixture for each test, so every test starts with its own folder
// and an empty store.
class EventCacheTest : public ::testing::Test
{
protected:
    // Both members are already constructed when this runs. A failure here skips the test body.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The table name is joined into the text because SQL cannot bind an identifier as a parameter.
    // COUNT(*) yields one row even for an empty table, so a single step reaches the value.
    qint64 count(const QString &table)
    {
        SqliteStatement statement = store.database().prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        statement.step();
        return statement.columnInt64(0);
    }

    // Keep folder above store: members are built in order and destroyed in reverse, so the path
    // exists before the store opens and the store is gone before the folder is deleted.
    QTemporaryDir folder;
    CacheStore store{folder.path()};
};

TEST_F(EventCacheTest, AnEventIsKeptOnceUnderItsLowerCaseId)
{
    saveEvent(store, event(1), std::nullopt, kEventT0);
    saveEvent(store, event(1), summary(1, 3), kEventT0.addSecs(10));
    EXPECT_EQ(count(QStringLiteral("events")), 1);
    // The key is spelled out instead of built with cachedEventKey, so the test pins the stored
    // text itself.
    const std::optional<CachedEvent> row = store.eventRow(QStringLiteral("abcdef01-0000-4000-8000-000000000001"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->cachedAt, kEventT0.addSecs(10));
    // event() sets no ownership, so this is what gets stored for a row left at its defaults.
    EXPECT_EQ(row->ownershipRaw, QStringLiteral("tenantMaintained"));
    // Keys compare exactly: the upper-case text finds nothing.
    EXPECT_FALSE(store.eventRow(QStringLiteral("ABCDEF01-0000-4000-8000-000000000001")));
    EXPECT_EQ(cachedEvent(store, eventId(1)), event(1));
    // A save without a summary keeps the cached one.
    saveEvent(store, event(1), std::nullopt, kEventT0.addSecs(20));
    EXPECT_EQ(cachedCheckinSummaries(store).value(eventId(1)), summary(1, 3));
}

TEST_F(EventCacheTest, UpdatedAtIsReadWithOrWithoutAFraction)
{
    struct Case
    {
        std::optional<QString> text;
        std::optional<QDateTime> date;
    };
    // An offset is converted to UTC: 04:05:06.250 at +01:00 becomes 03:05:06.250. A date without a
    // time gives no value instead of midnight.
    const Case cases[] = {
        {QStringLiteral("2026-02-03T04:05:06.250+01:00"), QDateTime(QDate(2026, 2, 3), QTime(3, 5, 6, 250), Qt::UTC)},
        {QStringLiteral("2026-02-03T04:05:06Z"), QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC)},
        {QStringLiteral("2026-02-03"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        // Each case overwrites the same row, so the cases expecting no date also show that the
        // column is cleared: the second leaves 04:05:06 behind, and the third must not read it
        // back.
        saveEvent(store, event(2, c.text), std::nullopt, kEventT0);
        EXPECT_EQ(store.eventRow(cachedEventKey(eventId(2)))->updatedAt, c.date) << c.text.value_or(QStringLiteral("absent")).toStdString();
    }
}

TEST_F(EventCacheTest, AListSaveReplacesTheListAndDropsRostersOfUnlistedEvents)
{
    saveEvents(store, {event(1), event(2), event(3)}, {{eventId(1), summary(1, 1)}, {eventId(2), summary(2, 2)}}, kEventT0);
    saveEventRoster(store, eventId(1), roster(1), kEventT0);
    saveEventRoster(store, eventId(3), roster(3), kEventT0);
    // A roster whose event never had a row is left alone by list saves.
    saveEventRoster(store, eventId(9), roster(9), kEventT0);

    // Events 2 and 3 are missing from this list, so their rows go, and with them the summary of 2
    // and the roster of 3. Event 1 stays listed and keeps its roster.
    saveEvents(store, {event(1), event(4)}, {{eventId(4), summary(4, 4)}}, kEventT0.addSecs(60));
    QList<QUuid> ids;
    for (const EventRow &row : cachedEventRows(store))
        ids.append(row.id);
    EXPECT_EQ(ids, (QList<QUuid>{eventId(1), eventId(4)}));
    // Event 1's summary survives a list without one.
    EXPECT_EQ(cachedCheckinSummaries(store),
              (QHash<QUuid, CheckinSummary>{{eventId(1), summary(1, 1)}, {eventId(4), summary(4, 4)}}));
    EXPECT_TRUE(cachedEventRoster(store, eventId(1)));
    EXPECT_FALSE(cachedEventRoster(store, eventId(3)));
    EXPECT_TRUE(cachedEventRoster(store, eventId(9)));
    EXPECT_EQ(store.lastSynced(CacheSyncEntity::events), kEventT0.addSecs(60));

    // An empty list counts as a real answer: it removes every event and still moves the sync time
    // forward.
    saveEvents(store, {}, {}, kEventT0.addSecs(120));
    EXPECT_EQ(count(QStringLiteral("events")), 0);
    EXPECT_FALSE(cachedEventRoster(store, eventId(1)));
    EXPECT_EQ(store.lastSynced(CacheSyncEntity::events), kEventT0.addSecs(120));
}

TEST_F(EventCacheTest, AListThatIsNotSavedIsNotMarkedFresh)
{
    saveEvents(store, {event(1)}, {}, kEventT0);
    // The trigger makes every later insert into events fail, which stands for a write that breaks
    // partway through a list save.
    store.database().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON events"
                                         " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    saveEvents(store, {event(2)}, {}, kEventT0.addSecs(300));
    // The new list held only event 2, yet event 1 is still there: a failed save takes back its
    // removals as well and does not throw to the caller.
    EXPECT_EQ(cachedEventRows(store), QList<EventRow>{event(1)});
    EXPECT_EQ(store.lastSynced(CacheSyncEntity::events), kEventT0);
    // Had the failed save been recorded, the list's age at this moment would be zero; measured
    // from the first save it is 300 seconds, which is already stale.
    EXPECT_TRUE(store.isStale(CacheSyncEntity::events, kEventT0.addSecs(300)));
}

TEST_F(EventCacheTest, AnEventThatNoLongerDecodesIsLeftOut)
{
    saveEvents(store, {event(1), event(2)}, {{eventId(2), summary(2, 1)}}, kEventT0);
    // The payload stays valid JSON, but its id is not a UUID, and the summary becomes a list where
    // an object belongs. Both failures must stay with event 2: the list reader still returns event
    // 1 instead of giving up.
    store.database().exec(QStringLiteral("UPDATE events SET payload = '{\"id\":\"x\"}', checkin_payload = '[]'"
                                         " WHERE event_id = 'abcdef02-0000-4000-8000-000000000001'"));
    EXPECT_EQ(cachedEventRows(store), QList<EventRow>{event(1)});
    EXPECT_TRUE(cachedCheckinSummaries(store).isEmpty());
    EXPECT_FALSE(cachedEvent(store, eventId(2)));
}

TEST_F(EventCacheTest, ARosterReadsBackPartByPartWithoutTokens)
{
    const EventRosterSnapshot saved = roster(1);
    saveEventRoster(store, eventId(1), saved, kEventT0);
    std::optional<EventRosterSnapshot> read = cachedEventRoster(store, eventId(1));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->guests.size(), 1);
    EXPECT_EQ(read->guests.first().outId, saved.guests.first().outId);
    EXPECT_FALSE(read->guests.first().outQrToken);
    ASSERT_EQ(read->legacyGuests.size(), 1);
    EXPECT_FALSE(read->legacyGuests.first().qrToken);
    ASSERT_TRUE(read->stdState);
    EXPECT_EQ(read->stdState, saved.stdState);
    EXPECT_EQ(read->stdGuestSignals.size(), 1);
    // The time is kept twice, once for rosters as a whole and once on this event's row.
    EXPECT_EQ(store.lastSynced(CacheSyncEntity::eventRosters), kEventT0);
    EXPECT_EQ(store.eventRosterRow(cachedEventKey(eventId(1)))->cachedAt, kEventT0);

    // A column that no longer decodes empties that part only.
    store.database().exec(QStringLiteral("UPDATE event_rosters SET guests_payload = '{\"not\":\"a list\"}',"
                                         " std_signals_payload = NULL"));
    read = cachedEventRoster(store, eventId(1));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->guests.isEmpty());
    EXPECT_TRUE(read->stdGuestSignals.isEmpty());
    EXPECT_EQ(read->legacyGuests.size(), 1);
    EXPECT_TRUE(read->stdState);

    // A roster without save-the-date state clears the cached one.
    EventRosterSnapshot plain;
    // A roster save replaces every part, unlike an event save, where a missing summary leaves the
    // cached one in place.
    saveEventRoster(store, eventId(1), plain, kEventT0.addSecs(5));
    read = cachedEventRoster(store, eventId(1));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->stdState);
    EXPECT_TRUE(read->guests.isEmpty());
    EXPECT_TRUE(read->stdGuestSignals.isEmpty());
    EXPECT_EQ(count(QStringLiteral("event_rosters")), 1);
}

// Unlike eventRow, which compares keys exactly, the two removal calls accept upper-case text.
TEST_F(EventCacheTest, RemovalsFindTheLowerCaseKeyFromAnyCase)
{
    saveEvents(store, {event(1)}, {}, kEventT0);
    saveEventRoster(store, eventId(1), roster(1), kEventT0);
    // Event 2 has a roster but no event row, so the roster removal is shown to work without one.
    saveEventRoster(store, eventId(2), roster(2), kEventT0);
    store.removeEventRoster(QStringLiteral("ABCDEF02-0000-4000-8000-000000000001"));
    EXPECT_FALSE(cachedEventRoster(store, eventId(2)));
    // Removing an event takes its roster along, so no separate call is made for it.
    store.removeEvent(QStringLiteral("ABCDEF01-0000-4000-8000-000000000001"));
    EXPECT_FALSE(cachedEvent(store, eventId(1)));
    EXPECT_FALSE(cachedEventRoster(store, eventId(1)));
}

} // namespace
} // namespace orvo
