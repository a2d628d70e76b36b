/*
 * Checks the text shown for a record's timestamp and for a time of day. The timestamp test
 * compares results with each other or with the dash, not with a fixed date, so it does not depend
 * on the locale or zone it runs in.
 */
#include "design/time/RecordDate.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(RecordDateTest, ReadsBothFormsAndShowsADashOtherwise)
{
    EXPECT_EQ(formattedRecordDate(std::optional<QString>()), QStringLiteral("\u2014"));
    EXPECT_EQ(formattedRecordDate(std::optional<QString>(QString())), QStringLiteral("\u2014"));
    // A date without a time of day is not enough and reads as the dash.
    EXPECT_EQ(formattedRecordDate(std::optional<QString>(QStringLiteral("2024-03-05"))), QStringLiteral("\u2014"));
    EXPECT_EQ(formattedRecordDate(std::optional<QString>(QStringLiteral("2024-03-05T12:00:00.123Z"))),
              formattedRecordDate(std::optional<QString>(QStringLiteral("2024-03-05T12:00:00Z"))));
    EXPECT_NE(formattedRecordDate(std::optional<QString>(QStringLiteral("2024-03-05T12:00:00+01:00"))),
              QStringLiteral("\u2014"));
}

// A record's time of day never shows seconds, whatever the locale's short
// form carries (the C locale's is "HH:mm:ss").
TEST(RecordDateTest, ShortTimesHaveNoSeconds)
{
    // A default-constructed QLocale copies the current default, kept here to be put back at the
    // end.
    const QLocale previous;
    struct Case
    {
        QLocale locale;
        QString expected;
    };
    const Case cases[] = {
        {QLocale::c(), QStringLiteral("10:05")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("10:05\u202fAM")},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("10:05")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("10:05")},
        {QLocale(QLocale::Finnish, QLocale::Finland), QStringLiteral("10.05")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // shortTimeText takes no locale, so the case's locale has to be the default before the
        // call.
        QLocale::setDefault(c.locale);
        // The 30 seconds are there to show up as "10:05:30" if they were kept.
        QString text = shortTimeText(QTime(10, 5, 30));
        // Locales differ in the space before the day period.
        text.replace(QLatin1Char(' '), QChar(0x202f));
        EXPECT_EQ(text, c.expected);
    }
    // The default locale is process-wide; without this, later tests would run under the last
    // case's Finnish one.
    QLocale::setDefault(previous);
}

} // namespace
} // namespace orvo
