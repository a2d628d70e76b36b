// The desk's live refresh against the stand-in: one pass per burst of
// signals, one more for a signal during a pass, the recovery grace, the
// catch-up rule and what a pass keeps open.
#include "samples/state/SamplesDeskFixture.h"
#include "samples/SamplesLiveSettled.h"

#include "localbackend/Fault.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace orvo::test {
namespace {

using namespace std::chrono_literals;
using localbackend::Fault;

// A pass reads this after the two lists, so holding it stops a pass midway, with its lists read
// but the pass not yet finished.
const QString kProgressRead = QStringLiteral("orvo_sample_read_request_progress");

// Adds a way to bring the desk to rest. The tests count passes against a starting number, so
// nothing left over from opening may still be running when they take it.
class SamplesLiveRefreshTest : public SamplesDeskFixture
{
protected:
    // The desk open, its feed joined and the passes its opening and the
    // join asked for run.
    void openSettled()
    {
        open();
        EXPECT_TRUE(waitUntil([&] { return samplesLiveSettled(*desk); }, kStandInFinishes)) << "the feed joins";
        // Joining the feed can itself ask for a pass, so the desk is settled again before a test
        // takes its starting count.
        settle();
    }

    // Waits until the refresh task has ended and started no other; answers
    // the passes run.
    int settle()
    {
        // One quiet moment is not enough, as an ended task may be followed by another. The pause
        // gives that one time to start, and the loop goes round again if it did. The number
        // returned is a running total, so callers compare it with an earlier one.
        do {
            EXPECT_TRUE(waitUntil([&] { return !desk->liveRefreshRunning(); }, kStandInFinishes));
            pause(100ms);
        } while (desk->liveRefreshRunning());
        return desk->livePasses();
    }

