// The new-event sheet's days as it opens, with the computer in one zone: the
// start is the computer's tomorrow and the deadline picker its today, on
// the evening before its clocks go forward or back, at midnight and 24:00.
#include "events/forms/CreateEventForm.h"
#include "events/views/forms/CreateEventSheetView.h"
#include "platform/json/IsoDateTime.h"
#include "support/ShownTimesTable.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

// "start <day> · deadline <day>" of a sheet opened at `openedAt`.
std::function<QString()> daysOpenedAt(const char *openedAt)
{
    return [openedAt] {
        const QDateTime opened = parseIsoDateTime(QString::fromLatin1(openedAt)).value_or(QDateTime());
        const CreateEventForm form(nullptr, std::nullopt, opened);
        return QStringLiteral("start %1 · deadline %2")
            .arg(form.startsAtDate.toString(Qt::ISODate), form.deadlineDayShown().toString(Qt::ISODate));
    };
}

class CreateEventShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        const char *sheet = shownOn<CreateEventSheetView>();
        return {
            {sheet, "opened late on the evening before New York's clocks go forward", "America/New_York",
             daysOpenedAt("2026-03-08T04:30:00Z"), QStringLiteral("start 2026-03-08 · deadline 2026-03-07")},
            {sheet, "opened late on the evening before New York's clocks go back", "America/New_York",
             daysOpenedAt("2026-11-01T03:30:00Z"), QStringLiteral("start 2026-11-01 · deadline 2026-10-31")},
            {sheet, "opened in New York's fold, the second 01:30", "America/New_York",
             daysOpenedAt("2026-11-01T06:30:00Z"), QStringLiteral("start 2026-11-02 · deadline 2026-11-01")},
            {sheet, "opened at midnight, a day ahead of UTC's", "Pacific/Kiritimati", daysOpenedAt("2026-03-07T10:00:00Z"),
             QStringLiteral("start 2026-03-09 · deadline 2026-03-08")},
            {sheet, "opened at 24:00 in Paris, the next day's midnight", "Europe/Paris",
             daysOpenedAt("2026-03-07T24:00:00+01:00"), QStringLiteral("start 2026-03-09 · deadline 2026-03-08")},
        };
    }
};

TEST_P(CreateEventShownTimes, OpensOnTheComputersDays)
{
    runShownTimeRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Events, CreateEventShownTimes, ::testing::ValuesIn(CreateEventShownTimes::rows()),
                         shownTimeCaseName);

} // namespace
} // namespace orvo::test
