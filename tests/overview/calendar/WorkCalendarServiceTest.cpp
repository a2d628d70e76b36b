// The work calendar's reads against the stand-in over TLS, signed in to the
// demo workspace: keyset paging and its cap, the parameters of each source,
// which failures are the backend refusing a source and which are thrown.
#include "overview/OverviewFixture.h"

#include "localbackend/overview/WorkCalendarStandIn.h"
#include "overview/calendar/WorkCalendarService.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/JsonError.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

using Source = WorkCalendarSource;

// Gives the same id for the same n on every run, with n written as twelve decimal digits:
// sheetId(7) ends in 000000000007. The zero padding makes the text order of the ids follow n,
// which the paging test needs when it expects row 100, 200 and so on as the page key.
QUuid sheetId(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

class WorkCalendarServiceTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        calendar = localbackend::demo::demoWorkCalendarStandIn();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use calendar
        // and route without checking them again.
        ASSERT_TRUE(calendar);
        calendar->live = {};
        ASSERT_TRUE(session->appState().calendarRoute());
        // A copy, so a test can change the route's actor without touching the app state.
        route = *session->appState().calendarRoute();
    }

    WorkCalendarService service() { return WorkCalendarService(runs.manager().client().http()); }

    // Blocks until the read finishes and lets its exception through, which the EXPECT_THROW checks
    // depend on. It takes the fixture's route as it stands at the call, so a test changes route
    // first and reads afterwards. The temporary service lives until await returns, because it
    // belongs to the same full expression.
    WorkCalendarRead read(WorkCalendarSource source, std::optional<QUuid> record = std::nullopt,
                          CancelToken token = {})
    {
        return await(service().read(route, source, week, record, std::move(token)), kStandInFinishes);
    }

    // `count` call sheets on the week's Tuesday.
    void sheets(int count)
    {
        // Appends from id 1 on every call, so a second call without clearing the rows would repeat
        // ids. Indexing creates the list when the source has no rows yet.
        QList<QJsonObject> &rows = calendar->rows[QStringLiteral("sheets")];
        for (int i = 1; i <= count; ++i)
            rows.append(QJsonObject{{"id", sheetId(i).toString(QUuid::WithoutBraces)},
                                    {"title", QStringLiteral("Sheet %1").arg(i)},
                                    {"production_day", "2025-03-04"}});
    }

    // The arguments of the procedure's calls since the log was last cleared.
    QList<QJsonObject> calls(const char *procedure) const
    {
        // Keeps the order of the log, one entry per request. A body that is not a JSON object
        // becomes an empty object instead of being left out, so the size still counts the
        // requests.
        QList<QJsonObject> sent;
        for (const localbackend::HttpRequest &request : standIn.rpcRequests(QString::fromLatin1(procedure)))
            sent.append(QJsonDocument::fromJson(request.body).object());
        return sent;
    }

    std::shared_ptr<localbackend::WorkCalendarStandIn> calendar;
    TovelCalendarRoute route;
    // The week of Monday 3 March 2025 in Paris.
    const WorkCalendarWeek week =
        isoWeekStart(parseIsoDateTime(QStringLiteral("2025-03-05T12:00:00Z")).value(), QTimeZone("Europe/Paris"));
};

struct PagingCase
{
    const char *name;
    int rows;
    int calls;
    int kept;
    bool capped;
};