    static void pause(std::chrono::milliseconds wait) { pauseFor(wait); }
};

TEST_F(SamplesLiveRefreshTest, ABurstOfSignalsIsOnePassAndASignalDuringAPassOneMore)
{
    openSettled();
    const int before = desk->livePasses();
    // The signals come 10 ms apart, close enough for the desk to gather them into a single pass.
    for (int i = 0; i < 10; ++i) {
        desk->requestLiveRefresh();
        pause(10ms);
    }
    EXPECT_EQ(settle(), before + 1) << "ten signals in 100 ms";

    standIn.suspendNext(kProgressRead);
    desk->requestLiveRefresh();
    ASSERT_TRUE(standIn.waitForSuspended(1, 3s)) << "the pass reads";
    desk->requestLiveRefresh();
    desk->requestLiveRefresh();
    standIn.releaseSuspended();
    // Counted from the start: one pass for the burst, one that was held, and one for the two
    // signals sent while it was held, which makes before + 3.
    EXPECT_EQ(settle(), before + 3) << "signals during a pass give exactly one more";
    EXPECT_FALSE(desk->liveRefreshPending());
}

// A pass would replace the records under an edit, so an unsaved or busy desk keeps the signal
// waiting and runs the pass once it is free.
TEST_F(SamplesLiveRefreshTest, ABusyOrUnsavedDeskDefersThePass)
{
    openSettled();
    const int before = desk->livePasses();
    ASSERT_TRUE(await(desk->loadDetail(desk->stock().value()->first().unitId, true), kStandInFinishes));
    ASSERT_TRUE(desk->setEditText(SamplesEditField::pieceName, QStringLiteral("Typed & kept")));
    desk->requestLiveRefresh();
    EXPECT_EQ(settle(), before);
    EXPECT_TRUE(desk->liveRefreshPending()) << "deferred, not dropped";
    desk->discardCatalogueEdits();
    // No new signal is sent from here on. Going busy and idle again is enough to start the pass,
    // and the single one counted answers the signal that came during the edit.
    desk->setBusy(true);
    desk->setBusy(false);
    EXPECT_EQ(settle(), before + 1) << "the idle desk answers the waiting signal";
}

TEST_F(SamplesLiveRefreshTest, TheRecoveryFlagWaitsTwoSecondsOfLostFeed)
{
    openSettled();
    const QUuid generation = desk->liveGeneration();
    desk->handleLiveStatus(false, generation);
    // The feed is lost for 1.2 s and then watched for another 1.5 s. That is 2.7 s after the loss,
    // past the two-second grace, so a countdown that the return had not stopped would have raised
    // the flag by now.
    pause(1200ms);
    desk->handleLiveStatus(true, generation);
    pause(1500ms);
    EXPECT_FALSE(desk->liveRecoveryNeeded()) << "back within the grace";
    settle();

    desk->handleLiveStatus(false, generation);
    EXPECT_TRUE(waitUntil([&] { return desk->liveRecoveryNeeded(); }, 3s));
    // A pass that commits with the feed live and nothing waiting clears it.
    desk->handleLiveStatus(true, generation);
    settle();
    EXPECT_FALSE(desk->liveRecoveryNeeded());
    EXPECT_TRUE(desk->liveFresh());
}

TEST_F(SamplesLiveRefreshTest, CatchUpReadsWhenTheFeedIsDownOrTheLastReadIsFifteenSecondsOld)
{
    double now = 1000.0;
    // The desk reads its time from this fixed value, so the age of the last read is exact: at
    // 1000, a read 15 s ago is stamped 985. It is set before opening, so that the opening reads
    // use the same clock.
    desk->setUptime([&now] { return now; });
    openSettled();
    struct Case
    {
        const char *name;
        bool connected;
        double sinceRead;
        bool reads;
    };
    // With the feed live, age decides, and 15 s itself already counts as old. With the feed down
    // the age does not matter.
    const QList<Case> cases{
        {"live, read 10 s ago", true, 10.0, false},
        {"live, read 15 s ago", true, 15.0, true},
        {"down, read just now", false, 0.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A read asked for by the previous row must be over first, or its waiting signal would be
        // taken for this row's answer.
        settle();
        desk->setLiveConnected(c.connected);
        desk->setLastSuccessfulLiveRead(now - c.sinceRead);
        desk->catchUpLive();
        // Checked straight after the call with nothing awaited in between, since the pass would
        // soon clear the waiting signal.
        EXPECT_EQ(desk->liveRefreshPending(), c.reads);
    }
}

TEST_F(SamplesLiveRefreshTest, AnOpenRequestBeyondThePagedDepthSurvivesAPassUnlessItIsGone)
{
    openSettled();
    const QUuid request = desk->requests().value()->first().requestId;
    ASSERT_TRUE(await(desk->readRequest(request, true, true), kStandInFinishes));
    // The list now ends before the open request.
    standIn.answer(QStringLiteral("orvo_sample_list_tenant_requests"),
                   QJsonObject{{QStringLiteral("loaded"), true},
                               {QStringLiteral("limit"), 50},
                               {QStringLiteral("items"), QJsonArray{}},
                               {QStringLiteral("next_after"), QJsonValue::Null}});
    const int before = desk->livePasses();
    desk->requestLiveRefresh();
    EXPECT_GT(settle(), before);
    EXPECT_EQ(desk->requests().kind(), SamplesState::RequestsLoad::Case::empty);
    EXPECT_EQ(desk->selectedRequest(), request);
    // The list no longer holds the request, so the pass must have read its progress by id. Being
    // absent from the loaded pages does not count as being gone.
    EXPECT_EQ(desk->progress().kind(), SamplesState::ProgressLoad::Case::loaded);

    // Gone from the server: the pass closes it.
    standIn.addFault(StandIn::rpcMatch(kProgressRead),
                     Fault::status(409, R"({"code":"P0001","message":"not_found"})").persistent());
    // The list is still answered as empty, as before. What differs is the not_found for the
    // request itself, and that is what closes it.
    desk->requestLiveRefresh();
    settle();
    EXPECT_FALSE(desk->selectedRequest());
    EXPECT_EQ(desk->progress().kind(), SamplesState::ProgressLoad::Case::empty);
}

TEST_F(SamplesLiveRefreshTest, ASupplierUpdateShowsWithoutAReload)
{
    openSettled();
    // The feed must be joined before the line is declined, because the test asks for no refresh
    // itself and relies on the pushed update to start one.
    ASSERT_TRUE(waitUntil([&] { return desk->liveConnected(); }, kStandInFinishes)) << "the feed is live";
    settle();
    SamplesRequestSummary submitted;
    for (const SamplesRequestSummary &row : *desk->requests().value()) {
        if (row.status == u"submitted")
            submitted = row;
    }
    const SamplesRequestProgress progress = decodeSamplesRequestProgress(
        call(kProgressRead, {{QStringLiteral("p_request"), lowerUuidText(submitted.requestId)}}));
    // Another hand declines a line: the server pushes an update row.
    call(QStringLiteral("orvo_sample_decline_line"), {{QStringLiteral("p_line"), lowerUuidText(progress.lines[0].lineId)},
                                                      {QStringLiteral("p_expected"), progress.revision},
                                                      {QStringLiteral("p_op"), op()}});
    // Gives -1 when the request is not in the shown list, which is below any revision waited for,
    // so a row that has dropped out cannot pass as updated.
    const auto shownRevision = [&] {
        for (const SamplesRequestSummary &row : *desk->requests().value()) {
            if (row.requestId == submitted.requestId)
                return row.revision;
        }
        return qint64(-1);
    };
    EXPECT_TRUE(waitUntil([&] { return shownRevision() > submitted.revision; }, kStandInFinishes));
    settle();
    EXPECT_TRUE(desk->liveFresh());
}

// A pass that has read its lists holds an older picture than a list read made after it. When the
// pass finishes, it must not put that older picture over the newer one.
TEST_F(SamplesLiveRefreshTest, AListReadBesideAPassKeepsWhatItBrought)
{
    struct Case
    {
        const char *name;
        std::function<void()> read;
        std::function<void()> expect;
    };
    const QString submitted = lowerUuidText(QUuid::createUuid());
    const Case cases[] = {
        {"the stock's next page",
         [this] { await(desk->loadStock(false, true), kStandInFinishes); },
         [this] { EXPECT_EQ(desk->stock().value()->size(), 100); }},
        {"the requests read again after a member's new one",
         [this, submitted] {
             auto data = localbackend::SamplesStandIn::installedOn(standIn.backend());
             data->requests.insert(submitted, {{"request_id", submitted},
                                               {"tenant_id", tenant()},
                                               {"revision", 1},
                                               {"origin", "member"},
                                               {"status", "submitted"},
                                               {"brief", "Just sent"},
                                               {"requested_collect_on", "2030-01-01"},
                                               {"requested_return_on", "2030-01-08"},
                                               {"member_id", lowerUuidText(QUuid::createUuid())},
                                               {"member_name", "Ines Maro"},
                                               {"submitted_at", "2099-01-01T00:00:00Z"},
                                               {"lines", QJsonArray{}},
                                               {"messages", QJsonArray{}}});
             await(desk->loadRequests(true), kStandInFinishes);
         },
         [this, submitted] {
             ASSERT_TRUE(desk->requests().value());
             EXPECT_EQ(lowerUuidText(desk->requests().value()->first().requestId), submitted);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a new desk, since the first one leaves more stock loaded than a fresh
        // desk has.
        remake();
        openSettled();
        // The pass has read both lists and walks the requests' loans.
        standIn.suspendNext(kProgressRead);
        desk->requestLiveRefresh();
        ASSERT_TRUE(standIn.waitForSuspended(1, 3s)) << "the pass reads";
        c.read();
        c.expect();
        standIn.releaseSuspended();
        settle();
        // The same check twice: before the release it shows that the read brought its rows, and
        // here that the finished pass left them in place.
        c.expect();
    }
}

TEST_F(SamplesLiveRefreshTest, AFailedPassMarksTheShownListsStaleWithoutANotice)
{
    openSettled();
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered")), Fault::status(503).persistent());
    desk->requestLiveRefresh();
    settle();
    // Stale rather than failed: the rows stay on display and are marked as old. The 503 is
    // recorded as "unreachable" on the list itself, and as nobody asked for this read, no notice
    // is raised.
    EXPECT_EQ(desk->stock().kind(), SamplesState::StockLoad::Case::stale);
    EXPECT_EQ(desk->stock().failureCode(), u"unreachable");
    EXPECT_TRUE(desk->liveRecoveryNeeded());
    EXPECT_FALSE(desk->notice());
}

} // namespace
} // namespace orvo::test
