/*
 * Runs a Story's document save, once as a letter and once as a call sheet, against the cases the
 * write-fault matrix supplies. A row's prepare step opens an editor in the fixture's store, its
 * start issues once, its retry settles what was left pending, and the shown, typed and applied
 * callbacks report what the matrix compares. Both rows share one set of callbacks, and sheetRow
 * decides which document they save, so it has to be set before the first issue.
 */
#include "StoryDocumentsFixture.h"

#include "support/WriteFaultMatrix.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

namespace orvo::test {
namespace {

class StoryDocumentWriteFaultTest : public StoryDocumentsTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<StoryDocumentWriteFaultTest>> &rows();

    // The keychain handed to the matrix is runs.keychain, a different object from the fixture's
    // counting keychain that the store is built on.
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    QCoro::Task<void> issueQuietly()
    {
        try {
            // The letter branch goes through issue(), which dereferences the composer's shown
            // mode, so a letter must have been presented before this runs.
            QCoro::Task<QUuid> issuing = sheetRow ? store->submitCallSheet(sheets.typed) : issue();
            co_await std::move(issuing);
        } catch (...) {
            // The composer shows the failure; the store keeps what it needs.
        }
    }
    // What the operator does next: check a pending save, keep editing one
    // the check did not find, then issue again if nothing was saved.
    QCoro::Task<void> settleAndIssue()
    {
        // The order of the three steps matters: the check may end the operation or find it
        // missing, keepEditing takes up a missing one, and only then is the editor tested for a
        // new issue. A save still unclear after the check keeps its operation, so nothing is sent
        // a second time.
        if (store->editor() && store->editor()->operation && !store->editor()->saved) {
            QCoro::Task<void> checking = store->checkSave();
            co_await std::move(checking);
        }
        if (store->checkedMissing())
            store->keepEditing();
        if (store->editor() && !store->editor()->operation && !store->editor()->saved) {
            QCoro::Task<void> issuing = issueQuietly();
            co_await std::move(issuing);
        }
    }
    ShownOutcome shown() const
    {
        const QString notice = store->notice().value_or(QString());
        // With the editor gone, only the notice tells success from failure, and it is compared
        // whole: a change of either sentence in the store turns a saved document into a failure
        // here.
        if (!store->editor())
            return notice == QLatin1String(sheetRow ? "Call Sheet draft saved and linked." : "Letter issued. Its PDF is ready.")
                ? ShownOutcome::success()
                : ShownOutcome::failure(notice);
        // Tested before the operation, so an editor that is saved and still carries its operation
        // counts as a success, not as unclear.
        if (store->editor()->saved)
            return ShownOutcome::success();
        if (store->editor()->operation)
            return ShownOutcome::unclear(notice);
        return ShownOutcome::failure(notice);
    }
    // A new call sheet for the Story's shoot day, its date confirmed.
    void editingSheet()
    {
        // Set first because issueQuietly and shown both branch on it; it stays false for the
        // letter row.
        sheetRow = true;
        const QUuid day(QStringLiteral("da000000-0000-4000-8000-0000000000c1"));
        setStoryDay(day);
        bind();
        ASSERT_NO_THROW(await(store->open(QStringLiteral("sheet"),
                                          SharedDocumentOrigin{kDocsStory, QUuid::createUuid(), day, {}},
                                          std::nullopt),
                              kStandInFinishes));
        ASSERT_TRUE(store->visible());
    }

    // The document save's row: `prepare` opens the editor, `typed` reads
    // its title back.
    WriteFaultRow saveRow(std::function<void()> prepare, std::function<QString()> typed, const char *made)
    {
        WriteFaultRow row;
        row.request = rpc("orvo_tovel_save_story_document");
        row.prepare = std::move(prepare);
        row.start = [this] { return issueQuietly(); };
        row.retry = [this] { return settleAndIssue(); };
        row.applied = [this] { return int(data->results.size()); };
        row.shown = [this] { return shown(); };
        row.typed = std::move(typed);
        // Both documents carry this title without any typing: letterEditor sets it on the letter,
        // while the fake's new sheet has only a date, so the sheet's title has to come from
        // opening it for the Story.
        row.typedText = QStringLiteral("Coast");
        row.makesRecordNobodyHolds = made;
        return row;
    }

    bool sheetRow = false;
};

const std::vector<WriteFaultRowEntry<StoryDocumentWriteFaultTest>> &StoryDocumentWriteFaultTest::rows()
{
    // Entries are factories because the table is also read to generate the parameters, when no
    // test object exists yet; each builds its row from the running test, whose pointer the
    // callbacks keep. The local static is built on first use, so it does not depend on the order
    // of static initialisation.
    static const std::vector<WriteFaultRowEntry<StoryDocumentWriteFaultTest>> table{
        {"IssueLetter", [](StoryDocumentWriteFaultTest &t) {
             return t.saveRow([&t] { t.editingLetter(); }, [&t] {
                 return t.store->editor() && t.store->editor()->letter ? t.store->editor()->letter->projectTitle
                                                                       : QString();
             }, "a new letter of the Story");
         }},
        {"SaveCallSheet", [](StoryDocumentWriteFaultTest &t) {
             return t.saveRow([&t] { t.editingSheet(); }, [&t] {
                 return t.store->editor() && t.store->editor()->sheet ? t.store->editor()->sheet->productionTitle
                                                                      : QString();
             }, "a new call sheet for the Story's shoot day");
         }},
    };
    return table;
}

TEST_P(StoryDocumentWriteFaultTest, HoldsTheWriteRules)
{
    // The parameter carries the row as an index into rows(), so reordering the table changes which
    // document a given index runs.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(StoryDocuments, StoryDocumentWriteFaultTest,
                         writeFaultCases(StoryDocumentWriteFaultTest::rows()),
                         writeFaultCaseName(StoryDocumentWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
