// The Directory's record dates are the operator's own moments: a connection's
// day and time and a presence's day read on this computer's calendar,
// whatever day it is in UTC, across a fold and at midnight.
#include "directory/views/members/PersonRecordFormat.h"
#include "directory/views/module/DirectoryModule.h"

#include "support/ShownTimesTable.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

// The presence's day in the operator's own short form; the row is about
// which day it is.
QString shortDay(int year, int month, int day)
{
    return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat);
}

class DirectoryShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        const char *directory = shownOn<DirectoryModule>();
        return {
            {directory, "connected on the evening before UTC's day, summer time begun", "America/Los_Angeles",
             [] { return connectedSinceText(QStringLiteral("2026-03-09T03:30:00Z")); }, QStringLiteral("8 Mar 2026, 20:30")},
            {directory, "connected in the fold's second 01:30", "America/New_York",
             [] { return connectedSinceText(QStringLiteral("2026-11-01T06:30:00Z")); }, QStringLiteral("1 Nov 2026, 01:30")},
            {directory, "connected at midnight", "Europe/Paris",
             [] { return connectedSinceText(QStringLiteral("2026-03-07T23:00:00.250Z")); },
             QStringLiteral("8 Mar 2026, 00:00")},
            {directory, "presence on the evening before UTC's day", "America/Los_Angeles",
             [] { return presenceDateText(QStringLiteral("2026-03-09T03:30:00Z")); }, shortDay(2026, 3, 8)},
            {directory, "presence in the morning after UTC's day", "Asia/Tokyo",
             [] { return presenceDateText(QStringLiteral("2026-03-08T16:00:00Z")); }, shortDay(2026, 3, 9)},
        };
    }
};

TEST_P(DirectoryShownTimes, ShowsTheOperatorsCalendar)
{
    runShownTimeRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Directory, DirectoryShownTimes, ::testing::ValuesIn(DirectoryShownTimes::rows()),
                         shownTimeCaseName);

} // namespace
} // namespace orvo::test
