#include "events/service/EventsServiceTestSupport.h"

#include "localbackend/demo/DemoConstants.h"
#include "localbackend/demo/DemoEvents.h"
#include "localbackend/events/EventsStandIn.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <memory>

namespace orvo::test {
namespace {

// The demo workspace's season of events, read and changed through the
// console's own service.
class DemoEventsTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        BackendClientTest::SetUp();
        standIn.installDemo();
        signIn(standIn.signedIn().accessToken);
    }

    // A new service for each call is enough, since it holds no test state. The temporary lives to
    // the end of the full expression, by which time run has returned the answer.
    EventsService service() const { return EventsService(*http); }

    // Returns the first event of the type that starts at or after from and before to. A row whose
    // start cannot be parsed is passed over. When nothing matches, the test is marked failed but
    // goes on with an empty row, so checks after it may fail as well.
    EventRow byType(const QList<EventRow> &rows, const QString &type, const QDateTime &from, const QDateTime &to) const
    {
        for (const EventRow &row : rows) {
            const std::optional<QDateTime> start = parseIsoDateTime(row.startsAt);
            if (row.eventType == type && start && *start >= from && *start < to)
                return row;
        }
        ADD_FAILURE() << "no " << type.toStdString() << " event in that time";
        return {};
    }
};

TEST_F(DemoEventsTest, ASeasonAroundToday)
{
    const QList<EventRow> rows = run(service().fetchEvents());
    // One reading of the clock serves both the past count and the day windows, so an event cannot
    // change sides between them.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime today(now.date(), QTime(0, 0), Qt::UTC);
    const qsizetype past = std::count_if(rows.begin(), rows.end(), [&now](const EventRow &r) { return r.isPast(now); });
    EXPECT_GE(past, 4);
    EXPECT_GE(rows.size() - past, 6);
    for (const EventRow &row : rows)
        EXPECT_EQ(row.tenantId, localbackend::demo::tenantId());

    // Tonight's show has its door list, with some guests already in; tonight
    // is where the show takes place.
    const QTimeZone showZone("Europe/Rome");
    // The day is counted in Rome, not in UTC: at 23:30 UTC in winter it is already 00:30 of the
    // next day there. Adding a day to a time in a zone lands on the next local midnight, so the
    // window also fits days of 23 or 25 hours.
    const QDateTime tonight = now.toTimeZone(showZone).date().startOfDay(showZone);
    const EventRow show = byType(rows, QStringLiteral("show"), tonight, tonight.addDays(1));
    const QList<CheckinSummary> summaries = run(service().fetchCheckinSummaries());
    const auto door = std::find_if(summaries.begin(), summaries.end(),
                                   [&show](const CheckinSummary &s) { return s.eventId == show.id; });
    // Stops here if the show has no summary, because door is dereferenced below.
    ASSERT_NE(door, summaries.end());
    // Strictly between none and all: some guests are in and some are still expected.
    EXPECT_GT(door->totalGuests, door->checkedInCount);
    EXPECT_GT(door->checkedInCount, 0);
    // Whatever the hour, those already in came in before now: a door list
    // read at six must not show an arrival at a quarter past eight.
    ASSERT_TRUE(door->lastCheckedInAt);
    const std::optional<QDateTime> last = parseIsoDateTime(*door->lastCheckedInAt);
    ASSERT_TRUE(last);
    EXPECT_LE(*last, QDateTime::currentDateTimeUtc()) << door->lastCheckedInAt->toStdString();
    for (const EventGuest &guest : run(service().fetchEventGuests(show.id))) {
        // A guest who has not arrived has no time and is skipped.
        const std::optional<QDateTime> in = guest.outCheckedInAt ? parseIsoDateTime(*guest.outCheckedInAt) : std::nullopt;
        if (in)
            EXPECT_LE(*in, QDateTime::currentDateTimeUtc()) << guest.outCheckedInAt->toStdString();
    }

    // Next week's dinner is seated and nobody has checked in yet.
    const EventRow dinner = byType(rows, QStringLiteral("dinner"), today.addDays(7), today.addDays(14));
    const std::optional<SeatingLayout> layout = run(service().fetchSeatingLayout(dinner.id));
    ASSERT_TRUE(layout.has_value());
    EXPECT_FALSE(layout->elements->isEmpty());
    // Seating is left partly undone: the layout has elements while some guests still have no seat.
    EXPECT_FALSE(run(service().fetchUnassignedGuests(dinner.id)).isEmpty());
    for (const EventGuest &guest : run(service().fetchEventGuests(dinner.id)))
        EXPECT_FALSE(guest.outCheckedInAt.has_value());

    // A cancelled, archived event among the past ones.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const EventRow &r) {
        // Both must hold for the same row; a cancelled event and a separate archived one would not
        // do.
        return r.status == QStringLiteral("cancelled") && r.archivedAt.has_value();
    }));
}

