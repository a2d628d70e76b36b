// The season calendar store: its cache file, its refresh gate and which
// outcomes are failures, against the demo's calendar on the stand-in.
#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"

#include "localbackend/Fault.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/overview/SeasonCalendarStandIn.h"
#include "overview/OverviewState.h"
#include "overview/season/OverviewSeasonCalendarState.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendClient.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

using State = OverviewSeasonCalendarState;

QJsonObject seasonEvent(const char *id, const char *starts, const char *ends, const char *city = "paris")
{
    return {{"id", QString::fromLatin1(id)},       {"title", QStringLiteral("Week")},
            {"category", QStringLiteral("fashion_week")}, {"city_slug", QString::fromLatin1(city)},
            {"city_name", QStringLiteral("Paris")},       {"country_code", QStringLiteral("FR")},
            {"starts_on", QString::fromLatin1(starts)},   {"ends_on", QString::fromLatin1(ends)}};
}

const char kFirst[] = "0b8e1f7c-0000-4000-8000-000000000001";
const char kSecond[] = "0b8e1f7c-0000-4000-8000-000000000002";

class SeasonCalendarStateTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        calendar = localbackend::demo::demoSeasonCalendar();
        ASSERT_TRUE(calendar);
        ASSERT_TRUE(folder.isValid());
        // The nested folder does not exist yet, so a store that writes its cache here has to
        // create it first.
        path = QDir(folder.path()).filePath(QStringLiteral("nested/season-calendar.json"));
    }

    // The store over the stand-in, its fetch counted.
    std::unique_ptr<State> makeStore(std::optional<QString> cache)
    {
        // The lambda holds a copy of the HTTP access but reaches the counter through this, so a
        // store must not outlive the fixture.
        BackendHttp http = runs.manager().client().http();
        return std::make_unique<State>(std::move(cache), [this, http](CancelToken token) {
            // Counted before the read starts, so a read that fails or is cancelled counts too.
            ++fetches;
            return State::fetchLive(http, std::move(token));
        });
    }
    std::unique_ptr<State> makeStore() { return makeStore(path); }

    // Takes any JSON value as the time, so that a case can write one of the wrong type.
    void writeCache(const QJsonValue &fetchedAt, const QJsonArray &events)
    {
        // QFile does not create missing folders, so without this the open below would fail.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"fetchedAt", fetchedAt}, {"events", events}}).toJson());
    }
    // A file that is missing or is not a JSON object gives an empty object, so a caller sees
    // missing keys and no error.
    QJsonObject cacheFile() const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // Waits until the refresh has ended. The time is passed in, which lets the tests step over the
    // gate's windows without real waiting.
    void refresh(State &store, bool force, const QDateTime &now)
    {
        await(store.refresh(force, now), kStandInFinishes);
    }
    static QStringList idsOf(const std::optional<QList<TovelSeasonEvent>> &events)
    {
        QStringList ids;
        if (events) {
            for (const TovelSeasonEvent &event : *events)
                ids.append(event.id.toString(QUuid::WithoutBraces));
        }
        return ids;
    }

    std::shared_ptr<localbackend::SeasonCalendarStandIn> calendar;
    // Removed with its contents when the fixture goes, so no test sees the cache of another.
    QTemporaryDir folder;
    QString path;
    int fetches = 0;
};

