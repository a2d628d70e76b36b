// The work calendar's week frame and agenda on screen, in the demo workspace
// over the stand-in: when the calendar may show, the sources offered, the
// week's navigation, when the agenda starts over, the window's sources
// control, what the day sections read, and the screenshots.
#include "overview/OverviewFixture.h"

#include "appstate/AppStateTestAccess.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelRequestDisposition.h"
#include "localbackend/overview/WorkCalendarStandIn.h"
#include "overview/views/calendar/WorkCalendarAgendaList.h"
#include "overview/views/calendar/WorkCalendarAgendaView.h"
#include "overview/views/calendar/WorkCalendarView.h"
#include "platform/json/IsoDateTime.h"
#include "support/ScreenRefresh.h"
#include "support/ThemeScreenshots.h"

#include <QCheckBox>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>

namespace orvo::test {
namespace {

using Source = WorkCalendarSource;

QDateTime instant(const char *text)
{
    return parseIsoDateTime(QString::fromLatin1(text)).value();
}

// Tenant and operator get the same modules. The events flag is separate from the names, so a case
// without Events must both drop the name and pass false; Publishing is taken away by its name
// alone, as its standing is always true here.
TovelModuleAvailability modules(const QStringList &names, bool events = true)
{
    TovelModuleAvailability a;
    a.eventsEffective = events;
    a.publishingStanding = true;
    a.tenantModules = QSet<QString>(names.begin(), names.end());
    a.operatorModules = a.tenantModules;
    return a;
}

const QStringList kEveryModule{QStringLiteral("overview"), QStringLiteral("events"), QStringLiteral("publishing")};

class WorkCalendarViewTest : public DemoWorkspaceTest
{
public:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        // The expected texts, such as "MONDAY, MAR 3" and times with AM and PM, depend on the
        // locale. The default is process-wide, so TearDown puts the system's back for the tests
        // that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        calendar = localbackend::demo::demoWorkCalendarStandIn();
        ASSERT_TRUE(calendar);
        calendar->live = {};
        // The rows below are the test's, shoot days included.
        calendar->answersShootDays = true;
        localbackend::WorkCalendarStandIn::install(standIn.backend(), calendar);
        // Set before any view is made, since both the gate and the offered sources depend on it.
        AppStateTestAccess::setModuleAvailability(app(), modules(kEveryModule));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        DemoWorkspaceTest::TearDown();
    }

    AppState &app() { return session->appState(); }

    // Builds a view whose clock stands still at `now`, so the current week never depends on the
    // day the test runs. Re-reads are an hour apart unless a test asks otherwise, which keeps them
    // out of the way. The options capture the fixture, so a view must not outlive it.
    std::unique_ptr<WorkCalendarView> view(std::optional<TovelCalendarRoute> route, bool inlined = false,
                                           const char *now = "2025-03-05T12:00:00Z", const char *zone = "Europe/Paris",
                                           std::chrono::milliseconds rereadAfter = std::chrono::hours(1))
    {
        WorkCalendarView::Options options;
        options.zone = QTimeZone(QByteArray(zone));
        options.now = [at = instant(now)] { return at; };
        options.agenda.http = runs.manager().client().http();
        options.agenda.rereadAfter = rereadAfter;
        options.agenda.showMainWindow = [this] { ++mainWindowShown; };
        return std::make_unique<WorkCalendarView>(std::move(route), inlined, app(), std::move(options));
    }
    std::unique_ptr<WorkCalendarView> ownView(bool inlined = false) { return view(app().calendarRoute(), inlined); }

    // True when no source in scope is loading. That also holds without an agenda and before the
    // first read has begun, so callers that need content check agendaView and the rows as well.
    static bool settled(const WorkCalendarView &shown)
    {
        if (!shown.agendaView())
            return true;
        const WorkCalendarAgenda &agenda = shown.agendaView()->agenda();
        for (const Source source : std::as_const(agenda.scope().sources))
            if (agenda.isLoading(source))
                return false;
        return true;
    }

