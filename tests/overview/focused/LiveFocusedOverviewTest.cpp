// The live focused card against the demo workspace on the stand-in: what it
// reads for each card, how it composes at most three entries, its refresh
// loop (an injected sleep), the reads it drops, the stand-in's guard on the
// actor and workspace, and opening items.
#include "overview/widgets/OverviewWidgetFixture.h"

#include "communications/ContextSignalBus.h"
#include "design/time/GregorianCalendar.h"
#include "events/EventsState.h"
#include "overview/focused/LiveFocusedOverview.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "support/ScreenRefresh.h"
#include "overview/views/widgets/focused/OverviewFocusedCard.h"
#include "overview/views/widgets/focused/OverviewLiveFocusedCard.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace orvo::test {
namespace {

using std::chrono::milliseconds;

// Every call makes a new random id, so two rows with the same title are still two entries. A test
// that needs an entry to survive a second read must reuse the object. The due day is a date
// without a time.
QJsonObject action(const char *kind, const QString &title, const QString &due)
{
    return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"kind", kind},
                       {"title", title},
                       {"detail", "To do"},
                       {"due_day", due}};
}

// The moment is written with its milliseconds, so a threshold computed from the same QDateTime
// comes out exact after the round trip through JSON.
QJsonObject timed(const char *kind, const QString &title, const QDateTime &moment)
{
    return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"kind", kind},
                       {"title", title},
                       {"detail", "Studio"},
                       {"moment", moment.toString(Qt::ISODateWithMs)}};
}

// The title is the same for every note, so tests that must tell notes apart compare the author's
// name instead.
QJsonObject note(const QString &author)
{
    return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"kind", "mention"},
                       {"title", "Spring issue"},
                       {"detail", "Please look"},
                       {"message_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"author_name", author}};
}

QStringList titles(const QList<FocusedItem> &items)
{
    QStringList out;
    for (const FocusedItem &item : items)
        out << item.title;
    return out;
}

// A shell that holds each record's opening until the test answers it, by title.
class HeldOpeningHooks final : public WorkspaceHooks
{
public:
    bool allowsRoute(const TovelDestination &, std::optional<TovelModule>) const override { return true; }
    QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute, WorkCalendarEntry entry) override
    {
        // The title is recorded before the first wait, so a test can poll asked to learn that an
        // opening has reached the shell and is being held.
        const QString title = entry.row.title;
        asked.append(title);
        while (!answers.contains(title))
            co_await sleepFor(milliseconds(5), CancelToken());
        // take removes the answer as it is handed over, so an empty answers map tells the test
        // that the waiting coroutine has picked it up.
        co_return answers.take(title);
    }
    QWidget *mainWindow() const override { return nullptr; }

    QStringList asked;
    QMap<QString, std::optional<QString>> answers;
};

