// The desk screen's own writes in the fault matrix (see
// support/WriteFaultMatrix.h), as the screen sends them: archiving an Issue
// from the Issue menu, a role chosen in the inspector.
#include "publishing/EditorialDeskFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/views/EditorialInspectorRules.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

namespace orvo::test {
namespace {

class EditorialIssueArchiveFaultTest : public EditorialDeskTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<EditorialIssueArchiveFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network()}; }

    QCoro::Task<void> archive()
    {
        std::optional<EditorialIssue> issue;
        if (desk().workspace()) {
            for (const EditorialIssue &listed : desk().workspace()->issues)
                if (listed.id == QUuid(kDeskIssueA))
                    issue = listed;
        }
        if (!issue || issue->archived)
            co_return;
        QCoro::Task<bool> archiving = archiveEditorialIssue(desk(), *issue);
        confirmed = co_await std::move(archiving);
    }
    // Each archive raises the Issue's revision once.
    int archivesMade() const
    {
        const QJsonObject &issue = data->issues.at(0);
        return int(issue.value(QStringLiteral("revision")).toInteger() - 1);
    }

    // The inspector's role menu choosing "Photographer" for Ada.
    QCoro::Task<void> chooseRole()
    {
        std::optional<EditorialEntry> ada;
        if (desk().workspace()) {
            for (const EditorialEntry &entry : desk().workspace()->entries)
                if (entry.id == QUuid(kDeskEntryAda))
                    ada = entry;
        }
        if (!ada)
            co_return;
        QCoro::Task<bool> writing = desk().mutate(QStringLiteral("edit_entry"),
                                                  editorialRoleEditPayload(*ada, QStringLiteral("Photographer")));
        confirmed = co_await std::move(writing);
    }
    // Each applied edit raises the entry's revision once.
    int roleEditsMade() const
    {
        const QJsonObject *row = entryRow(kDeskEntryAda);
        return row ? int(row->value(QStringLiteral("revision")).toInteger() - 1) : 0;
    }

    bool confirmed = false;
};

using IssueArchiveT = EditorialIssueArchiveFaultTest;

const std::vector<WriteFaultRowEntry<IssueArchiveT>> &EditorialIssueArchiveFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<IssueArchiveT>> table{
        {"ArchiveIssue", [](IssueArchiveT &t) {
             WriteFaultRow made;
             made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
             made.prepare = [&t] {
                 t.loaded();
                 t.confirmed = false;
             };
             made.start = [&t] { return t.archive(); };
             made.retry = [&t] { return retriedDeskWrite(t.desk(), t.confirmed, [&t] { return t.archive(); }); };
             made.applied = [&t] { return t.archivesMade(); };
             made.shown = [&t] { return shownDeskWrite(t.desk(), t.confirmed); };
             return made;
         }},
        {"ChooseRole", [](IssueArchiveT &t) {
             WriteFaultRow made;
             made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
             made.prepare = [&t] {
                 t.loaded();
                 t.confirmed = false;
             };
             made.start = [&t] { return t.chooseRole(); };
             made.retry = [&t] { return retriedDeskWrite(t.desk(), t.confirmed, [&t] { return t.chooseRole(); }); };
             made.applied = [&t] { return t.roleEditsMade(); };
             made.shown = [&t] { return shownDeskWrite(t.desk(), t.confirmed); };
             return made;
         }},
    };
    return table;
}

TEST_P(EditorialIssueArchiveFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(EditorialIssueMenu, EditorialIssueArchiveFaultTest,
                         writeFaultCases(EditorialIssueArchiveFaultTest::rows()),
                         writeFaultCaseName(EditorialIssueArchiveFaultTest::rows()));

} // namespace
} // namespace orvo::test
