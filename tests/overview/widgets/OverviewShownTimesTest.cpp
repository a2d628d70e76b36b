// The Overview's times with the computer in one zone and the record's own
// instant in UTC: a letter without an issue day is dated by the day the
// operator made it on, across midnight either way.
#include "overview/feeds/OverviewLetterFeed.h"
#include "publishing/records/LetterRecords.h"

#include "support/ShownTimesTable.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

QString letterDateMadeAt(const char *createdAt)
{
    VerifyCredential letter;
    letter.id = QUuid::createUuid();
    letter.projectTitle = QStringLiteral("Salt & Linen");
    letter.createdAt = QString::fromLatin1(createdAt);
    return overviewLetterDate(letter).value_or(QStringLiteral("none"));
}

class OverviewShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        return {
            {"OverviewLorWidget", "made on the evening before UTC's day", "America/Los_Angeles",
             [] { return letterDateMadeAt("2026-03-09T03:30:00Z"); }, QStringLiteral("8 Mar 2026")},
            {"OverviewLorWidget", "made in the morning after UTC's day", "Asia/Tokyo",
             [] { return letterDateMadeAt("2026-03-08T16:00:00Z"); }, QStringLiteral("9 Mar 2026")},
            {"OverviewLorWidget", "made at midnight", "Europe/Paris",
             [] { return letterDateMadeAt("2026-03-07T23:00:00Z"); }, QStringLiteral("8 Mar 2026")},
            {"OverviewLorWidget", "made in the summer-time gap's hour", "America/New_York",
             [] { return letterDateMadeAt("2026-03-08T07:30:00.250Z"); }, QStringLiteral("8 Mar 2026")},
        };
    }
};

TEST_P(OverviewShownTimes, ShowsTheOperatorsDay)
{
    runShownTimeRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Overview, OverviewShownTimes, ::testing::ValuesIn(OverviewShownTimes::rows()), shownTimeCaseName);

} // namespace
} // namespace orvo::test