// One bad event refuses the whole file, while a valid file with an empty list counts as a cache.
// No refresh runs here, so whatever a store holds was read from the file when it was made.
TEST_F(SeasonCalendarStateTest, TheCacheIsTakenWholeOrNotAtAll)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const double twoHoursAgo = seasonCacheStamp(now.addSecs(-2 * 3600));
    const QJsonArray valid{seasonEvent(kFirst, "2026-03-02", "2026-03-10")};
    struct Case
    {
        const char *name;
        // Run inside the loop, after the previous case's file is gone; the first case leaves the
        // path without a file.
        std::function<void()> write;
        bool taken;
    };
    const Case cases[] = {
        {"no file", [] {}, false},
        {"not JSON", [&] {
             // Written by hand because writeCache() can produce nothing but well-formed JSON.
             QDir().mkpath(QFileInfo(path).absolutePath());
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("{not json");
         }, false},
        {"fetchedAt as text", [&] { writeCache(QStringLiteral("2026-03-01"), valid); }, false},
        {"an event without its title", [&] {
             QJsonObject event = seasonEvent(kFirst, "2026-03-02", "2026-03-10");
             event.remove(QStringLiteral("title"));
             writeCache(twoHoursAgo, QJsonArray{event});
         }, false},
        {"one event ending before it starts", [&] {
             // The first event is valid and the second ends a day before it starts, the 9th
             // against the 10th. Neither is taken.
             writeCache(twoHoursAgo, QJsonArray{valid[0], seasonEvent(kSecond, "2026-03-10", "2026-03-09")});
         }, false},
        {"a day that does not exist", [&] { writeCache(twoHoursAgo, QJsonArray{seasonEvent(kFirst, "2026-02-30", "2026-03-01")}); }, false},
        {"a day without leading zeros", [&] { writeCache(twoHoursAgo, QJsonArray{seasonEvent(kFirst, "2026-3-2", "2026-03-10")}); }, false},
        {"an empty list", [&] { writeCache(twoHoursAgo, QJsonArray{}); }, true},
        {"a valid list", [&] { writeCache(twoHoursAgo, valid); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        c.write();
        const std::unique_ptr<State> store = makeStore();
        // The list and its time are set together or not at all. An empty list still has a value,
        // which keeps "no dates" apart from "nothing read yet".
        EXPECT_EQ(store->events().has_value(), c.taken);
        EXPECT_EQ(store->lastSuccess().has_value(), c.taken);
        if (c.taken) {
            // The time passes through a floating-point number and its text form, so it is compared
            // within a tolerance.
            EXPECT_NEAR(seasonCacheStamp(*store->lastSuccess()), twoHoursAgo, 0.01);
        }
    }
}

// Two separate windows are covered: one counted from the last success, which the cache file
// carries over to a new store, and one from the last attempt.
TEST_F(SeasonCalendarStateTest, TheGateHoldsAfterASuccessAndAnAttemptButNotForABackwardClock)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QJsonArray valid{seasonEvent(kFirst, "2026-03-02", "2026-03-10")};
    struct Case
    {
        const char *name;
        double cacheAge; // seconds; the cache written that long before now
        bool force;
        int expectedFetches;
    };
    // Two hours hold and exactly six do not, so the window is already over at its limit. A stamp
    // an hour ahead of now must not hold either, or a clock set back would block refreshes until
    // it caught up.
    const Case cases[] = {
        {"a cache two hours old holds", 2 * 3600, false, 0},
        {"forced past a young cache", 2 * 3600, true, 1},
        {"a cache six hours old does not hold", 6 * 3600, false, 1},
        {"a cache from the future does not hold", -3600, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The age is subtracted: 7200 seconds put the stamp 7200000 ms before now, and -3600 puts
        // it an hour after.
        writeCache(seasonCacheStamp(now.addMSecs(qint64(-c.cacheAge * 1000))), valid);
        fetches = 0;
        // A new store for each case has no attempt behind it, so the age of the cache file alone
        // decides.
        const std::unique_ptr<State> store = makeStore();
        refresh(*store, c.force, now);
        EXPECT_EQ(fetches, c.expectedFetches);
    }

    // An attempt holds non-forced refreshes for 60 seconds, even a failed one.
    QFile::remove(path);
    fetches = 0;
    // The fault answers one request. The refresh at 60 seconds therefore succeeds without the
    // fault being cleared.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(State::kProcedure)), localbackend::Fault::status(503));
    const std::unique_ptr<State> store = makeStore();
    // With neither cache nor success, the success window plays no part; what holds the next call
    // is this failed attempt.
    refresh(*store, false, now);
    EXPECT_TRUE(store->refreshFailed());
    refresh(*store, false, now.addSecs(59));
    EXPECT_EQ(fetches, 1) << "held within a minute of the attempt";
    // The attempt window ends at 60 seconds exactly: 59 is held, 60 goes through.
    refresh(*store, false, now.addSecs(60));
    EXPECT_EQ(fetches, 2);
    EXPECT_FALSE(store->refreshFailed());
    EXPECT_EQ(store->events()->size(), calendar->events.size());
}

// The file is read back as raw JSON as well as through a second store, which pins its form and not
// just that the store can read its own output.
TEST_F(SeasonCalendarStateTest, ARefreshTakesTheDemoCalendarAndWritesAPrivateCache)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::unique_ptr<State> store = makeStore();
    EXPECT_FALSE(store->events());
    refresh(*store, false, now);
    ASSERT_TRUE(store->events());
    EXPECT_EQ(store->events()->size(), calendar->events.size());
    EXPECT_FALSE(store->refreshFailed());
    EXPECT_FALSE(store->isLoading());

    const QJsonObject cache = cacheFile();
    ASSERT_TRUE(cache.value(QStringLiteral("fetchedAt")).isDouble());
    EXPECT_NEAR(cache.value(QStringLiteral("fetchedAt")).toDouble(), seasonCacheStamp(now), 0.01);
    const QJsonArray events = cache.value(QStringLiteral("events")).toArray();
    ASSERT_EQ(events.size(), calendar->events.size());
    const QString firstId = events[0].toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(firstId, firstId.toUpper()) << "ids written in upper case";
    // The cache keeps the order of the answer, so both lists are walked by the same index. An
    // event sent without a link has no key at all in the file, not a null.
    for (qsizetype i = 0; i < events.size(); ++i) {
        const bool sent = calendar->events[i].value(QStringLiteral("source_url")).isString();
        EXPECT_EQ(events[i].toObject().contains(QStringLiteral("source_url")), sent) << "an absent link is left out";
    }
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Qt also reports the current user's own rights in separate flags. The mask drops those, so
    // that the comparison is about owner, group and others.
    EXPECT_EQ(QFile::permissions(path) & (owner | others | QFileDevice::ExeOwner), owner) << "0600";

    // A new store starts from that file and spares the backend.
    fetches = 0;
    const std::unique_ptr<State> again = makeStore();
    // The whole events are compared, so a field lost or changed on its way through the file would
    // show here.
    EXPECT_EQ(again->events(), store->events());
    // The new store has made no attempt itself; the time read from the file is what holds this
    // refresh.
    refresh(*again, false, now.addSecs(5));
    EXPECT_EQ(fetches, 0);
}

