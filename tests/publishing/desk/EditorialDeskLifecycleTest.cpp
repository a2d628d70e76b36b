// The desk loop against the stand-in on a clock the test moves: no periodic
// read while a write runs, one at the first pass after it; none while the
// session recovers, which keeps the desk as it was; a tenant switch while the
// loop sleeps ends the old loop before it reads again.
#include "publishing/desk/DeskViewFixture.h"

#include "backend/TovelRequestDisposition.h"
#include "publishing/desk/EditorialDeskLifecycle.h"
#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "platform/diagnostics/Diagnostics.h"
#include "relationships/TovelRelationshipState.h"

#include <QCoreApplication>

#include <vector>

using namespace std::chrono_literals;

namespace orvo::test {
namespace {

class DeskLifecycleTest : public EditorialDeskTest
{
protected:
    qsizetype accessReads() const { return calls(EditorialDeskState::kAccessProcedure); }
    // Moves the clock on in steps, letting each woken pass finish its refresh.
    void pass(std::chrono::milliseconds by)
    {
        const qsizetype before = accessReads();
        sleeps.advance(by);
        // A woken pass either refreshes (one access read) or goes back to sleep at once.
        waitUntil([&] { return accessReads() > before || sleeps.sleeping() > 0; }, kStandInFinishes);
        waitUntil([&] { return sleeps.sleeping() > 0; }, kStandInFinishes);
    }

    DeskTestSleeps sleeps;
};

TEST_F(DeskLifecycleTest, TwelveSecondsOfWritingSkipTheirPassesAndTheFirstPassAfterRefreshes)
{
    EditorialDeskLifecycle loop(desk());
    loop.setSleep(sleeps.sleep());
    loop.show(session->context());
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite() && sleeps.sleeping() == 1; }, kStandInFinishes));
    EXPECT_EQ(desk().citiesPhase(), EditorialLoad::loaded) << "the city list is read on coming on screen";
    EXPECT_EQ(desk().documentContext, session->context());

    standIn.suspendNext(procedure(EditorialDeskState::kMutateProcedure));
    QCoro::connect(desk().mutate(QStringLiteral("archive_entry"), archiveAda()), &desk(), [](bool) {});
    ASSERT_TRUE(standIn.waitForSuspended());
    ASSERT_TRUE(desk().writing());
    const qsizetype duringWrite = accessReads();
    pass(5s);
    pass(5s);
    EXPECT_EQ(accessReads(), duringWrite) << "no periodic read while the write runs";
    EXPECT_EQ(loop.periodicRefreshes(), 0);

    // The write ends at 12 s (its own read after the receipt is the store's).
    sleeps.advance(2s);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !desk().writing() && !desk().pending(); }, kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return desk().phase() == EditorialLoad::loaded; }, kStandInFinishes));
    const qsizetype afterWrite = accessReads();
    pass(3s);
    EXPECT_EQ(accessReads(), afterWrite + 1) << "the first pass after the write refreshes";
    EXPECT_EQ(loop.periodicRefreshes(), 1);
}

// A lost answer sends the session to recovering: the passes read nothing
// (the guard would refuse them, which is no loss of access) and the desk
// keeps its access, selection and content; once the gate opens it reads
// again at once, and the passes go on.
TEST_F(DeskLifecycleTest, ARecoveringSessionPausesThePassesAndKeepsTheDeskAsItWas)
{
    EditorialDeskLifecycle loop(desk());
    loop.setSleep(sleeps.sleep());
    loop.show(session->context());
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite() && sleeps.sleeping() == 1; }, kStandInFinishes));
    desk().selectEntry(QUuid(kDeskEntryAda));
    const std::optional<EditorialAccess> access = desk().access();
    ASSERT_TRUE(access.has_value());

    await(appState().handle(TovelRequestDisposition::retryWhenConnected()), kStandInFinishes);
    ASSERT_EQ(appState().sessionGate(), TovelSessionGate::recovering);
    const qsizetype whileRecovering = accessReads();
    pass(5s);
    pass(5s);
    loop.activated();
    QCoreApplication::processEvents();
    EXPECT_EQ(accessReads(), whileRecovering) << "no read while the session recovers";
    EXPECT_EQ(loop.periodicRefreshes(), 0);
    EXPECT_EQ(desk().phase(), EditorialLoad::loaded);
    EXPECT_EQ(desk().access(), access) << "a recovery keeps the access";
    EXPECT_EQ(desk().selectedEntry(), QUuid(kDeskEntryAda)) << "a recovery keeps the selection";
    EXPECT_TRUE(desk().workspace().has_value());

    await(appState().handleRecovered(), kStandInFinishes);
    ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
    EXPECT_TRUE(waitUntil([&] { return accessReads() > whileRecovering; }, kStandInFinishes))
        << "the open gate reads at once";
    EXPECT_EQ(loop.periodicRefreshes(), 0);
    pass(5s);
    EXPECT_EQ(loop.periodicRefreshes(), 1);
    EXPECT_EQ(desk().phase(), EditorialLoad::loaded);
    EXPECT_EQ(desk().access(), access);
    EXPECT_EQ(desk().selectedEntry(), QUuid(kDeskEntryAda));
    EXPECT_EQ(desk().notice(), std::nullopt);
}

