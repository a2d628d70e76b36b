// The agenda's state against the stand-in over TLS in the demo workspace:
// what it says under the days, the 30-second re-read, answers that arrive
// too late, and opening a line (the re-check, its outcomes and the hand-over
// to the workspace's calendar-line action).
#include "overview/OverviewFixture.h"

#include "appstate/AppStateTestAccess.h"
#include "localbackend/overview/WorkCalendarStandIn.h"
#include "overview/calendar/WorkCalendarAgenda.h"
#include "platform/async/SleepFor.h"
#include "platform/json/IsoDateTime.h"

#include <QJsonArray>
#include <QTest>

namespace orvo::test {
namespace {

using Source = WorkCalendarSource;
using Role = WorkCalendarEntry::Role;

// The number is padded with zeros to twelve digits, so lineId(1) ends in 000000000001. The same
// number gives the same text each time, which lets one row name another, as a shoot day's
// call_sheet_id does.
QString lineId(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The workspace's calendar-line action, recording what it is handed.
class RecordingHooks : public WorkspaceHooks
{
public:
    bool allowsRoute(const TovelDestination &, std::optional<TovelModule>) const override { return true; }
    // The parameters are taken by value because the coroutine can be suspended in the delay, and
    // its frame then holds its own copies.
    QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute route, WorkCalendarEntry entry) override
    {
        // Recorded before any wait, so a test can see that the opening has reached the action
        // while the action is still running.
        opened.append({route, entry});
        // Copied before the pause: AReplyToAReplacedOpenChangesNothing clears `reply` as soon as
        // the call is recorded, and the first call must still answer with the old text 300 ms
        // later.
        const std::optional<QString> answer = reply;
        // With a zero delay nothing is awaited here, so the reply comes back without a suspension.
        if (const std::chrono::milliseconds pause = delay; pause.count() > 0)
            co_await sleepFor(pause, CancelToken());
        co_return answer;
    }
    QWidget *mainWindow() const override { return nullptr; }

    QList<std::pair<TovelCalendarRoute, WorkCalendarEntry>> opened;
    // Becomes the agenda's notice after an opening; nullopt leaves no notice.
    std::optional<QString> reply;
    // How long the action takes before it replies.
    std::chrono::milliseconds delay{0};
};

// Fixture that puts a calendar of the test's own behind the demo workspace. Its members are public
// because the case tables hold functions taking a WorkCalendarAgendaTest &, and a test body may
// not reach protected members through a reference to its base class.
class WorkCalendarAgendaTest : public DemoWorkspaceTest
{
public:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        calendar = localbackend::demo::demoWorkCalendarStandIn();
        ASSERT_TRUE(calendar);
        calendar->live = {};
        // The rows below are the test's, shoot days included.
        calendar->answersShootDays = true;
        // The backend gets the same shared object the fixture keeps, so a test can change rows or
        // refusals between two reads and the next read sees them.
        localbackend::WorkCalendarStandIn::install(standIn.backend(), calendar);
        // agenda() dereferences this route unchecked, so a workspace without one has to stop the
        // test here.
        ASSERT_TRUE(app().calendarRoute());
    }
    void TearDown() override
    {
        // The app holds a pointer to `hooks`, a member of this fixture, so it is withdrawn while
        // the session is still there. Tests that never installed the hooks, or cleared them in a
        // case, also pass through here.
        app().clearWorkspaceHooks(&hooksOwner);
        DemoWorkspaceTest::TearDown();
    }

    AppState &app() { return session->appState(); }

    // Returns an agenda that has already started reading. The access generation is taken at this
    // moment, so advancing it afterwards makes this agenda's scope stale.
    std::unique_ptr<WorkCalendarAgenda> agenda(QSet<Source> sources, bool inlined = false, bool filtered = false,
                                               CalendarEventsAccess access = CalendarEventsAccess::allowed)
    {
        WorkCalendarAgenda::Options options;
        options.http = runs.manager().client().http();
        // Copied into the options, so a test that wants another pause has to change `rereadAfter`
        // before it calls agenda().
        options.rereadAfter = rereadAfter;
        options.showMainWindow = [this] { ++mainWindowShown; };
        auto made = std::make_unique<WorkCalendarAgenda>(
            app(), WorkCalendarScope{*app().calendarRoute(), week, std::move(sources), access, app().accessGeneration()},
            inlined, std::move(options));
        // Tells an empty set of sources chosen by the user from one the workspace offers: with {}
        // the agenda says "Choose a source to see its dates." when filtered, and "No calendar
        // sources available." when not.
        made->setFiltered(filtered);
        made->start();
        return made;
    }

