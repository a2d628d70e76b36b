/*
 * Pins down the text forms of instants and of calendar days in both directions. Parsing is strict:
 * a text either matches the expected shape and names a real date and time, or the result is an
 * empty optional. Parsed instants come back in UTC, whatever offset the text had, and formatting
 * converts to UTC before it writes the Z. Day dates have no time or zone, and an instant is
 * refused where a day is expected.
 */
#include "platform/json/DayDate.h"
#include "platform/json/IsoDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

namespace orvo {
namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

struct AcceptedDateTime
{
    // UTF-16 literals go to the parser as they are; they become a QString just for the trace.
    const char16_t *text;
    QDateTime expected;
};

TEST(IsoDateTime, ParsesTheFormsTheBackendSends)
{
    // The offset is subtracted to get UTC: 09:30 at +05:30 is 04:00, and 09:30 at -08 is 17:30.
    // The subtraction can move the date, so 01:00 on 1 March at +02:00 is 23:00 on 28 February.
    // Cutting the fraction, not rounding it, keeps .999999999 within its second.
    const AcceptedDateTime cases[] = {
        // Fractions: none, fewer than three digits, PostgreSQL's six, many (truncated, not rounded).
        {u"2026-03-01T09:30:00Z", utc(2026, 3, 1, 9, 30, 0)},
        {u"2026-03-01T09:30:00.5Z", utc(2026, 3, 1, 9, 30, 0, 500)},
        {u"2026-03-01T09:30:00.25Z", utc(2026, 3, 1, 9, 30, 0, 250)},
        {u"2026-03-01T09:30:00.123Z", utc(2026, 3, 1, 9, 30, 0, 123)},
        {u"2026-03-01T09:30:00.123456Z", utc(2026, 3, 1, 9, 30, 0, 123)},
        {u"2026-03-01T09:30:00.999999999Z", utc(2026, 3, 1, 9, 30, 0, 999)},
        {u"2026-03-01T09:30:00.000Z", utc(2026, 3, 1, 9, 30, 0)},
        // Offsets in every shape PostgreSQL can emit; the result is UTC.
        {u"2026-03-01T09:30:00+00:00", utc(2026, 3, 1, 9, 30, 0)},
        {u"2026-03-01T09:30:00-00:00", utc(2026, 3, 1, 9, 30, 0)},
        {u"2026-03-01T09:30:00+02:00", utc(2026, 3, 1, 7, 30, 0)},
        {u"2026-03-01T09:30:00.123456+05:30", utc(2026, 3, 1, 4, 0, 0, 123)},
        {u"2026-03-01T09:30:00+0530", utc(2026, 3, 1, 4, 0, 0)},
        {u"2026-03-01T09:30:00+05", utc(2026, 3, 1, 4, 30, 0)},
        {u"2026-03-01T09:30:00-08", utc(2026, 3, 1, 17, 30, 0)},
        {u"2026-03-01T09:30:00-09:30", utc(2026, 3, 1, 19, 0, 0)},
        // Offsets that cross a day, a month and a year.
        {u"2026-03-01T01:00:00+02:00", utc(2026, 2, 28, 23, 0, 0)},
        {u"2025-12-31T23:30:00-01:00", utc(2026, 1, 1, 0, 30, 0)},
        // Leap years.
        {u"2024-02-29T12:00:00Z", utc(2024, 2, 29, 12, 0, 0)},
        {u"2000-02-29T12:00:00Z", utc(2000, 2, 29, 12, 0, 0)},
        {u"2028-02-29T00:30:00+01:00", utc(2028, 2, 28, 23, 30, 0)},
        // End of day: 24:00:00 is the next midnight.
        {u"2026-12-31T24:00:00Z", utc(2027, 1, 1, 0, 0, 0)},
        {u"2026-03-01T24:00:00.000000+01:00", utc(2026, 3, 1, 23, 0, 0)},
        {u"2026-03-01T23:59:59.999Z", utc(2026, 3, 1, 23, 59, 59, 999)},
    };
    for (const AcceptedDateTime &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const auto parsed = parseIsoDateTime(c.text);
        ASSERT_TRUE(parsed.has_value());
        // Checked on its own because the comparison of milliseconds below sees the instant and
        // would pass for a local time as well.
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC);
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch());
    }
}