class LiveFocusedOverviewTest : public OverviewWidgetTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the session read below belongs to it.
        OverviewWidgetTest::SetUp();
        const std::optional<TovelCalendarRoute> route = session->appState().calendarRoute();
        ASSERT_TRUE(route);
        this->route = *route;
        events = session->findChild<EventsState *>();
        // Requests made while the session was set up are forgotten, so the counts in the tests
        // start from zero.
        standIn.clearRequests();
    }

    void TearDown() override
    {
        // The card holds plain pointers to the session's app state and events, so it goes before
        // the base fixture is torn down.
        card.reset();
        OverviewWidgetTest::TearDown();
    }

    // The access generation is read at the time of the call. After access is resolved again, a new
    // value from here differs from the workspace that an existing card holds.
    FocusedWorkspace workspace(bool shared = true) const
    {
        return {route, shared, session->appState().accessGeneration()};
    }

    // A card whose loop waits in the injected sleep until the test wakes it.
    LiveFocusedOverview &makeCard(bool shared = true)
    {
        LiveFocusedOverview::Options options;
        options.workspace = workspace(shared);
        options.app = &session->appState();
        options.events = events;
        // The starting notice depends on the workspace, so the workspace is filled in first.
        options.issue = LiveFocusedOverview::initialIssue(session->appState(), options.workspace);
        options.http = runs.manager().client().http();
        // Each wait records the delay it was asked for, then polls until wakes moves on from the
        // value it saw on entry. The size of delays therefore counts the waits begun, and raising
        // wakes by one ends a wait in progress. The token goes to the short sleeps, so a wait can
        // be cancelled too.
        options.sleep = [this](milliseconds delay, CancelToken token) -> QCoro::Task<void> {
            delays.append(delay);
            const int ticket = wakes;
            while (wakes == ticket)
                co_await sleepFor(milliseconds(5), token);
        };
        // Assigning here destroys the card of an earlier call, so a reference returned before is
        // no longer valid. The loops over cases take a new reference each time round.
        card = std::make_unique<LiveFocusedOverview>(std::move(options));
        return *card;
    }

    // Runs one read cycle directly, without the loop, so it adds nothing to delays.
    void refresh() { await(card->refresh(CancelToken()), kStandInFinishes); }
    // Three list sources and the note make four requests for a full cycle of a shared card; the
    // loop test counts in steps of that size.
    qsizetype reads() const
    {
        return standIn.rpcRequests(LiveFocusedOverview::kListProcedure).size()
               + standIn.rpcRequests(LiveFocusedOverview::kNoteProcedure).size();
    }
    void setItems(QJsonObject bySource) { data->focused.insert(userKey(), std::move(bySource)); }

    TovelCalendarRoute route;
    EventsState *events = nullptr;
    QList<milliseconds> delays;
    int wakes = 0;
    std::unique_ptr<LiveFocusedOverview> card;
};

TEST_F(LiveFocusedOverviewTest, TheDemoOperatorsCardShowsTheSoonCallThenAnActionThenTheNote)
{
    LiveFocusedOverview &focused = makeCard();
    EXPECT_EQ(focused.issue(), QString::fromUtf8(LiveFocusedOverview::kLoadingText));
    refresh();
    // The order is by slot and not by source: the call is near enough to lead, one action fills
    // the middle and the note closes the card.
    EXPECT_EQ(titles(focused.items()), (QStringList{"Studio call", "Salt & Cedar", "Spring issue"}));
    EXPECT_EQ(focused.issue(), std::nullopt);
    EXPECT_EQ(focused.page(), 0);
    ASSERT_EQ(focused.pages().size(), 3);
    EXPECT_EQ(focused.pages()[1].value, "Today");
    EXPECT_TRUE(focused.pages()[2].signedNote);

    const QList<QJsonObject> lists = standIn.callsOf(LiveFocusedOverview::kListProcedure);
    QStringList sources;
    for (const QJsonObject &params : lists) {
        sources << params.value("p_source").toString();
        EXPECT_EQ(params.value("p_zone").toString(), QString::fromUtf8(currentTimeZone().id()));
        // Ids are compared as QUuid, so braces or letter case in the request text make no
        // difference.
        EXPECT_EQ(QUuid(params.value("p_actor").toString()), route.actor);
        EXPECT_EQ(QUuid(params.value("p_tenant").toString()), route.tenant);
    }
    // The order of the list requests is fixed. The note is not among them because it has a
    // procedure of its own, counted below.
    EXPECT_EQ(sources, (QStringList{"actions", "calls", "deadlines"}));
    EXPECT_EQ(standIn.callsOf(LiveFocusedOverview::kNoteProcedure).size(), 1);
    EXPECT_FALSE(session->appState().clearFocusedWorkspaces.contains(focused.workspace()));
}

