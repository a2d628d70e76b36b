// The events list's times with the computer in one zone and the event in
// another, across New York's summer-time fold and at midnight: each is the
// event's zone's, as its door and guest sheets show them.
#include "events/views/EventsViewKit.h"

#include "support/ShownTimesTable.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvo::test {
namespace {

EventRow shownTimesEvent(const char *startsAt, const char *zone)
{
    EventRow row;
    row.id = QUuid::createUuid();
    row.title = QStringLiteral("Dinner");
    row.startsAt = QString::fromLatin1(startsAt);
    row.timezone = QString::fromLatin1(zone);
    return row;
}

QString lastCheckInOf(const char *at, const char *zone)
{
    CheckinSummary summary;
    summary.checkedInCount = 1;
    summary.totalGuests = 2;
    summary.lastCheckedInAt = QString::fromLatin1(at);
    return event_texts::lastCheckIn(summary, shownTimesEvent("2026-03-07T18:00:00Z", zone));
}

class EventShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        return {
            {"EventRowButton", "last check-in, zones apart", "America/Los_Angeles",
             [] { return lastCheckInOf("2026-03-07T15:05:00Z", "Europe/Paris"); }, QStringLiteral("4:05 PM")},
            {"EventRowButton", "last check-in in the fold's second 01:30", "Asia/Tokyo",
             [] { return lastCheckInOf("2026-11-01T06:30:00Z", "America/New_York"); }, QStringLiteral("1:30 AM")},
            {"EventRowButton", "last check-in at midnight", "America/Los_Angeles",
             [] { return lastCheckInOf("2026-03-07T23:00:00Z", "Europe/Paris"); }, QStringLiteral("12:00 AM")},
            {"EventRowButton", "date of a start at midnight, zones apart", "America/Los_Angeles",
             [] { return event_texts::refDate(shownTimesEvent("2026-03-06T23:00:00Z", "Europe/Paris")); },
             QStringLiteral("03.07.2026")},
            {"EventRowButton", "date of a start in the summer-time gap's day", "Europe/London",
             [] { return event_texts::refDate(shownTimesEvent("2026-03-08T10:30:00Z", "America/New_York")); },
             QStringLiteral("03.08.2026")},
        };
    }
};

TEST_P(EventShownTimes, ShowsTheEventsZone)
{
    runShownTimeRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Events, EventShownTimes, ::testing::ValuesIn(EventShownTimes::rows()), shownTimeCaseName);

} // namespace
} // namespace orvo::test