TEST(IsoDateTime, RejectsEverythingElse)
{
    // The entries with 24: show how narrow the end-of-day form is: one second, minute or
    // millisecond past 24:00:00 is refused. 1900 is divisible by 100 but not by 400, so it has no
    // 29 February, while 2000 in the accepted list has one. 0000 has the right shape, but QDate
    // knows no year 0.
    const char16_t *const cases[] = {
        u"",
        u"2026-03-01T09:30:00",          // no offset
        u"2026-03-01T09:30:00.123",      // no offset after a fraction
        u"2026-03-01 09:30:00Z",         // space separator
        u"2026-03-01t09:30:00Z",         // lower-case separator
        u"2026-03-01T09:30:00z",         // lower-case zone
        u"2026-03-01T09:30Z",            // no seconds
        u"2026-03-01",                   // a day date
        u"2026-02-30T10:00:00Z",         // impossible dates
        u"2025-02-29T10:00:00Z",
        u"1900-02-29T10:00:00Z",
        u"2026-13-01T10:00:00Z",
        u"2026-00-10T10:00:00Z",
        u"2026-04-31T10:00:00Z",
        u"0000-01-01T00:00:00Z",
        u"2026-03-01T24:00:01Z",         // impossible times
        u"2026-03-01T24:01:00Z",
        u"2026-03-01T24:00:00.001Z",
        u"2026-03-01T25:00:00Z",
        u"2026-03-01T10:60:00Z",
        u"2026-03-01T10:00:60Z",
        u"2026-03-01T09:30:00+25:00",    // impossible offsets
        u"2026-03-01T09:30:00+05:60",
        u"2026-03-01T09:30:00+5:00",
        u"2026-03-01T09:30:00+05:",
        u"2026-03-01T09:30:00+053",
        u"2026-03-01T09:30:00+05:30:00",
        u"2026-03-01T09:30:00+05:3",
        u"2026-03-01T09:30:00.Z",        // fraction without digits
        u"2026-03-01T09:30:00,5Z",       // comma fraction
        u"2026-03-01T09:30:00ZZ",        // trailing data
        u"2026-03-01T09:30:00Z ",
        u" 2026-03-01T09:30:00Z",
        u"26-03-01T09:30:00Z",           // short fields
        u"2026-3-01T09:30:00Z",
        u"2026-03-01T9:30:00Z",
        u"+2026-03-01T09:30:00Z",
        (u"2026-03-01T09:30:00\u2212" u"05:00"), // a minus sign that is not ASCII
        u"２０２６-03-01T09:30:00Z",      // non-ASCII digits
    };
    for (const char16_t *text : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(parseIsoDateTime(text).has_value());
    }
}

TEST(IsoDateTime, FormatsAsUtcWithZAndRoundTrips)
{
    // The offset is given in seconds: 7200 is two hours east, so 09:30:05.042 becomes 07:30:05.042
    // in UTC. The 42 ms must be padded to three digits, as .42 would mean 420.
    const QDateTime withOffset(QDate(2026, 3, 1), QTime(9, 30, 5, 42), Qt::OffsetFromUTC, 2 * 3600);
    EXPECT_EQ(formatIsoDateTime(withOffset, IsoFraction::Milliseconds), u"2026-03-01T07:30:05.042Z");
    EXPECT_EQ(formatIsoDateTime(withOffset, IsoFraction::None), u"2026-03-01T07:30:05Z");
    // A year below 1000 is padded to four digits; the parser refuses shorter years.
    EXPECT_EQ(formatIsoDateTime(utc(987, 1, 2, 3, 4, 5), IsoFraction::None), u"0987-01-02T03:04:05Z");
    // An invalid QDateTime gives an empty text, which the parser in turn refuses, so it cannot
    // turn into a real instant.
    EXPECT_TRUE(formatIsoDateTime(QDateTime(), IsoFraction::None).isEmpty());

    const QDateTime value = utc(2024, 2, 29, 23, 59, 59, 7);
    for (const IsoFraction fraction : {IsoFraction::None, IsoFraction::Milliseconds}) {
        const auto back = parseIsoDateTime(formatIsoDateTime(value, fraction));
        ASSERT_TRUE(back.has_value());
        // Without a fraction the 7 ms are lost, so the text reads back as 23:59:59 sharp; with
        // milliseconds the value comes back whole.
        EXPECT_EQ(*back, fraction == IsoFraction::None ? utc(2024, 2, 29, 23, 59, 59) : value);
    }
}

TEST(DayDate, ParsesOnlyTheExactShapeOfARealDay)
{
    // The optional is compared with the date directly. An empty optional differs from any QDate,
    // so a refusal fails the check too.
    EXPECT_EQ(parseDayDate(u"2026-03-01"), QDate(2026, 3, 1));
    EXPECT_EQ(parseDayDate(u"2024-02-29"), QDate(2024, 2, 29));
    EXPECT_EQ(parseDayDate(u"0001-01-01"), QDate(1, 1, 1));

    // Shape and calendar both count: "20260301" fails on shape, "2025-02-29" on the calendar.
    // "+202-03-01" and "2026--3-01" have the right length of ten but a sign in place of a digit,
    // which a plain number conversion would let through.
    const char16_t *const rejected[] = {
        u"",          u"2026-3-01",  u"2026-03-1",   u"26-03-01",    u"2026/03/01", u"2026-03-01T00:00:00Z",
        u"2026-03-01 ", u" 2026-03-01", u"2025-02-29", u"2026-02-30", u"2026-13-01", u"2026-00-01",
        u"2026-01-00", u"0000-01-01", u"+202-03-01", u"2026-0a-01", u"20260301",   u"2026--3-01",
    };
    for (const char16_t *text : rejected) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(parseDayDate(text).has_value());
    }
}

TEST(DayDate, FormatsWithPadding)
{
    EXPECT_EQ(formatDayDate(QDate(2026, 3, 1)), u"2026-03-01");
    EXPECT_EQ(formatDayDate(QDate(987, 12, 31)), u"0987-12-31");
    EXPECT_TRUE(formatDayDate(QDate()).isEmpty());
}

} // namespace
} // namespace orvo
