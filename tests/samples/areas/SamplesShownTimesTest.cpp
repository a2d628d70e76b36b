// Samples' times with the computer in one zone and the moment in another: a
// due, collect or return day is a calendar day no zone moves, on every screen
// that shows one; a recorded movement reads on this computer's clock and
// names its zone, across a gap and a fold, at midnight and 24:00.
#include "samples/records/SamplesLabels.h"
#include "samples/views/SamplesItemSheet.h"
#include "samples/views/SamplesOfferSheet.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "samples/views/requests/SamplesRequestsView.h"

#include "support/ShownTimesTable.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

QString dueDay(const char *text)
{
    return samplesDayLabel(QString::fromLatin1(text));
}

QString recordedAt(const char *text)
{
    return samplesTimeLabel(QString::fromLatin1(text));
}

class SamplesShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        const char *loans = shownOn<SamplesLoansView>();
        std::vector<ShownTimeRow> rows{
            {loans, "due day, the computer a day ahead of UTC", "Pacific/Kiritimati", [] { return dueDay("2026-03-08"); },
             QStringLiteral("8 Mar 2026")},
            {loans, "due day, the computer a day behind UTC", "Pacific/Pago_Pago", [] { return dueDay("2026-03-08"); },
             QStringLiteral("8 Mar 2026")},
            {loans, "movement recorded on the evening before UTC's day", "America/Los_Angeles",
             [] { return recordedAt("2027-01-04T04:44:00Z"); }, QStringLiteral("3 Jan 2027, 20:44 PST")},
            {loans, "movement recorded in the fold's second 01:30", "America/New_York",
             [] { return recordedAt("2026-11-01T06:30:00Z"); }, QStringLiteral("1 Nov 2026, 01:30 EST")},
            {loans, "movement recorded in the fold's first 01:30", "America/New_York",
             [] { return recordedAt("2026-11-01T05:30:00.125Z"); }, QStringLiteral("1 Nov 2026, 01:30 EDT")},
            {loans, "movement recorded at midnight", "Europe/Paris", [] { return recordedAt("2026-03-07T23:00:00Z"); },
             QStringLiteral("8 Mar 2026, 00:00 CET")},
        };
        // The requests, the offer and an item's holds show collect and
        // return days by the same rule.
        for (const char *screen : {shownOn<SamplesRequestsView>(), shownOn<SamplesOfferSheet>(), shownOn<SamplesItemSheet>()}) {
            rows.push_back({screen, "collect day, the computer a day ahead of UTC", "Pacific/Kiritimati",
                            [] { return dueDay("2026-03-08"); }, QStringLiteral("8 Mar 2026")});
            rows.push_back({screen, "return day, the computer a day behind UTC", "Pacific/Pago_Pago",
                            [] { return dueDay("2026-03-08"); }, QStringLiteral("8 Mar 2026")});
        }
        // The movement review: the observed moment on this computer's clock,
        // the units' collect and return days as written.
        const char *review = shownOn<SamplesMovementReview>();
        rows.insert(rows.end(),
                    {{review, "observed in New York's summer-time gap night", "America/New_York",
                      [] { return recordedAt("2026-03-08T07:30:00Z"); }, QStringLiteral("8 Mar 2026, 03:30 EDT")},
                     {review, "observed in the fold's second 01:30", "America/New_York",
                      [] { return recordedAt("2026-11-01T06:30:00Z"); }, QStringLiteral("1 Nov 2026, 01:30 EST")},
                     {review, "observed at midnight", "Europe/Paris", [] { return recordedAt("2026-03-07T23:00:00Z"); },
                      QStringLiteral("8 Mar 2026, 00:00 CET")},
                     {review, "observed at 24:00, the next day's midnight", "Europe/Paris",
                      [] { return recordedAt("2026-03-07T24:00:00+01:00"); }, QStringLiteral("8 Mar 2026, 00:00 CET")},
                     {review, "collect day, the computer a day ahead of UTC", "Pacific/Kiritimati",
                      [] { return dueDay("2026-03-08"); }, QStringLiteral("8 Mar 2026")},
                     {review, "return day, the computer a day behind UTC", "Pacific/Pago_Pago",
                      [] { return dueDay("2026-03-08"); }, QStringLiteral("8 Mar 2026")}});
        return rows;
    }
};

TEST_P(SamplesShownTimes, ShowsEachTimeInItsZone)
{
    runShownTimeRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesShownTimes, ::testing::ValuesIn(SamplesShownTimes::rows()), shownTimeCaseName);

} // namespace
} // namespace orvo::test
