// The fault matrix's own cases: what it must catch in a write that breaks a
// rule, shown on a note saved by one procedure (ToyNote.h).
#include "ToyNote.h"

#include "support/DemoWorkspaceTest.h"
#include "support/WriteFaultMatrix.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvo::test {
namespace {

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
        return {standIn, states.state(), runs.manager().client().network(), &runs.keychain};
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

    std::shared_ptr<ToyNotes> notes;
    std::shared_ptr<ToyNoteWrite> write;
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

} // namespace
} // namespace orvo::test