    // Loading counts only while the events access is `allowed`. With any other access this is true
    // at once, so the cases about withheld, pending or failed availability do not wait for an
    // answer.
    static bool settled(const WorkCalendarAgenda &agenda)
    {
        for (const Source source : std::as_const(agenda.scope().sources))
            if (agenda.isLoading(source) && agenda.scope().eventsAccess == CalendarEventsAccess::allowed)
                return false;
        return true;
    }

    // Adds a row dated in the field its source is read by: due_date for brand and talent,
    // production_day otherwise. `more` may bring further fields and its own title, but the id
    // always comes from `n`. Rows are appended, so the first one added for a source is its row 0.
    void add(const char *source, int n, const char *day, QJsonObject more = {})
    {
        more.insert(QStringLiteral("id"), lineId(n));
        if (!more.contains(QStringLiteral("title")))
            more.insert(QStringLiteral("title"), QStringLiteral("Line %1").arg(n));
        // Wrapped in string_view to compare the text; comparing two const char pointers would
        // compare addresses.
        more.insert(QString::fromLatin1(std::string_view(source) == "brand" || std::string_view(source) == "talent"
                                            ? "due_date"
                                            : "production_day"),
                    QString::fromLatin1(day));
        calendar->rows[QString::fromLatin1(source)].append(more);
    }

    // Gathers the texts in a fixed order: the empty message, the loading line, then the notices in
    // the order of kWorkCalendarSources. Comparing the whole list also proves that no other text
    // is shown beside the expected one.
    static QStringList messages(const WorkCalendarAgenda &agenda)
    {
        QStringList shown;
        if (const QString empty = agenda.emptyMessage(); !empty.isEmpty())
            shown.append(empty);
        if (agenda.showsLoadingLine())
            shown.append(QStringLiteral("Loading dates\u2026"));
        for (const Source source : kWorkCalendarSources)
            if (const QString notice = agenda.sourceNotice(source); !notice.isEmpty())
                shown.append(notice);
        return shown;
    }

    void installHooks() { app().setWorkspaceHooks(&hooksOwner, &hooks); }

    std::shared_ptr<localbackend::WorkCalendarStandIn> calendar;
    // The week of Monday 3 March 2025 in UTC.
    const WorkCalendarWeek week =
        isoWeekStart(parseIsoDateTime(QStringLiteral("2025-03-05T12:00:00Z")).value(), QTimeZone::utc());
    // An hour keeps the timed re-read out of the tests, so a change they see comes from the step
    // they just took. Only the re-read test shortens it.
    std::chrono::milliseconds rereadAfter = std::chrono::hours(1);
    int mainWindowShown = 0;
    // Identifies who set the hooks; the same pointer has to be passed to clear them.
    QObject hooksOwner;
    RecordingHooks hooks;
};

struct MessageCase
{
    const char *name;
    QSet<Source> sources;
    bool filtered;
    CalendarEventsAccess access;
    // Runs after the previous case's state is reset and before the agenda is made, so the first
    // read already meets it.
    std::function<void(WorkCalendarAgendaTest &)> arrange;
    QStringList shown;
};

const QSet<Source> kAll{Source::events, Source::sheets, Source::shoots, Source::brand, Source::talent};

TEST_F(WorkCalendarAgendaTest, TheWeekSaysWhyItIsEmptyOrWhatIsMissing)
{
    using A = CalendarEventsAccess;
    const auto none = [](WorkCalendarAgendaTest &) {};
    // The refused case expects only the notice for shoot days: while a source is missing, the
    // agenda does not claim that nothing is scheduled.
    const MessageCase cases[] = {
        {"every source empty", kAll, false, A::allowed, none, {"Nothing scheduled this week"}},
        {"a source switched off", {Source::events}, true, A::allowed, none, {"No matching dates this week"}},
        {"every source switched off", {}, true, A::allowed, none, {"Choose a source to see its dates."}},
        {"no source in this workspace", {}, false, A::allowed, none, {"No calendar sources available."}},
        {"one refused, the others empty", kAll, false, A::allowed,
         [](WorkCalendarAgendaTest &t) { t.calendar->refused.insert(QStringLiteral("shoots")); },
         {"Shoot days unavailable in this workspace."}},
        {"events withheld", {Source::events}, false, A::withheld, none, {"Events unavailable in this workspace."}},
        {"availability not read yet", {Source::events, Source::brand}, false, A::loading, none,
         {"Loading dates\u2026"}},
        {"availability failed", {Source::events}, false, A::failed, none,
         {"Events could not load. Refresh to retry."}},
        {"a read that fails", {Source::sheets}, false, A::allowed,
         [this](WorkCalendarAgendaTest &) {
             standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(WorkCalendarService::kItemsProcedure)),
                                localbackend::Fault::status(503, "{}").persistent());
         },
         {"Call Sheets could not load. Refresh to retry."}},
        {"a capped source", {Source::sheets}, false, A::allowed,
         [](WorkCalendarAgendaTest &t) {
             // 501 is one more than the 500 the notice names, the smallest number of sheets that
             // leaves one out.
             for (int i = 1; i <= 501; ++i)
                 t.add("sheets", i, "2025-03-04");
         },
         {"Showing dates from the first 500 call sheets."}},
    };
    for (const MessageCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, and a persistent fault or a refusal would otherwise carry
        // over into the cases after it.
        calendar->rows.clear();
        calendar->refused.clear();
        standIn.clearFaults();
        c.arrange(*this);
        const auto made = agenda(c.sources, false, c.filtered, c.access);
        ASSERT_TRUE(waitUntil([&] { return settled(*made); }, kStandInFinishes));
        EXPECT_EQ(messages(*made), c.shown);
    }
}

