/*
 * Checks the free functions that turn what an operator types or picks for an event into numbers,
 * instants, texts and choice lists. Each test hands literal input straight to the functions, with
 * no form, store or backend, so the tests share no state and can run in any order. Functions that
 * read free input give an optional, which lets a case tell "no number" from zero. Expected values
 * are fixed, except for the unknown zone, which is compared with the clock of the machine running
 * the test.
 */
#include "events/forms/EventFormRules.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace orvo::test {
namespace {

namespace ef = event_form;

TEST(EventFormRulesTest, ReadsCapacitiesAsWholeNumbersOnly)
{
    // `number` is what wholeNumber() reads and `capacity` what capacity() accepts of the same
    // text. The two part where a number is readable but below 1: "0" reads as 0 and "-5" as -5,
    // yet neither is a capacity. The long rows sit on the edges of qint64: 9223372036854775807 is
    // read, and one more gives nothing instead of wrapping round.
    struct Case
    {
        const char *text;
        std::optional<qint64> number;
        std::optional<qint64> capacity;
    };
    const Case cases[] = {
        {"120", 120, 120},
        {"+12", 12, 12},
        {"007", 7, 7},
        {"0", 0, std::nullopt},
        {"-5", -5, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" 12", std::nullopt, std::nullopt},
        {"12 ", std::nullopt, std::nullopt},
        {"1,000", std::nullopt, std::nullopt},
        {"12.5", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"9223372036854775807", 9223372036854775807LL, 9223372036854775807LL},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"-9223372036854775808", std::numeric_limits<qint64>::min(), std::nullopt},
        {"١٢", std::nullopt, std::nullopt}, // digits of another script
    };
    for (const Case &c : cases) {
        // The row with digits of another script needs UTF-8; read as Latin-1 it would become other
        // characters and test something else.
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ef::wholeNumber(text), c.number) << c.text;
        EXPECT_EQ(ef::capacity(text), c.capacity) << c.text;
    }
}

TEST(EventFormRulesTest, CountsAndCutsCharactersAsTheOperatorSeesThem)
{
    // The flag is two code points in four UTF-16 units and the accented letter is two units, so
    // flag, letter and "ab" have a QString size of 8 but count as 4 characters. Cutting to 2
    // therefore keeps six units and must split neither cluster.
    const QString flag = QStringLiteral("🇫🇷");
    const QString accented = QStringLiteral("e\u0301"); // e and a combining accent
    EXPECT_EQ(ef::characterCount(flag + accented + QStringLiteral("ab")), 4);
    EXPECT_EQ(ef::firstCharacters(flag + accented + QStringLiteral("ab"), 2), flag + accented);
    EXPECT_EQ(ef::firstCharacters(QString(60, QLatin1Char('x')), ef::kPresentedAsLimit).size(), 40);
    EXPECT_EQ(ef::firstCharacters(QStringLiteral("short"), 40), QStringLiteral("short"));
}

TEST(EventFormRulesTest, AppendsTheNameTokenWithOneSpaceWhereNeeded)
{
    // A space is put before the token unless the text is empty or already ends in a space or a
    // line break. A tab does not count as one of these, so "Tab\t" still gets its space.
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("{{name}}")},
        {QStringLiteral("Dear"), QStringLiteral("Dear {{name}}")},
        {QStringLiteral("Hello,"), QStringLiteral("Hello, {{name}}")},
        {QStringLiteral("Dear "), QStringLiteral("Dear {{name}}")},
        {QStringLiteral("Line\n"), QStringLiteral("Line\n{{name}}")},
        {QStringLiteral("Tab\t"), QStringLiteral("Tab\t {{name}}")},
        {QStringLiteral("{{name}}"), QStringLiteral("{{name}} {{name}}")},
    };
    for (const auto &[before, after] : cases)
        EXPECT_EQ(ef::withNameToken(before), after) << before.toStdString();
}

