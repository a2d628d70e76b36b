#include "design/time/AbbreviatedDate.h"

#include "tests/design/time/MachineZone.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The day is the zone's whatever the zone is called: a fixed offset or a
// machine zone given as a rule (no tz database name) reads the same day as
// the named zone with that offset, never the UTC one.
TEST(AbbreviatedDate, IsTheZonesDayWhateverTheZoneIsCalled)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime evening(QDate(2026, 12, 19), QTime(20, 0), Qt::UTC);
    const struct
    {
        const char *what;
        QDateTime instant;
        QTimeZone zone;
        const char *machine;
        QString shown;
    } cases[] = {
        {"named +05:30", evening, QTimeZone("Asia/Kolkata"), nullptr, QStringLiteral("Dec 20, 2026")},
        {"fixed +05:30", evening, QTimeZone(19800), nullptr, QStringLiteral("Dec 20, 2026")},
        {"machine rule +05:30", evening, {}, "<+0530>-5:30", QStringLiteral("Dec 20, 2026")},
        {"Los Angeles", evening, QTimeZone("America/Los_Angeles"), nullptr, QStringLiteral("Dec 19, 2026")},
        {"Havana's skipped midnight", QDateTime(QDate(2026, 3, 8), QTime(5, 0), Qt::UTC), QTimeZone("America/Havana"),
         nullptr, QStringLiteral("Mar 8, 2026")},
        {"a second before Tokyo's midnight", QDateTime(QDate(2026, 12, 19), QTime(14, 59, 59), Qt::UTC),
         QTimeZone("Asia/Tokyo"), nullptr, QStringLiteral("Dec 19, 2026")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.machine) {
            const orvo::test::MachineZone machine(c.machine);
            EXPECT_EQ(orvo::abbreviatedDate(c.instant, english, QTimeZone::systemTimeZone()), c.shown);
        } else {
            EXPECT_EQ(orvo::abbreviatedDate(c.instant, english, c.zone), c.shown);
        }
    }
}

} // namespace
