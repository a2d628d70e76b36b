// The account settings' writes in the fault matrix (see support/WriteFaultMatrix.h).
#include "settings/OperatorPortraitTestSupport.h"

#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

namespace orvo::test {
namespace {

class SettingsAccountWriteFaultTest : public OperatorPortraitStoreTest,
                                      public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<SettingsAccountWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context()
    {
        return {standIn, session->appState(), runs.manager().client().network(), &runs.keychain};
    }
    ShownOutcome portraitShown() { return shownFromOutcome(portraits().saveSlot().outcome()); }
    QCoro::Task<void> savePortrait(std::optional<QByteArray> photo)
    {
        QCoro::Task<WriteOutcome> saving = portraits().save(std::move(photo), tenant(), actor());
        co_await std::move(saving);
    }
    // A row of the operator's own photo: the request guard lets it through a
    // read-only workspace (the welcome step sets it before full access).
    WriteFaultRow portraitRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QLatin1String(OperatorPortraitStore::kWriteProcedure));
        row.shown = [this] { return portraitShown(); };
        row.passesReadOnlyGuard = true;
        return row;
    }
};

const std::vector<WriteFaultRowEntry<SettingsAccountWriteFaultTest>> &SettingsAccountWriteFaultTest::rows()
{
    using T = SettingsAccountWriteFaultTest;
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"PortraitSave",
         [](T &t) {
             WriteFaultRow row = t.portraitRow();
             const QByteArray photo = pngBytes(QSize(64, 48));
             row.prepare = [] {};
             row.start = [&t, photo] { return t.savePortrait(photo); };
             row.applied = [&t, photo] { return t.storedText(t.actor()) == QString::fromLatin1(photo.toBase64()) ? 1 : 0; };
             return row;
         }},
        {"PortraitRemoval",
         [](T &t) {
             WriteFaultRow row = t.portraitRow();
             row.prepare = [&t] { t.putPortrait(t.actor(), pngBytes(QSize(64, 48))); };
             row.start = [&t] { return t.savePortrait(std::nullopt); };
             row.applied = [&t] { return t.storedText(t.actor()) ? 0 : 1; };
             return row;
         }},
    };
    return table;
}

TEST_P(SettingsAccountWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(SettingsAccount, SettingsAccountWriteFaultTest,
                         writeFaultCases(SettingsAccountWriteFaultTest::rows()),
                         writeFaultCaseName(SettingsAccountWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