// Tonight's arrivals seeded before they were recorded go back together, the
// last a minute before now, each keeping its distance from the others and
// its form; seeded after them, nothing moves.
TEST(DemoEventsArrivalsTest, ArrivalsAfterNowMoveBackTogether)
{
    using localbackend::EventsStandIn;
    const QString key = QStringLiteral("E1");
    // Builds a fresh store for each case, because keepCheckInsPast changes the times in place. It
    // covers the places an arrival can be kept: a guest, a legacy guest and a legacy guest's
    // companion. 19:12:03 is the latest of them, and the third guest has not arrived.
    const auto seeded = [&] {
        auto store = std::make_unique<EventsStandIn>(QUuid::createUuid());
        store->guests[key] = {QJsonObject{{QStringLiteral("out_checked_in_at"), QStringLiteral("2027-01-04T19:00:41.270Z")}},
                              QJsonObject{{QStringLiteral("out_checked_in_at"), QStringLiteral("2027-01-04T19:12:03Z")}},
                              QJsonObject{{QStringLiteral("out_checked_in_at"), QJsonValue()}}};
        store->legacyGuests[key] = {QJsonObject{
            {QStringLiteral("checked_in_at"), QStringLiteral("2027-01-04T19:05:12Z")},
            {QStringLiteral("companions"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Ada")},
                                    {QStringLiteral("checked_in_at"), QStringLiteral("2027-01-04T19:06:00Z")}}}}}};
        return store;
    };
    // Lists the times in a fixed order, three guests, the legacy guest, then the companion, so
    // before and after can be compared by index. A null time reads as an empty string and gives no
    // value.
    const auto times = [&](const EventsStandIn &store) {
        QList<std::optional<QDateTime>> out;
        for (const QJsonObject &g : store.guests.value(key))
            out.append(parseIsoDateTime(g.value(QStringLiteral("out_checked_in_at")).toString()));
        const QJsonObject legacy = store.legacyGuests.value(key).first();
        out.append(parseIsoDateTime(legacy.value(QStringLiteral("checked_in_at")).toString()));
        out.append(parseIsoDateTime(
            legacy.value(QStringLiteral("companions")).toArray().first().toObject().value(QStringLiteral("checked_in_at")).toString()));
        return out;
    };
    const auto at = [](const char *text) { return *parseIsoDateTime(QString::fromLatin1(text)); };
    struct Row
    {
        const char *what;
        QDateTime now;
        qint64 moved; // seconds every arrival goes back
    };
    // The shift takes the latest arrival, 19:12:03, to one minute before now. For 18:58:00 that is
    // 18:57:00, or -903 seconds, so the first guest goes from 19:00:41.270 to 18:45:38.270. For
    // 19:06:30 it is -393 seconds, and arrivals already before that time move too, which keeps
    // their distances.
    const Row rows[] = {
        {"before the doors", at("2027-01-04T18:58:00Z"), at("2027-01-04T19:12:03Z").secsTo(at("2027-01-04T18:57:00Z"))},
        {"between two arrivals", at("2027-01-04T19:06:30Z"), at("2027-01-04T19:12:03Z").secsTo(at("2027-01-04T19:05:30Z"))},
        {"after the last", at("2027-01-04T20:00:00Z"), 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const std::unique_ptr<EventsStandIn> store = seeded();
        const QList<std::optional<QDateTime>> before = times(*store);
        localbackend::demo::keepCheckInsPast(*store, key, row.now);
        const QList<std::optional<QDateTime>> after = times(*store);
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(after[i].has_value(), before[i].has_value()) << "no one is checked in who was not";
            if (!before[i])
                continue;
            // Whole seconds are added, so a fraction such as .270 has to come through unchanged.
            EXPECT_EQ(*after[i], before[i]->addSecs(row.moved));
            EXPECT_LT(*after[i], row.now);
        }
        EXPECT_TRUE(store->guests.value(key).first().value(QStringLiteral("out_checked_in_at")).toString().contains(u'.'))
            << "a time with a fraction keeps one";
    }
}

TEST_F(DemoEventsTest, ChangesStick)
{
    const QList<EventRow> rows = run(service().fetchEvents());
    // The workspace's groups (the Directory's, where the events area's two live too).
    const QList<GroupSummary> allGroups = run(service().fetchGroups());
    QList<GroupSummary> groups;
    for (const GroupSummary &group : allGroups) {
        if (group.name == QStringLiteral("Editors and writers") || group.name == QStringLiteral("Front row"))
            groups.append(group);
    }
    // Also guards the calls to first() below, which need a list that is not empty.
    ASSERT_EQ(groups.size(), 2);
    const auto upcomingParty = std::find_if(rows.begin(), rows.end(), [](const EventRow &r) {
        return r.eventType == QStringLiteral("party") && !r.isPast();
    });
    ASSERT_NE(upcomingParty, rows.end());
    // Counted before the group is added, so the later check measures growth and not a fixed size.
    const qsizetype before = run(service().fetchLegacyGuests(upcomingParty->id)).size();
    const AddGroupResult added = run(service().addGroupToEvent(upcomingParty->id, groups.first().id));
    // Each member is either added or skipped, so the two counts make up the group's size; the
    // guest list itself grows by the added ones alone.
    EXPECT_EQ(added.addedCount + added.skippedCount, groups.first().memberCount.value_or(0));
    EXPECT_EQ(run(service().fetchLegacyGuests(upcomingParty->id)).size(), before + added.addedCount);

    CreateGuestListShareParam share;
    share.pEventId = upcomingParty->id;
    share.pCollaboratorName = QStringLiteral("Lea Martin");
    share.pCollaboratorEmail = QStringLiteral("lea@martin-pr.test");
    const GuestListShare made = run(service().createGuestListShare(share));
    run(service().sendGuestListShare(made.id));
    // Read back from the backend after sending: the new share is still listed, and comes last.
    EXPECT_EQ(run(service().fetchGuestListShares(upcomingParty->id)).last().id, made.id);
}

} // namespace
} // namespace orvo::test