TEST_F(WorkCalendarServiceTest, PagesByKeysetUpToFiveHundredRows)
{
    // The boundaries matter here. 100 rows need one call, since there is no 101st to announce a
    // further page. 130 rows give 101, of which 100 are kept, then the 30 after row 100. 500 rows
    // end exactly at the fifth page and are not capped, while 600 still have a 101st row on that
    // page, so 500 are kept and the flag is set.
    const PagingCase cases[] = {
        {"40 rows", 40, 1, 40, false},
        {"exactly a page", 100, 1, 100, false},
        {"101 then 30", 130, 2, 130, false},
        {"exactly 500", 500, 5, 500, false},
        {"five pages of 101", 600, 5, 500, true},
    };
    for (const PagingCase &c : cases) {
        SCOPED_TRACE(c.name);
        calendar->rows.clear();
        standIn.clearRequests();
        sheets(c.rows);
        const WorkCalendarRead answer = read(WorkCalendarSource::sheets);
        EXPECT_EQ(answer.state, WorkCalendarRead::State::loaded);
        EXPECT_EQ(answer.entries.size(), c.kept);
        EXPECT_EQ(answer.capped, c.capped);
        const QList<QJsonObject> sent = calls(WorkCalendarService::kItemsProcedure);
        ASSERT_EQ(sent.size(), c.calls);
        // The first page leaves the key out altogether instead of sending it null or empty.
        EXPECT_FALSE(sent.at(0).contains(QStringLiteral("p_after")));
        // Each later page starts after the last row kept, not after the extra one: with 600 rows
        // the four later calls carry the ids of rows 100, 200, 300 and 400.
        for (int page = 1; page < sent.size(); ++page)
            EXPECT_EQ(sent.at(page).value(QStringLiteral("p_after")).toString(),
                      sheetId(page * 100).toString(QUuid::WithoutBraces).toUpper());
    }
}

TEST_F(WorkCalendarServiceTest, EachSourceCallsItsProcedureWithItsParameters)
{
    // The answers are ignored; only the logged requests are examined.
    read(WorkCalendarSource::events);
    read(WorkCalendarSource::brand);
    read(WorkCalendarSource::shoots, sheetId(7));
    const QJsonObject events = calls(WorkCalendarService::kItemsProcedure).value(0);
    // Comparing whole objects also fails on a parameter too many, such as p_record on a read
    // without a record. p_week is the Monday by the Paris calendar: the week starts at
    // 2025-03-02T23:00Z, whose UTC date would be the 2nd.
    EXPECT_EQ(events, (QJsonObject{{"p_tenant", uuidText(route.tenant)},
                                   {"p_actor", uuidText(route.actor)},
                                   {"p_source", "events"},
                                   {"p_week", "2025-03-03"},
                                   {"p_zone", "Europe/Paris"}}));
    const QJsonObject brand = calls(WorkCalendarService::kFollowupsProcedure).value(0);
    EXPECT_EQ(brand.value(QStringLiteral("p_source")).toString(), QStringLiteral("brand"));
    EXPECT_FALSE(brand.contains(QStringLiteral("p_zone")));
    const QJsonObject shoots = calls(WorkCalendarService::kShootDaysProcedure).value(0);
    // Shoot days have a procedure of their own, so neither p_source nor p_zone is expected, and
    // the record passed to read appears as p_record.
    EXPECT_EQ(shoots, (QJsonObject{{"p_tenant", uuidText(route.tenant)},
                                   {"p_actor", uuidText(route.actor)},
                                   {"p_week", "2025-03-03"},
                                   {"p_record", uuidText(sheetId(7))}}));
}

TEST_F(WorkCalendarServiceTest, ARecordReadAnswersThatRecordAlone)
{
    // Three sheets on the same day, so an answer that ignored the record would hold three entries.
    sheets(3);
    const WorkCalendarRead answer = read(WorkCalendarSource::sheets, sheetId(2));
    ASSERT_EQ(answer.entries.size(), 1);
    EXPECT_EQ(answer.entries.at(0).row.id, sheetId(2));
    // Days count from Monday as 0, so Tuesday 4 March is 1.
    EXPECT_EQ(answer.entries.at(0).day, 1);
    calendar->rows.clear();
    // A record that is no longer there is an ordinary empty answer, neither a refusal nor an
    // exception.
    EXPECT_EQ(read(WorkCalendarSource::sheets, sheetId(2)), WorkCalendarRead::loaded({}, false));
}

struct InstantCase
{
    const char *startsAt;
    bool inWeek;
};

