// The texts shown for shoots: history labels and detail lines, status and
// plan lines, schedule lines and the display of wire day dates.
#include "publishing/records/SharedShootLabels.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace orvo {
namespace {

// Month names and the order of day and month depend on the locale, so the expected texts, such as
// "4 Mar 2025", need a fixed one on each machine.
class SharedShootLabels : public ::testing::Test
{
protected:
    // The default locale belongs to the whole process, not to the fixture. It has to be set before
    // a text is made, since a QLocale built without arguments takes the default of that moment.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Hands the process back to the system's locale, so that later tests do not run under British
    // English.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(SharedShootLabels, EventLabels)
{
    // Pins the size of the label table: adding or removing an action means changing this number
    // too.
    EXPECT_EQ(shootEventLabels().size(), 15);
    // The lookup is exact. An action that differs by a capital or a leading space, an empty one
    // and an unlisted one such as "day_move" all get the general "Production updated" instead of
    // failing.
    const std::pair<const char *, const char *> rows[] = {
        {"create", "Shoot planned"},
        {"day_designate", "Call Sheet linked"},
        {"day_return_to_plan", "New plan started"},
        {"reconcile_team", "Story team updated from shoot"},
        {"unlink", "Story unlinked"},
        {"Create", "Production updated"},
        {"", "Production updated"},
        {"day_move", "Production updated"},
        {" create", "Production updated"},
    };
    for (const auto &[action, label] : rows)
        EXPECT_EQ(shootEventLabel(QString::fromUtf8(action)), QString::fromUtf8(label)) << action;
}

TEST_F(SharedShootLabels, EventDetailLines)
{
    using J = EditorialJSON;
    // The detail line is made from the members of an inner "change" object, so this wraps them as
    // a history entry carries them. The cases without the wrapper show what happens when that
    // object is absent or of another type.
    const auto change = [](J::Object members) { return J::object({{QStringLiteral("change"), J::object(members)}}); };
    struct Case
    {
        const char *name;
        J detail;
        std::optional<QString> line;
    };
    // The parts come out as planned day, actual day, source and reason, however the members are
    // listed: "every part in order" gives the reason first and gets it last. Empty texts and
    // members of the wrong type drop out together with their separator. A planned day that is text
    // but no date is kept as it stands, and with no part left there is no line at all.
    const Case cases[] = {
        {"a string", J::string(QStringLiteral("moved")), std::nullopt},
        {"an array", J::array({J::string(QStringLiteral("x"))}), std::nullopt},
        {"null", J::null(), std::nullopt},
        {"an empty object", J::object({}), std::nullopt},
        {"a change that is no object", J::object({{QStringLiteral("change"), J::string(QStringLiteral("x"))}}),
         std::nullopt},
        {"only a reason", change({{QStringLiteral("reason"), J::string(QStringLiteral("Rain"))}}), QStringLiteral("Rain")},
        {"date, source and an empty reason",
         change({{QStringLiteral("planned_on"), J::string(QStringLiteral("2025-03-04"))},
                 {QStringLiteral("source"), J::string(QStringLiteral("Producer"))},
                 {QStringLiteral("reason"), J::string(QString())}}),
         QStringLiteral("4 Mar 2025 \u00b7 Producer")},
        {"every part in order",
         change({{QStringLiteral("reason"), J::string(QStringLiteral("Light"))},
                 {QStringLiteral("occurred_on"), J::string(QStringLiteral("2025-03-06"))},
                 {QStringLiteral("planned_on"), J::string(QStringLiteral("2025-03-04"))},
                 {QStringLiteral("source"), J::string(QStringLiteral("Producer & crew"))}}),
         QStringLiteral("4 Mar 2025 \u00b7 6 Mar 2025 \u00b7 Producer & crew \u00b7 Light")},
        {"dates as a number and null are skipped",
         change({{QStringLiteral("planned_on"), J::number(20250304)},
                 {QStringLiteral("occurred_on"), J::null()},
                 {QStringLiteral("source"), J::string(QStringLiteral("Desk"))}}),
         QStringLiteral("Desk")},
        {"a date text that is no day", change({{QStringLiteral("planned_on"), J::string(QStringLiteral("next week"))}}),
         QStringLiteral("next week")},
        {"all four missing or empty",
         change({{QStringLiteral("source"), J::string(QString())}, {QStringLiteral("other"), J::string(QStringLiteral("x"))}}),
         std::nullopt},
    };
    for (const Case &c : cases) {
        SharedShootEvent event;
        event.detail = c.detail;
        // The comparison is between optionals, so a line that is present but empty would not pass
        // for the missing one the cases expect.
        EXPECT_EQ(shootEventDetail(event), c.line) << c.name;
    }
}

TEST_F(SharedShootLabels, StatusAndPlanLines)
{
    struct Case
    {
        const char *state;
        std::optional<QString> nextOn;
        const char *status;
        const char *plan;
    };
    // Only the "planned" state gets a day in its plan line: a partly completed shoot with a next
    // day of 4 March still reads "Partly completed". States match by exact case, so "Planned"
    // counts as unknown, and its date is not shown either.
    const Case cases[] = {
        {"planned", std::nullopt, "Planned", "Date not set"},
        {"planned", QStringLiteral("2025-03-04"), "Planned", "Planned \u00b7 4 Mar 2025"},
        {"partly_completed", QStringLiteral("2025-03-04"), "Partly completed", "Partly completed"},
        {"completed", std::nullopt, "Shoot completed", "Shoot completed"},
        {"cancelled", std::nullopt, "Cancelled", "Cancelled"},
        {"", std::nullopt, "Status unavailable", "Status unavailable"},
        {"Planned", QStringLiteral("2025-03-04"), "Status unavailable", "Status unavailable"},
    };
    for (const Case &c : cases) {
        SharedShoot shoot;
        shoot.state = QString::fromUtf8(c.state);
        shoot.nextOn = c.nextOn;
        EXPECT_EQ(shootStatusLabel(shoot), QString::fromUtf8(c.status)) << c.state;
        EXPECT_EQ(shootPlanLabel(shoot), QString::fromUtf8(c.plan)) << c.state;
    }
}

TEST_F(SharedShootLabels, DayScheduleLines)
{
    struct Case
    {
        const char *source;
        const char *planState;
        std::optional<QString> on;
        const char *line;
    };
    const std::optional<QString> day = QStringLiteral("2025-03-04");
    // The schedule source is decided first: a cancelled, unavailable or unknown one hides the date
    // even when there is one. Next comes a missing date. After that, "planning" adds "Provisional"
    // unless the plan state is "confirmed", so an empty state is provisional too, whereas a
    // "call_sheet" day shows its bare date although its plan is still "proposed".
    const Case cases[] = {
        {"cancelled", "confirmed", day, "Call Sheet cancelled \u00b7 no current schedule"},
        {"unavailable", "proposed", day, "Call Sheet unavailable \u00b7 no current schedule"},
        {"", "confirmed", day, "Schedule unavailable"},
        {"Planning", "confirmed", day, "Schedule unavailable"},
        {"planning", "confirmed", std::nullopt, "Date not set"},
        {"planning", "proposed", day, "4 Mar 2025 \u00b7 Provisional"},
        {"planning", "", day, "4 Mar 2025 \u00b7 Provisional"},
        {"planning", "confirmed", day, "4 Mar 2025"},
        {"call_sheet", "proposed", day, "4 Mar 2025"},
        {"planning", "proposed", QStringLiteral("03/04/2025"), "03/04/2025 \u00b7 Provisional"},
    };
    for (const Case &c : cases) {
        SharedShootDay shootDay;
        shootDay.scheduleSource = QString::fromUtf8(c.source);
        shootDay.planState = QString::fromUtf8(c.planState);
        shootDay.scheduledOn = c.on;
        EXPECT_EQ(shootDayScheduleLabel(shootDay), QString::fromUtf8(c.line)) << c.source << "/" << c.planState;
    }
}

TEST_F(SharedShootLabels, DayDates)
{
    // Just a full, valid year-month-day text is turned into a display date. An impossible month,
    // missing zeros or a time after the day leave the text as it came, so the reader still sees
    // what was sent.
    EXPECT_EQ(shootDisplayDate(QString()), QString());
    EXPECT_EQ(shootDisplayDate(QStringLiteral("2025-13-40")), QStringLiteral("2025-13-40"));
    EXPECT_EQ(shootDisplayDate(QStringLiteral("2025-3-4")), QStringLiteral("2025-3-4"));
    EXPECT_EQ(shootDisplayDate(QStringLiteral("2025-03-04T10:00:00Z")), QStringLiteral("2025-03-04T10:00:00Z"));

    // The same calendar day on either side of the date line.
    const QByteArray saved = qgetenv("TZ");
    // Kiritimati and Pago Pago lie 25 hours apart, so a day converted through a moment in UTC
    // would come out differently in at least one of them.
    for (const char *zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago", "UTC"}) {
        qputenv("TZ", zone);
        // The C library keeps the zone it last read, so a new TZ value takes hold for its
        // conversions once tzset() has run.
        tzset();
        EXPECT_EQ(shootDisplayDate(QStringLiteral("2025-03-04")), QStringLiteral("4 Mar 2025")) << zone;
        // Built inside the loop, after the zone has changed, so that it gets the system zone of
        // this round.
        const ShootPlanDateFormatter formatter = shootPlanDateFormatter(QTimeZone::systemTimeZone());
        // Guards the dereference below, which needs a parsed value.
        ASSERT_TRUE(formatter.parse(u"2025-03-04")) << zone;
        // Parsing and formatting use the same zone, so the day must survive the round trip.
        EXPECT_EQ(formatter.format(*formatter.parse(u"2025-03-04")), QStringLiteral("2025-03-04")) << zone;
    }
    // qgetenv() gives a null array for an unset variable and an empty one for a variable set to
    // nothing. The difference matters here, since an empty TZ is itself a setting.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    // Makes the C library read the restored value, or later tests in this process would keep the
    // loop's last zone.
    tzset();

    // A picked moment is the day it falls on in the formatter's zone.
    const QDateTime moment(QDate(2025, 3, 4), QTime(23, 30), QTimeZone::utc());
    // 23:30 UTC on 4 March is 13:30 on 5 March in Kiritimati, 14 hours ahead, so the same moment
    // gives two different days in these two lines.
    EXPECT_EQ(shootPlanDateFormatter(QTimeZone("Pacific/Kiritimati")).format(moment), QStringLiteral("2025-03-05"));
    EXPECT_EQ(shootPlanDateFormatter(QTimeZone("UTC")).format(moment), QStringLiteral("2025-03-04"));
    // A null date gives an empty text rather than some default day.
    EXPECT_EQ(shootPlanDateFormatter(QTimeZone("UTC")).format(QDate()), QString());
}

} // namespace
} // namespace orvo