TEST_F(WorkCalendarAgendaTest, SourcesAreReadAgainAfterTheirPauseAndLateAnswersAreDropped)
{
    // Set before agenda() copies it.
    rereadAfter = std::chrono::milliseconds(50);
    add("sheets", 1, "2025-03-04");
    const auto made = agenda({Source::sheets});
    ASSERT_TRUE(waitUntil([&] { return made->lines().size() == 1; }, kStandInFinishes));
    // Nothing is called on the agenda after this row is added, so the second line can only arrive
    // through its own timer.
    add("sheets", 2, "2025-03-05");
    EXPECT_TRUE(waitUntil([&] { return made->lines().size() == 2; }, kStandInFinishes)) << "read again by itself";

    // A read answering after the access was resolved again changes nothing.
    rereadAfter = std::chrono::hours(1);
    // Has to come before agenda(), which sends the request to be held. The first agenda is still
    // alive, but its call sheets go through kItemsProcedure, so the request held is the brand
    // read.
    standIn.suspendNext(QString::fromLatin1(WorkCalendarService::kFollowupsProcedure));
    const auto held = agenda({Source::brand});
    // The generation may advance only once the read is under way; otherwise the test would not
    // show an answer arriving late.
    ASSERT_TRUE(standIn.waitForSuspended());
    AppStateTestAccess::advanceGeneration(app());
    standIn.releaseSuspended();
    // There is no event to wait for when the expected result is that nothing changes, so the
    // dropped answer gets a fixed time to arrive.
    QTest::qWait(300);
    EXPECT_TRUE(held->reads().isEmpty());
    EXPECT_EQ(messages(*held), QStringList{QStringLiteral("Loading dates\u2026")});
}

TEST_F(WorkCalendarAgendaTest, OpeningALineChecksItWithTheBackendFirst)
{
    add("sheets", 1, "2025-03-04", {{"status", "active"}});
    installHooks();
    const auto made = agenda({Source::sheets});
    ASSERT_TRUE(waitUntil([&] { return made->lines().size() == 1; }, kStandInFinishes));
    // A copy of the line as first loaded, with the status "active".
    const WorkCalendarEntry line = made->lines().at(0);

    // The window selects on a click and opens from its footer.
    made->click(line);
    EXPECT_EQ(made->selection(), line.id());
    EXPECT_EQ(made->opening(), std::nullopt);
    // Changed between the load and the opening. With the re-read an hour away, only the check made
    // by open() can bring "revised" to the hooks.
    calendar->rows[QStringLiteral("sheets")][0].insert(QStringLiteral("status"), QStringLiteral("revised"));
    made->open(line);
    // Relies on open() setting opening() before it returns; otherwise this wait would pass before
    // the check had begun.
    ASSERT_TRUE(waitUntil([&] { return !made->opening(); }, kStandInFinishes));
    ASSERT_EQ(hooks.opened.size(), 1);
    EXPECT_EQ(hooks.opened.at(0).first, *app().calendarRoute());
    EXPECT_EQ(hooks.opened.at(0).second.row.status, QStringLiteral("revised")) << "the freshly read line";
    EXPECT_EQ(made->notice(), std::nullopt);
    const QList<QJsonObject> checks = [&] {
        QList<QJsonObject> sent;
        for (const auto &request : standIn.rpcRequests(QString::fromLatin1(WorkCalendarService::kItemsProcedure)))
            sent.append(QJsonDocument::fromJson(request.body).object());
        return sent;
    }();
    // The last request sent is the opening's check, which names the single record in p_record.
    EXPECT_EQ(checks.last().value(QStringLiteral("p_record")).toString(), lineId(1).toUpper());

    // The action's reply is the notice.
    hooks.reply = QStringLiteral("Finish or close the open editor in Tovel, then try again.");
    made->open(line);
    ASSERT_TRUE(waitUntil([&] { return !made->opening(); }, kStandInFinishes));
    EXPECT_EQ(made->notice(), hooks.reply);
}

