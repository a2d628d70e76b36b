// The work calendar's records and week maths, without a backend: weeks by
// calendar day in their zone, rows placed on days, the shoot-day merge, the
// agenda's order, time labels and the route's coding.
#include "overview/calendar/WorkCalendarRecords.h"

#include "platform/json/IsoDateTime.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "tests/design/time/MachineZone.h"

#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

#include <optional>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using Role = WorkCalendarEntry::Role;

// value() throws on a text that does not parse, so a mistyped instant fails the test instead of
// comparing as an invalid date.
QDateTime at(const char *text)
{
    return parseIsoDateTime(QString::fromLatin1(text)).value();
}

// Qt gives an invalid zone for a name it does not know, without raising an error.
QTimeZone zone(const char *id)
{
    return QTimeZone(QByteArray(id));
}

// Ids differ only in their last twelve digits, so a smaller number also means an id that sorts
// first.
QUuid idOf(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Sets only the id and title; the helpers and tests below fill in the dates and links they need,
// and the rest stays absent.
WorkCalendarRow row(int n, const char *title = "Row")
{
    WorkCalendarRow made;
    made.id = idOf(n);
    made.title = QString::fromUtf8(title);
    return made;
}

// Turns each day's starting instant back into a date in the week's zone. A start that fell before
// local midnight would show up as the previous date.
QStringList dayKeys(const WorkCalendarWeek &week)
{
    QStringList keys;
    for (int n = 0; n < 7; ++n)
        keys.append(week.dayKey(week.day(n)));
    return keys;
}

class WorkCalendarRecordsTest : public ::testing::Test
{
protected:
    // Expected texts such as "10:00 PM" and "Dec 29" depend on the default locale, so it is fixed
    // here whatever the machine uses. Some tests switch it to French or Japanese, which is why it
    // is set again for each test and put back afterwards.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

struct WeekCase
{
    const char *name;
    const char *instant;
    const char *zone;
    // Monday's local midnight written in UTC: midnight in Paris in winter is 23:00Z on the day
    // before.
    const char *monday;
    QStringList keys;
};

TEST_F(WorkCalendarRecordsTest, WeeksRunMondayToSundayByCalendarDayInTheirZone)
{
    // The Los Angeles case starts from 04:30Z on Monday 3 March, which is 20:30 on Sunday 2 March
    // there. Its week therefore began on 24 February at 08:00Z, not on 3 March.
    const WeekCase cases[] = {
        {"across the new year", "2025-01-01T12:00:00Z", "Europe/Paris", "2024-12-29T23:00:00Z",
         {"2024-12-30", "2024-12-31", "2025-01-01", "2025-01-02", "2025-01-03", "2025-01-04", "2025-01-05"}},
        {"clocks forward on Sunday", "2025-03-26T10:00:00Z", "Europe/Paris", "2025-03-23T23:00:00Z",
         {"2025-03-24", "2025-03-25", "2025-03-26", "2025-03-27", "2025-03-28", "2025-03-29", "2025-03-30"}},
        {"clocks back on Sunday", "2025-10-22T10:00:00Z", "America/New_York", "2025-10-20T04:00:00Z",
         {"2025-10-20", "2025-10-21", "2025-10-22", "2025-10-23", "2025-10-24", "2025-10-25", "2025-10-26"}},
        {"Sunday late in the zone is still its week", "2025-03-03T04:30:00Z", "America/Los_Angeles",
         "2025-02-24T08:00:00Z",
         {"2025-02-24", "2025-02-25", "2025-02-26", "2025-02-27", "2025-02-28", "2025-03-01", "2025-03-02"}},
    };
    for (const WeekCase &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkCalendarWeek week = isoWeekStart(at(c.instant), zone(c.zone));
        EXPECT_EQ(week.start, at(c.monday));
        EXPECT_EQ(dayKeys(week), c.keys);
        EXPECT_EQ(week.zoneId(), QString::fromLatin1(c.zone));
    }
    // The week after a change of the clocks starts at local midnight, not an hour off.
    const WorkCalendarWeek spring = isoWeekStart(at("2025-03-26T10:00:00Z"), zone("Europe/Paris"));
    // Monday 31 March begins in summer time, two hours ahead of UTC, so its midnight is 22:00Z on
    // the 30th.
    EXPECT_EQ(spring.day(7), at("2025-03-30T22:00:00Z"));
    // Sunday runs from 23:00Z on the 29th to 22:00Z on the 30th, which is 23 hours; adding a fixed
    // 24 hours per day would miss the next midnight.
    EXPECT_EQ(spring.day(6).secsTo(spring.day(7)), 23 * 3600);
    // Negative offsets work too: seven days back from the next week crosses the same change of the
    // clocks and lands on the original Monday.
    EXPECT_EQ(isoWeekStart(spring.day(7), spring.zone).day(-7), spring.start);
}

struct PlacementCase
{
    const char *name;
    WorkCalendarSource source;
    WorkCalendarRow row;
    // "day:role:label" for each line, in order.
    QStringList lines;
};

// A null text leaves that field absent, so a row can have a start without an end, or only a
// deadline.
WorkCalendarRow event(const char *starts, const char *ends = nullptr, const char *deadline = nullptr)
{
    WorkCalendarRow made = row(1, "Dinner");
    if (starts)
        made.startsAt = at(starts);
    if (ends)
        made.endsAt = at(ends);
    if (deadline)
        made.deadline = at(deadline);
    return made;
}

// The days are kept as plain text, so a case can also pass a value that is not a bare date.
WorkCalendarRow dayRow(const char *productionDay, const char *dueDate = nullptr)
{
    WorkCalendarRow made = row(2, "Sheet");
    if (productionDay)
        made.productionDay = QString::fromLatin1(productionDay);
    if (dueDate)
        made.dueDate = QString::fromLatin1(dueDate);
    return made;
}

TEST_F(WorkCalendarRecordsTest, RowsArePlacedOnTheDaysTheyTouch)
{
    // The week of Monday 3 March 2025 in UTC.
    const WorkCalendarWeek week = isoWeekStart(at("2025-03-05T12:00:00Z"), QTimeZone::utc());
    using S = WorkCalendarSource;
    // Days are half open: an event ending on Wednesday at 00:00 touches only days 0 and 1, and a
    // deadline at the next Monday's midnight is outside the week. An event without an end counts
    // only on the day it starts. Days after the first read "Ongoing", as does Monday when the
    // event began the week before. A production day with a time is left out, not cut down to its
    // date. The start is listed before the deadline even when it is later in the day.
    const PlacementCase cases[] = {
        {"Monday 22:00 to Tuesday 02:00", S::events, event("2025-03-03T22:00:00Z", "2025-03-04T02:00:00Z"),
         {"0:Event:10:00\u202FPM", "1:Event:Ongoing"}},
        {"ending at midnight leaves that day", S::events, event("2025-03-03T10:00:00Z", "2025-03-05T00:00:00Z"),
         {"0:Event:10:00\u202FAM", "1:Event:Ongoing"}},
        {"started last week without an end", S::events, event("2025-02-27T10:00:00Z"), {}},
        {"started last week, ending on Wednesday", S::events, event("2025-02-27T10:00:00Z", "2025-03-05T09:00:00Z"),
         {"0:Event:Ongoing", "1:Event:Ongoing", "2:Event:Ongoing"}},
        {"start and deadline on one day", S::events,
         event("2025-03-06T19:00:00Z", nullptr, "2025-03-06T09:00:00Z"),
         {"3:Event:7:00\u202FPM", "3:RSVP deadline:9:00\u202FAM"}},
        {"deadline at Monday's midnight", S::events, event(nullptr, nullptr, "2025-03-03T00:00:00Z"),
         {"0:RSVP deadline:12:00\u202FAM"}},
        {"deadline at the next Monday's midnight", S::events, event(nullptr, nullptr, "2025-03-10T00:00:00Z"), {}},
        {"a production day as a day", S::sheets, dayRow("2025-03-04"), {"1:Call Sheet:All day"}},
        {"a production day with a time", S::sheets, dayRow("2025-03-04T00:00:00"), {}},
        {"a shoot day", S::shoots, dayRow("2025-03-09"), {"6:Shoot day:All day"}},
        {"a brand follow-up", S::brand, dayRow(nullptr, "2025-03-07"), {"4:Brand follow-up:All day"}},
        {"a talent follow-up outside the week", S::talent, dayRow(nullptr, "2025-03-10"), {}},
        {"a source reads only its own fields", S::brand, dayRow("2025-03-04"), {}},
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        for (const WorkCalendarEntry &line : calendarEntries({c.row}, c.source, week)) {
            // The two texts are filled in by one arg() call, so a percent sign in the first could
            // not be taken for the second's placeholder.
            lines.append(QStringLiteral("%1:%2:%3").arg(line.day).arg(WorkCalendarEntry::roleLabel(line.role),
                                                                      timeLabel(line, week)));
            // An event's line carries the event's start even on the days marked "Ongoing", so its
            // instant can lie before the day it is shown on. Lines for whole days have no instant.
            EXPECT_EQ(line.instant, line.role == Role::event      ? c.row.startsAt
                                    : line.role == Role::deadline ? c.row.deadline
                                                                  : std::nullopt);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(WorkCalendarRecordsTest, AnEveningOnTheShortDayOfTheClockChangeIsOnThatDay)
{
    // Sunday 30 March is day 6 of this week and has only 23 hours.
    const WorkCalendarWeek week = isoWeekStart(at("2025-03-26T10:00:00Z"), zone("Europe/Paris"));
    // Sunday 30 March 23:30 in Paris, after the clocks went forward.
    const QList<WorkCalendarEntry> lines =
        calendarEntries({event("2025-03-30T21:30:00Z")}, WorkCalendarSource::events, week);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).day, 6);
    // Only 22 and a half hours have passed since Sunday's midnight at 23:00Z, so a label worked
    // out from elapsed time would read 10:30 PM.
    EXPECT_EQ(timeLabel(lines.at(0), week), QStringLiteral("11:30\u202FPM"));
}

struct MergeCase
{
    const char *name;
    std::optional<int> sheetDay; // the call sheet's line, if shown
    int shootDay;
    // The lines left after the merge, in order, each as "label:day".
    QStringList kept;
};

TEST_F(WorkCalendarRecordsTest, AShootDayAndItsCallSheetShowOnce)
{
    // The pair becomes one line. On the same day the shoot day stands for both; on different days
    // the call sheet wins and stays on its own day, here 3 instead of 1. Without a call sheet line
    // there is nothing to merge, and the shoot day stays although it names one.
    const MergeCase cases[] = {
        {"same day keeps the shoot day", 1, 1, {"Shoot day:1", "Event:2"}},
        {"another day keeps the call sheet", 3, 1, {"Call Sheet:3", "Event:2"}},
        {"call sheets off keep the shoot day", std::nullopt, 1, {"Shoot day:1", "Event:2"}},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.name);
        WorkCalendarRow sheet = row(10, "Sheet");
        WorkCalendarRow shoot = row(11, "Shoot");
        // The link is made by id alone; titles and days play no part in finding the pair.
        shoot.callSheetId = sheet.id;
        QList<WorkCalendarEntry> lines;
        if (c.sheetDay)
            lines.append(WorkCalendarEntry{sheet, Role::production, *c.sheetDay, std::nullopt});
        lines.append(WorkCalendarEntry{shoot, Role::shoot, c.shootDay, std::nullopt});
        // Belongs to no pair, so it has to come through each case unchanged.
        lines.append(WorkCalendarEntry{row(12), Role::event, 2, at("2025-03-05T10:00:00Z")});
        QStringList kept;
        for (const WorkCalendarEntry &line : mergeShootDaysWithCallSheets(lines))
            kept.append(WorkCalendarEntry::roleLabel(line.role) + QLatin1Char(':') + QString::number(line.day));
        EXPECT_EQ(kept, c.kept);
    }
    // A call sheet answered twice on two days does not stop the merge.
    WorkCalendarRow sheet = row(20);
    // Both lines share one id, so a lookup of call sheets by id has to accept a repeated key. No
    // shoot day refers to them, so both are kept.
    const QList<WorkCalendarEntry> twice{{sheet, Role::production, 1, std::nullopt},
                                         {sheet, Role::production, 2, std::nullopt}};
    EXPECT_EQ(mergeShootDaysWithCallSheets(twice).size(), 2);
}

TEST_F(WorkCalendarRecordsTest, LinesOfADayOrderByTimeTitleLabelAndId)
{
    const QDateTime ten = at("2025-03-04T10:00:00Z");
    // The ids run against the order wherever an earlier rule decides, as with 9, 5, 4 and 3, so
    // sorting by id alone could not give this result.
    const QList<WorkCalendarEntry> expected{
        {row(9, "Zeta"), Role::brand, 0, std::nullopt},       // untimed first, even on a later day's title
        {row(5, "Alpha"), Role::event, 0, ten},               // then by instant
        {row(4, "Beta"), Role::event, 0, ten},                // equal instants: by title
        {row(3, "Beta"), Role::deadline, 0, ten},             // equal titles: "Event" before "RSVP deadline"
        {row(2, "Gamma"), Role::event, 0, ten},               // ids decide the rest
        {row(7, "Gamma"), Role::event, 0, ten},
        {row(1, "Alpha"), Role::event, 1, std::nullopt},      // a later day last
    };
    // The later day comes first and Gamma 7 stands before Gamma 2, so the order of the input
    // cannot pass for a sorted one.
    QList<WorkCalendarEntry> shuffled{expected.at(6), expected.at(3), expected.at(5), expected.at(0),
                                      expected.at(2), expected.at(4), expected.at(1)};
    // std::sort does not keep equal elements in their input order, so agendaOrder has to settle
    // ties itself, down to the id.
    std::sort(shuffled.begin(), shuffled.end(), agendaOrder);
    QStringList order;
    for (const WorkCalendarEntry &line : shuffled)
        order.append(line.row.title + QLatin1Char('/') + WorkCalendarEntry::roleLabel(line.role));
    QStringList want;
    for (const WorkCalendarEntry &line : expected)
        want.append(line.row.title + QLatin1Char('/') + WorkCalendarEntry::roleLabel(line.role));
    EXPECT_EQ(order, want);
    // The two Gamma events give the same text in the comparison above, so only the id shows that 2
    // came before 7.
    EXPECT_EQ(shuffled.at(4).row.id, idOf(2));
}

TEST_F(WorkCalendarRecordsTest, CaptionsAndLabelsFollowTheLocale)
{
    // 31 December 2025 is a Wednesday, so this week runs from Monday the 29th into the new year.
    const WorkCalendarWeek week = isoWeekStart(at("2025-12-31T12:00:00Z"), zone("Europe/Paris"));
    // The year is written once, after the end date, although the week starts in the year before.
    EXPECT_EQ(weekRangeCaption(week), QStringLiteral("Dec 29 \u2013 Jan 4, 2026"));
    EXPECT_EQ(week.format(week.day(0), QStringLiteral("EEEEMMMd")).toUpper(), QStringLiteral("MONDAY, DEC 29"));
    // Midnight on Monday 5 January in Paris is 23:00Z on the 4th.
    EXPECT_EQ(isoWeekStart(week.day(7), week.zone).start, at("2026-01-04T23:00:00Z"));
    // The wording "All day" is fixed and stays English in other locales; only formatted dates and
    // times change.
    for (const QLocale &locale : {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Japanese, QLocale::Japan)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(timeLabel(WorkCalendarEntry{row(1), Role::production, 0, std::nullopt}, week),
                  QStringLiteral("All day"));
    }
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // 21:05Z is 22:05 in Paris in winter. The "jm" pattern takes the hour style from the locale,
    // so French gives 24-hour time without AM or PM.
    EXPECT_EQ(week.format(at("2025-12-29T21:05:00Z"), QStringLiteral("jm")), QStringLiteral("22:05"));
}

// A time is the week zone's wall time whatever the zone is called: a fixed
// offset, or the machine's zone given as a rule (no tz database name), reads
// as the named zone with that offset, never as GMT; both instants of a fold
// read their one wall time, and midnight stays on its own day.
TEST_F(WorkCalendarRecordsTest, TimesAreTheZonesWallTimeWhateverTheZoneIsCalled)
{
    struct Case
    {
        const char *what;
        const char *instant;
        QTimeZone zone;   // none: the machine's zone
        // A POSIX zone rule to install as the machine's zone, or null to leave that alone. Its
        // sign is reversed: "-5:30" means five and a half hours ahead of UTC.
        const char *machine;
        const char *shown;
    };
    // 19800 seconds is 5.5 hours, so 20:00Z becomes 1:30 AM on the next date in all three +05:30
    // cases. On 26 October the clocks in Paris go back at 01:00Z: 00:30Z plus two hours and 01:30Z
    // plus one hour both read 2:30.
    const Case cases[] = {
        {"named +05:30", "2026-12-19T20:00:00Z", QTimeZone("Asia/Kolkata"), nullptr, "Dec 20, 1:30\u202fAM"},
        {"fixed +05:30", "2026-12-19T20:00:00Z", QTimeZone(19800), nullptr, "Dec 20, 1:30\u202fAM"},
        {"machine rule +05:30", "2026-12-19T20:00:00Z", QTimeZone(), "<+0530>-5:30", "Dec 20, 1:30\u202fAM"},
        {"machine rule with summer time", "2026-07-01T10:15:00Z", QTimeZone(), "CET-1CEST,M3.5.0,M10.5.0/3",
         "Jul 1, 12:15\u202fPM"},
        {"fixed -03:00 at midnight", "2026-12-20T03:00:00Z", QTimeZone(-10800), nullptr, "Dec 20, 12:00\u202fAM"},
        {"the fold's first 02:30", "2025-10-26T00:30:00Z", QTimeZone("Europe/Paris"), nullptr, "Oct 26, 2:30\u202fAM"},
        {"the fold's second 02:30", "2025-10-26T01:30:00Z", QTimeZone("Europe/Paris"), nullptr, "Oct 26, 2:30\u202fAM"},
        {"the fold's second 02:30, by rule", "2025-10-26T01:30:00Z", QTimeZone(), "CET-1CEST,M3.5.0,M10.5.0/3",
         "Oct 26, 2:30\u202fAM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the `if` so that the zone given to the machine lasts until the end of
        // this case, through the formatting below.
        std::optional<MachineZone> machine;
        if (c.machine)
            machine.emplace(c.machine);
        // Read only after the machine's zone is in place; taken earlier, it would be the zone of
        // the computer running the test.
        const QTimeZone weekZone = c.machine ? QTimeZone::systemTimeZone() : c.zone;
        const WorkCalendarWeek week = isoWeekStart(at(c.instant), weekZone);
        const QString shown = week.format(at(c.instant), QStringLiteral("MMMdjm"));
        // ICU's own spaces are not the test's matter.
        EXPECT_EQ(QString(shown).replace(QChar(0x202F), QLatin1Char(' ')),
                  QString::fromUtf8(c.shown).replace(QChar(0x202F), QLatin1Char(' ')));
    }
    // A day's midnight in 24-hour words, and the week's caption, in a fixed offset.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // 18:30Z plus 5:30 is exactly midnight on Sunday 20 December, the last day of a week that
    // began on Monday the 14th.
    const WorkCalendarWeek week = isoWeekStart(at("2026-12-19T18:30:00Z"), QTimeZone(19800));
    // Midnight has to read as hour 00 of the new day, not as 24:00.
    EXPECT_EQ(week.format(at("2026-12-19T18:30:00Z"), QStringLiteral("jm")), QStringLiteral("00:00"));
    EXPECT_EQ(week.format(week.day(0), QStringLiteral("MMMd")), QStringLiteral("14 d\u00e9c."));
}

TEST_F(WorkCalendarRecordsTest, RoutesAndRowsDecodeStrictly)
{
    const QUuid tenant = idOf(1);
    const QUuid actor = idOf(2);
    const std::optional<TovelCalendarRoute> route = TovelCalendarRoute::fromJson(
        QJsonObject{{"tenant", tenant.toString(QUuid::WithoutBraces).toLower()},
                    {"actor", actor.toString(QUuid::WithoutBraces).toLower()}});
    ASSERT_TRUE(route);
    EXPECT_EQ(*route, (TovelCalendarRoute{tenant, actor}));
    // What toJson() writes has to be readable by fromJson() and give an equal route.
    EXPECT_EQ(TovelCalendarRoute::fromJson(route->toJson()), route);
    // A route without its actor comes back as nullopt, while a row that cannot be read throws.
    EXPECT_FALSE(TovelCalendarRoute::fromJson(QJsonObject{{"tenant", tenant.toString()}}));

    // Besides ordinary values this holds a null status, which has to read as absent, and a key the
    // row does not know, which must not make decoding fail.
    const QJsonObject full{{"id", idOf(3).toString(QUuid::WithoutBraces)},
                           {"title", "Cover shoot"},
                           {"status", QJsonValue::Null},
                           {"starts_at", "2025-03-04T10:00:00.250+01:00"},
                           {"issue_names", QJsonArray{"Spring"}},
                           {"call_sheet_id", idOf(4).toString(QUuid::WithoutBraces)},
                           {"unknown", 1}};
    const WorkCalendarRow decoded = WorkCalendarRow::fromJson(JsonReader::fromValue(full));
    EXPECT_EQ(decoded.title, QStringLiteral("Cover shoot"));
    EXPECT_EQ(decoded.status, std::nullopt);
    // 10:00:00.250 at +01:00 is 09:00:00.250Z; the milliseconds have to survive.
    EXPECT_EQ(decoded.startsAt, at("2025-03-04T09:00:00.250Z"));
    EXPECT_EQ(decoded.issueNames, (QList<QString>{QStringLiteral("Spring")}));
    EXPECT_EQ(decoded.callSheetId, idOf(4));

    const auto without = [&](const char *key, QJsonValue value = {}) {
        QJsonObject changed = full;
        if (value.isUndefined())
            changed.remove(QLatin1String(key));
        else
            changed.insert(QLatin1String(key), value);
        return changed;
    };
    // Fields that may be absent are still checked when they hold a value: "4" is no id for a call
    // sheet, and a start written with a space and no offset is refused. Both throw instead of
    // being read as missing.
    for (const QJsonObject &bad : {without("id"), without("title"), without("id", "not-a-uuid"),
                                   without("call_sheet_id", "4"), without("starts_at", "2025-03-04 10:00")})
        EXPECT_THROW(WorkCalendarRow::fromJson(JsonReader::fromValue(bad)), JsonError);
}

} // namespace
} // namespace orvo::test