TEST_F(LiveFocusedOverviewTest, EntriesAreComposedFromTheSources)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The due day is taken in the current time zone, since near midnight the UTC date can be a
    // different day.
    const QString today = now.toTimeZone(currentTimeZone()).date().toString(Qt::ISODate);
    QJsonArray five;
    for (int i = 1; i <= 5; ++i)
        five.append(action("brand", QStringLiteral("A%1").arg(i), today));
    struct Case
    {
        const char *name;
        bool shared;
        QJsonObject items;
        QStringList shown;
    };
    // At most three entries fit. A note and a timed item each keep a place and actions fill the
    // rest: five actions and a note give 3 - 1 = 2 actions, and a call within the hour leaves room
    // for one. The one timed place goes to the earliest moment, and a call wins a tie with a
    // deadline. All moments count from one now, so the calls 61 minutes ahead and 29 minutes past
    // have a minute to spare while the cases run.
    const Case cases[] = {
        {"three actions", true, {{"actions", QJsonArray{five[0], five[1], five[2]}}}, {"A1", "A2", "A3"}},
        {"five actions and a note", true, {{"actions", five}, {"mentions", QJsonArray{note("N1")}}}, {"A1", "A2", "Spring issue"}},
        {"a call within the hour goes first", true,
         {{"actions", five}, {"mentions", QJsonArray{note("N1")}}, {"calls", QJsonArray{timed("call", "C", now.addSecs(59 * 60))}}},
         {"C", "A1", "Spring issue"}},
        {"a call further out goes last", true,
         {{"actions", five}, {"calls", QJsonArray{timed("call", "C", now.addSecs(61 * 60))}}}, {"A1", "A2", "C"}},
        {"a call that started 29 minutes ago still shows", true,
         {{"calls", QJsonArray{timed("call", "C", now.addSecs(-29 * 60))}}}, {"C"}},
        {"a call half an hour old has gone", true, {{"calls", QJsonArray{timed("call", "C", now.addSecs(-30 * 60))}}}, {}},
        {"only the earlier of two live calls", true,
         {{"calls", QJsonArray{timed("call", "Late", now.addSecs(600)), timed("call", "Early", now.addSecs(300))}}},
         {"Early"}},
        {"a call before a deadline at the same moment", true,
         {{"calls", QJsonArray{timed("call", "C", now.addSecs(600))}},
          {"deadlines", QJsonArray{timed("deadline", "D", now.addSecs(600))}}},
         {"C"}},
        {"only the first of three notes", true, {{"mentions", QJsonArray{note("N1"), note("N2"), note("N3")}}}, {"Spring issue"}},
        {"the personal card reads no timings", false,
         {{"actions", QJsonArray{five[0]}}, {"calls", QJsonArray{timed("call", "C", now.addSecs(60))}}}, {"A1"}},
    };
    for (const Case &c : cases) {
        setItems(c.items);
        // Whether a card is shared is fixed when it is made, so each case needs a new one. It also
        // starts without the selection and items of the case before.
        LiveFocusedOverview &focused = makeCard(c.shared);
        refresh();
        EXPECT_EQ(titles(focused.items()), c.shown) << c.name;
        EXPECT_EQ(focused.issue(), std::nullopt) << c.name;
        // The notes N1, N2 and N3 share one title, so the list of titles cannot show which was
        // taken. The author's name can.
        for (const FocusedItem &item : focused.items()) {
            if (item.kind == FocusedKind::mention) {
                EXPECT_EQ(item.authorName, QStringLiteral("N1")) << c.name;
            }
        }
    }
    // Nine of the ten cases use a shared card with three list requests, and the personal one makes
    // a single request: 9 * 3 + 1 = 28. Note requests go through the other procedure and are not
    // in this sum.
    EXPECT_EQ(standIn.callsOf(LiveFocusedOverview::kListProcedure).size(), 9 * 3 + 1)
        << "the personal card reads its actions only";
}