struct OpenCase
{
    const char *name;
    bool inlined;
    // Runs once the line is loaded and, in the window, selected, so that only the opening's own
    // check meets the change.
    std::function<void(WorkCalendarAgendaTest &)> arrange;
    const char *notice;
    // Also decides whether the main window is expected to be asked for, since both happen only
    // when the workspace's hooks are absent.
    bool selectionKept;
    // Whether the source's loaded line is still shown.
    bool lineKept;
};

TEST_F(WorkCalendarAgendaTest, AnOpenThatCannotGoAheadSaysWhy)
{
    // A deleted and a refused record give the same text, and both take the loaded line away. A
    // failed check proves nothing about the record, so the line stays, though the selection is
    // dropped. Without a workspace window the selection stays too, ready for another try.
    const OpenCase cases[] = {
        {"the record was deleted", false,
         [](WorkCalendarAgendaTest &t) { t.calendar->rows[QStringLiteral("sheets")].clear(); },
         "This record is unavailable.", false, false},
        {"access to it is refused", false,
         [](WorkCalendarAgendaTest &t) { t.calendar->refused.insert(QStringLiteral("sheets")); },
         "This record is unavailable.", false, false},
        {"the check fails", false,
         [this](WorkCalendarAgendaTest &) {
             standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(WorkCalendarService::kItemsProcedure)),
                                localbackend::Fault::status(503, "{}").persistent());
         },
         "Tovel could not verify access to this record.", false, true},
        {"no workspace window, in the window", false, [](WorkCalendarAgendaTest &t) { t.app().clearWorkspaceHooks(&t.hooksOwner); },
         "Tovel is opening. Choose Open in Tovel again when it is ready.", true, true},
        {"no workspace window, in the card", true, [](WorkCalendarAgendaTest &t) { t.app().clearWorkspaceHooks(&t.hooksOwner); },
         "Tovel is opening. Select the date again when it is ready.", true, true},
    };
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(c.name);
        calendar->rows.clear();
        calendar->refused.clear();
        standIn.clearFaults();
        // Installed for each case because the last two clear them.
        installHooks();
        mainWindowShown = 0;
        add("sheets", 1, "2025-03-04");
        const auto made = agenda({Source::sheets}, c.inlined);
        ASSERT_TRUE(waitUntil([&] { return made->lines().size() == 1; }, kStandInFinishes));
        const WorkCalendarEntry line = made->lines().at(0);
        if (!c.inlined)
            made->click(line);
        c.arrange(*this);
        // In the card the click itself opens the line; in the window the line was selected above
        // and open() is a separate step.
        if (c.inlined)
            made->click(line);
        else
            made->open(line);
        ASSERT_TRUE(waitUntil([&] { return !made->opening() && made->notice(); }, kStandInFinishes));
        EXPECT_EQ(made->notice(), QString::fromUtf8(c.notice));
        EXPECT_EQ(made->selection().has_value(), c.selectionKept);
        EXPECT_EQ(made->entries(Source::sheets).size() == 1, c.lineKept);
        // The failure belongs to the opening and is told by notice(); the source must not be
        // reported as failed under the days.
        EXPECT_EQ(made->sourceNotice(Source::sheets), QString());
        EXPECT_EQ(mainWindowShown, c.selectionKept ? 1 : 0);
        EXPECT_TRUE(hooks.opened.isEmpty());
    }
}

