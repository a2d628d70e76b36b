// The desk screen's own writes in the fault matrix (see
// support/WriteFaultMatrix.h), as the screen sends them: archiving and
// restoring an Issue from the Issue menu, a role chosen and an entry
// restored in the inspector.
#include "publishing/EditorialDeskFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialShortlistRemoval.h"
#include "publishing/screens/desk/EditorialInspectorRules.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

namespace orvo::test {
namespace {

// Puts the Issue and entry writes through the fault cases of the matrix. rows() pairs a name with
// a function that builds a WriteFaultRow on a live fixture; row() fills in the hooks the writes
// have in common, and the table entry adds a colleague's edit to the same record. The parameter
// picks a table entry and a fault, and HoldsTheWriteRules hands both to runWriteFaultRow. The
// hooks share `confirmed`: prepare clears it, a write sets it from its outcome, and retry and
// shown pass it on, so prepare has to run before start.
class EditorialIssueArchiveFaultTest : public EditorialDeskTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<EditorialIssueArchiveFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // Returns a copy, so the caller still has the state from before a write once the desk has
    // reloaded. Empty when there is no workspace or the Issue is not listed.
    std::optional<EditorialIssue> issueA()
    {
        if (desk().workspace()) {
            for (const EditorialIssue &listed : desk().workspace()->issues)
                if (listed.id == QUuid(kDeskIssueA))
                    return listed;
        }
        return std::nullopt;
    }
    std::optional<EditorialEntry> entryShown(const QString &id)
    {
        if (desk().workspace()) {
            for (const EditorialEntry &entry : desk().workspace()->entries)
                if (entry.id == QUuid(id))
                    return entry;
        }
        return std::nullopt;
    }
    // Shows archived Issues and entries, as the operator's "Show archived" does.
    void showArchived()
    {
        // Starts from the current filters, so only the archived flag changes and the rest stay as
        // they were.
        EditorialDeskState::Filters filters = desk().filters();
        filters.includeArchived = true;
        desk().setFilters(filters);
    }

    // The Issue menu's archive (or restore, for an archived Issue) of Issue A,
    // confirmed when the desk reads the Issue back in its new state.
    QCoro::Task<void> archive(bool restoring = false)
    {
        const std::optional<EditorialIssue> issue = issueA();
        // Only an Issue in the opposite state is written: archive(true) needs an archived one,
        // archive() an active one. Otherwise nothing is sent and `confirmed` keeps its value.
        if (!issue || issue->archived != restoring)
            co_return;
        QCoro::Task<bool> archiving = archiveEditorialIssue(desk(), *issue);
        const bool answered = co_await std::move(archiving);
        const std::optional<EditorialIssue> after = issueA();
        // The answer alone is not enough: the Issue read back must have changed over. After
        // archive() that means archived is true, after archive(true) false; an Issue no longer
        // listed leaves `confirmed` false.
        confirmed = answered && after && after->archived == !restoring;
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
        // Ada is looked up on each call, so a repeated start builds its payload from the entry the
        // desk then holds. Unlike the other writes, this one takes mutate's answer as its
        // confirmation and reads nothing back.
        QCoro::Task<bool> writing = desk().mutate(QStringLiteral("edit_entry"),
                                                  editorialRoleEditPayload(*ada, QStringLiteral("Photographer")));
        confirmed = co_await std::move(writing);
    }
    // The inspector's "Restore to shortlist" of Ada, removed earlier,
    // confirmed when the desk reads her back on the shortlist.
    QCoro::Task<void> restoreAda()
    {
        const std::optional<EditorialEntry> ada = entryShown(kDeskEntryAda);
        if (!ada || !ada->archived)
            co_return;
        QCoro::Task<bool> restoring = restoreShortlistEntry(desk(), *ada);
        const bool answered = co_await std::move(restoring);
        const std::optional<EditorialEntry> after = entryShown(kDeskEntryAda);
        confirmed = answered && after && !after->archived;
    }

    // A desk write of the screen: `before` sets up the stand-in and the
    // desk before the desk is loaded.
    WriteFaultRow row(std::function<void()> before, std::function<QCoro::Task<void>()> start,
                      std::function<int()> applied)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
        // `before` comes first because it changes the stored rows and the filters that loaded()
        // works from. It is captured by value, since row() has returned by the time this runs.
        made.prepare = [this, before] {
            before();
            loaded();
            confirmed = false;
        };
        made.start = start;
        made.retry = [this, start] { return retriedDeskWrite(desk(), confirmed, start); };
        made.applied = std::move(applied);
        made.shown = [this] { return shownDeskWrite(desk(), confirmed); };
        made.takesNextWrite = [this] { return desk().canWrite(); };
        return made;
    }