    // Takes the row by value and adds an id ending in n. Numbers should differ within a test;
    // fillWeek uses 1 to 7, and its shoot day refers to sheet 3 by that id.
    void add(const char *source, int n, QJsonObject row)
    {
        row.insert(QStringLiteral("id"), QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
        calendar->rows[QString::fromLatin1(source)].append(row);
    }

    // A week of every source: Monday 3 March 2025 in Paris.
    void fillWeek()
    {
        // One event that yields three lines: the deadline at 10:00 in Paris, the start at 22:00 on
        // Monday, and a continuation on Tuesday because it ends at 02:00.
        add("events", 1, {{"title", "Spring Preview Dinner"}, {"status", "published"}, {"zone", "Europe/Paris"},
                          {"starts_at", "2025-03-03T21:00:00Z"}, {"ends_at", "2025-03-04T01:00:00Z"},
                          {"deadline", "2025-03-03T09:00:00Z"}});
        add("events", 2, {{"title", "Atelier & Press Breakfast"}, {"status", "draft"},
                          {"starts_at", "2025-03-06T08:30:00Z"}, {"ends_at", "2025-03-06T10:00:00Z"}});
        add("sheets", 3, {{"title", "Summer Linen Story"}, {"status", "active"}, {"production_day", "2025-03-05"},
                          {"zone", "Europe/Paris"}});
        // Must stay the last sheet: two tests rename the list's last row and expect it to be this
        // one.
        add("sheets", 4, {{"title", "Night Tailoring"}, {"status", "draft"}, {"production_day", "2025-03-07"}});
        // Points at sheet 3 on the same day. The expected agenda then shows the shoot day only,
        // with no line of its own for that call sheet.
        add("shoots", 5, {{"title", "Cliffs & Caves"}, {"status", "planned"}, {"production_day", "2025-03-05"},
                          {"call_sheet_id", "00000000-0000-4000-8000-000000000003"}});
        add("brand", 6, {{"title", "Spring cover partnership"}, {"subject", "Maison Verrier"}, {"status", "proposal"},
                         {"due_date", "2025-03-04"}, {"next_action", "Send the revised proposal"},
                         {"issue_names", QJsonArray{"Spring 2027"}}});
        add("talent", 7, {{"title", "Portfolio story"}, {"subject", "Ada Voss"}, {"status", "conversation"},
                          {"due_date", "2025-03-08"}, {"next_action", "Review Ada's new series"}});
    }

    // Flattens the agenda into text, a header as it is and a line as time|title|kind|status. A
    // deadline line gets "RSVP BY " before its title and has an empty kind, hence the double bar
    // in "RSVP BY Spring Preview Dinner||Published". There must be an agenda view.
    static QStringList shownRows(const WorkCalendarView &shown)
    {
        QStringList rows;
        for (const WorkCalendarAgendaList::Row &row : shown.agendaView()->list()->rows())
            rows.append(row.line ? QStringLiteral("%1|%2%3|%4|%5")
                                       .arg(row.time, row.rsvp.isEmpty() ? QString() : QStringLiteral("RSVP BY "),
                                            row.title, row.kind, row.status)
                                 : row.header);
        return rows;
    }

    std::shared_ptr<localbackend::WorkCalendarStandIn> calendar;
    // Counts the calls of the showMainWindow callback given to every view.
    int mainWindowShown = 0;
};

// The route is a function because it has to be asked for once the fixture is set up and the case's
// modules are in place.
struct GateCase
{
    const char *name;
    std::function<std::optional<TovelCalendarRoute>(WorkCalendarViewTest &)> route;
    QStringList modules;
    bool shown;
};

TEST_F(WorkCalendarViewTest, TheCalendarShowsOnlyForTheSignedInWorkspace)
{
    const GateCase cases[] = {
        {"its own route", [](WorkCalendarViewTest &t) { return t.app().calendarRoute(); }, kEveryModule, true},
        {"no route", [](WorkCalendarViewTest &) { return std::nullopt; }, kEveryModule, false},
        {"another operator",
         [](WorkCalendarViewTest &t) {
             // Only the actor differs from the signed-in route, so a matching workspace is not
             // enough to open the gate.
             TovelCalendarRoute other = *t.app().calendarRoute();
             other.actor = QUuid::createUuid();
             return std::optional(other);
         },
         kEveryModule, false},
        {"a workspace without the Overview", [](WorkCalendarViewTest &t) { return t.app().calendarRoute(); },
         {QStringLiteral("events")}, false},
    };
    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppStateTestAccess::setModuleAvailability(app(), modules(c.modules));
        const auto shown = view(c.route(*this));
        EXPECT_EQ(shown->gateOpen(), c.shown);
        EXPECT_EQ(shown->agendaView() != nullptr, c.shown);
        // The notice exists in both states and is merely hidden while the gate is open. The view
        // itself is never shown here, so isVisible would be false either way; isVisibleTo asks
        // whether it would appear along with its parent.
        QWidget *unavailable = shown->findChild<QWidget *>(QStringLiteral("calendarUnavailable"));
        ASSERT_TRUE(unavailable);
        EXPECT_EQ(unavailable->isVisibleTo(shown.get()), !c.shown);
        if (!c.shown) {
            // Each closed case must open the main window exactly once, so the counter goes back to
            // zero afterwards.
            QTest::mouseClick(shown->findChild<QAbstractButton *>(QStringLiteral("openTovel")), Qt::LeftButton);
            EXPECT_EQ(mainWindowShown, 1);
            mainWindowShown = 0;
        }
    }
    // The gate follows the state: the workspace losing the Overview closes it.
    AppStateTestAccess::setModuleAvailability(app(), modules(kEveryModule));
    const auto shown = ownView();
    ASSERT_TRUE(shown->gateOpen());
    AppStateTestAccess::setModuleAvailability(app(), modules({QStringLiteral("events")}));
    // No refreshState call comes between the change and this check: the view has to follow the
    // availability by itself and drop its agenda.
    EXPECT_EQ(shown->agendaView(), nullptr);
}

struct OfferCase
{
    const char *name;
    QStringList modules;
    bool events;
    QList<Source> offered;
};

TEST_F(WorkCalendarViewTest, SourcesAreOfferedByTheModulesThatOwnThem)
{
    // The order of the lists is part of the check. Sheets, shoots, brand and talent come and go
    // together with Publishing; events depend on Events.
    const OfferCase cases[] = {
        {"every module", kEveryModule, true,
         {Source::events, Source::sheets, Source::shoots, Source::brand, Source::talent}},
        {"no Publishing", {QStringLiteral("overview"), QStringLiteral("events")}, true, {Source::events}},
        {"no Events", {QStringLiteral("overview"), QStringLiteral("publishing")}, false,
         {Source::sheets, Source::shoots, Source::brand, Source::talent}},
    };
    for (const OfferCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppStateTestAccess::setModuleAvailability(app(), modules(c.modules, c.events));
        const auto shown = ownView();
        EXPECT_EQ(shown->offered(), c.offered);
        // Filtering means the operator's own choice, so a source that is not offered does not
        // count as filtered out.
        EXPECT_FALSE(shown->filtered());
    }
    AppStateTestAccess::setModuleAvailability(app(), modules(kEveryModule));
    const auto shown = ownView();
    // With every source off the agenda view remains, with an empty scope, and asks for a choice
    // instead of reporting an empty week.
    for (const Source source : kWorkCalendarSources)
        shown->setSourceEnabled(source, false);
    EXPECT_TRUE(shown->filtered());
    EXPECT_TRUE(shown->agendaView()->agenda().scope().sources.isEmpty());
    EXPECT_EQ(shown->agendaView()->messageTexts(), QStringList{QStringLiteral("Choose a source to see its dates.")});
}

TEST_F(WorkCalendarViewTest, WeeksMoveByCalendarDaysAndANewScopeStartsTheAgendaOver)
{
    // 31 December 2025 is a Wednesday, so its week runs from Monday 29 December to Sunday 4
    // January and the label crosses the year.
    const auto shown = view(app().calendarRoute(), true, "2025-12-31T12:00:00Z");
    EXPECT_EQ(shown->findChild<QLabel *>(QStringLiteral("weekRange"))->text(),
              QStringLiteral("Dec 29 \u2013 Jan 4, 2026"));
    EXPECT_EQ(shown->findChild<QLabel *>(QStringLiteral("weekRange"))->toolTip(),
              QStringLiteral("Calendar time zone: Europe/Paris"));
    shown->nextWeek();
    // Monday 5 January begins at 23:00Z on the 4th, as Paris is one hour ahead in winter.
    EXPECT_EQ(shown->week().start, instant("2026-01-04T23:00:00Z"));
    // Back across the clocks going forward on 29 March 2026.
    shown->showDate(instant("2026-04-01T12:00:00Z"));
    // The week of 1 April starts on Monday 30 March at 22:00Z on the 29th, in summer time. The
    // Monday before starts at 23:00Z on the 22nd; taking off seven times 24 hours would land at
    // 22:00Z, an hour short.
    shown->previousWeek();
    EXPECT_EQ(shown->week().start, instant("2026-03-22T23:00:00Z"));
    shown->today();
    // Goes back to the week of the fixed clock, whatever week was on screen.
    EXPECT_EQ(shown->week().start, instant("2025-12-28T23:00:00Z"));

    // Each change of scope makes an agenda, so off and on again adds two although the scope ends
    // as it began. Refreshing an unchanged scope adds none, and a new generation of the app state
    // adds one.
    const int made = shown->agendasMade();
    shown->setSourceEnabled(Source::brand, false);
    shown->setSourceEnabled(Source::brand, true);
    EXPECT_EQ(shown->agendasMade(), made + 2);
    shown->refreshState();
    EXPECT_EQ(shown->agendasMade(), made + 2) << "the same scope keeps its agenda";
    AppStateTestAccess::advanceGeneration(app());
    shown->refreshState();
    EXPECT_EQ(shown->agendasMade(), made + 3);
}

// A lost answer pauses the session: the calendar keeps its agenda (no
// "Calendar unavailable", no new agenda), drops what answers meanwhile and
// reads every source again once the session is back; a terminal loss of the
// session is a new access, and a new agenda.
TEST_F(WorkCalendarViewTest, ARecoveryKeepsTheAgendaAndReadsAgainAfterIt)
{
    fillWeek();
    for (const bool inlined : {false, true}) {
        SCOPED_TRACE(inlined ? "inline" : "window");
        // The session state is set through a static call and not held by the view, so each pass
        // sets it active again before making its own.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        const auto shown = view(app().calendarRoute(), inlined);
        shown->show();
        ASSERT_TRUE(waitUntil([&] { return shown->agendaView() && settled(*shown); }, kStandInFinishes));
        const int made = shown->agendasMade();
        // Kept to compare identity: the recovery must leave this very object in place, not an
        // equal new one.
        WorkCalendarAgendaView *agenda = shown->agendaView();

        await(app().handle(TovelRequestDisposition::retryWhenConnected()), kStandInFinishes);
        ASSERT_EQ(app().sessionGate(), TovelSessionGate::recovering);
        EXPECT_EQ(shown->agendaView(), agenda);
        EXPECT_FALSE(shown->findChild<QWidget *>(QStringLiteral("calendarUnavailable"))->isVisible());
        QJsonObject &renamed = calendar->rows[QStringLiteral("sheets")].last();
        // Renamed while the session is recovering, so the new title can only come from a read made
        // after that. The usual re-read is an hour away and cannot bring it in.
        renamed.insert(QStringLiteral("title"), QStringLiteral("Night Tailoring, renamed"));

        // The backend session is made active first, so the reads that handleRecovered sets off
        // find it usable.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        await(app().handleRecovered(), kStandInFinishes);
        EXPECT_EQ(shown->agendasMade(), made);
        EXPECT_TRUE(waitUntil([&] { return shownRows(*shown).join(QLatin1Char('\n')).contains(QStringLiteral("renamed")); },
                              kStandInFinishes))
            << "the reads start again by themselves";
        // The old title returns for the second pass; otherwise its rows would hold "renamed" from
        // the start and the wait would prove nothing.
        renamed.insert(QStringLiteral("title"), QStringLiteral("Night Tailoring"));

        await(app().handleTerminalLoss(), kStandInFinishes);
        EXPECT_FALSE(shown->agendaView()) << "a session the server ended is no recovery";
        // The terminal loss closed the gate for the whole app state, so it is opened again for the
        // next pass.
        app().setSessionGate(TovelSessionGate::open);
    }
}

TEST_F(WorkCalendarViewTest, ANarrowWindowOffersTheSourcesAsAMenu)
{
    const auto shown = ownView();
    shown->resize(760, 600);
    shown->show();
    EXPECT_FALSE(shown->sourcesAsMenu());
    // One check box for each of the five sources, which the fixture's modules all offer.
    EXPECT_EQ(shown->findChildren<QCheckBox *>().size(), 5);
    // The switch to a menu lies somewhere between 760 and 530 pixels; the test does not fix the
    // exact width. The time zone has to remain visible in the narrow layout.
    shown->resize(530, 600);
    EXPECT_TRUE(shown->sourcesAsMenu());
    EXPECT_TRUE(shown->findChild<QLabel *>(QStringLiteral("zone"))->isVisible());
}

TEST_F(WorkCalendarViewTest, DaySectionsReadAsTheOperatorSeesThem)
{
    fillWeek();
    const auto shown = ownView();
    shown->resize(760, 660);
    shown->show();
    const QStringList expected{
        "MONDAY, MAR 3",
        "10:00\u202FAM|RSVP BY Spring Preview Dinner||Published",
        "10:00\u202FPM|Spring Preview Dinner|Event|Published",
        "TUESDAY, MAR 4",
        "All day|Maison Verrier \u00B7 Spring cover partnership|Brand follow-up \u00B7 Send the revised proposal|Proposal",
        "Ongoing|Spring Preview Dinner|Event|Published",
        "WEDNESDAY, MAR 5",
        "All day|Cliffs & Caves|Shoot day|Planned",
        "THURSDAY, MAR 6",
        "9:30\u202FAM|Atelier & Press Breakfast|Event|Draft",
        "FRIDAY, MAR 7",
        "All day|Night Tailoring|Call Sheet|Draft",
        "SATURDAY, MAR 8",
        "All day|Ada Voss \u00B7 Portfolio story|Talent follow-up \u00B7 Review Ada's new series|Conversation",
    };
    // The sources answer one by one (and may not have started when the
    // window shows): wait for every line, not for a moment without a read.
    waitUntil([&] { return shown->agendaView() && settled(*shown) && shownRows(*shown) == expected; }, kStandInFinishes);
    // The result of the wait is not checked, because comparing the lists below reports the
    // difference if it ran out. The agenda must exist first, as shownRows dereferences it.
    ASSERT_TRUE(shown->agendaView());
    EXPECT_EQ(shownRows(*shown), expected);
    EXPECT_TRUE(shown->agendaView()->messageTexts().isEmpty());

    // A click selects; the footer offers the shoot day and its call sheet.
    WorkCalendarAgendaList *list = shown->agendaView()->list();
    // The clicks land 20 pixels from the left edge, so the list must be visible and wide enough to
    // contain that point.
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->width() > 40; }, kStandInFinishes)) << "the list is laid out";
    std::optional<WorkCalendarEntry::ID> shootId;
    // The click lands where the shoot day's row is painted now: a layout
    // still catching up under load moves the rows, so the click is made
    // again on the row's current place until it took.
    EXPECT_TRUE(waitUntil(
        [&] {
            // Looked up anew on each attempt, since the rows and their positions may have changed
            // after the last one.
            const auto shoot = std::find_if(list->rows().cbegin(), list->rows().cend(), [](const auto &row) {
                return row.line && row.line->role == WorkCalendarEntry::Role::shoot;
            });
            if (shoot == list->rows().cend())
                return false;
            shootId = shoot->line->id();
            QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, shoot->top + shoot->height / 2));
            return shown->agendaView()->agenda().selection() == shootId;
        },
        kStandInFinishes))
        << "a click selects the shoot day";
    ASSERT_TRUE(shootId);
    auto *openSheet = shown->findChild<QAbstractButton *>(QStringLiteral("openCallSheet"));
    auto *openLine = shown->findChild<QAbstractButton *>(QStringLiteral("openLine"));
    ASSERT_TRUE(openSheet && openLine);
    // Offered because the shoot row names a call sheet; the other button takes its text from the
    // kind of the selected line.
    EXPECT_TRUE(waitUntil([&] { return openSheet->isVisible(); }, kStandInFinishes));
    EXPECT_EQ(openLine->text(), QStringLiteral("Open Shoot day"));
    EXPECT_EQ(shown->findChild<QLabel *>(QStringLiteral("footerDetail"))->text(),
              QStringLiteral("2025-03-05"));
}