// A successful refresh fills the store and its file first, then a second one fails in a different
// way per case. List, file and time of success must come out untouched.
TEST_F(SeasonCalendarStateTest, EveryErrorIsAFailureThatKeepsTheListAndOnlyOurCancelIsNot)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a day that does not exist", [&] {
             // One impossible day among the good demo events fails the whole answer, like one bad
             // event in the cache file.
             calendar->events.append(seasonEvent(kFirst, "2026-02-30", "2026-03-02"));
         }},
        {"the server's 503", [&] {
             standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(State::kProcedure)), localbackend::Fault::status(503));
         }},
        {"a refusal", [&] {
             standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(State::kProcedure)),
                              localbackend::Fault::status(403, R"({"code":"42501","message":"denied"})"));
         }},
        {"a dropped connection", [&] {
             standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(State::kProcedure)),
                              localbackend::Fault::drop().persistent());
         }},
        {"an answer that is no list", [&] {
             // The status is a success and the body is valid JSON, but it is an object where a
             // list is expected.
             standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(State::kProcedure)),
                              localbackend::Fault::status(200, R"({"events":[]})"));
         }},
    };
    // A copy taken before the loop, since the first case appends to the shared calendar.
    const QList<QJsonObject> demo = calendar->events;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calendar->events = demo;
        standIn.clearFaults();
        // The previous case's file carries the same time as now and would hold the unforced
        // refresh below.
        QFile::remove(path);
        const std::unique_ptr<State> store = makeStore();
        refresh(*store, false, now);
        ASSERT_TRUE(store->events());
        const QJsonObject before = cacheFile();
        c.arrange();
        // Forced, because ten seconds after a success the gate would hold it and the arranged
        // failure would not be met.
        refresh(*store, true, now.addSecs(10));
        EXPECT_TRUE(store->refreshFailed());
        EXPECT_FALSE(store->isLoading());
        EXPECT_EQ(store->events()->size(), demo.size()) << "the previous list stays";
        EXPECT_EQ(cacheFile(), before) << "the cache is left as it was";
        // Still the time of the first refresh, not ten seconds later: a failure does not move it.
        EXPECT_EQ(*store->lastSuccess(), now);
    }
    standIn.clearFaults();
    calendar->events = demo;

    // A cancellation the HTTP layer reports for its own reasons (a time-out,
    // its network manager gone) is a failure too: only our cancel is not.
    State timedOut(std::nullopt, [](CancelToken) -> QCoro::Task<QList<TovelSeasonEvent>> {
        throw CancelledError();
        // Not reached, but it makes the lambda a coroutine. The exception is then kept in the task
        // and comes out where that is awaited; without this line it would leave the call itself.
        co_return {};
    });
    refresh(timedOut, false, now);
    EXPECT_TRUE(timedOut.refreshFailed());
}

