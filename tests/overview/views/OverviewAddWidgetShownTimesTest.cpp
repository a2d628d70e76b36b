// The add-widget sheet's world-clock miniature with the computer in one zone
// and the clocks in others: each dial reads its own zone's time at the
// sheet's fixed moment, across a summer-time gap and fold, at midnight and
// at 24:00, whatever zone the computer is in.
#include "overview/season/OverviewWorldClocks.h"
#include "overview/views/OverviewEditSheets.h"
#include "overview/views/OverviewWidgetMiniature.h"
#include "overview/views/widgets/season/OverviewClockDial.h"
#include "platform/json/IsoDateTime.h"
#include "support/ShownTimesTable.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvo::test {
namespace {

// What the miniature's dials show at `at`, as "h:mm" on a twelve-hour face,
// read from their hands, in the clocks' order.
QString dialsAt(const QDateTime &at)
{
    const OverviewWidgetMiniature miniature(QStringLiteral("utility.worldClocks"), at);
    const QList<OverviewClockDial *> dials = miniature.findChildren<OverviewClockDial *>();
    QStringList shown;
    for (qsizetype i = 0; i < dials.size() && i < qsizetype(defaultClockZones.size()); ++i) {
        const auto hands = OverviewClockDial::handsAt(dials.at(i)->date(), QString::fromLatin1(defaultClockZones[size_t(i)]));
        if (!hands) {
            shown << QStringLiteral("no hands");
            continue;
        }
        const int minute = int(std::lround(hands->minute / 6.0)) % 60;
        const int hour = int(std::floor(hands->hour / 30.0 + 1e-6)) % 12;
        shown << QStringLiteral("%1:%2").arg(hour == 0 ? 12 : hour).arg(minute, 2, 10, QLatin1Char('0'));
    }
    return shown.join(u' ');
}

QDateTime utcAt(const char *iso)
{
    return parseIsoDateTime(QString::fromLatin1(iso)).value_or(QDateTime());
}

class OverviewAddWidgetShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        const char *sheet = shownOn<OverviewAddWidgetSheet>();
        // Paris, London and New York, the miniature's three clocks.
        return {
            {sheet, "the sheet's own moment, the computer in Los Angeles", "America/Los_Angeles",
             [] {
                 return dialsAt(QDateTime::fromSecsSinceEpoch(OverviewWidgetMiniature::kPreviewSeconds, QTimeZone::utc()));
             },
             QStringLiteral("12:30 11:30 7:30")},
            {sheet, "Paris's fold, the second 02:30", "Asia/Tokyo", [] { return dialsAt(utcAt("2026-10-25T01:30:00Z")); },
             QStringLiteral("2:30 1:30 9:30")},
            {sheet, "Paris's fold, the first 02:30", "Asia/Tokyo", [] { return dialsAt(utcAt("2026-10-25T00:30:00Z")); },
             QStringLiteral("2:30 1:30 8:30")},
            {sheet, "New York's summer-time gap night", "Europe/Paris", [] { return dialsAt(utcAt("2026-03-08T07:30:00Z")); },
             QStringLiteral("8:30 7:30 3:30")},
            {sheet, "midnight in Paris", "America/Los_Angeles", [] { return dialsAt(utcAt("2026-03-07T23:00:00Z")); },
             QStringLiteral("12:00 11:00 6:00")},
            {sheet, "24:00 in Paris, the next day's midnight", "Pacific/Kiritimati",
             [] { return dialsAt(utcAt("2026-03-07T24:00:00+01:00")); }, QStringLiteral("12:00 11:00 6:00")},
        };
    }
};

TEST_P(OverviewAddWidgetShownTimes, EachDialReadsItsOwnZone)
{
    runShownTimeRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Overview, OverviewAddWidgetShownTimes, ::testing::ValuesIn(OverviewAddWidgetShownTimes::rows()),
                         shownTimeCaseName);

} // namespace
} // namespace orvo::test