// The window in the refresh table: the operator selected a line and
// scrolled the agenda; the window's own re-reads (every 30 seconds, sooner
// here) bring the same week and rebuild nothing; another line renamed on the
// backend shows in place, the selection and the scroll kept.
TEST_F(WorkCalendarViewTest, TheWindowsRereadsKeepTheSelectedLineAndTheScroll)
{
    fillWeek();
    // The week alone gives 14 rows, headers included; these twelve make 26, enough to overflow a
    // window 420 pixels high and to pass the wait for more than 20 rows. Their ids start at 100 to
    // stay clear of fillWeek's.
    for (int n = 0; n < 12; ++n)
        add("talent", 100 + n, {{"title", QStringLiteral("Follow-up %1").arg(n)}, {"subject", "Ada Voss"},
                                {"status", "conversation"}, {"due_date", "2025-03-08"}, {"next_action", "Call back"}});
    std::unique_ptr<WorkCalendarView> shown;
    // The stand-in's request ids grow with every request (its log is bounded).
    const auto calendarReads = [this] {
        const QList<localbackend::HttpRequest> log = standIn.requests();
        return log.isEmpty() ? quint64(0) : log.last().id;
    };
    const auto shows = [](QWidget &screen, const QString &text) {
        auto *calendarView = qobject_cast<WorkCalendarView *>(&screen);
        return calendarView && calendarView->agendaView() && shownRows(*calendarView).join(QLatin1Char('\n')).contains(text);
    };
    // The callbacks capture this test's locals by reference, so the row must be run before the
    // test returns.
    const ScreenRefreshRow row{
        "Work calendar window",
        [&]() -> QWidget * {
            // Re-reads every 300 milliseconds instead of the helper's hour, so that several rounds
            // fit into the wait.
            shown = view(app().calendarRoute(), false, "2025-03-05T12:00:00Z", "Europe/Paris", std::chrono::milliseconds(300));
            shown->resize(760, 420);
            shown->show();
            if (!waitUntil([&] { return shown->agendaView() && settled(*shown) && shownRows(*shown).size() > 20; },
                           kStandInFinishes))
                return nullptr;
            return shown.get();
        },
        [&](QWidget &screen) {
            ScreenWork work;
            WorkCalendarAgendaList *list = shown->agendaView()->list();
            const auto shoot = std::find_if(list->rows().cbegin(), list->rows().cend(), [](const auto &line) {
                return line.line && line.line->role == WorkCalendarEntry::Role::shoot;
            });
            if (shoot == list->rows().cend())
                return work;
            // Selects through the agenda instead of the mouse, so it does not depend on where the
            // row is painted.
            shown->agendaView()->agenda().click(*shoot->line);
            auto *scroll = screen.findChild<QScrollArea *>(QStringLiteral("agendaScroll"));
            // About half way down, so that a jump to either end during a re-read would show as a
            // change.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 1);
            work.scroll = scroll;
            // Stored in the returned work and so able to run after this callback has ended. It
            // therefore reads the selection through `shown` and must not use the local list or
            // iterator, which may be gone or stale by then.
            work.kept = [&] {
                const std::optional<WorkCalendarEntry> selected = shown->agendaView()->agenda().selectedLine();
                return selected ? selected->row.title : QStringLiteral("nothing selected");
            };
            return work;
        },
        // Two rounds of the window's own re-reads, every source answered.
        [&] {
            // Two rounds of five sources, each of which fits on one page, make ten requests.
            // Waiting for settled as well keeps a half-answered round from being compared.
            const quint64 before = calendarReads();
            EXPECT_TRUE(waitUntil([&] { return calendarReads() >= before + 10 && settled(*shown); }, kStandInFinishes));
        },
        [&] {
            // Renames the Friday sheet, not the selected shoot day, so the selection's title
            // should stay the same while this text changes.
            QJsonObject &renamed = calendar->rows[QStringLiteral("sheets")].last();
            renamed.insert(QStringLiteral("title"), QStringLiteral("Night Tailoring, second day"));
            waitUntil([&] { return shownRows(*shown).join(QLatin1Char('\n')).contains(QStringLiteral("second day")); },
                      kStandInFinishes);
        },
        {},
        [&](QWidget &screen) { return shows(screen, QStringLiteral("second day")); },
        {},
    };
    runScreenRefreshRow(row);
}