TEST_F(LiveFocusedOverviewTest, AFailedOrMisfitSourceIsDroppedAndSaysSomeItemsUnavailable)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A row of kind call under actions does not fit its source. The actions are dropped for it,
    // while the same kind under calls is accepted.
    setItems({{"actions", QJsonArray{timed("call", "Misfiled", now.addSecs(600))}},
              {"calls", QJsonArray{timed("call", "C", now.addSecs(600))}}});
    standIn.fail(LiveFocusedOverview::kNoteProcedure, "XX000", "Failed for the test.");
    LiveFocusedOverview &focused = makeCard();
    refresh();
    EXPECT_EQ(titles(focused.items()), (QStringList{"C"})) << "the other sources still show";
    // Two sources are lost in different ways, one by its content and one by an error, and both
    // lead to the same notice.
    EXPECT_EQ(focused.issue(), QString::fromLatin1(LiveFocusedOverview::kSomeUnavailableText));
    EXPECT_TRUE(focused.offersRetry());
    EXPECT_FALSE(session->appState().clearFocusedWorkspaces.contains(focused.workspace()));

    // Every source failing: nothing, the notice, still not a clear card.
    standIn.fail(LiveFocusedOverview::kListProcedure, "XX000", "Failed for the test.");
    refresh();
    // The call from the cycle before is not kept: a cycle without any usable source leaves the
    // card empty. Marking it clear would let the next card start without a loading notice although
    // nothing was read.
    EXPECT_TRUE(focused.items().isEmpty());
    EXPECT_TRUE(focused.offersRetry());
    EXPECT_FALSE(session->appState().clearFocusedWorkspaces.contains(focused.workspace()));
}

TEST_F(LiveFocusedOverviewTest, ACleanEmptyReadMarksTheCardClearSoTheNextStartsWithoutLoading)
{
    // Without this address the demo's items belong to nobody, so every source answers with an
    // empty list and none fails.
    data->demoFocusedEmail.clear();
    LiveFocusedOverview &focused = makeCard();
    refresh();
    EXPECT_TRUE(focused.items().isEmpty());
    EXPECT_EQ(focused.issue(), std::nullopt);
    EXPECT_FALSE(focused.offersRetry());
    // The mark needs both an empty result and no failed source. It is stored under the whole
    // workspace value, so the personal card, which differs only in the shared flag, still starts
    // with its loading notice below.
    EXPECT_TRUE(session->appState().clearFocusedWorkspaces.contains(focused.workspace()));
    EXPECT_EQ(LiveFocusedOverview::initialIssue(session->appState(), workspace()), std::nullopt);
    EXPECT_EQ(LiveFocusedOverview::initialIssue(session->appState(), workspace(false)),
              QString::fromUtf8(LiveFocusedOverview::kLoadingText));
}

TEST_F(LiveFocusedOverviewTest, TheSelectionStaysOnItsEntryAcrossReads)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The three rows are kept as objects and sent again in a new order. Their ids stay the same,
    // and that is what the selection follows.
    const QJsonObject a = action("brand", "A", today);
    const QJsonObject b = action("talent", "B", today);
    const QJsonObject c = action("brand", "C", today);
    setItems({{"actions", QJsonArray{a, b, c}}});
    LiveFocusedOverview &focused = makeCard(false);
    EXPECT_EQ(focused.page(), 0) << "no selection reads as the first page";
    refresh();
    focused.setPage(1);
    EXPECT_EQ(focused.page(), 1);
    // Valid indexes are 0 to 2 here. The index 3 is ignored and not clamped to the last entry, so
    // the selection stays on B.
    focused.setPage(3);
    EXPECT_EQ(focused.page(), 1) << "an index past the entries changes nothing";

    setItems({{"actions", QJsonArray{c, a, b}}});
    refresh();
    EXPECT_EQ(focused.page(), 2) << "B is still selected at its new index";
    setItems({{"actions", QJsonArray{c, a}}});
    refresh();
    EXPECT_EQ(focused.page(), 0) << "B has gone: the first entry is selected";
    // Once B is gone, the fallback is a real selection of the first entry's id and not merely an
    // index of 0.
    EXPECT_EQ(focused.selection(), focused.items().first().id());
}

