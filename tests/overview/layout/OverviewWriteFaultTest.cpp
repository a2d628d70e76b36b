// The layout's save and reset in the fault matrix (see
// support/WriteFaultMatrix.h), in the demo workspace: each counted on the
// stand-in, so a lost answer's retry never writes twice.
#include "overview/OverviewFixture.h"

#include "support/WriteFaultMatrix.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

namespace orvo::test {
namespace {

// An answer that is no layout at all: the check after it decides.
const QByteArray kSaysNo = R"({"success":false,"message":"Refused for the test."})";

QCoro::Task<void> ended(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

class OverviewWriteFaultTest : public OverviewLayoutTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<OverviewWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context()
    {
        return {standIn, session->appState(), runs.manager().client().network(), nullptr};
    }

    // What the field's edit bar shows of the last save or reset.
    ShownOutcome layoutShown(const WriteSlot &slot) const
    {
        if (const std::optional<QString> &error = store->saveError()) {
            if (*error == QLatin1String(WriteOutcome::kUnclearText))
                return ShownOutcome::unclear(*error);
            return ShownOutcome::failure(*error);
        }
        if (store->layoutNotice() == QString::fromUtf8(OverviewLayoutState::kKeptLocallyText))
            return ShownOutcome::unclear(*store->layoutNotice());
        if (slot.outcome() && slot.outcome()->isApplied())
            return ShownOutcome::success();
        return {};
    }

    WriteFaultRow saveRow()
    {
        auto mine = std::make_shared<OverviewLayoutDocument>(arranged());
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kSetProcedure));
        row.prepare = [this] { ASSERT_TRUE(loaded()); };
        row.start = [this, mine] { return ended(store->saveLayout(*mine)); };
        row.applied = [this] { return serverWrites(); };
        row.shown = [this] { return layoutShown(store->saveSlot()); };
        row.saysNoBody = kSaysNo;
        return row;
    }

    WriteFaultRow resetRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kResetDeskProcedure));
        row.prepare = [this] {
            setServerLayout(arranged());
            ASSERT_TRUE(loaded());
        };
        row.start = [this] { return ended(store->resetLayout()); };
        row.applied = [this] { return serverWrites(); };
        row.shown = [this] { return layoutShown(store->resetSlot()); };
        row.saysNoBody = kSaysNo;
        return row;
    }
};

const std::vector<WriteFaultRowEntry<OverviewWriteFaultTest>> &OverviewWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<OverviewWriteFaultTest>> table{
        {"LayoutSave", [](OverviewWriteFaultTest &t) { return t.saveRow(); }},
        {"LayoutReset", [](OverviewWriteFaultTest &t) { return t.resetRow(); }},
    };
    return table;
}

TEST_P(OverviewWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Overview, OverviewWriteFaultTest, writeFaultCases(OverviewWriteFaultTest::rows()),
                         writeFaultCaseName(OverviewWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