    // Other operators' changes: Issue A renamed, Ada's suggested name noted.
    void colleagueRenamesIssueA()
    {
        colleagueChangesDeskRow(data->issues, kDeskIssueA, "name", QStringLiteral("Issue A (colleague)"));
    }
    void colleagueChangesAda()
    {
        colleagueChangesDeskRow(data->entries, kDeskEntryAda, "suggested_name", QStringLiteral("Ada (colleague)"));
    }

    bool confirmed = false;
};

using IssueArchiveT = EditorialIssueArchiveFaultTest;

const std::vector<WriteFaultRowEntry<IssueArchiveT>> &EditorialIssueArchiveFaultTest::rows()
{
    // Built on the first call and shared afterwards. The entries get their fixture as an argument,
    // because the suite is registered before any fixture exists.
    static const std::vector<WriteFaultRowEntry<IssueArchiveT>> table{
        {"ArchiveIssue",
         [](IssueArchiveT &t) {
             WriteFaultRow made = t.row([] {}, [&t] { return t.archive(); },
                                        [&t] { return deskOperationsApplied(*t.data, "archive_issue"); });
             made.anotherChange = [&t] { t.colleagueRenamesIssueA(); };
             made.anotherChangeLost = deskRowChangeLost(t.data->issues, kDeskIssueA, "name", QStringLiteral("Issue A (colleague)"));
             return made;
         }},
        {"ChooseRole",
         [](IssueArchiveT &t) {
             WriteFaultRow made = t.row([] {}, [&t] { return t.chooseRole(); },
                                        [&t] { return deskOperationsApplied(*t.data, "edit_entry"); });
             made.anotherChange = [&t] { t.colleagueChangesAda(); };
             // The desk is passed as a function, so it is fetched when the check runs. The written
             // return type matters: without it the lambda would return by value instead of by
             // reference.
             made.anotherChangeLost =
                 deskEntryChangeLost([&t]() -> EditorialDeskState & { return t.desk(); }, t.data->entries, kDeskEntryAda,
                                     "suggested_name", QStringLiteral("Ada (colleague)"));
             return made;
         }},
        {"RestoreIssue",
         [](IssueArchiveT &t) {
             WriteFaultRow made = t.row(
                 [&t] {
                     // Archived before the load, with the filter set to list it: archive(true)
                     // gives up without a write unless it finds Issue A archived.
                     t.data->issues[0].insert(QStringLiteral("archived"), true);
                     t.showArchived();
                 },
                 [&t] { return t.archive(true); }, [&t] { return deskOperationsApplied(*t.data, "restore_issue"); });
             made.anotherChange = [&t] { t.colleagueRenamesIssueA(); };
             made.anotherChangeLost = deskRowChangeLost(t.data->issues, kDeskIssueA, "name", QStringLiteral("Issue A (colleague)"));
             return made;
         }},
        {"RestoreEntry",
         [](IssueArchiveT &t) {
             WriteFaultRow made = t.row(
                 [&t] {
                     t.data->entries[0].insert(QStringLiteral("archived"), true);
                     t.showArchived();
                 },
                 [&t] { return t.restoreAda(); }, [&t] { return deskOperationsApplied(*t.data, "restore_entry"); });
             made.anotherChange = [&t] { t.colleagueChangesAda(); };
             made.anotherChangeLost =
                 deskEntryChangeLost([&t]() -> EditorialDeskState & { return t.desk(); }, t.data->entries, kDeskEntryAda,
                                     "suggested_name", QStringLiteral("Ada (colleague)"));
             return made;
         }},
    };
    return table;
}

TEST_P(EditorialIssueArchiveFaultTest, HoldsTheWriteRules)
{
    // `row` is an index into the table, and make(*this) ties the hooks to this test's own fixture,
    // so they must not outlive it.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// Cases and names both come from rows(), so each name matches the entry its index selects.
INSTANTIATE_TEST_SUITE_P(EditorialIssueMenu, EditorialIssueArchiveFaultTest,
                         writeFaultCases(EditorialIssueArchiveFaultTest::rows()),
                         writeFaultCaseName(EditorialIssueArchiveFaultTest::rows()));

} // namespace
} // namespace orvo::test
