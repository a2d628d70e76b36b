// The widgets' pickers with the computer in one zone and the record in
// another: an event is dated in its own zone across its summer-time fold
// and at 24:00; a call sheet's production day is a day no zone moves.
#include "overview/views/OverviewPickers.h"
#include "publishing/records/CallSheetRead.h"
#include "events/records/EventRow.h"
#include "support/ShownTimesTable.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

// Builds one-record picker lists from text times and days and compares the resulting row subtitles
// with fixed strings, case by case. The two line helpers each make a widget and a record, run the
// picker's own row builder and hand back one subtitle. The table pairs a computer zone with a
// deferred call to a helper, and the parameterized test runs each entry.
OverviewWidgetInstance widgetOf(const char *type)
{
    OverviewWidgetInstance widget;
    widget.instanceID = QUuid::createUuid();
    widget.typeID = QString::fromLatin1(type);
    return widget;
}

// The picker's line under an event starting then, in that zone.
QString eventLine(const char *startsAt, const char *zone)
{
    EventRow event;
    event.id = QUuid::createUuid();
    event.title = QStringLiteral("Vernissage");
    event.startsAt = QString::fromLatin1(startsAt);
    event.timezone = QString::fromLatin1(zone);
    const QList<OverviewPickerRow> rows = eventPickerRows(widgetOf("events.rsvp"), std::nullopt, {event});
    // The event is the second of two rows; any other count yields an empty string, which matches
    // no expected date, so the case fails instead of reading the wrong row.
    return rows.size() == 2 ? rows.at(1).subtitle : QString();
}

// Unlike an event, the sheet carries a bare day and no zone, and its row comes first in the list.
QString callSheetLine(const char *day)
{
    CallSheetRead sheet;
    sheet.id = QUuid::createUuid();
    sheet.productionDate = QString::fromLatin1(day);
    sheet.publicState = QStringLiteral("active");
    const QList<OverviewPickerRow> rows = callSheetPickerRows(widgetOf("publishing.callSheet"), {sheet});
    return rows.isEmpty() ? QString() : rows.first().subtitle;
}

class OverviewPickerShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        // In the first case 23:30 UTC on 7 March is 00:30 on 8 March in Paris but 15:30 on the 7th
        // in Los Angeles, so only the event's zone gives 03.08.2026. The call sheet cases sit on
        // both sides of UTC because a wrong conversion could shift the day either way.
        const char *picker = shownOn<OverviewPickerHolder>();
        return {
            {picker, "event just past midnight in Paris, the computer in Los Angeles", "America/Los_Angeles",
             [] { return eventLine("2026-03-07T23:30:00Z", "Europe/Paris"); }, QStringLiteral("03.08.2026")},
            {picker, "event in Paris's fold, the second 02:30", "Asia/Tokyo",
             [] { return eventLine("2026-10-25T01:30:00Z", "Europe/Paris"); }, QStringLiteral("10.25.2026")},
            {picker, "event at 24:00, the next day's midnight", "America/Los_Angeles",
             [] { return eventLine("2026-03-07T24:00:00+01:00", "Europe/Paris"); }, QStringLiteral("03.08.2026")},
            {picker, "event in New York's summer-time gap night", "Europe/Paris",
             [] { return eventLine("2026-03-08T07:30:00Z", "America/New_York"); }, QStringLiteral("03.08.2026")},
            {picker, "call sheet's production day, west of UTC", "America/Los_Angeles",
             [] { return callSheetLine("2026-03-08"); }, QStringLiteral("8 Mar 2026 · ACTIVE")},
            {picker, "call sheet's production day, east of UTC", "Pacific/Kiritimati",
             [] { return callSheetLine("2026-03-08"); }, QStringLiteral("8 Mar 2026 · ACTIVE")},
        };
    }
};

TEST_P(OverviewPickerShownTimes, ShowsEachTimeInItsZone)
{
    runShownTimeRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Overview, OverviewPickerShownTimes, ::testing::ValuesIn(OverviewPickerShownTimes::rows()),
                         shownTimeCaseName);

} // namespace
} // namespace orvo::test
