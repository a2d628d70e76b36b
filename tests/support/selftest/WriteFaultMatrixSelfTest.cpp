// The fault matrix's own cases: what it must catch in a write that breaks a
// rule, shown on a note saved by one procedure (ToyNote.h).
#include "ToyNote.h"

#include "support/DemoWorkspaceTest.h"
#include "support/WriteFaultMatrix.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace orvo::test {
namespace {

// A list of the notes, its answer held at the stand-in: a request still out.
QCoro::Task<void> listNotes(const BackendClient &client)
{
    try {
        QCoro::Task<QJsonValue> listing = client.rest().rpc(QString::fromLatin1(kToyList), QJsonObject{});
        co_await std::move(listing);
    } catch (...) {
    }
}

class WriteFaultMatrixSelfTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        notes = installToyNotes(standIn);
    }

    WriteFaultMatrixContext context()
    {
        WriteFaultMatrixContext c{standIn, states.state(), runs.manager().client().network(), &runs.keychain};
        c.requestsEnd = requestsEnd;
        return c;
    }

    WriteFaultRow row(bool checksFirst, ToyAfterNo afterNo = ToyAfterNo::ends)
    {
        write = std::make_shared<ToyNoteWrite>(runs.manager().client(), QStringLiteral("n1"),
                                               QStringLiteral("Rose & Thorn"), checksFirst, afterNo);
        WriteFaultRow r;
        r.request = StandIn::rpcMatch(QString::fromLatin1(kToySave));
        r.prepare = [] {};
        r.start = [w = write] { return w->save(); };
        r.retry = [w = write] { return w->retry(); };
        r.applied = [n = notes] { return int(n->byId.contains(QStringLiteral("n1"))); };
        r.shown = [w = write] { return w->shown(); };
        r.checkRead = StandIn::rpcMatch(QString::fromLatin1(kToyRead));
        return r;
    }

    // What the matrix reported of one row under one fault, not failing this test.
    std::vector<std::string> reported(const WriteFaultRow &r, WriteFault fault, bool *skipped = nullptr)
    {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            runWriteFaultRow(context(), r, fault);
        }
        std::vector<std::string> failures;
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult &result = results.GetTestPartResult(i);
            if (result.skipped() && skipped)
                *skipped = true;
            if (result.failed())
                failures.emplace_back(result.message());
        }
        return failures;
    }

    static bool says(const std::vector<std::string> &failures, const char *words)
    {
        for (const std::string &f : failures) {
            if (f.find(words) != std::string::npos)
                return true;
        }
        return false;
    }

    // Starts a list whose answer the stand-in holds until releaseHeld().
    void holdAList()
    {
        standIn.suspendNext(QString::fromLatin1(kToyList));
        held = std::make_shared<detail::AwaitState<void>>();
        detail::drive<void>(listNotes(runs.manager().client()), held);
        ASSERT_TRUE(standIn.waitForSuspended()) << "the list reached the stand-in";
    }

    void releaseHeld()
    {
        standIn.releaseSuspended();
        EXPECT_TRUE(waitUntil([h = held] { return h->done; }, kStandInFinishes)) << "the held list ends";
    }

    std::shared_ptr<ToyNotes> notes;
    std::shared_ptr<ToyNoteWrite> write;
    std::shared_ptr<detail::AwaitState<void>> held;
    std::chrono::milliseconds requestsEnd = kStandInFinishes;
};

// After an unclear end the write goes out again only once a read of what the
// lost answer did has reached the stand-in: a retry that resends the same
// body at once is caught, though it makes the change once.
TEST_F(WriteFaultMatrixSelfTest, AnUnclearEndIsReadBackBeforeTheWriteGoesOutAgain)
{
    for (const WriteFault fault : {WriteFault::serverErrorNotApplied, WriteFault::lostThenCheckFails}) {
        SCOPED_TRACE(writeFaultName(fault));
        EXPECT_EQ(reported(row(true), fault), std::vector<std::string>{}) << "a retry that reads first holds";
        notes->byId = {};
        const std::vector<std::string> unchecked = reported(row(false), fault);
        EXPECT_TRUE(says(unchecked, "went out again by the retry with no read"))
            << "a retry that resends at once is caught: " << ::testing::PrintToString(unchecked);
        notes->byId = {};
    }
}