// The live card on screen in the refresh table: the operator turned to the
// second page and the pager holds the keys. A read that brings the same
// items rebuilds nothing; another item renamed shows on its page, the page
// and the focus kept.
TEST_F(LiveFocusedOverviewTest, TheLiveCardKeepsItsPageAndFocusAcrossReads)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QJsonObject a = action("brand", "A", today);
    QJsonObject b = action("talent", "B", today);
    QJsonObject c = action("brand", "C", today);
    setItems({{"actions", QJsonArray{a, b, c}}});
    LiveFocusedOverview &focused = makeCard(false);
    refresh();
    // The view borrows the card. As a local it is destroyed at the end of the test body, before
    // TearDown resets the card.
    std::unique_ptr<OverviewLiveFocusedCard> live;
    // Reads the pages from the state given to the pager, so a changed title is found even when its
    // page is not the one on show.
    const auto pageValues = [](QWidget &screen) {
        QStringList values;
        if (auto *pager = screen.findChild<OverviewFocusedCard *>()) {
            for (const FocusedPage &page : pager->state().entries)
                values.append(page.source);
        }
        return values;
    };
    const ScreenRefreshRow row{
        "Overview focused card",
        [&]() -> QWidget * {
            live = std::make_unique<OverviewLiveFocusedCard>(2, &focused);
            live->resize(640, OverviewFocusedCard::heightFor(2));
            live->show();
            // Showing the view comes before the wait, since the entries are expected in the pager
            // only once the view is up. A null result tells the caller that the screen did not
            // come up.
            if (!waitUntil([&] { return live->pager().state().entries.size() == 3; }, kStandInFinishes))
                return nullptr;
            return live.get();
        },
        [&](QWidget &) {
            ScreenWork work;
            // Turns from the first page to the second, so a read that fell back to page 0 would
            // show in the kept text below.
            live->pager().advance(1);
            live->pager().setFocus(Qt::OtherFocusReason);
            // The text joins the model's page with the page the pager shows, so it also changes if
            // the two drift apart.
            work.kept = [&] {
                return QStringLiteral("page %1 of %2, shown %3, paused %4")
                    .arg(focused.page())
                    .arg(live->pager().state().entries.size())
                    .arg(live->pager().shownPage())
                    .arg(live->pager().isPaused());
            };
            return work;
        },
        [&] { refresh(); },
        [&] {
            // Only the title changes and the id stays, so this is the same entry with new text. It
            // is the third entry, while the second is on show.
            c.insert("title", QStringLiteral("C renamed"));
            setItems({{"actions", QJsonArray{a, b, c}}});
            refresh();
        },
        {},
        [&](QWidget &screen) { return pageValues(screen).join(QLatin1Char('|')).contains(QStringLiteral("C renamed")); },
        {},
        [&] { return focused.items().size() == 3; },
        "the pager builds its header and page again for every new state of the card",
    };
    runScreenRefreshRow(row);
    EXPECT_EQ(focused.page(), 1);
}

TEST_F(LiveFocusedOverviewTest, AReadThatOutlivesItsAccessGenerationChangesNothing)
{
    LiveFocusedOverview &focused = makeCard();
    // The suspension is set before the read starts, so the first list request is the one held
    // back.
    standIn.suspendNext(LiveFocusedOverview::kListProcedure);
    QCoro::Task<void> cycle = focused.refresh(CancelToken());
    ASSERT_TRUE(standIn.waitForSuspended());
    const qint64 before = session->appState().accessGeneration();
    // Resolving access again raises the generation while the request is still held. The card keeps
    // the generation it was made with, so the two no longer match when the answer arrives.
    await(session->appState().resolveAccess(session->context(), false), kStandInFinishes);
    ASSERT_GT(session->appState().accessGeneration(), before);
    standIn.releaseSuspended();
    // The cycle is awaited to its end, so the checks below see the state after the late answer and
    // not merely before it.
    await(std::move(cycle), kStandInFinishes);
    EXPECT_TRUE(focused.items().isEmpty());
    EXPECT_EQ(focused.issue(), QString::fromUtf8(LiveFocusedOverview::kLoadingText)) << "the notice stays until a cycle completes";
    EXPECT_FALSE(session->appState().clearFocusedWorkspaces.contains(focused.workspace()));
}

