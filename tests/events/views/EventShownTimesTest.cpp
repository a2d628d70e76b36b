// The Events screens' times with the computer in one zone and the event in
// another, across New York's summer-time gap and fold and at midnight: each
// is the event's zone's on the list, the overview, the door and the guest
// sheets alike.
#include "events/views/EventsViewKit.h"
#include "events/views/door/DoorRosterList.h"
#include "events/views/door/EventDoorModeView.h"
#include "events/views/guestdetail/GuestDetailKit.h"
#include "events/views/guestdetail/GuestDetailSheet.h"
#include "events/views/guestdetail/LegacyGuestDetailSheet.h"
#include "events/views/module/EventsModuleView.h"
#include "events/views/overview/EventOverviewTexts.h"

#include "design/time/RecordDate.h"

#include "support/ShownTimesTable.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvo::test {
namespace {

// The start stays text, just as a stored row holds it, so the reading of the instant and its move
// into the zone are both left to the code under test. Each call makes a new id, and no two rows
// share one.
EventRow shownTimesEvent(const char *startsAt, const char *zone)
{
    EventRow row;
    row.id = QUuid::createUuid();
    row.title = QStringLiteral("Dinner");
    row.startsAt = QString::fromLatin1(startsAt);
    row.timezone = QString::fromLatin1(zone);
    return row;
}

// The check-in instant and the zone vary from row to row, while the event's start stays at one
// fixed instant. The start is there to complete the event that carries the zone; the text expected
// back is that of the check-in.
QString lastCheckInOf(const char *at, const char *zone)
{
    CheckinSummary summary;
    summary.checkedInCount = 1;
    summary.totalGuests = 2;
    summary.lastCheckedInAt = QString::fromLatin1(at);
    return event_texts::lastCheckIn(summary, shownTimesEvent("2026-03-07T18:00:00Z", zone));
}

// An event without a readable start has no time fact. The word "none" stands in for it, so such a
// row fails with a plain text mismatch instead of reading an empty optional.
QString startTimeOf(const char *startsAt, const char *zone)
{
    return event_texts::timeFact(shownTimesEvent(startsAt, zone)).value_or(QStringLiteral("none"));
}

// The day is asked for apart from the hour because the two can go wrong separately: 04:30Z on 8
// March is still 20:30 on 7 March in Los Angeles, but already 13:30 on the 8th in Tokyo.
QString startDateOf(const char *startsAt, const char *zone)
{
    return event_texts::dateFact(shownTimesEvent(startsAt, zone)).value_or(QStringLiteral("none"));
}

// The overview writes the day in the operator's own language; the row is
// about which day it is.
QString longDay(int year, int month, int day)
{
    // The default locale is read while the table is being built, but the text under test is made
    // later, when its row runs. Both must meet the same default locale, or the rows differ in
    // wording rather than in the day.
    return QLocale().toString(QDate(year, month, day), QLocale::LongFormat);
}

// And the time in its short form: the row is about which hour.
QString shortTime(int hour, int minute)
{
    return shortTimeText(QTime(hour, minute));
}

// Both deadlines in the table fall before this event's start on 7 November. Midnight is the
// telling case: 05:00Z on 5 November is 00:00 in New York, five hours behind UTC by then, and
// 14:00 in Tokyo.
QString deadlineOf(const char *deadline, const char *zone)
{
    EventRow event = shownTimesEvent("2026-11-07T18:00:00Z", zone);
    event.rsvpDeadline = QString::fromLatin1(deadline);
    return overview_texts::formattedDeadline(event);
}

// The door's roster, set up as the door sets it: in the event's zone.
QString doorCheckInOf(const char *at, const char *zone)
{
    DoorRosterList list;
    list.setTimeZone(event_texts::timeZone(shownTimesEvent("2026-03-07T18:00:00Z", zone)));
    DoorAttendee guest;
    guest.id = QStringLiteral("m-1");
    guest.displayName = QStringLiteral("Jo Park");
    // The door is handed an instant and not a text: the trailing Z makes this a UTC date-time, so
    // the step into the event's zone is still the list's own to take.
    guest.checkedInAt = QDateTime::fromString(QString::fromLatin1(at), Qt::ISODate);
    // A single guest is set, which is why index 0 below is the one asked about.
    list.setRows({guest}, {});
    return list.checkInText(0);
}

// Both guest sheets' rows go through this one text. It takes the zone's name alone, with no event
// around it, and the expected texts end in a zone such as CET only where the computer's zone is
// another one.
QString guestSheetCheckInOf(const char *at, const char *zone)
{
    return guestCheckInTimeText(QString::fromLatin1(at), QString::fromLatin1(zone));
}

class EventShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    // The text under test is a lambda so that nothing is formatted while the table is built; the
    // expected text beside it is made at once. For the first row, 15:05Z is 4:05 PM in Paris,
    // whereas the computer's Los Angeles would say 7:05 AM.
    static std::vector<ShownTimeRow> rows()
    {
        // Each row is filed under a screen by its view class, so renaming a view stops the build
        // here instead of leaving a stale name in the table.
        const char *list = shownOn<EventsModuleView>();
        const char *door = shownOn<EventDoorModeView>();
        const char *guest = shownOn<GuestDetailSheet>();
        const char *legacyGuest = shownOn<LegacyGuestDetailSheet>();
        // New York's clocks go from 02:00 to 03:00 at 07:00Z on 8 March 2026, so 07:30Z reads
        // 3:30. On 1 November they go back at 06:00Z: 05:30Z and 06:30Z both read 1:30, first as
        // EDT and then as EST. For Paris, 23:00Z in early March is 00:00 of the next day, which
        // catches a wrong date as well as a wrong hour.
        return {
            {list, "last check-in, zones apart", "America/Los_Angeles",
             [] { return lastCheckInOf("2026-03-07T15:05:00Z", "Europe/Paris"); }, QStringLiteral("4:05 PM")},
            {list, "last check-in in the fold's second 01:30", "Asia/Tokyo",
             [] { return lastCheckInOf("2026-11-01T06:30:00Z", "America/New_York"); }, QStringLiteral("1:30 AM")},
            {list, "last check-in at midnight", "America/Los_Angeles",
             [] { return lastCheckInOf("2026-03-07T23:00:00Z", "Europe/Paris"); }, QStringLiteral("12:00 AM")},
            {list, "date of a start at midnight, zones apart", "America/Los_Angeles",
             [] { return event_texts::refDate(shownTimesEvent("2026-03-06T23:00:00Z", "Europe/Paris")); },
             QStringLiteral("03.07.2026")},
            {list, "date of a start in the summer-time gap's day", "Europe/London",
             [] { return event_texts::refDate(shownTimesEvent("2026-03-08T10:30:00Z", "America/New_York")); },
             QStringLiteral("03.08.2026")},

            {list, "overview start in the fold's first 01:30", "Asia/Tokyo",
             [] { return startTimeOf("2026-11-01T05:30:00Z", "America/New_York"); }, shortTime(1, 30) + QStringLiteral(" EDT")},
            {list, "overview start in the fold's second 01:30", "Asia/Tokyo",
             [] { return startTimeOf("2026-11-01T06:30:00Z", "America/New_York"); }, shortTime(1, 30) + QStringLiteral(" EST")},
            {list, "overview start just past the summer-time gap", "Europe/Paris",
             [] { return startTimeOf("2026-03-08T07:30:00Z", "America/New_York"); }, shortTime(3, 30) + QStringLiteral(" EDT")},
            {list, "overview start at midnight, zones apart", "America/Los_Angeles",
             [] { return startTimeOf("2026-03-06T23:00:00Z", "Europe/Paris"); }, shortTime(0, 0) + QStringLiteral(" CET")},
            {list, "overview day of a start at midnight, zones apart", "America/Los_Angeles",
             [] { return startDateOf("2026-03-06T23:00:00Z", "Europe/Paris"); }, longDay(2026, 3, 7)},
            {list, "overview day of a start late in the evening, zones apart", "Asia/Tokyo",
             [] { return startDateOf("2026-03-08T04:30:00Z", "America/Los_Angeles"); }, longDay(2026, 3, 7)},
            {list, "RSVP deadline at midnight, zones apart", "Asia/Tokyo",
             [] { return deadlineOf("2026-11-05T05:00:00Z", "America/New_York"); },
             longDay(2026, 11, 5) + QStringLiteral(" at ") + shortTime(0, 0)},
            {list, "RSVP deadline in the fold's second 01:30", "Europe/Paris",
             [] { return deadlineOf("2026-11-01T06:30:00Z", "America/New_York"); },
             longDay(2026, 11, 1) + QStringLiteral(" at ") + shortTime(1, 30)},

            {door, "check-in, zones apart", "America/Los_Angeles",
             [] { return doorCheckInOf("2026-03-07T15:05:00Z", "Europe/Paris"); }, QStringLiteral("IN AT 4:05 PM")},
            {door, "check-in in the fold's second 01:30", "Asia/Tokyo",
             [] { return doorCheckInOf("2026-11-01T06:30:00Z", "America/New_York"); }, QStringLiteral("IN AT 1:30 AM")},
            {door, "check-in at midnight", "America/Los_Angeles",
             [] { return doorCheckInOf("2026-03-07T23:00:00Z", "Europe/Paris"); }, QStringLiteral("IN AT 12:00 AM")},

            {guest, "check-in, zones apart, names the event's zone", "America/Los_Angeles",
             [] { return guestSheetCheckInOf("2026-03-07T15:05:00Z", "Europe/Paris"); },
             QStringLiteral("Mar 7, 2026 · 4:05 PM CET")},
            {guest, "check-in in the computer's own zone names none", "Europe/Paris",
             [] { return guestSheetCheckInOf("2026-03-07T15:05:00Z", "Europe/Paris"); },
             QStringLiteral("Mar 7, 2026 · 4:05 PM")},
            {guest, "check-in in the fold's second 01:30", "Asia/Tokyo",
             [] { return guestSheetCheckInOf("2026-11-01T06:30:00Z", "America/New_York"); },
             QStringLiteral("Nov 1, 2026 · 1:30 AM EST")},
            {guest, "check-in at midnight, the event's day", "America/Los_Angeles",
             [] { return guestSheetCheckInOf("2026-03-07T23:00:00Z", "Europe/Paris"); },
             QStringLiteral("Mar 8, 2026 · 12:00 AM CET")},
            {legacyGuest, "companion's check-in at midnight, the event's day", "America/Los_Angeles",
             [] { return guestSheetCheckInOf("2026-03-07T23:00:00Z", "Europe/Paris"); },
             QStringLiteral("Mar 8, 2026 · 12:00 AM CET")},
            {legacyGuest, "check-in in the fold's first 01:30", "Europe/London",
             [] { return guestSheetCheckInOf("2026-11-01T05:30:00Z", "America/New_York"); },
             QStringLiteral("Nov 1, 2026 · 1:30 AM EDT")},
        };
    }
};

TEST_P(EventShownTimes, ShowsTheEventsZone)
{
    runShownTimeRow(GetParam());
}

// The table is read once to generate the cases, before any test body runs. A new row is a new case
// without further wiring, but its generated name must differ from the others, since GoogleTest
// refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Events, EventShownTimes, ::testing::ValuesIn(EventShownTimes::rows()), shownTimeCaseName);

} // namespace
} // namespace orvo::test
