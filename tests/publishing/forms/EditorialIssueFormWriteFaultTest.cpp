// The Issue form's writes in the fault matrix (see support/WriteFaultMatrix.h):
// creating an Issue and renaming one, as the form sends them.
#include "publishing/EditorialDeskFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/forms/EditorialIssueForm.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <memory>

namespace orvo::test {
namespace {

const QString kIssueFormFaultName = QStringLiteral("Fault Row Issue");

// A parameter is a pair: the index of a row in rows() and the fault to put on its write. The
// callbacks of a row capture the fixture, so a row is made inside the running test and must not
// outlive it.
class EditorialIssueFormWriteFaultTest : public EditorialDeskTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<EditorialIssueFormWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // The load comes first because a rename takes its record from the desk's selection. With no
    // Issue selected the rename row would pass the same empty optional as the create row.
    void prepareForm(bool renaming)
    {
        loaded();
        confirmed = false;
        form = std::make_unique<EditorialIssueForm>(desk(), renaming ? desk().selectedIssueRecord()
                                                                     : std::optional<EditorialIssue>());
        form->prepare();
        form->setName(kIssueFormFaultName);
    }
    // The result goes to confirmed only once the form has answered. Until then confirmed holds
    // what prepareForm() or an earlier attempt left, which is what the shown and retry callbacks
    // read.
    QCoro::Task<void> save()
    {
        QCoro::Task<bool> saving = form->save();
        confirmed = co_await std::move(saving);
    }
    int issuesNamed() const
    {
        int count = 0;
        for (const QJsonObject &issue : data->issues)
            count += issue.value(QStringLiteral("name")).toString() == kIssueFormFaultName;
        return count;
    }

    WriteFaultRow row(bool renaming)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
        // renaming is captured by value, since the parameter is gone by the time the callback
        // runs.
        made.prepare = [this, renaming] { prepareForm(renaming); };
        made.start = [this] { return save(); };
        made.retry = [this] { return retriedDeskWrite(desk(), confirmed, [this] { return save(); }); };
        made.applied = [this] { return issuesNamed(); };
        made.shown = [this] { return shownDeskWrite(desk(), confirmed); };
        // form is null until prepareForm() has run; the typed text is empty then.
        made.typed = [this] { return form ? form->name() : QString(); };
        made.typedText = kIssueFormFaultName;
        made.takesNextWrite = [this] { return desk().canWrite(); };
        return made;
    }

    std::unique_ptr<EditorialIssueForm> form;
    bool confirmed = false;
};

using IssueFormT = EditorialIssueFormWriteFaultTest;

// Static, because the suite is instantiated from it before a fixture exists. The table is built on
// the first call and lives to the end of the program, so the returned reference stays valid.
const std::vector<WriteFaultRowEntry<IssueFormT>> &EditorialIssueFormWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<IssueFormT>> table{
        {"CreateIssue",
         [](IssueFormT &t) {
             WriteFaultRow made = t.row(false);
             made.makesRecordNobodyHolds = "a new Issue";
             return made;
         }},
        {"RenameIssue",
         [](IssueFormT &t) {
             WriteFaultRow made = t.row(true);
             // Another operator archives the Issue being renamed.
             made.anotherChange = [&t] { colleagueChangesDeskRow(t.data->issues, kDeskIssueA, "archived", true); };
             made.anotherChangeLost = deskRowChangeLost(t.data->issues, kDeskIssueA, "archived", true);
             return made;
         }},
    };
    return table;
}

TEST_P(EditorialIssueFormWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(EditorialIssueForm, EditorialIssueFormWriteFaultTest,
                         writeFaultCases(EditorialIssueFormWriteFaultTest::rows()),
                         writeFaultCaseName(EditorialIssueFormWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