TEST_F(LiveFocusedOverviewTest, TheLoopReadsAtOnceThenAfterEachWaitAndAgainWhenConversationsAreRead)
{
    LiveFocusedOverview &focused = makeCard();
    // The signal is sent before the card is shown, so a card that listened too early would already
    // have made requests.
    ContextSignalBus::shared().postRead();
    EXPECT_EQ(reads(), 0) << "a card off screen reads nothing";

    focused.setShown(true);
    // The loop asks for its first wait after its first read, so one recorded delay means that one
    // whole cycle is done.
    ASSERT_TRUE(waitUntil([&] { return delays.size() == 1; }, kStandInFinishes));
    EXPECT_EQ(reads(), 4);
    EXPECT_EQ(titles(focused.items()).value(0), "Studio call");
    EXPECT_EQ(delays.first(), milliseconds(30'000)) << "the call 40 minutes ahead is past the longest wait";

    // Ends the wait in progress. The second cycle brings the total to 4 + 4 = 8 requests.
    ++wakes;
    ASSERT_TRUE(waitUntil([&] { return delays.size() == 2; }, kStandInFinishes));
    EXPECT_EQ(reads(), 8);

    // wakes is left alone here, so the third cycle can come only from the signal cutting the wait
    // short.
    ContextSignalBus::shared().postRead();
    ASSERT_TRUE(waitUntil([&] { return delays.size() == 3; }, kStandInFinishes)) << "read again at once";
    EXPECT_EQ(reads(), 12);

    focused.applicationBecameActive();
    ASSERT_TRUE(waitUntil([&] { return delays.size() == 4; }, kStandInFinishes));

    focused.setShown(false);
    // Both causes that started a cycle above are tried again on the hidden card. The 50 ms pause
    // is ten times the polling step of the injected sleep, so a loop still alive would have time
    // to add a fifth delay.
    ++wakes;
    ContextSignalBus::shared().postRead();
    QTest::qWait(50);
    EXPECT_EQ(delays.size(), 4) << "the loop stopped with the card";
}

TEST_F(LiveFocusedOverviewTest, TheNextWakeIsJustPastTheNearestThresholdOfAnItemOnShow)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case
    {
        const char *name;
        QJsonObject items;
        milliseconds delay;
    };
    // The delay is the time to the nearest change plus 100 ms, and 30,000 ms when nothing is
    // nearer. A call 3,605 s ahead enters its hour after 3,605 - 3,600 = 5 s, giving 5,100 ms. One
    // that began 1,780 s ago leaves after 1,800 - 1,780 = 20 s, giving 20,100 ms.
    const Case cases[] = {
        {"nothing timed", {}, milliseconds(30'000)},
        {"a deadline in ten seconds", {{"deadlines", QJsonArray{timed("deadline", "D", now.addSecs(10))}}}, milliseconds(10'100)},
        {"a call entering its hour in five seconds",
         {{"calls", QJsonArray{timed("call", "C", now.addSecs(3605))}}}, milliseconds(5'100)},
        {"a call ending its half hour in twenty seconds",
         {{"calls", QJsonArray{timed("call", "C", now.addSecs(-1780))}}}, milliseconds(20'100)},
    };
    for (const Case &c : cases) {
        setItems(c.items);
        LiveFocusedOverview &focused = makeCard();
        refresh();
        // The same now that built the rows is passed in, so the result is exact however long the
        // read took.
        const milliseconds delay = focused.nextDelay(now);
        EXPECT_EQ(delay, c.delay) << c.name;
    }
}

TEST_F(LiveFocusedOverviewTest, TheStandInServesOnlyTheCallersOwnItems)
{
    const PostgrestClient rest(runs.manager().client().http());
    const QString tenant = route.tenant.toString(QUuid::WithoutBraces);
    const QString actor = route.actor.toString(QUuid::WithoutBraces);
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
    struct Case
    {
        const char *name;
        const char *procedure;
        QJsonObject params;
    };
    // Each case changes one id and keeps the other correct, so a refusal can be traced to that id.
    const Case cases[] = {
        {"another actor", LiveFocusedOverview::kListProcedure,
         {{"p_tenant", tenant}, {"p_actor", other}, {"p_source", "actions"}, {"p_zone", "UTC"}}},
        {"another tenant", LiveFocusedOverview::kListProcedure,
         {{"p_tenant", other}, {"p_actor", actor}, {"p_source", "actions"}, {"p_zone", "UTC"}}},
        {"another actor's note", LiveFocusedOverview::kNoteProcedure, {{"p_tenant", tenant}, {"p_actor", other}}},
        {"another tenant's note", LiveFocusedOverview::kNoteProcedure, {{"p_tenant", other}, {"p_actor", actor}}},
    };
    for (const Case &c : cases) {
        try {
            await(rest.rpc(QString::fromLatin1(c.procedure), c.params), kStandInFinishes);
            ADD_FAILURE() << c.name << " was answered";
        } catch (const PostgrestError &error) {
            // 42501 is PostgreSQL's code for insufficient privilege, so a refusal for some other
            // reason does not pass.
            EXPECT_EQ(error.code(), "42501") << c.name;
        }
    }
    // With both ids correct the same procedure answers, which shows that the refusals above come
    // from the ids and not from the procedure.
    const QJsonValue own = await(rest.rpc(QString::fromLatin1(LiveFocusedOverview::kNoteProcedure),
                                          {{"p_tenant", tenant}, {"p_actor", actor}}),
                                 kStandInFinishes);
    EXPECT_EQ(own.toArray().size(), 1) << "the demo operator's note";
}

TEST_F(LiveFocusedOverviewTest, OpeningAnItemRoutesItByKind)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QJsonObject mention = note("N1");
    const QJsonObject deadline = timed("deadline", "D", now.addSecs(600));
    setItems({{"mentions", QJsonArray{mention}}, {"deadlines", QJsonArray{deadline}}});
    LiveFocusedOverview &focused = makeCard();
    focused.openSelection();
    EXPECT_EQ(focused.openIssue(), std::nullopt) << "an empty card opens nothing";
    refresh();
    // The order matters for what follows: page 0 is the deadline and page 1 is the note.
    ASSERT_EQ(titles(focused.items()), (QStringList{"D", "Spring issue"}));

    QSignalSpy opened(&ContextSignalBus::shared(), &ContextSignalBus::contextOpen);
    focused.setPage(1);
    focused.openSelection();
    ASSERT_EQ(opened.size(), 1);
    const auto pointer = opened.first().first().value<ContextPointer>();
    // The row's own id names the thread and message_id the message within it, so swapping the two
    // would open the wrong place.
    EXPECT_EQ(pointer.thread, QUuid(mention.value("id").toString()));
    EXPECT_EQ(pointer.message, QUuid(mention.value("message_id").toString()));
    EXPECT_EQ(focused.openIssue(), std::nullopt);

    // The events state was looked up by type in SetUp and may be null there; this test is the one
    // that dereferences it.
    ASSERT_TRUE(events);
    focused.setPage(0);
    focused.openSelection();
    EXPECT_EQ(events->selectedEventId, QUuid(deadline.value("id").toString()));
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::events);

    // A brand action goes to the workspace's record opener; its answer is the alert.
    setItems({{"actions", QJsonArray{action("brand", "B", QDate::currentDate().toString(Qt::ISODate))}}});
    refresh();
    ASSERT_EQ(titles(focused.items()).value(0), "B");
    focused.setPage(0);
    focused.openSelection();
    // A record opens through a coroutine, so its answer is polled for, unlike the note and the
    // deadline, whose effects are checked at once.
    ASSERT_TRUE(waitUntil([&] { return focused.openIssue().has_value(); }, kStandInFinishes));
    EXPECT_EQ(focused.openIssue(), QStringLiteral("This workspace is unavailable.")) << "no shell is on screen";
    focused.clearOpenIssue();
    EXPECT_EQ(focused.openIssue(), std::nullopt);
}

TEST_F(LiveFocusedOverviewTest, OnlyTheLatestOpenSetsTheAlertAndOnlyInItsAccessGeneration)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    setItems({{"actions", QJsonArray{action("brand", "A", today), action("talent", "B", today)}}});
    LiveFocusedOverview &focused = makeCard();
    refresh();
    // The list is a copy, so the items given to open do not depend on what the card does later.
    const QList<FocusedItem> items = focused.items();
    ASSERT_EQ(titles(items).size(), 2);
    // The title must be that of an item in the list, since the result of the search is
    // dereferenced without a check. A and B are the titles used.
    const auto titled = [&](const char *title) {
        return *std::find_if(items.begin(), items.end(),
                             [&](const FocusedItem &item) { return item.title == QLatin1String(title); });
    };
    QObject owner;
    HeldOpeningHooks hooks;
    session->appState().setWorkspaceHooks(&owner, &hooks);
    QSignalSpy changed(card.get(), &LiveFocusedOverview::changed);
    // Answers an open and lets whatever it resumes run.
    const auto answer = [&](const char *title, std::optional<QString> text) {
        hooks.answers.insert(QString::fromLatin1(title), std::move(text));
        ASSERT_TRUE(waitUntil([&] { return hooks.answers.isEmpty(); }, kStandInFinishes));
        QTest::qWait(20);
    };

    struct Case
    {
        const char *name;
        std::optional<QString> earlier;
        std::optional<QString> later;
    };
    // Each later value is also the expected end state. In the second case A's refusal arrives
    // last, yet the alert must stay empty because B opened.
    const Case cases[] = {
        {"both refused", QStringLiteral("A refused"), QStringLiteral("B refused")},
        {"the later one opened", QStringLiteral("A refused"), std::nullopt},
        {"the earlier one opened", std::nullopt, QStringLiteral("B refused")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before can leave its refusal behind, so the alert and the list of openings are
        // both reset.
        focused.clearOpenIssue();
        hooks.asked.clear();
        focused.open(titled("A"));
        focused.open(titled("B"));
        // Both openings must be held before either is answered; otherwise the first could finish
        // before the second began and nothing would overlap.
        ASSERT_TRUE(waitUntil([&] { return hooks.asked.size() == 2; }, kStandInFinishes));
        // Counted after both opens, so signals sent by clearing or opening are left out and the
        // one expected below belongs to B's answer.
        const qsizetype before = changed.size();
        answer("B", c.later);
        EXPECT_EQ(changed.size(), before + 1) << "the later answer lands";
        answer("A", c.earlier);
        EXPECT_EQ(focused.openIssue(), c.later) << "the earlier answer, late, changes nothing";
    }

    // An answer that outlives its access generation is dropped.
    focused.clearOpenIssue();
    hooks.asked.clear();
    focused.open(titled("A"));
    ASSERT_TRUE(waitUntil([&] { return hooks.asked.size() == 1; }, kStandInFinishes));
    const qint64 before = session->appState().accessGeneration();
    await(session->appState().resolveAccess(session->context(), false), kStandInFinishes);
    ASSERT_GT(session->appState().accessGeneration(), before);
    // Here A is the latest opening, so only the changed generation can be the reason its refusal
    // is dropped.
    answer("A", QStringLiteral("A refused"));
    EXPECT_EQ(focused.openIssue(), std::nullopt);
    // The hooks are a local object, so they are withdrawn before the end of the scope destroys
    // them.
    session->appState().clearWorkspaceHooks(&owner);
}

} // namespace
} // namespace orvo::test
