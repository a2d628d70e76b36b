// An event's outcome record, the Outcomes list of events and the client
// report date the event in its own zone, whatever this computer's: at
// midnight and in New York's fold.
#include "outcomes/ClientReportText.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesEventList.h"
#include "outcomes/views/OutcomesModuleView.h"

#include "support/ShownTimesTable.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

EventRow outcomesEvent(const char *startsAt, const char *zone)
{
    EventRow event;
    event.id = QUuid::createUuid();
    event.title = QStringLiteral("Dinner");
    event.startsAt = QString::fromLatin1(startsAt);
    event.timezone = QString::fromLatin1(zone);
    return event;
}

QString recordDate(const char *startsAt, const char *zone)
{
    return outcomeEventDateText(outcomesEvent(startsAt, zone));
}

// The report header's DATE fact, as printed.
QString reportDate(const char *startsAt, const char *zone)
{
    ClientReportData report;
    report.summary.event = outcomesEvent(startsAt, zone);
    report.assembledAt = QDateTime::fromString(QStringLiteral("2026-03-09T10:00:00Z"), Qt::ISODate);
    for (const ClientReportBlock &block : clientReportBlocks(report)) {
        if (block.name != QLatin1String("header"))
            continue;
        for (const ClientReportLine &line : block.lines)
            if (line.text.startsWith(QLatin1String("DATE  ")))
                return line.text.section(QStringLiteral("     "), 0, 0);
    }
    return QStringLiteral("no date");
}

class OutcomesShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        const char *record = shownOn<OutcomeRecordView>();
        const char *report = "client report";
        const char *list = shownOn<OutcomesModuleView>();
        return {
            {list, "event day at midnight, zones apart", "America/Los_Angeles",
             [] { return outcomesEventDateText(outcomesEvent("2026-03-06T23:00:00Z", "Europe/Paris")); },
             QStringLiteral("7 Mar 2026")},
            {list, "event day late in the evening, the computer a day ahead", "Pacific/Kiritimati",
             [] { return outcomesEventDateText(outcomesEvent("2026-03-08T04:30:00Z", "America/Los_Angeles")); },
             QStringLiteral("7 Mar 2026")},
            {list, "event day in the fold's second 01:30", "Asia/Tokyo",
             [] { return outcomesEventDateText(outcomesEvent("2026-11-01T06:30:00Z", "America/New_York")); },
             QStringLiteral("1 Nov 2026")},
            {record, "start at midnight, zones apart", "America/Los_Angeles",
             [] { return recordDate("2026-03-06T23:00:00Z", "Europe/Paris"); }, QStringLiteral("7 March 2026, 00:00")},
            {record, "start in the fold's second 01:30", "Asia/Tokyo",
             [] { return recordDate("2026-11-01T06:30:00Z", "America/New_York"); }, QStringLiteral("1 November 2026, 01:30")},
            {report, "start at midnight, zones apart", "America/Los_Angeles",
             [] { return reportDate("2026-03-06T23:00:00Z", "Europe/Paris"); }, QStringLiteral("DATE  7 March 2026")},
            {report, "start late in the evening, zones apart", "Asia/Tokyo",
             [] { return reportDate("2026-03-08T04:30:00Z", "America/Los_Angeles"); }, QStringLiteral("DATE  7 March 2026")},
        };
    }
};

TEST_P(OutcomesShownTimes, ShowsTheEventsZone)
{
    runShownTimeRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomesShownTimes, ::testing::ValuesIn(OutcomesShownTimes::rows()), shownTimeCaseName);

} // namespace
} // namespace orvo::test
