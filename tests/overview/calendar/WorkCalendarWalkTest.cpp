// The Work Calendar window in the seeded walk (see support/SeededWalk.h): the
// operator clicks lines, scrolls the agenda, moves a week back and forth and
// to today, switches sources off and on, presses "Refresh calendar" and
// resizes the window, under a colleague renaming, adding and removing dated
// records straight into the stand-in, every network fault on the calendar's
// three reads (late, failing, slow), and the session's moves. The calendar
// only reads: what it must keep is the operator's place (the selected line
// and the scroll) through re-reads, a recovery and a late answer, and after
// the settle it shows what the stand-in holds.
#include "overview/OverviewFixture.h"

#include "support/NamedWalkTrace.h"
#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "appstate/AppStateTestAccess.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/overview/WorkCalendarStandIn.h"
#include "overview/views/calendar/WorkCalendarAgendaList.h"
#include "overview/views/calendar/WorkCalendarAgendaView.h"
#include "overview/views/calendar/WorkCalendarView.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/UuidText.h"

#include <QAbstractButton>
#include <QCoro/QCoroTimer>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace orvo::test {
namespace {

using Source = WorkCalendarSource;

const QDateTime kNow = parseIsoDateTime(QStringLiteral("2025-03-05T12:00:00Z")).value();

TovelModuleAvailability everyModule()
{
    TovelModuleAvailability a;
    a.eventsEffective = true;
    a.publishingStanding = true;
    a.tenantModules = {QStringLiteral("overview"), QStringLiteral("events"), QStringLiteral("publishing")};
    a.operatorModules = a.tenantModules;
    return a;
}

QString rowId(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

class WorkCalendarWalkStore final : public WalkStore
{
public:
    WorkCalendarWalkStore(AppState &app, localbackend::WorkCalendarStandIn &calendar, BackendHttp http, StandIn &standIn,
                          QNetworkAccessManager *network)
        : m_app(app)
        , m_calendar(calendar)
        , m_http(std::move(http))
        , m_standIn(standIn)
        , m_network(network)
    {
    }

    QString name() const override { return QStringLiteral("work-calendar"); }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        return walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keychain, WalkLacks::writes});
    }
    bool drawsSlowAnswers() const override { return true; }
    // A refresh held while a colleague changes the week, a newer one
    // answered first: the held answer must not bring back the older lines.
    bool drawsNewerReads() const override { return true; }

    void open() override
    {
        QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestReceived, &m_listener,
                         [this, reads = m_reads](const localbackend::HttpRequest &request) {
                             if (!request.path.startsWith(QLatin1String("/rest/v1/rpc/orvo_tovel_list_calendar_")))
                                 return;
                             ++*reads;
                             noteRead(request);
                         });
        // A move of the session drops the answers still on their way: the
        // reads before it say nothing of what the agenda took.
        for (auto signal : {&AppState::sessionGateChanged, &AppState::phaseChanged})
            QObject::connect(&m_app, signal, &m_listener, [this] { m_readsBeforeSessionMove = m_lastRead; });
        // A week of every source (Monday 3 March 2025 in Paris), long enough to scroll.
        add("events", 1, {{"title", "Spring Preview Dinner"}, {"status", "published"}, {"zone", "Europe/Paris"},
                          {"starts_at", "2025-03-03T21:00:00Z"}, {"ends_at", "2025-03-04T01:00:00Z"},
                          {"deadline", "2025-03-03T09:00:00Z"}});
        add("sheets", 3, {{"title", "Summer Linen Story"}, {"status", "active"}, {"production_day", "2025-03-05"},
                          {"zone", "Europe/Paris"}});
        add("shoots", 5, {{"title", "Cliffs & Caves"}, {"status", "planned"}, {"production_day", "2025-03-05"}});
        add("brand", 6, {{"title", "Spring cover partnership"}, {"subject", "Maison Verrier"}, {"status", "proposal"},
                         {"due_date", "2025-03-04"}, {"next_action", "Send the revised proposal"}});
        for (int n = 0; n < 14; ++n)
            add("talent", 100 + n, {{"title", QStringLiteral("Follow-up %1").arg(n)}, {"subject", "Ada Voss"},
                                    {"status", "conversation"}, {"due_date", QStringLiteral("2025-03-0%1").arg(3 + n % 6)},
                                    {"next_action", "Call back"}});
        WorkCalendarView::Options options;
        options.zone = QTimeZone(QByteArray("Europe/Paris"));
        options.now = [] { return kNow; };
        options.agenda.http = m_http;
        // Its own re-reads run often enough to meet the walk's steps.
        options.agenda.rereadAfter = std::chrono::milliseconds(400);
        m_view = std::make_unique<WorkCalendarView>(m_app.calendarRoute(), false, m_app, std::move(options));
        m_view->resize(760, 460);
        m_view->show();
        waitUntil([this] { return m_view->agendaView() && !loading(); }, kStandInFinishes);
        remember();
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto shown = [this] { return m_view->agendaView() != nullptr; };
        const auto lines = [this] { return m_view->agendaView() && !lineRows().isEmpty(); };
        return {
            {QStringLiteral("click-line"), [this](WalkRandom &r) { return clickLine(r); }, lines},
            {QStringLiteral("scroll"), [this](WalkRandom &r) { return scroll(r); }, shown},
            {QStringLiteral("refresh"), [this](WalkRandom &) { return press(QStringLiteral("refreshCalendar")); }, shown},
            {QStringLiteral("next-week"), [this](WalkRandom &) { return press(QStringLiteral("nextWeek")); }, shown},
            {QStringLiteral("previous-week"), [this](WalkRandom &) { return press(QStringLiteral("previousWeek")); }, shown},
            {QStringLiteral("today"), [this](WalkRandom &) { return press(QStringLiteral("today")); }, shown},
            {QStringLiteral("toggle-source"), [this](WalkRandom &r) { return toggleSource(r); }, shown},
            {QStringLiteral("resize"), [this](WalkRandom &r) { return resize(r); }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("rename"), [this](WalkRandom &r) { return colleagueRename(r); }, {}},
            {QStringLiteral("add"), [this](WalkRandom &r) { return colleagueAdd(r); }, {}},
            {QStringLiteral("remove"), [this](WalkRandom &r) { return colleagueRemove(r); },
             [this] { return m_calendar.rows.value(QStringLiteral("talent")).size() > 2; }},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("items"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_list_calendar_items")), false},
            {QStringLiteral("followups"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_list_calendar_lead_followups")), false},
            {QStringLiteral("shoot-days"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_list_calendar_shoot_days")), false},
        };
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        const bool sameWorkspace = m_app.accessGeneration() == m_generation && m_app.phase().isReady();
        const bool recovering = m_app.sessionGate() == TovelSessionGate::recovering;
        // A short recovery is no loss of access: the calendar stays, its
        // agenda with it.
        if (recovering && sameWorkspace)
            checks.expect(WalkRule::steady, m_view->agendaView() != nullptr,
                          QStringLiteral("the calendar says it is unavailable while the session only recovers"));
        WorkCalendarAgendaView *agenda = m_view->agendaView();
        if (!agenda || !sameWorkspace || m_scopeMoved)
            return;
        checks.expect(WalkRule::steady, agenda == m_agenda,
                      QStringLiteral("the agenda was made anew without a new week, source or access"));
        // The selected line stays selected while the stand-in holds it.
        if (m_selected && held(*m_selected)) {
            const std::optional<WorkCalendarEntry> selected = agenda->agenda().selectedLine();
            const bool sourceShows = !agenda->agenda().isLoading(m_selected->source)
                && agenda->agenda().reads().value(m_selected->source).state == WorkCalendarRead::State::loaded;
            if (sourceShows || agenda != m_agenda)
                checks.expect(WalkRule::steady, selected && selected->id() == m_selected->line,
                              QStringLiteral("the selected line \"%1\" is no longer selected").arg(m_selected->title));
        }
        expectLatestAnswerShown(view, checks, *agenda);
        // The agenda stays where the operator scrolled it (as far as it still reaches).
        if (QScrollBar *bar = scrollBar(); bar && m_scroll >= 0 && agenda == m_agenda)
            checks.expect(WalkRule::steady, bar->value() == std::min(m_scroll, bar->maximum()),
                          QStringLiteral("the agenda scrolled to %1 where the operator left it at %2")
                              .arg(bar->value())
                              .arg(m_scroll));
    }

    QCoro::Task<void> settle() override
    {
        // The operator's way back: "Refresh calendar", then every source read.
        if (!m_view->agendaView())
            co_return;
        const qsizetype before = calendarReads();
        QCoro::Task<void> refreshing = press(QStringLiteral("refreshCalendar"));
        co_await std::move(refreshing);
        // Lines stay while the new reads are out: the settle ends once each
        // shown source was read again and every answer landed.
        const qsizetype sources = m_view->agendaView() ? m_view->agendaView()->agenda().scope().sources.size() : 0;
        QDeadlineTimer patience(kStandInFinishes);
        while (!patience.hasExpired() && m_view->agendaView() && (loading() || calendarReads() < before + sources || replying())) {
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(pause);
        }
    }

    bool busy() const override { return m_view->agendaView() && (loading() || replying()); }

    void settled(const WalkView &, WalkChecks &checks) override
    {
        WorkCalendarAgendaView *agenda = m_view->agendaView();
        checks.expect(WalkRule::settles, agenda != nullptr, QStringLiteral("the calendar is unavailable after the settle"));
        if (!agenda)
            return;
        // Every line shown is the stand-in's, by title; none it holds for the week is missing.
        QSet<QString> shown;
        for (const WorkCalendarAgendaList::Row &row : agenda->list()->rows()) {
            if (!row.line)
                continue;
            shown.insert(row.line->row.title);
            checks.expect(WalkRule::settles, heldTitle(sourceOfRole(row.line->role), row.line->row.title),
                          QStringLiteral("the agenda shows \"%1\", which the stand-in does not hold").arg(row.line->row.title));
        }
        if (!(m_view->week() == isoWeekStart(kNow, QTimeZone(QByteArray("Europe/Paris")))))
            return;
        for (const Source source : std::as_const(agenda->agenda().scope().sources)) {
            for (const QJsonObject &row : m_calendar.rows.value(sourceWireName(source)))
                checks.expect(WalkRule::settles, shown.contains(row.value(QStringLiteral("title")).toString()),
                              QStringLiteral("the stand-in holds \"%1\", which the agenda does not show")
                                  .arg(row.value(QStringLiteral("title")).toString()));
        }
    }

private:
    // The titles a week read of a source was answered from, as it arrived
    // (the stand-in answers a held read from the rows of that moment).
    struct ReadRows
    {
        Source source;
        QSet<QString> titles;
        // It arrived while the session was open (one arriving under a pause
        // is answered at the stand-in, and its answer dropped by the console).
        bool sessionOpen = true;
    };

    void noteRead(const localbackend::HttpRequest &request)
    {
        const QJsonObject call = QJsonDocument::fromJson(request.body).object();
        // A read of one record (the check as a line opens) answers no week.
        if (call.contains(QStringLiteral("p_record")))
            return;
        const QString wire = request.path.endsWith(QLatin1String("shoot_days")) ? QStringLiteral("shoots")
                                                                                  : call.value(QStringLiteral("p_source")).toString();
        const auto source = std::find_if(kWorkCalendarSources.cbegin(), kWorkCalendarSources.cend(),
                                         [&wire](Source s) { return sourceWireName(s) == wire; });
        if (source == kWorkCalendarSources.cend())
            return;
        ReadRows rows{*source, {}, m_app.sessionGate() == TovelSessionGate::open};
        for (const QJsonObject &row : m_calendar.rows.value(wire))
            rows.titles.insert(row.value(QStringLiteral("title")).toString());
        m_readRows.insert(request.id, std::move(rows));
        m_lastRead = std::max(m_lastRead, request.id);
    }

    // Once no read is out, each source shows the lines of its latest read
    // the stand-in answered, not an older answer landing after it.
    void expectLatestAnswerShown(const WalkView &view, WalkChecks &checks, WorkCalendarAgendaView &agenda) const
    {
        if (loading() || replying() || !m_standIn.suspendedRequests().isEmpty())
            return;
        QHash<Source, const ReadRows *> latest;
        for (auto read = view.ledger.reads.crbegin(); read != view.ledger.reads.crend(); ++read) {
            const auto rows = m_readRows.constFind(read->id);
            if (rows == m_readRows.cend() || latest.contains(rows->source))
                continue;
            if (read->id <= m_readsBeforeSessionMove || !rows->sessionOpen) {
                latest.insert(rows->source, nullptr);
                continue;
            }
            // The latest read of a source decides: one unanswered or refused leaves nothing to hold the lines to.
            latest.insert(rows->source, read->answered && read->status >= 200 && read->status < 300 ? &*rows : nullptr);
        }
        const auto olderTitles = [&] {
            QStringList found;
            for (const WorkCalendarAgendaList::Row &row : agenda.list()->rows()) {
                if (!row.line)
                    continue;
                const Source source = sourceOfRole(row.line->role);
                const ReadRows *rows = latest.value(source, nullptr);
                if (!rows || agenda.agenda().reads().value(source).state != WorkCalendarRead::State::loaded)
                    continue;
                // A colleague's change made as the read arrived may be in its
                // answer: a title the stand-in holds now is never an older one.
                const auto heldNow = m_calendar.rows.value(sourceWireName(source));
                const bool held = std::any_of(heldNow.cbegin(), heldNow.cend(), [&row](const QJsonObject &r) {
                    return r.value(QStringLiteral("title")).toString() == row.line->row.title;
                });
                if (!held && !rows->titles.contains(row.line->row.title))
                    found.append(row.line->row.title);
            }
            return found;
        };
        // An answer the stand-in sent may still be on its way to the console
        // under load: it is given time to land before an older one is blamed.
        if (!olderTitles().isEmpty())
            waitUntil([&] { return olderTitles().isEmpty(); }, std::chrono::milliseconds(3000));
        for (const QString &title : olderTitles())
            checks.expect(WalkRule::steady, false,
                          QStringLiteral("the agenda shows \"%1\", which the latest answered read of its source did not hold")
                              .arg(title));
    }

    struct Selected
    {
        WorkCalendarEntry::ID line;
        Source source;
        QString recordId;
        QString title;
    };

    void add(const char *source, int n, QJsonObject row)
    {
        row.insert(QStringLiteral("id"), rowId(n));
        m_calendar.rows[QString::fromLatin1(source)].append(row);
    }

    // The calendar's reads the stand-in received so far.
    qsizetype calendarReads() const { return *m_reads; }

    bool replying() const
    {
        const QList<QNetworkReply *> replies = m_network->findChildren<QNetworkReply *>();
        return std::any_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *reply) { return reply->isRunning(); });
    }

    bool loading() const
    {
        const WorkCalendarAgenda &agenda = m_view->agendaView()->agenda();
        for (const Source source : std::as_const(agenda.scope().sources))
            if (agenda.isLoading(source))
                return true;
        return false;
    }

    QScrollBar *scrollBar() const
    {
        WorkCalendarAgendaView *agenda = m_view->agendaView();
        auto *area = agenda ? agenda->findChild<QScrollArea *>(QStringLiteral("agendaScroll")) : nullptr;
        return area ? area->verticalScrollBar() : nullptr;
    }

    QList<WorkCalendarAgendaList::Row> lineRows() const
    {
        QList<WorkCalendarAgendaList::Row> out;
        for (const WorkCalendarAgendaList::Row &row : m_view->agendaView()->list()->rows())
            if (row.line)
                out.append(row);
        return out;
    }

    bool held(const Selected &selected) const
    {
        for (const QJsonObject &row : m_calendar.rows.value(sourceWireName(selected.source)))
            if (row.value(QStringLiteral("id")).toString() == selected.recordId)
                return true;
        return false;
    }

    bool heldTitle(Source source, const QString &title) const
    {
        for (const QJsonObject &row : m_calendar.rows.value(sourceWireName(source)))
            if (row.value(QStringLiteral("title")).toString() == title)
                return true;
        return false;
    }

    // What the operator's place is now: the agenda on screen, its selection
    // and its scroll, for a workspace and scope the operator chose.
    void remember()
    {
        if (m_view->agendaView() != m_agenda || !m_watched) {
            QObject::disconnect(m_watched);
            QObject::disconnect(m_watchedRange);
            m_watched = {};
            m_watchedRange = {};
        }
        m_agenda = m_view->agendaView();
        m_generation = m_app.accessGeneration();
        m_scopeMoved = false;
        m_selected.reset();
        m_scroll = -1;
        if (!m_agenda)
            return;
        if (const std::optional<WorkCalendarEntry> line = m_agenda->agenda().selectedLine())
            m_selected = Selected{line->id(), sourceOfRole(line->role), uuidText(line->row.id).toLower(), line->row.title};
        if (QScrollBar *bar = scrollBar())
            m_scroll = bar->value();
        if (m_watched)
            return;
        // A read that leaves the selected line out (its source failed, the
        // line gone) ends the selection by rule; a shorter list scrolls no
        // further than it reaches. Neither is the agenda losing its place.
        m_watched = QObject::connect(&m_agenda->agenda(), &WorkCalendarAgenda::changed, &m_listener, [this] {
            if (!m_agenda || !m_selected || m_agenda->agenda().selection())
                return;
            const QList<WorkCalendarEntry> lines = m_agenda->agenda().lines();
            if (std::none_of(lines.cbegin(), lines.cend(), [&](const WorkCalendarEntry &line) { return line.id() == m_selected->line; }))
                m_selected.reset();
        });
        if (QScrollBar *bar = scrollBar())
            m_watchedRange = QObject::connect(bar, &QScrollBar::rangeChanged, &m_listener, [this](int, int maximum) {
                if (m_scroll > maximum)
                    m_scroll = maximum;
            });
    }

    // Before an operator's step: a new workspace or access since the last
    // remembered place, or an agenda that went, starts the place over.
    void rebase()
    {
        if (m_view->agendaView() != m_agenda || m_app.accessGeneration() != m_generation || m_scopeMoved)
            remember();
    }

    QCoro::Task<void> clickLine(WalkRandom &r)
    {
        rebase();
        const QList<WorkCalendarAgendaList::Row> rows = lineRows();
        if (rows.isEmpty())
            co_return;
        const WorkCalendarAgendaList::Row row = rows.at(r.below(int(rows.size())));
        WorkCalendarAgendaList *list = m_view->agendaView()->list();
        // Into view first, as the operator scrolls to it.
        if (QScrollBar *bar = scrollBar(); bar && (row.top < bar->value() || row.top + row.height > bar->value() + bar->pageStep()))
            bar->setValue(row.top);
        if (!walkClick(list, QPoint(list->width() / 2, row.top + row.height / 2)))
            co_return;
        remember();
        co_return;
    }

    QCoro::Task<void> scroll(WalkRandom &r)
    {
        rebase();
        if (QScrollBar *bar = scrollBar()) {
            bar->setValue(r.below(bar->maximum() + 1));
            m_scroll = bar->value();
        }
        co_return;
    }

    QCoro::Task<void> press(QString name)
    {
        rebase();
        auto *button = m_view->findChild<QAbstractButton *>(name);
        if (!walkPress(button))
            co_return;
        QCoreApplication::processEvents();
        // Another week is a new place; a refresh keeps it.
        if (name != QLatin1String("refreshCalendar"))
            m_scopeMoved = true;
    }

    QCoro::Task<void> toggleSource(WalkRandom &r)
    {
        rebase();
        QList<QCheckBox *> boxes;
        for (QCheckBox *box : m_view->findChildren<QCheckBox *>())
            if (box->objectName().startsWith(QLatin1String("source-")) && box->isVisible())
                boxes.append(box);
        if (boxes.isEmpty())
            co_return;
        if (!walkPress(boxes.at(r.below(int(boxes.size())))))
            co_return;
        QCoreApplication::processEvents();
        m_scopeMoved = true;
    }

    QCoro::Task<void> resize(WalkRandom &r)
    {
        static const QList<QSize> sizes{{760, 460}, {530, 380}, {980, 700}, {640, 420}};
        m_view->resize(sizes.at(r.below(int(sizes.size()))));
        QCoreApplication::processEvents();
        // A smaller window reaches less far: the place is where the bar now is.
        if (QScrollBar *bar = scrollBar(); bar && m_scroll >= 0)
            m_scroll = std::min(m_scroll, bar->maximum());
        co_return;
    }

    // --- the colleague, straight into the stand-in ---

    QCoro::Task<void> colleagueRename(WalkRandom &r)
    {
        static const QStringList sources{QStringLiteral("sheets"), QStringLiteral("brand"), QStringLiteral("talent")};
        QList<QJsonObject> &rows = m_calendar.rows[sources.at(r.below(int(sources.size())))];
        if (rows.isEmpty())
            co_return;
        rows[r.below(int(rows.size()))].insert(QStringLiteral("title"), QStringLiteral("Colleague ") + walk_values::name(r));
        co_return;
    }

    QCoro::Task<void> colleagueAdd(WalkRandom &r)
    {
        add("talent", 1000 + m_added++, {{"title", QStringLiteral("New ") + walk_values::name(r)}, {"subject", "Mia Holt"},
                                          {"status", "conversation"},
                                          {"due_date", QStringLiteral("2025-03-0%1").arg(3 + r.below(6))},
                                          {"next_action", "Send the brief"}});
        co_return;
    }

    QCoro::Task<void> colleagueRemove(WalkRandom &r)
    {
        QList<QJsonObject> &rows = m_calendar.rows[QStringLiteral("talent")];
        rows.removeAt(r.below(int(rows.size())));
        co_return;
    }

    AppState &m_app;
    localbackend::WorkCalendarStandIn &m_calendar;
    BackendHttp m_http;
    StandIn &m_standIn;
    QNetworkAccessManager *m_network = nullptr;
    std::unique_ptr<WorkCalendarView> m_view;
    QObject m_listener;
    std::shared_ptr<qsizetype> m_reads = std::make_shared<qsizetype>(0);
    // The operator's place, for rule 7.
    QPointer<WorkCalendarAgendaView> m_agenda;
    qint64 m_generation = 0;
    bool m_scopeMoved = false;
    std::optional<Selected> m_selected;
    int m_scroll = -1;
    QMetaObject::Connection m_watched;
    QMetaObject::Connection m_watchedRange;
    int m_added = 0;
    QHash<quint64, ReadRows> m_readRows;
    quint64 m_lastRead = 0;
    quint64 m_readsBeforeSessionMove = 0;
};

class WorkCalendarWalkTest : public DemoWorkspaceTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.work-calendar";
        DemoWorkspaceTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        calendar = localbackend::demo::demoWorkCalendarStandIn();
        ASSERT_TRUE(calendar);
        calendar->live = {};
        calendar->rows.clear();
        calendar->answersShootDays = true;
        localbackend::WorkCalendarStandIn::install(standIn.backend(), calendar);
        AppStateTestAccess::setModuleAvailability(session->appState(), everyModule());
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        DemoWorkspaceTest::TearDown();
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), nullptr, session}; }
    WorkCalendarWalkStore walkStore()
    {
        return WorkCalendarWalkStore(session->appState(), *calendar, runs.manager().client().http(), standIn,
                                     runs.manager().client().network());
    }

    std::shared_ptr<localbackend::WorkCalendarStandIn> calendar;
};

TEST_P(WorkCalendarWalkTest, HoldsTheSevenRules)
{
    WorkCalendarWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(WorkCalendar, WorkCalendarWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
const NamedWalkTrace kWorkCalendarWalkCases[] = {
    // A lost answer paused the session: the window said "Calendar
    // unavailable" and came back with a new agenda, nothing selected, at the top.
    {"ARecoveryKeepsTheAgendaItsSelectionAndScroll", "seed 12: op:scroll; op:scroll; session:paused"},
    {"ARecoveryAndBackKeepTheSelectedLine",
     "seed 12: op:click-line; op:scroll; session:recovering; op:scroll; session:back; op:refresh"},
};

class WorkCalendarWalkCaseTest : public WorkCalendarWalkTest
{
};

TEST_P(WorkCalendarWalkCaseTest, Holds)
{
    WorkCalendarWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kWorkCalendarWalkCases[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(WorkCalendar, WorkCalendarWalkCaseTest,
                         namedWalkTraceIndices(kWorkCalendarWalkCases), namedWalkTraceIndexName(kWorkCalendarWalkCases));

} // namespace
} // namespace orvo::test
