// The relationship page in the saved-input table: the general-update composer
// whose input the relationship store keeps in the keychain journal.
#include "RelationshipPageFixture.h"

#include "support/SavedInputTable.h"
#include "editorial/EditorialJournal.h"

namespace orvo::test {
namespace {

class RelationshipPageSavedInputTest : public RelationshipPageTest, public ::testing::WithParamInterface<SavedInputCase>
{
public:
    static const std::vector<SavedInputRowEntry<RelationshipPageSavedInputTest>> &rows();

protected:
    QString savedKey() const
    {
        return EditorialJournal::relationshipsKey(kStateTenant, QUuid(QString::fromLatin1(StandIn::kUserId)));
    }
    void openBrandPage()
    {
        shown.reset();
        ASSERT_TRUE(refresh());
        closed = 0;
        shown = page(RelationshipPageEntry::brand(QUuid(kStateBrand)));
    }

    std::unique_ptr<RelationshipPageState> shown;
};

const std::vector<SavedInputRowEntry<RelationshipPageSavedInputTest>> &RelationshipPageSavedInputTest::rows()
{
    static const std::vector<SavedInputRowEntry<RelationshipPageSavedInputTest>> table{
        {"GeneralUpdate", [](RelationshipPageSavedInputTest &t) {
             SavedInputRow row;
             row.keychain = &t.keychain;
             row.seed = [&t](const QByteArray &bytes) {
                 t.keychain.setItem(EditorialJournal::service(), t.savedKey(), bytes);
             };
             row.saved = [&t] { return t.keychain.item(EditorialJournal::service(), t.savedKey()).has_value(); };
             row.open = [&t] { t.openBrandPage(); };
             row.typeAndProtect = [&t](const QString &text) {
                 t.shown->setDraftText(text);
                 t.shown->submitGeneralUpdate();
                 // The update's send is held, so what the keychain kept is what is read.
                 ASSERT_TRUE(waitUntil([&] { return !t.store->writing(); }, kBackendFinishes));
             };
             row.field = [&t] { return t.shown->draftText(); };
             row.notice = [&t] { return t.store->notice(); };
             row.leave = {
                 {"close", [&t] {
                      t.shown->handleExitCommand();
                      if (t.shown->discardEditEnabled() && t.closed == 0)
                          t.shown->discardEdit();
                      return t.closed > 0;
                  }},
             };
             row.offersDiscard = [&t] { return t.store->recoveryBlocked() && t.shown->discardEditEnabled(); };
             row.askDiscard = [&t] {
                 t.shown->handleExitCommand();
                 return t.shown->discardEditEnabled();
             };
             row.confirmDiscard = [&t] { t.shown->discardEdit(); };
             row.knownFaults = {
                 {SavedInputFault::unreadable,
                  "an unreadable journal sets recoveryBlocked for good: every action is off, the page cannot be "
                  "closed and nothing offers to discard the copy"},
                 {SavedInputFault::writeRefused,
                  "the general update is cleared from the composer before the keychain write, so a refused write "
                  "loses it"},
                 {SavedInputFault::unavailable,
                  "the general update is cleared from the composer before the keychain write, so an unavailable "
                  "keychain loses it"},
             };
             return row;
         }},
    };
    return table;
}

TEST_P(RelationshipPageSavedInputTest, KeepsTypedInput)
{
    const auto &[row, fault] = GetParam();
    runSavedInputRow(rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(RelationshipPage, RelationshipPageSavedInputTest,
                         savedInputCases(RelationshipPageSavedInputTest::rows()),
                         savedInputCaseName(RelationshipPageSavedInputTest::rows()));

} // namespace
} // namespace orvo::test