// A definite no ends the change: a write that reads the note to settle it,
// or sends it again, is caught, though it shows the refusal.
TEST_F(WriteFaultMatrixSelfTest, ADefiniteNoIsNeitherCheckedNorSentAgain)
{
    for (const WriteFault fault : {WriteFault::saysNo, WriteFault::refusedWithCode}) {
        SCOPED_TRACE(writeFaultName(fault));
        EXPECT_EQ(reported(row(true), fault), std::vector<std::string>{}) << "a write that ends at the no holds";
        notes->byId = {};
        for (const ToyAfterNo afterNo : {ToyAfterNo::checks, ToyAfterNo::sendsAgain}) {
            const std::vector<std::string> settled = reported(row(true, afterNo), fault);
            EXPECT_TRUE(says(settled, afterNo == ToyAfterNo::checks ? "a definite no, settled as if unclear: a check"
                                                                    : "a definite no, settled as if unclear: the write again"))
                << ::testing::PrintToString(settled);
            notes->byId = {};
        }
    }
}

// Another operator's change while the answer is lost is a case for every
// row: one that gives no such change fails, unless it names the record only
// this desk holds.
TEST_F(WriteFaultMatrixSelfTest, ARowGivesAnotherOperatorsChangeOrSaysWhyNot)
{
    WriteFaultRow bare = row(true);
    EXPECT_TRUE(says(reported(bare, WriteFault::lostWhileAnotherChanges), "another operator may change"));

    WriteFaultRow mine = row(true);
    mine.makesRecordNobodyHolds = "a note only this desk has made";
    bool skipped = false;
    EXPECT_EQ(reported(mine, WriteFault::lostWhileAnotherChanges, &skipped), std::vector<std::string>{});
    EXPECT_TRUE(skipped);

    WriteFaultRow shared = row(true);
    shared.anotherChange = [n = notes] { n->byId.insert(QStringLiteral("n1"), QStringLiteral("Colleague's")); };
    skipped = false;
    reported(shared, WriteFault::lostWhileAnotherChanges, &skipped);
    EXPECT_FALSE(skipped) << "a row with another operator's change runs the case";
}

// Once the write has settled, the other operator's change is still there:
// a retry that sends its whole note over the colleague's is caught, a
// change of another note left alone passes.
TEST_F(WriteFaultMatrixSelfTest, AnotherOperatorsChangeIsStillThereOnceTheWriteSettles)
{
    const auto colleagueWrote = [n = notes](const QString &id) {
        return [n, id] {
            return n->byId.value(id) == QStringLiteral("Colleague's") ? QString() : QStringLiteral("the colleague's note");
        };
    };
    WriteFaultRow over = row(true);
    over.anotherChange = [n = notes] { n->byId.insert(QStringLiteral("n1"), QStringLiteral("Colleague's")); };
    over.anotherChangeLost = colleagueWrote(QStringLiteral("n1"));
    EXPECT_TRUE(says(reported(over, WriteFault::lostWhileAnotherChanges), "another operator's change is gone"));

    notes->byId = {};
    WriteFaultRow beside = row(true);
    beside.anotherChange = [n = notes] { n->byId.insert(QStringLiteral("n2"), QStringLiteral("Colleague's")); };
    beside.anotherChangeLost = colleagueWrote(QStringLiteral("n2"));
    EXPECT_EQ(reported(beside, WriteFault::lostWhileAnotherChanges), std::vector<std::string>{});
}

// Where the matrix waits for what a write left out (after a definite no,
// after a check that could not read), it waits for the case's own requests:
// one an earlier test left running on the same manager holds nothing up,
// and one of the case's that never ends fails the case rather than letting
// it judge a write still out.
TEST_F(WriteFaultMatrixSelfTest, ACaseWaitsForItsOwnRequestsAndFailsWhenOneNeverEnds)
{
    requestsEnd = std::chrono::milliseconds(2000);
    const struct
    {
        WriteFault fault;
        const char *when;
    } waits[] = {{WriteFault::saysNo, "did not end after the refusal"},
                 {WriteFault::refusedWithCode, "did not end after the refusal"},
                 {WriteFault::lostThenCheckFails, "did not end once the attempt had ended"},
                 {WriteFault::appliedThenCheckFails, "did not end once the attempt had ended"}};
    for (const auto &wait : waits) {
        SCOPED_TRACE(writeFaultName(wait.fault));
        holdAList();
        EXPECT_EQ(reported(row(true), wait.fault), std::vector<std::string>{})
            << "a request running before the case began is not the case's";
        releaseHeld();
        notes->byId = {};

        WriteFaultRow own = row(true);
        own.prepare = [this] { holdAList(); };
        const std::vector<std::string> failures = reported(own, wait.fault);
        EXPECT_TRUE(says(failures, wait.when)) << ::testing::PrintToString(failures);
        EXPECT_TRUE(says(failures, kToyList)) << "the request still out is named";
        releaseHeld();
        notes->byId = {};
    }
}

} // namespace
} // namespace orvo::test