TEST_F(WorkCalendarAgendaTest, AShootDaysCallSheetOpensOnlyWhileItIsStillLinked)
{
    add("sheets", 1, "2025-03-04");
    add("shoots", 2, "2025-03-04", {{"call_sheet_id", lineId(1)}});
    installHooks();
    const auto made = agenda({Source::sheets, Source::shoots});
    // Both answers are awaited because a single line would also be seen while only one source had
    // answered, before any folding.
    ASSERT_TRUE(waitUntil([&] { return !made->isLoading(Source::sheets) && !made->isLoading(Source::shoots); },
                          kStandInFinishes));
    ASSERT_EQ(made->lines().size(), 1) << "the call sheet folds into its shoot day";
    const WorkCalendarEntry shoot = made->lines().at(0);
    EXPECT_EQ(shoot.role, Role::shoot);
    made->click(shoot);
    const std::optional<WorkCalendarEntry> sheet = made->linkedCallSheet(shoot);
    ASSERT_TRUE(sheet);

    // The agenda still holds the old link to sheet 1, so only a fresh read of the shoot day during
    // the opening can find that it now names sheet 9.
    calendar->rows[QStringLiteral("shoots")][0].insert(QStringLiteral("call_sheet_id"), lineId(9));
    made->open(*sheet);
    ASSERT_TRUE(waitUntil([&] { return !made->opening(); }, kStandInFinishes));
    EXPECT_EQ(made->notice(), QStringLiteral("The linked Call Sheet has changed."));
    // The selection stays on the shoot day that was clicked, not on the call sheet that open() was
    // given.
    EXPECT_EQ(made->selection(), shoot.id());
    EXPECT_TRUE(hooks.opened.isEmpty());

    calendar->rows[QStringLiteral("shoots")][0].insert(QStringLiteral("call_sheet_id"), lineId(1));
    ASSERT_TRUE(waitUntil([&] { return made->linkedCallSheet(shoot).has_value(); }, kStandInFinishes));
    made->open(*sheet);
    ASSERT_TRUE(waitUntil([&] { return !hooks.opened.isEmpty(); }, kStandInFinishes));
    // The hooks receive the call sheet itself, although the selected line is the shoot day.
    EXPECT_EQ(hooks.opened.at(0).second.role, Role::production);
    EXPECT_EQ(made->notice(), std::nullopt);

    // A link check that gets no answer fails the opening, not the loaded days.
    ASSERT_TRUE(waitUntil([&] { return !made->opening(); }, kStandInFinishes));
    // Only the shoot-day procedure fails, so the call sheet's own check can still succeed and the
    // notice comes from the link check.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(WorkCalendarService::kShootDaysProcedure)),
                     localbackend::Fault::status(503, "{}").persistent());
    made->open(*sheet);
    ASSERT_TRUE(waitUntil([&] { return !made->opening() && made->notice(); }, kStandInFinishes));
    EXPECT_EQ(made->notice(), QStringLiteral("Tovel could not verify access to this record."));
    EXPECT_EQ(made->lines().size(), 1);
    EXPECT_EQ(made->sourceNotice(Source::sheets), QString());
    EXPECT_EQ(made->sourceNotice(Source::shoots), QString());
    EXPECT_EQ(hooks.opened.size(), 1);
}

struct LateReplyCase
{
    const char *name;
    bool inlined;
};

// The workspace's reply to an open that a newer click has replaced is dropped.
TEST_F(WorkCalendarAgendaTest, AReplyToAReplacedOpenChangesNothing)
{
    const LateReplyCase cases[] = {{"the card's second tap", true}, {"the window's click on another line", false}};
    add("sheets", 1, "2025-03-04");
    add("sheets", 2, "2025-03-05");
    installHooks();
    for (const LateReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case because the waits and the final count start from zero.
        hooks.opened.clear();
        const auto made = agenda({Source::sheets}, c.inlined);
        ASSERT_TRUE(waitUntil([&] { return made->lines().size() == 2; }, kStandInFinishes));
        const WorkCalendarEntry first = made->lines().at(0);
        const WorkCalendarEntry second = made->lines().at(1);
        hooks.reply = QStringLiteral("Finish or close the open editor in Tovel, then try again.");
        // Both values are set before the click, as the action copies them when it is called.
        hooks.delay = std::chrono::milliseconds(300);
        made->click(first);
        if (!c.inlined)
            made->open(first);
        // Once the call is recorded the action has its old reply in hand, so the reply and delay
        // can be changed for the second click. Any notice seen later could then come only from the
        // first opening.
        ASSERT_TRUE(waitUntil([&] { return hooks.opened.size() == 1; }, kStandInFinishes));
        hooks.reply.reset();
        hooks.delay = std::chrono::milliseconds(0);
        made->click(second);
        ASSERT_TRUE(waitUntil([&] { return !made->opening(); }, kStandInFinishes));
        // Twice the action's 300 ms delay, so the replaced opening's reply has come in before the
        // checks below.
        QTest::qWait(600);
        EXPECT_EQ(made->notice(), std::nullopt);
        EXPECT_EQ(made->selection(), second.id());
        // In the card the second click opens its line as well, which makes two calls; in the
        // window it only selects, so the first call stays the only one.
        EXPECT_EQ(hooks.opened.size(), c.inlined ? 2 : 1);
    }
}

} // namespace
} // namespace orvo::test
