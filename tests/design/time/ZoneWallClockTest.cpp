/*
 * Checks two opposite conversions that keep a clock reading while the zone changes.
 * zoneWallClockAsLocal takes the reading of an instant in a named zone and gives the instant at
 * which the machine's clock shows it; localWallClockInZone goes the other way. The result depends
 * on the process's TZ, so each test holds a MachineZone while it converts. Inputs and expected
 * values are written as UTC instants and compared as text. The last test covers the calendar
 * looked up by zone id and its fallback to the machine's zone.
 */
#include "design/time/GregorianCalendar.h"
#include "design/time/ZoneWallClock.h"

#include "MachineZone.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using test::MachineZone;

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Renders in UTC with milliseconds, so two values carrying different zones compare by instant, and
// a kept or dropped fraction shows.
std::string text(const QDateTime &dt)
{
    return dt.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

TEST(ZoneWallClock, CarriesTheReadingBetweenTheZoneAndTheMachine)
{
    // Has to stay in scope through the conversions, since its destructor puts the former TZ back.
    MachineZone machine("Europe/London");
    // Winter: London is UTC, New York five hours behind.
    const QDateTime sixPm = utc(2026, 1, 15, 18, 0);
    // 18:00 UTC reads 13:00 in New York (-5), and London shows 13:00 at 13:00 UTC in January, so
    // the result is an instant five hours before the input.
    const QDateTime local = zoneWallClockAsLocal(sixPm, QStringLiteral("America/New_York"));
    EXPECT_EQ(text(local), text(utc(2026, 1, 15, 13, 0)));
    EXPECT_EQ(local.toTimeZone(currentTimeZone()).time(), QTime(13, 0));
    // Going back, the reading 13:00 is placed in New York, and 13:00 at -5 is 18:00 UTC again.
    EXPECT_EQ(text(localWallClockInZone(local, QStringLiteral("America/New_York"))), text(sixPm));
}

// One conversion in each direction with the machine in `machine`.
struct Conversion
{
    const char *name;
    // The TZ the process runs under for this case.
    const char *machine;
    // An unknown or empty id means no conversion: the input comes back whole, its 250 ms included.
    const char *zone;
    // Both instants are in UTC; the reading they share is not stored and has to be worked out from
    // the two offsets.
    QDateTime input;
    QDateTime expected;
};

TEST(ZoneWallClock, ZoneReadingOnTheMachineClock)
{
    // The offset in force before a clock change decides both odd readings: 02:30 in New York's gap
    // is taken at -5 and gives 07:30 UTC, while 01:30 in the repeated hour is taken at -4 and
    // gives 05:30 UTC.
    const Conversion cases[] = {
        {"summer, machine ahead of the zone", "Europe/Paris", "America/Los_Angeles",
         utc(2026, 7, 1, 16, 0), utc(2026, 7, 1, 7, 0)}, // 09:00 in LA → 09:00 Paris (+2)
        {"machine half an hour off UTC", "Asia/Kolkata", "Europe/London", utc(2026, 1, 10, 9, 0),
         utc(2026, 1, 10, 3, 30)}, // 09:00 London → 09:00 Kolkata (+5:30)
        {"zone half an hour off, southern summer", "UTC", "Australia/Adelaide",
         utc(2026, 1, 10, 0, 0), utc(2026, 1, 10, 10, 30)}, // 10:30 Adelaide (+10:30)
        {"date line: the day changes", "America/Los_Angeles", "Asia/Tokyo", utc(2026, 3, 1, 20, 0),
         utc(2026, 3, 2, 13, 0)}, // Mon 05:00 Tokyo → Mon 05:00 LA (-8)
        {"reading in the machine's spring-forward gap", "America/New_York", "UTC",
         utc(2024, 3, 10, 2, 30), utc(2024, 3, 10, 7, 30)}, // 02:30 does not exist: 03:30 EDT
        {"reading in the machine's fall-back hour", "America/New_York", "UTC",
         utc(2024, 11, 3, 1, 30), utc(2024, 11, 3, 5, 30)}, // 01:30 twice: the first, EDT
        {"unknown zone", "Europe/London", "Nowhere/Land", utc(2026, 1, 10, 9, 0, 0, 250),
         utc(2026, 1, 10, 9, 0, 0, 250)},
        {"empty zone", "Europe/London", "", utc(2026, 1, 10, 9, 0, 0, 250),
         utc(2026, 1, 10, 9, 0, 0, 250)},
    };
    for (const Conversion &c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so the former TZ is back before the next case sets its own.
        MachineZone machine(c.machine);
        EXPECT_EQ(text(zoneWallClockAsLocal(c.input, QString::fromLatin1(c.zone))), text(c.expected));
    }
}

// Readings that are missing or doubled in the zone are resolved with the offset from before the
// change. So 02:00 and 03:00 on New York's spring day give the same instant: 02:00 at -5 and 03:00
// at -4 are both 07:00 UTC.
TEST(ZoneWallClock, MachineReadingInTheZoneAcrossDaylightSavingChanges)
{
    // The machine runs on UTC, so the input's UTC reading is the picked reading.
    const Conversion cases[] = {
        // Northern hemisphere, one-hour changes.
        {"New York, ordinary", "UTC", "America/New_York", utc(2024, 6, 1, 9, 0), utc(2024, 6, 1, 13, 0)},
        {"New York, spring-forward gap", "UTC", "America/New_York", utc(2024, 3, 10, 2, 30),
         utc(2024, 3, 10, 7, 30)},
        {"New York, gap's first minute", "UTC", "America/New_York", utc(2024, 3, 10, 2, 0),
         utc(2024, 3, 10, 7, 0)},
        {"New York, just after the gap", "UTC", "America/New_York", utc(2024, 3, 10, 3, 0),
         utc(2024, 3, 10, 7, 0)},
        {"New York, fall-back hour", "UTC", "America/New_York", utc(2024, 11, 3, 1, 30),
         utc(2024, 11, 3, 5, 30)},
        {"New York, after the fall-back hour", "UTC", "America/New_York", utc(2024, 11, 3, 2, 0),
         utc(2024, 11, 3, 7, 0)},
        {"London, spring-forward gap", "UTC", "Europe/London", utc(2024, 3, 31, 1, 30),
         utc(2024, 3, 31, 1, 30)},
        {"London, fall-back hour", "UTC", "Europe/London", utc(2024, 10, 27, 1, 30),
         utc(2024, 10, 27, 0, 30)},
        // Southern hemisphere: clocks go forward in October, back in April.
        {"Sydney, spring-forward gap", "UTC", "Australia/Sydney", utc(2024, 10, 6, 2, 30),
         utc(2024, 10, 5, 16, 30)},
        {"Sydney, fall-back hour", "UTC", "Australia/Sydney", utc(2024, 4, 7, 2, 30),
         utc(2024, 4, 6, 15, 30)},
        {"Sydney, winter", "UTC", "Australia/Sydney", utc(2024, 7, 1, 9, 0), utc(2024, 6, 30, 23, 0)},
        // Half-hour offsets, and a zone whose change itself is half an hour.
        {"Kolkata, no changes", "UTC", "Asia/Kolkata", utc(2024, 6, 1, 9, 0), utc(2024, 6, 1, 3, 30)},
        {"Adelaide, spring-forward gap", "UTC", "Australia/Adelaide", utc(2024, 10, 6, 2, 30),
         utc(2024, 10, 5, 17, 0)},
        {"Adelaide, fall-back hour", "UTC", "Australia/Adelaide", utc(2024, 4, 7, 2, 30),
         utc(2024, 4, 6, 16, 0)},
        {"Lord Howe, half-hour gap", "UTC", "Australia/Lord_Howe", utc(2024, 10, 6, 2, 15),
         utc(2024, 10, 5, 15, 45)},
        {"Lord Howe, half-hour overlap", "UTC", "Australia/Lord_Howe", utc(2024, 4, 7, 1, 45),
         utc(2024, 4, 6, 14, 45)},
        // A whole missing day: Samoa crossed the date line at the end of 2011.
        {"Apia, skipped day", "UTC", "Pacific/Apia", utc(2011, 12, 30, 12, 0), utc(2011, 12, 30, 22, 0)},
        // Fractions of a second are dropped.
        {"fractions", "UTC", "Europe/Paris", utc(2026, 1, 10, 9, 0, 5, 999), utc(2026, 1, 10, 8, 0, 5)},
    };
    for (const Conversion &c : cases) {
        SCOPED_TRACE(c.name);
        MachineZone machine(c.machine);
        // The shift past a gap is as long as the gap. Lord Howe's 02:15 at +10:30 is 15:45 UTC,
        // which reads 02:45 at +11. Apia's 12:00 on the skipped 30 December at -10 is 22:00 UTC,
        // which reads 12:00 on the 31st at +14.
        EXPECT_EQ(text(localWallClockInZone(c.input, QString::fromLatin1(c.zone))), text(c.expected));
    }
}

TEST(ZoneWallClock, RoundTripGivesTheInstantBackToTheSecond)
{
    const char *machines[] = {"UTC", "Europe/London", "America/New_York", "Australia/Sydney", "Asia/Kolkata"};
    const char *zones[] = {"Europe/Paris", "America/Los_Angeles", "Australia/Adelaide", "Asia/Tokyo", "UTC"};
    // Instants well away from any change of these zones.
    const QDateTime instants[] = {utc(2026, 1, 20, 9, 15, 42, 731), utc(2026, 6, 20, 23, 59, 59, 1),
                                  utc(2025, 12, 31, 12, 0, 0)};
    for (const char *m : machines) {
        // One zone per outer pass: the 15 round trips inside it (5 zones, 3 instants) share this
        // TZ.
        MachineZone machine(m);
        for (const char *z : zones) {
            for (const QDateTime &instant : instants) {
                SCOPED_TRACE(std::string(m) + " / " + z + " / " + text(instant));
                const QString zone = QString::fromLatin1(z);
                const QDateTime back = localWallClockInZone(zoneWallClockAsLocal(instant, zone), zone);
                // The fraction does not survive the trip: 09:15:42.731 comes back as 09:15:42.000,
                // so 731 ms are taken off the expected instant.
                EXPECT_EQ(text(back), text(instant.addMSecs(-instant.time().msec())));
            }
        }
    }
}

TEST(ZoneWallClock, RoundTripInsideAChangeMovesTheInstant)
{
    // 02:30 in New York's gap is shown as 02:30 on a UTC machine's picker and
    // comes back as 03:30 EDT, an hour later than the same reading in EST.
    MachineZone machine("UTC");
    const QString zone = QStringLiteral("America/New_York");
    const QDateTime picked = utc(2024, 3, 10, 2, 30);
    // 02:30 at -5 is 07:30 UTC, which New York's clocks show as 03:30 at -4.
    const QDateTime stored = localWallClockInZone(picked, zone);
    EXPECT_EQ(stored.toTimeZone(QTimeZone("America/New_York")).time(), QTime(3, 30));
    // Shown again, the stored instant reads 03:30 and not the 02:30 that was picked, so a picker's
    // text can change after saving.
    EXPECT_EQ(text(zoneWallClockAsLocal(stored, zone)), text(utc(2024, 3, 10, 3, 30)));
}

TEST(GregorianCalendar, FallsBackToTheCurrentZone)
{
    MachineZone machine("Asia/Tokyo");
    // The current zone must be the TZ set just above, not one read earlier in the process.
    EXPECT_EQ(currentTimeZone().id(), QByteArray("Asia/Tokyo"));
    EXPECT_EQ(gregorianCalendar(), GregorianCalendar(currentTimeZone()));
    // An id that names no zone gives the same calendar as no id, not an error.
    EXPECT_EQ(gregorianCalendar(QStringLiteral("Nowhere/Land")), gregorianCalendar());
    EXPECT_EQ(gregorianCalendar(QString()), gregorianCalendar());
    EXPECT_EQ(gregorianCalendar(QStringLiteral("Europe/Paris")).timeZone().id(), QByteArray("Europe/Paris"));

    const GregorianCalendar paris = gregorianCalendar(QStringLiteral("Europe/Paris"));
    // 23:30:15.400 UTC is 00:30:15 the next day in Paris (+1), and as 2026 has no 29 February that
    // day is 1 March. The fraction is dropped here too.
    const WallClock reading = paris.components(utc(2026, 2, 28, 23, 30, 15, 400));
    EXPECT_EQ(reading, (WallClock{QDate(2026, 3, 1), QTime(0, 30, 15)}));
    // 30 February is an invalid QDate and a default QTime is null; each gives no instant and does
    // not roll over to a neighbouring value.
    EXPECT_FALSE(paris.date(WallClock{QDate(2026, 2, 30), QTime(0, 0)}).has_value());
    EXPECT_FALSE(paris.date(WallClock{QDate(2026, 2, 1), QTime()}).has_value());
}

} // namespace
} // namespace orvo