// The stand-in places an event by its instant's own offset; text without one
// is no instant, whatever the machine's zone.
TEST_F(WorkCalendarServiceTest, TheStandInReadsEventTimesWithTheirOffset)
{
    // The Paris week runs from 2025-03-02T23:00Z, included, to 2025-03-09T23:00Z, excluded.
    // 23:30+01:00 on the 9th is 22:30Z and falls inside; 23:30Z is 00:30 on Monday the 10th in
    // Paris and falls outside.
    const InstantCase cases[] = {
        {"2025-03-09T23:30:00+01:00", true},       // Sunday night in Paris
        {"2025-03-09T23:30:00Z", false},           // Monday after, in Paris
        {"2025-03-02T23:00:00Z", true},            // the week's first instant
        {"2025-03-05T12:00:00.123456+00:00", true}, // microseconds, as PostgreSQL sends them
        {"2025-03-05T12:00:00", false},            // no offset
    };
    for (const InstantCase &c : cases) {
        SCOPED_TRACE(c.startsAt);
        // Assigned, not appended, so each case has exactly one row to be found or left out.
        calendar->rows[QStringLiteral("events")] = {QJsonObject{{"id", sheetId(1).toString(QUuid::WithoutBraces)},
                                                                {"title", "Launch"},
                                                                {"starts_at", c.startsAt}}};
        const WorkCalendarRead answer = read(WorkCalendarSource::events);
        EXPECT_EQ(answer.state, WorkCalendarRead::State::loaded);
        EXPECT_EQ(answer.entries.size(), c.inWeek ? 1 : 0);
    }
}

// The first outcome is a state of the returned answer; the other two are exceptions, BackendError
// and JsonError.
enum class Outcome { unavailable, backendError, undecodable };

struct RefusalCase
{
    const char *name;
    std::function<void()> arrange;
    Outcome outcome;
};

TEST_F(WorkCalendarServiceTest, OnlyTheBackendRefusingASourceIsUnavailable)
{
    using localbackend::Fault;
    const auto error = [](const char *code, const char *message) {
        return QJsonDocument(QJsonObject{{"code", code}, {"message", message}, {"details", QJsonValue::Null},
                                         {"hint", QJsonValue::Null}})
            .toJson();
    };
    // Matches only requests that carry p_after, so the first page is answered normally and the
    // fault strikes after rows have already arrived. It needs more than 100 rows to have any
    // effect, hence the 130 in the cases that use it.
    const auto secondPage = [](const QString &procedure) {
        localbackend::RequestMatch match = StandIn::rpcMatch(procedure);
        match.where = [](const localbackend::HttpRequest &request) { return request.body.contains("p_after"); };
        return match;
    };
    const QString items = QString::fromLatin1(WorkCalendarService::kItemsProcedure);
    // A refusal is code 42501 with a 403, or a message that is tovel_access_denied alone or
    // followed by a colon and detail. The name elsewhere in the message, or as the start of a
    // longer word, does not count, and a 503 stays a backend failure even when its body says
    // 42501.
    const RefusalCase cases[] = {
        {"42501 on the second page drops the first",
         [&] {
             sheets(130);
             standIn.addFault(secondPage(items), Fault::status(403, error("42501", "permission denied")));
         },
         Outcome::unavailable},
        {"tovel_access_denied under another code",
         [&] { standIn.fail(items, QStringLiteral("P0001"), QStringLiteral("tovel_access_denied")); },
         Outcome::unavailable},
        {"a source the stand-in refuses",
         [&] { calendar->refused.insert(QStringLiteral("sheets")); }, Outcome::unavailable},
        {"another operator's route", [&] { route.actor = QUuid::createUuid(); },
         Outcome::unavailable},
        {"tovel_access_denied before its detail",
         [&] { standIn.fail(items, QStringLiteral("P0001"), QStringLiteral("tovel_access_denied: sheets")); },
         Outcome::unavailable},
        {"tovel_access_denied quoted in a reason",
         [&] { standIn.fail(items, QStringLiteral("P0001"), QStringLiteral("not tovel_access_denied")); },
         Outcome::backendError},
        {"42501 while the service is away",
         [&] { standIn.addFault(StandIn::rpcMatch(items), Fault::status(503, error("42501", "permission denied")).persistent()); },
         Outcome::backendError},
        {"a message that only starts alike",
         [&] { standIn.fail(items, QStringLiteral("P0001"), QStringLiteral("tovel_access_denied_later")); },
         Outcome::backendError},
        {"a 503 on the second page",
         [&] {
             sheets(130);
             standIn.addFault(secondPage(items), Fault::status(503, "{}").persistent());
         },
         Outcome::backendError},
        {"a row without a title",
         [&] {
             // Only the title is absent, and the read throws for it instead of skipping the row.
             standIn.answer(items, QJsonArray{QJsonObject{{"id", sheetId(1).toString(QUuid::WithoutBraces)}}});
         },
         Outcome::undecodable},
    };
    // Kept because one case replaces the actor in the fixture's route; each pass starts from this
    // copy.
    const TovelCalendarRoute own = route;
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        calendar->rows.clear();
        calendar->refused.clear();
        route = own;
        // The reset comes before arrange, which adds its own faults, answers and refusals on top.
        // Installing the calendar again puts its handlers back after a case that gave the
        // procedure a fixed answer.
        standIn.clearFaults();
        localbackend::WorkCalendarStandIn::install(standIn.backend(), calendar);
        c.arrange();
        switch (c.outcome) {
        case Outcome::unavailable:
            EXPECT_EQ(read(WorkCalendarSource::sheets).state, WorkCalendarRead::State::unavailable);
            break;
        case Outcome::backendError:
            EXPECT_THROW(read(WorkCalendarSource::sheets), BackendError);
            break;
        case Outcome::undecodable:
            EXPECT_THROW(read(WorkCalendarSource::sheets), JsonError);
            break;
        }
    }
}