// Starts from a failure, so that the flag has a value which the cancellation could wrongly clear.
TEST_F(SeasonCalendarStateTest, OurOwnCancelLeavesTheFlagAndFreesTheAttemptWindow)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QFile::remove(path);
    const std::unique_ptr<State> store = makeStore();
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(State::kProcedure)), localbackend::Fault::status(503));
    refresh(*store, false, now);
    ASSERT_TRUE(store->refreshFailed());

    standIn.suspendNext(QString::fromLatin1(State::kProcedure));
    bool ended = false;
    // The lambda is gone at the end of this statement while its coroutine runs on. Store and flag
    // are therefore parameters, since captures would be left dangling.
    auto running = [](State &s, QDateTime at, bool &done) -> QCoro::Task<void> {
        co_await s.refresh(true, at);
        done = true;
    }(*store, now.addSecs(1), ended);
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->isLoading());
    // Returns at once without a read. The two counted are the failed one and the one still
    // running.
    refresh(*store, true, now.addSecs(2));
    EXPECT_EQ(fetches, 2) << "no second refresh while one runs, forced or not";
    // The answer is released after the refresh has ended, so it is the cancel that ended it and
    // not a reply.
    store->cancelRefresh();
    EXPECT_TRUE(waitUntil([&] { return ended; }, kStandInFinishes));
    standIn.releaseSuspended();
    EXPECT_FALSE(store->isLoading());
    EXPECT_TRUE(store->refreshFailed()) << "a cancellation leaves the last failure";
    EXPECT_FALSE(store->events());

    // Unforced and three seconds after the failed first attempt, which would have held it by
    // itself. The cancel thus clears the attempt time and does not put the earlier one back.
    refresh(*store, false, now.addSecs(3));
    EXPECT_EQ(fetches, 3) << "the cancelled attempt holds nothing";
    EXPECT_FALSE(store->refreshFailed());

    // A store that goes mid-read ends its refresh quietly.
    std::unique_ptr<State> going = makeStore(std::nullopt);
    standIn.suspendNext(QString::fromLatin1(State::kProcedure));
    bool goneEnded = false;
    // The store behind s is destroyed while this coroutine waits in it. After the co_await it
    // touches nothing but done, which outlives it.
    auto gone = [](State &s, QDateTime at, bool &done) -> QCoro::Task<void> {
        co_await s.refresh(true, at);
        done = true;
    }(*going, now, goneEnded);
    ASSERT_TRUE(standIn.waitForSuspended());
    // Destroying the store has to end the running refresh as well, or the coroutine awaiting it
    // would not resume.
    going.reset();
    EXPECT_TRUE(waitUntil([&] { return goneEnded; }, kStandInFinishes));
    standIn.releaseSuspended();
}

TEST_F(SeasonCalendarStateTest, TheOverviewStateOwnsOneCalendarOverTheSessionsClient)
{
    auto *state = session->findChild<OverviewState *>();
    ASSERT_TRUE(state);
    OverviewSeasonCalendarState *season = state->seasonCalendar();
    ASSERT_TRUE(season);
    // This store writes to the session's cache path and not to the fixture's temporary folder.
    EXPECT_EQ(season->cachePath(), seasonCalendarCachePath());
    // Forced, so that a cache file already at that path cannot hold the read.
    await(season->refresh(true, QDateTime::currentDateTimeUtc()), kStandInFinishes);
    ASSERT_TRUE(season->events());
    EXPECT_EQ(season->events()->size(), calendar->events.size());
    // The temporary folder does not cover this file. Left behind, it would fill the store of a
    // later session and hold its first refresh.
    QFile::remove(*seasonCalendarCachePath());
}

} // namespace
} // namespace orvo::test
