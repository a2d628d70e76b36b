// The Go menu's work calendar over the demo workspace on the stand-in: its
// events, call sheets, shoot days and lead follow-ups, each in its week.
#include "app/root/RootTestSupport.h"

#include "app/calendar/WorkCalendarWindow.h"
#include "app/calendar/WorkCalendarWindows.h"
#include "app/root/TovelGoCommands.h"
#include "app/root/ZazaZidorApp.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/overview/WorkCalendarStandIn.h"
#include "overview/views/calendar/WorkCalendarAgendaView.h"
#include "overview/views/calendar/WorkCalendarView.h"
#include "platform/json/IsoDateTime.h"

#include <QAction>
#include <QDate>

namespace orvo::test {
namespace {

using WorkCalendarWindowTest = RootViewTest;
using Role = WorkCalendarEntry::Role;

// A day of the source's first demo row, as a moment in that day.
std::optional<QDateTime> firstDay(const localbackend::WorkCalendarStandIn &calendar, const char *source)
{
    // Rows are tried in order, and within a row the three keys in order; the first value that
    // parses wins. A missing key gives an empty text, which falls through to the next key, and a
    // row without any usable date falls through to the next row.
    for (const QJsonObject &row : calendar.rowsOf(QString::fromLatin1(source))) {
        for (const char *key : {"starts_at", "production_day", "due_date"}) {
            const QString text = row.value(QLatin1String(key)).toString();
            if (const std::optional<QDateTime> at = parseIsoDateTime(text))
                return at;
            // A bare date becomes noon UTC, so converting it to a local zone less than twelve
            // hours away keeps the same calendar day and therefore the same week.
            if (const QDate day = QDate::fromString(text, Qt::ISODate); day.isValid())
                return QDateTime(day, QTime(12, 0), QTimeZone::utc());
        }
    }
    return std::nullopt;
}

TEST_F(WorkCalendarWindowTest, TheGoMenuOpensTheDemosWorkCalendar)
{
    AppState &s = quietState();
    ZazaZidorApp app(s);
    app.showMainWindow();
    signInAndOpen();
    ASSERT_TRUE(s.phase().isReady());
    // Module availability is waited for separately from the ready phase, since the menu action is
    // expected to be enabled right after it.
    ASSERT_TRUE(waitUntil([&] { return s.moduleAvailability().has_value(); }, kAuthFinishes));
    ASSERT_TRUE(app.goCommands().workCalendarAction()->isEnabled());
    app.goCommands().workCalendarAction()->trigger();
    // Looked up without waiting: the trigger must have set the route and created the window before
    // it returns.
    WorkCalendarWindow *window = app.calendarWindows().windowFor(*s.calendarRoute());
    ASSERT_NE(window, nullptr);
    WorkCalendarView *calendar = window->calendarView();
    ASSERT_TRUE(calendar->gateOpen());
    EXPECT_EQ(calendar->offered().size(), 5);

    const std::shared_ptr<localbackend::WorkCalendarStandIn> demo = localbackend::demo::demoWorkCalendarStandIn();
    ASSERT_TRUE(demo);
    const struct
    {
        const char *source;
        Role role;
    } sources[] = {{"events", Role::event}, {"sheets", Role::production}, {"shoots", Role::shoot},
                   {"brand", Role::brand},  {"talent", Role::talent}};
    for (const auto &c : sources) {
        SCOPED_TRACE(c.source);
        const std::optional<QDateTime> day = firstDay(*demo, c.source);
        ASSERT_TRUE(day) << "the demo has dated rows of every source";
        calendar->showDate(*day);
        // The agenda is fetched anew on each poll, because the entries of the shown week arrive
        // some time after showDate(). One line with the source's role is enough; the other sources
        // may share the week.
        const auto shows = [&] {
            const WorkCalendarAgenda &agenda = calendar->agendaView()->agenda();
            for (const WorkCalendarEntry &line : agenda.rawLines())
                if (line.role == c.role)
                    return true;
            return false;
        };
        EXPECT_TRUE(waitUntil(shows, kAuthFinishes));
    }
}

} // namespace
} // namespace orvo::test