// An outage: every pass's read fails. The passes back off (each failed pass
// waits twice as long as the one before, up to a minute), the log has one
// line as the reads start failing and one when they read again, and the
// first read that succeeds brings the period back.
TEST_F(DeskLifecycleTest, AnOutageBacksOffAndLogsItsChangesNotItsAttempts)
{
    EditorialDeskLifecycle loop(desk());
    loop.setSleep(sleeps.sleep());
    loop.show(session->context());
    ASSERT_TRUE(waitUntil([&] { return desk().phase() == EditorialLoad::loaded && sleeps.sleeping() == 1; },
                          kStandInFinishes));
    DiagnosticCapture capture;
    standIn.backend().addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/")
                                                                      + procedure(EditorialDeskState::kAccessProcedure)),
                               localbackend::Fault::status(500, R"({"code":"XX000","message":"down"})").persistent());
    // The waits before each read that was sent, in seconds.
    const auto sent = [&] { return standIn.rpcRequests(procedure(EditorialDeskState::kAccessProcedure)).size(); };
    std::vector<int> waits;
    qsizetype reads = sent();
    for (int waited = 0; waits.size() < 7 && waited < 400;) {
        pass(1s);
        ++waited;
        if (sent() > reads) {
            waits.push_back(waited);
            waited = 0;
            reads = sent();
        }
    }
    EXPECT_EQ(waits, (std::vector<int>{5, 10, 20, 40, 60, 60, 60}));
    ASSERT_EQ(capture.lines().size(), 1) << capture.lines().join(QLatin1Char('\n')).toStdString();

    standIn.backend().clearFaults();
    pass(60s);
    ASSERT_TRUE(waitUntil([&] { return desk().phase() == EditorialLoad::loaded; }, kStandInFinishes));
    EXPECT_EQ(capture.lines().size(), 2) << capture.lines().join(QLatin1Char('\n')).toStdString();
    const qsizetype recovered = accessReads();
    pass(5s);
    EXPECT_EQ(accessReads(), recovered + 1) << "back to the period once the desk reads again";
}

// The workspace's relationship store reads on its own while the desk reads
// (another screen, a sign-in): the desk still shows what it read at once, and
// the leads stay the store's, whose read is the newer.
TEST_F(DeskLifecycleTest, ARelationshipReadDuringTheDesksReadStillShowsTheDesk)
{
    EditorialDeskLifecycle loop(desk());
    loop.setSleep(sleeps.sleep());
    loop.show(session->context());
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite() && sleeps.sleeping() == 1; }, kStandInFinishes));
    TovelRelationshipState *relationships = desk().relationships();
    ASSERT_NE(relationships, nullptr);

    standIn.suspendNext(procedure(EditorialDeskState::kContributorsProcedure));
    QCoro::connect(desk().selectIssue(QUuid(kDeskIssueB)), &desk(), [] {});
    ASSERT_TRUE(standIn.waitForSuspended());
    const qint64 storeRead = relationships->readNumber();
    EXPECT_TRUE(await(relationships->refresh(), kStandInFinishes));
    ASSERT_GT(relationships->readNumber(), storeRead);
    const std::optional<TovelRelationshipWorkspace> leads = relationships->data();
    standIn.releaseSuspended();

    EXPECT_TRUE(waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().canWrite(); },
                          kStandInFinishes))
        << "the desk is shown without waiting for the next pass";
    EXPECT_EQ(desk().selectedIssue(), QUuid(kDeskIssueB));
    ASSERT_TRUE(desk().workspace().has_value());
    EXPECT_EQ(desk().workspace()->selectedIssueId, QUuid(kDeskIssueB));
    EXPECT_EQ(relationships->data(), leads) << "the store's newer read stays";
    EXPECT_EQ(loop.periodicRefreshes(), 0);
}

TEST_F(DeskLifecycleTest, ATenantSwitchWhileSleepingEndsTheOldLoopBeforeItReadsAgain)
{
    EditorialDeskLifecycle loop(desk());
    loop.setSleep(sleeps.sleep());
    loop.show(session->context());
    ASSERT_TRUE(waitUntil([&] { return desk().phase() == EditorialLoad::loaded && sleeps.sleeping() == 1; },
                          kStandInFinishes));
    sleeps.advance(3s);

    // The same tenant in another context only becomes the document context.
    TenantContext renamed = session->context();
    renamed.operatorRole = QStringLiteral("editor");
    const qsizetype beforeRename = accessReads();
    loop.show(renamed);
    EXPECT_EQ(desk().documentContext, renamed);
    EXPECT_EQ(accessReads(), beforeRename);
    EXPECT_EQ(sleeps.sleeping(), 1);

    TenantContext other = session->context();
    other.tenantId = QUuid(QStringLiteral("0b000000-0000-4000-8000-0000000000ff"));
    const qsizetype beforeSwitch = accessReads();
    loop.show(other);
    EXPECT_EQ(desk().tenant(), other.tenantId) << "the new task adopts the new tenant at once";
    EXPECT_EQ(desk().documentContext, other);
    ASSERT_TRUE(waitUntil([&] { return accessReads() == beforeSwitch + 1 && sleeps.sleeping() == 1; },
                          kStandInFinishes))
        << "the old loop's sleep ended with it; the new one refreshed and sleeps";

    // The old loop was due 2 s from here, the new one 5 s: only the new one reads.
    const qsizetype beforePasses = accessReads();
    pass(2s);
    EXPECT_EQ(accessReads(), beforePasses) << "no read for the old tenant";
    pass(3s);
    EXPECT_EQ(accessReads(), beforePasses + 1);

    loop.hide();
    EXPECT_TRUE(waitUntil([&] { return sleeps.sleeping() == 0 || !loop.isRunning(); }));
    const qsizetype hidden = accessReads();
    sleeps.advance(10s);
    QCoreApplication::processEvents();
    EXPECT_EQ(accessReads(), hidden) << "a desk off screen is not refreshed";
}

} // namespace
} // namespace orvo::test