TEST(EventFormRulesTest, CountersWarnByCount)
{
    // The thresholds belong to the higher tone: 500 already warns for the note, 3600 for the about
    // text. The about text stays at warning up to and including 4000 and is over from 4001.
    EXPECT_EQ(ef::noteCounterTone(499), ef::CounterTone::normal);
    EXPECT_EQ(ef::noteCounterTone(500), ef::CounterTone::warning);
    EXPECT_EQ(ef::aboutCounterTone(3599), ef::CounterTone::normal);
    EXPECT_EQ(ef::aboutCounterTone(3600), ef::CounterTone::warning);
    EXPECT_EQ(ef::aboutCounterTone(4000), ef::CounterTone::warning);
    EXPECT_EQ(ef::aboutCounterTone(4001), ef::CounterTone::over);
    EXPECT_TRUE(ef::showsEmptySectionWarning(true, QStringLiteral(" \n ")));
    EXPECT_FALSE(ef::showsEmptySectionWarning(false, QString()));
    EXPECT_FALSE(ef::showsEmptySectionWarning(true, QStringLiteral("Hi")));
    EXPECT_EQ(ef::hostedByPlaceholder(QStringLiteral("  Maison Ardent ")), QStringLiteral("Hosted by Maison Ardent"));
    EXPECT_EQ(ef::hostedByPlaceholder(QStringLiteral("   ")), QStringLiteral("Hosted by you"));
    EXPECT_EQ(ef::hostedByPlaceholder(std::nullopt), QStringLiteral("Hosted by you"));
}

TEST(EventFormRulesTest, ComposesWallClockPickersInTheEventsZone)
{
    const QDate day(2025, 6, 2);
    const QTime seven(19, 0);
    // The offset is the one in force on that day: 19:00 in Paris in June is UTC+2, hence 17:00Z,
    // and in New York UTC-4, hence 23:00Z.
    EXPECT_EQ(ef::isoText(*ef::composeInstant(day, seven, QStringLiteral("Europe/Paris"))),
              QStringLiteral("2025-06-02T17:00:00Z"));
    EXPECT_EQ(ef::isoText(*ef::composeInstant(day, seven, QStringLiteral("America/New_York"))),
              QStringLiteral("2025-06-02T23:00:00Z"));
    EXPECT_EQ(ef::isoText(*ef::composeInstant(QDate(2025, 3, 14), seven, QStringLiteral("Asia/Tokyo"))),
              QStringLiteral("2025-03-14T10:00:00Z"));
    // Seconds of the time picker never count.
    EXPECT_EQ(ef::isoText(*ef::composeInstant(day, QTime(19, 0, 42), QStringLiteral("UTC"))),
              QStringLiteral("2025-06-02T19:00:00Z"));
    // A zone nobody knows composes on the machine's own clock.
    const QDateTime local(day, seven, QTimeZone::systemTimeZone());
    // QDateTime compares instants here, so the check holds whatever zone the machine is in; a
    // fixed UTC text would not.
    EXPECT_EQ(*ef::composeInstant(day, seven, QStringLiteral("Mars/Olympus")), local);
}

TEST(EventFormRulesTest, ReadsClockTimesOfExactlyTwoNumbers)
{
    EXPECT_EQ(ef::clockTime(QStringLiteral("19:00")), QTime(19, 0));
    EXPECT_EQ(ef::clockTime(QStringLiteral("19")), std::nullopt);
    EXPECT_EQ(ef::clockTime(QStringLiteral("19:00:30")), std::nullopt);
    EXPECT_EQ(ef::clockTime(QStringLiteral("ab:cd")), std::nullopt);
}

TEST(EventFormRulesTest, NamesTheChoicesInTheirOrder)
{
    QStringList types;
    for (const ef::Choice &choice : ef::eventTypeChoices())
        types.append(choice.value);
    EXPECT_EQ(types, (QStringList{"dinner", "reception", "party", "show", "meeting", "screening", "presentation", "other"}));
    EXPECT_EQ(ef::reminderChoices().at(0).value, QStringLiteral("none"));
    EXPECT_EQ(ef::reminderChoices().at(1).value, QStringLiteral("t_minus_24h"));
    EXPECT_EQ(ef::reminderChoices().at(2).value, QStringLiteral("t_minus_6h"));
    EXPECT_EQ(ef::heroMimeType(QStringLiteral("PNG")), QStringLiteral("image/png"));
    EXPECT_EQ(ef::heroMimeType(QStringLiteral("webp")), QStringLiteral("image/webp"));
    EXPECT_EQ(ef::heroMimeType(QStringLiteral("jpg")), QStringLiteral("image/jpeg"));
    EXPECT_EQ(ef::heroMimeType(QString()), QStringLiteral("image/jpeg"));
    // The token follows from the bytes: equal content gives an equal token, 32 characters long.
    EXPECT_EQ(ef::heroToken(QByteArray("same")), ef::heroToken(QByteArray("same")));
    EXPECT_EQ(ef::heroToken(QByteArray("same")).size(), 32);
}

} // namespace
} // namespace orvo::test
