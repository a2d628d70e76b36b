#include "events/service/EventsServiceTestSupport.h"

#include "localbackend/demo/DemoConstants.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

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

    EventsService service() const { return EventsService(*http); }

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
    const QDateTime tonight = now.toTimeZone(showZone).date().startOfDay(showZone);
    const EventRow show = byType(rows, QStringLiteral("show"), tonight, tonight.addDays(1));
    const QList<CheckinSummary> summaries = run(service().fetchCheckinSummaries());
    const auto door = std::find_if(summaries.begin(), summaries.end(),
                                   [&show](const CheckinSummary &s) { return s.eventId == show.id; });
    ASSERT_NE(door, summaries.end());
    EXPECT_GT(door->totalGuests, door->checkedInCount);
    EXPECT_GT(door->checkedInCount, 0);

    // Next week's dinner is seated and nobody has checked in yet.
    const EventRow dinner = byType(rows, QStringLiteral("dinner"), today.addDays(7), today.addDays(14));
    const std::optional<SeatingLayout> layout = run(service().fetchSeatingLayout(dinner.id));
    ASSERT_TRUE(layout.has_value());
    EXPECT_FALSE(layout->elements->isEmpty());
    EXPECT_FALSE(run(service().fetchUnassignedGuests(dinner.id)).isEmpty());
    for (const EventGuest &guest : run(service().fetchEventGuests(dinner.id)))
        EXPECT_FALSE(guest.outCheckedInAt.has_value());

    // A cancelled, archived event among the past ones.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const EventRow &r) {
        return r.status == QStringLiteral("cancelled") && r.archivedAt.has_value();
    }));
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
    ASSERT_EQ(groups.size(), 2);
    const auto upcomingParty = std::find_if(rows.begin(), rows.end(), [](const EventRow &r) {
        return r.eventType == QStringLiteral("party") && !r.isPast();
    });
    ASSERT_NE(upcomingParty, rows.end());
    const qsizetype before = run(service().fetchLegacyGuests(upcomingParty->id)).size();
    const AddGroupResult added = run(service().addGroupToEvent(upcomingParty->id, groups.first().id));
    EXPECT_EQ(added.addedCount + added.skippedCount, groups.first().memberCount.value_or(0));
    EXPECT_EQ(run(service().fetchLegacyGuests(upcomingParty->id)).size(), before + added.addedCount);

    CreateGuestListShareParam share;
    share.pEventId = upcomingParty->id;
    share.pCollaboratorName = QStringLiteral("Lea Martin");
    share.pCollaboratorEmail = QStringLiteral("lea@martin-pr.test");
    const GuestListShare made = run(service().createGuestListShare(share));
    run(service().sendGuestListShare(made.id));
    EXPECT_EQ(run(service().fetchGuestListShares(upcomingParty->id)).last().id, made.id);
}

} // namespace
} // namespace orvo::test