// The demo's own rows, each source read in the week of its first row.
TEST_F(WorkCalendarServiceTest, TheDemoAnswersEverySourceInItsWeek)
{
    // A fresh install, as the demo serves it.
    localbackend::demo::installWorkCalendar(standIn.backend(), standIn.demoLetters());
    const auto live = localbackend::demo::demoWorkCalendarStandIn();
    for (const Source source : kWorkCalendarSources) {
        SCOPED_TRACE(sourceWireName(source).toStdString());
        const QList<QJsonObject> rows = live->rowsOf(sourceWireName(source));
        ASSERT_FALSE(rows.isEmpty());
        // Sources date their rows in different fields, so the first one filled is used. Ten
        // characters keep the date part of a timestamp: 2025-03-09T23:30:00+01:00 gives
        // 2025-03-09.
        QString day;
        for (const char *key : {"starts_at", "production_day", "due_date"})
            if (day.isEmpty())
                day = rows.at(0).value(QLatin1String(key)).toString().left(10);
        const WorkCalendarWeek its = isoWeekStart(QDateTime(QDate::fromString(day, Qt::ISODate), QTime(12, 0), QTimeZone::utc()),
                                                  QTimeZone::utc());
        // Calls the service directly because the read helper is bound to the fixture's week.
        const WorkCalendarRead answer = await(service().read(route, source, its), kStandInFinishes);
        EXPECT_EQ(answer.state, WorkCalendarRead::State::loaded);
        EXPECT_FALSE(answer.entries.isEmpty());
    }
}

TEST_F(WorkCalendarServiceTest, ACancelledReadCallsNothing)
{
    // With rows present, a read that went ahead would have something to fetch, so the empty log
    // below shows that the token stopped it before the first request.
    sheets(3);
    CancelToken token;
    token.cancel();
    EXPECT_THROW(read(WorkCalendarSource::sheets, std::nullopt, token), CancelledError);
    EXPECT_TRUE(standIn.rpcRequests(QString::fromLatin1(WorkCalendarService::kItemsProcedure)).isEmpty());
}

} // namespace
} // namespace orvo::test
