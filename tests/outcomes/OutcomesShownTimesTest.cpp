// An event's outcome record, the Outcomes list of events and the client
// report date the event in its own zone, whatever this computer's: at
// midnight and in New York's fold. The ledger's last capture and a capture
// job's window are the operator's own: this computer's days, its time of
// day kept over a summer-time change; so are a review candidate's capture
// and review moments, and one the console cannot read stays as sent.
#include "outcomes/CaptureJobForm.h"
#include "outcomes/ClientReportText.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesCreateCaptureJobSheet.h"
#include "outcomes/views/OutcomesEventList.h"
#include "outcomes/views/OutcomesLedgerView.h"
#include "outcomes/views/OutcomesModuleView.h"
#include "outcomes/views/OutcomesReviewQueueView.h"

#include "support/ShownTimesTable.h"

#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvo::test {
namespace {

// The start and the zone go in as plain text, so reading them is left to the code under test. The
// start is an instant in UTC, and the zone travels beside it rather than as an offset in the text.
EventRow outcomesEvent(const char *startsAt, const char *zone)
{
    EventRow event;
    event.id = QUuid::createUuid();
    event.title = QStringLiteral("Dinner");
    event.startsAt = QString::fromLatin1(startsAt);
    event.timezone = QString::fromLatin1(zone);
    return event;
}

// Passes the event through the record's own date text, which gives the day with its full month
// name and the time, as in "7 March 2026, 00:00".
QString recordDate(const char *startsAt, const char *zone)
{
    return outcomeEventDateText(outcomesEvent(startsAt, zone));
}

// The report header's DATE fact, as printed.
QString reportDate(const char *startsAt, const char *zone)
{
    // Only the event and the assembly moment are filled in; the report's other fields keep their
    // defaults.
    ClientReportData report;
    report.summary.event = outcomesEvent(startsAt, zone);
    // A fixed moment on 9 March, two days after the 7 March the report rows expect, so a header
    // dated by its assembly instead of its event would not match.
    report.assembledAt = QDateTime::fromString(QStringLiteral("2026-03-09T10:00:00Z"), Qt::ISODate);
    for (const ClientReportBlock &block : clientReportBlocks(report)) {
        if (block.name != QLatin1String("header"))
            continue;
        // The DATE line may carry further facts after a run of five spaces, and section() keeps
        // what stands before the first such run. The label's own two spaces are too few to split
        // on, so "DATE  7 March 2026" comes back whole.
        for (const ClientReportLine &line : block.lines)
            if (line.text.startsWith(QLatin1String("DATE  ")))
                return line.text.section(QStringLiteral("     "), 0, 0);
    }
    // Reached when there is no header block or no DATE line in it; the row then fails with these
    // words beside the expected date.
    return QStringLiteral("no date");
}

// The capture window the sheet shows for an event starting at `startsAt`:
// calendar days where the operator is, this computer's time of day kept.
QString captureWindowShown(const char *startsAt, int before, int after)
{
    // The zone is looked up on each call, not when the table is built, so the helper has to run
    // while the row's zone is in force.
    const QTimeZone here = QTimeZone::systemTimeZone();
    // An empty result becomes the words "no window", which no row expects, so the optional is not
    // read when it holds nothing.
    const std::optional<CaptureWindow> window = captureWindow(QString::fromLatin1(startsAt), before, after, here);
    if (!window)
        return QStringLiteral("no window");
    // Counting calendar days rather than 24-hour steps shows here. With 2026-03-29T10:00:00Z and
    // one day each way in Paris, the start is 12:00 local; the window runs from 28 March 12:00
    // (11:00 UTC) to 30 March 12:00 (10:00 UTC), which is 47 hours, not 48.
    return captureWindowText(window->start, here) + QStringLiteral(" to ") + captureWindowText(window->end, here);
}

// rows() is public and static because the suite's instantiation calls it from outside the class,
// before a fixture object exists.
class OutcomesShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        // The labels name the view that shows each text. The report's blocks are built without a
        // view class, so its label is a plain string.
        const char *record = shownOn<OutcomeRecordView>();
        const char *report = "client report";
        const char *list = shownOn<OutcomesModuleView>();
        const char *ledger = shownOn<OutcomesLedgerView>();
        const char *capture = shownOn<OutcomesCreateCaptureJobSheet>();
        const char *queue = shownOn<OutcomesReviewQueueView>();
        // The returned closure keeps the pointer, not a copy of the text. That holds for string
        // literals, which live as long as the program; a temporary buffer would be gone by the
        // time the row runs. The conversion waits for that run too, so it sees the row's zone.
        const auto moment = [](const char *at) { return [at] { return reviewTimestampText(QString::fromLatin1(at)); }; };
        // Each row gives the label, the case, this computer's zone, the text to produce and the
        // text expected. In Los Angeles 04:30 UTC on 8 March is 20:30 the evening before, at eight
        // hours behind. In New York 07:30 UTC that day is half an hour past the jump from 02:00 to
        // 03:00, so 03:30. On 1 November 05:30 and 06:30 UTC both read 01:30 there, and the rows
        // use the later one. Keep the texts in closures: called here, they would use the zone in
        // force while the table is built.
        return {
            {queue, "capture in the evening, this computer's day behind UTC's", "America/Los_Angeles",
             moment("2026-03-08T04:30:00Z"), QStringLiteral("7 Mar 2026, 20:30")},
            {queue, "capture in New York's summer-time gap night", "America/New_York", moment("2026-03-08T07:30:00Z"),
             QStringLiteral("8 Mar 2026, 03:30")},
            {queue, "review in New York's fold, the second 01:30", "America/New_York", moment("2026-11-01T06:30:00Z"),
             QStringLiteral("1 Nov 2026, 01:30")},
            {queue, "capture at midnight in Paris", "Europe/Paris", moment("2026-03-06T23:00:00Z"),
             QStringLiteral("7 Mar 2026, 00:00")},
            {queue, "capture at 24:00, the next day's midnight", "Europe/Paris", moment("2026-03-07T24:00:00+01:00"),
             QStringLiteral("8 Mar 2026, 00:00")},
            {queue, "a moment the console cannot read stays as sent", "Asia/Tokyo", moment("2026-13-40T99:00:00Z"),
             QStringLiteral("2026-13-40T99:00:00Z")},
            {ledger, "last capture, on this computer's day behind UTC's", "America/Los_Angeles",
             [] { return ledgerLastCapturedText(QStringLiteral("2026-03-08T04:30:00Z")); }, QStringLiteral("7 Mar 26")},
            {ledger, "last capture, on this computer's day ahead of UTC's", "Pacific/Kiritimati",
             [] { return ledgerLastCapturedText(QStringLiteral("2026-03-07T23:30:00Z")); }, QStringLiteral("8 Mar 26")},
            {capture, "window over the night summer time begins", "Europe/Paris",
             [] { return captureWindowShown("2026-03-29T10:00:00Z", 1, 1); },
             QStringLiteral("28 Mar 2026, 12:00 to 30 Mar 2026, 12:00")},
            {capture, "window from midnight over the fold", "America/New_York",
             [] { return captureWindowShown("2026-10-31T04:00:00Z", 0, 2); },
             QStringLiteral("31 Oct 2026, 00:00 to 2 Nov 2026, 00:00")},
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

// One test runs per row, so a failing case is reported by itself and the others still run.
TEST_P(OutcomesShownTimes, ShowsTheEventsZone)
{
    runShownTimeRow(GetParam());
}

// The rows are gathered before the first test body starts. GoogleTest needs the generated case
// names to be unique and made of letters, digits and underscores, so a new row needs a name that
// stays distinct.
INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomesShownTimes, ::testing::ValuesIn(OutcomesShownTimes::rows()), shownTimeCaseName);

} // namespace
} // namespace orvo::test