TEST_F(WorkCalendarViewTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/overview"));
    struct Shot
    {
        const char *name;
        std::function<void()> arrange;
        std::function<void(WorkCalendarView &)> adjust;
        bool inlined;
        bool scrolledToEnd = false; // where the source notices are
    };
    const Shot shots[] = {
        {"work-calendar-all-sources", [this] { fillWeek(); }, {}, false},
        {"work-calendar-filtered", [this] { fillWeek(); },
         [](WorkCalendarView &v) {
             v.setSourceEnabled(Source::events, false);
             v.setSourceEnabled(Source::talent, false);
         },
         false},
        {"work-calendar-capped",
         [this] {
             // One sheet more than the 500 a read keeps, so the agenda is capped and shows its
             // notice.
             for (int i = 1; i <= 501; ++i)
                 add("sheets", 100 + i, {{"title", QStringLiteral("Call sheet %1").arg(i)}, {"status", "active"},
                                         {"production_day", "2025-03-04"}});
         },
         {}, false, true},
        {"work-calendar-refused",
         [this] {
             fillWeek();
             // Only these two sources are refused; the rows of the other three still appear, with
             // the notices at the end of the agenda.
             calendar->refused = {QStringLiteral("brand"), QStringLiteral("talent")};
         },
         {}, false, true},
        {"work-calendar-card", [this] { fillWeek(); }, {}, true},
        {"work-calendar-empty-week", [] {}, {}, false},
    };
    for (const Shot &shot : shots) {
        SCOPED_TRACE(shot.name);
        calendar->rows.clear();
        calendar->refused.clear();
        shot.arrange();
        saveThemeScreenshots(
            dir, QString::fromLatin1(shot.name),
            [&](QWidget &window) -> QWidget * {
                // The window takes ownership through setParent and deletes the view with itself,
                // which is why the unique_ptr gives it up here.
                auto *shown = view(app().calendarRoute(), shot.inlined).release();
                shown->setParent(&window);
                shown->setMinimumSize(shot.inlined ? QSize(620, 420) : QSize(760, 660));
                // Adjusted before the agenda starts, since each source switched on or off makes a
                // new agenda. For the same reason the agenda view is asked for again afterwards.
                if (shot.adjust)
                    shot.adjust(*shown);
                // Started explicitly, because an agenda that has not begun to read would already
                // count as settled and the picture could be taken empty.
                shown->agendaView()->agenda().start();
                EXPECT_TRUE(waitUntil([&] { return settled(*shown); }, kStandInFinishes));
                return shown;
            },
            shot.inlined ? QSize(620, 420) : QSize(760, 660), [&](QWidget &window) -> QWidget * {
                if (shot.scrolledToEnd) {
                    // Done in this later step, when the content has its size and the bar its real
                    // maximum; handling the pending events lets the scroll take effect before the
                    // picture.
                    QScrollBar *bar = window.findChild<QScrollArea *>(QStringLiteral("agendaScroll"))->verticalScrollBar();
                    bar->setValue(bar->maximum());
                    QApplication::processEvents();
                }
                return &window;
            });
    }
}

} // namespace
} // namespace orvo::test
