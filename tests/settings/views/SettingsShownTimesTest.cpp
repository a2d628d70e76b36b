// Settings' times with the computer in one zone and the record's instant in
// UTC: the account's day is this computer's, and a device's last sighting is
// the time that passed, whatever the clocks did meanwhile.
#include "settings/views/AccountPage.h"
#include "settings/views/ProfileView.h"
#include "settings/views/VarrowView.h"

#include "support/ShownTimesTable.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

QString lastSeen(const char *seen, const char *now)
{
    return VarrowView::relativeTime(QString::fromLatin1(seen), QDateTime::fromString(QString::fromLatin1(now), Qt::ISODate));
}

class SettingsShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        const char *account = shownOn<ProfileView>();
        const char *devices = shownOn<VarrowView>();
        return {
            {account, "account made on the evening before UTC's day", "America/Los_Angeles",
             [] { return accountCreatedText(QStringLiteral("2026-03-09T03:30:00Z")); }, QStringLiteral("Mar 8, 2026")},
            {account, "account made at midnight", "Europe/Paris",
             [] { return accountCreatedText(QStringLiteral("2026-03-07T23:00:00Z")); }, QStringLiteral("Mar 8, 2026")},
            {devices, "device seen before the fold, an hour on the clock that reads the same", "America/New_York",
             [] { return lastSeen("2026-11-01T05:30:00Z", "2026-11-01T06:30:00Z"); }, QStringLiteral("1h ago")},
            {devices, "device seen before the summer-time gap, an hour the clock skips", "America/New_York",
             [] { return lastSeen("2026-03-08T06:30:00Z", "2026-03-08T07:30:00Z"); }, QStringLiteral("1h ago")},
        };
    }
};

TEST_P(SettingsShownTimes, ShowsEachTimeInItsZone)
{
    runShownTimeRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsShownTimes, ::testing::ValuesIn(SettingsShownTimes::rows()), shownTimeCaseName);

} // namespace
} // namespace orvo::test
