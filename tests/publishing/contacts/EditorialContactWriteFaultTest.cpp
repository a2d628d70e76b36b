// The contact details' writes in the fault matrix (see
// support/WriteFaultMatrix.h): saving a person in the Directory, adopting an
// existing contact, carrying to another Issue and editing by hand.
#include "publishing/contacts/ContactDetailsFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <type_traits>

namespace orvo::test {
namespace {

// Each case is one pair of a table row and a fault. The hooks talk to the matrix through two
// members: flow, which the prepare step opens, and confirmed, which records how the last write
// ended for the shown and retry checks.
class EditorialContactWriteFaultTest : public ContactDetailsTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static because the cases and their names are drawn from it before any fixture object exists.
    // What needs a fixture waits inside each entry's make function.
    static const std::vector<WriteFaultRowEntry<EditorialContactWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // Returns void because ASSERT_TRUE can only leave a void function. It must run before a hook
    // starts, since the hooks use flow without a null check. Clearing confirmed keeps an earlier
    // success from counting for the new flow.
    void prepareFlow(const QString &entryId, const QString &page)
    {
        flow = open(entryId, page);
        ASSERT_TRUE(flow);
        confirmed = false;
    }

    // A hook that throws on failure: confirmed when it returns (and, for a
    // write that answers a flag, when that says yes).
    template <typename Make>
    QCoro::Task<void> hooked(Make make)
    {
        // make() is called inside the try, so a throw while the task is being created ends the
        // same way as one while it is awaited: confirmed is false and nothing escapes to the
        // runner. make is taken by value, so the lambda and its captures live in this coroutine's
        // frame until the write is over.
        try {
            auto running = make();
            // The branch is picked from the task's exact type. A Task<bool> that answers false
            // leaves confirmed false without any exception, while another task counts as confirmed
            // by returning at all.
            if constexpr (std::is_same_v<decltype(running), QCoro::Task<bool>>)
                confirmed = co_await std::move(running);
            else {
                co_await std::move(running);
                confirmed = true;
            }
        } catch (...) {
            confirmed = false;
        }
    }
    QCoro::Task<void> saveInDirectory()
    {
        LegacyCreateParams params;
        params.firstName = QStringLiteral("Ann");
        params.lastName = QStringLiteral(" Mary Lee");
        return hooked([this, params] { return flow->directoryAdapter({})->create(params); });
    }
    QCoro::Task<void> useExisting()
    {
        return hooked([this] { return flow->directoryAdapter({})->useExisting(QUuid(kContactListed)); });
    }
    // The target is set on every start, so a repeated start carries to the same Issue.
    QCoro::Task<void> carry()
    {
        flow->target = QUuid(kDeskIssueB);
        return hooked([this] { return flow->carryToIssue(); });
    }
    QCoro::Task<void> editManual()
    {
        flow->draft.name = QStringLiteral("Ann Lee");
        return hooked([this] { return flow->saveChanges(); });
    }

    // Counts instead of answering yes or no, so a write applied twice shows as 2. The name has two
    // spaces on purpose: "Ann", the joining space, then the last name " Mary Lee" with its own
    // leading space. A trimmed last name would give "Ann Mary Lee" and count 0.
    int directoryContactsMade() const
    {
        int made = 0;
        for (const QJsonObject &person : data->directoryPeople)
            made += person.value("name").toString() == QStringLiteral("Ann  Mary Lee");
        return made;
    }
    // Both conditions are needed: the Issue alone would count other people's entries there, and
    // the name alone would count Bo's entries in other Issues.
    int carried() const
    {
        int made = 0;
        for (const QJsonObject &entry : data->entries)
            made += entry.value("issue_id").toString() == kDeskIssueB
                    && entry.value("identity").toObject().value("name").toString() == QStringLiteral("Bo Lind");
        return made;
    }

    // Fills in what the four flows share. They all match the same desk mutation procedure, the
    // Directory save included, so a row differs only in how it is prepared, started and counted.
    // The hooks capture this, so a row must not outlive its fixture.
    WriteFaultRow row(std::function<void()> prepare, std::function<QCoro::Task<void>()> start,
                      std::function<int()> applied)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
        made.prepare = std::move(prepare);
        // The retry copies start before the next line moves it away. In the other order the retry
        // could hold an empty function and throw when called.
        made.retry = [this, start] { return retriedDeskWrite(desk(), confirmed, start); };
        made.start = std::move(start);
        made.applied = std::move(applied);
        made.shown = [this] { return shownDeskWrite(desk(), confirmed); };
        made.takesNextWrite = [this] { return desk().canWrite(); };
        return made;
    }

    // Another operator changes the entry the flow is open on: its role noted, a revision on.
    void colleagueChangesEntry(const QString &entryId)
    {
        colleagueChangesDeskRow(data->entries, entryId, "discipline", QStringLiteral("stylist"));
    }

    std::unique_ptr<EditorialContactDetailsFlow> flow;
    bool confirmed = false;
};

using T = EditorialContactWriteFaultTest;

// Built on the first call and kept for the whole run, so the returned reference stays valid and
// the row numbers held by the cases keep pointing at the same entries.
const std::vector<WriteFaultRowEntry<T>> &EditorialContactWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"SaveInDirectory",
         [](T &t) {
             WriteFaultRow made = t.row([&t] { t.prepareFlow(kContactEntryAnn, QStringLiteral("directory")); },
                                        [&t] { return t.saveInDirectory(); }, [&t] { return t.directoryContactsMade(); });
             made.anotherChange = [&t] { t.colleagueChangesEntry(kContactEntryAnn); };
             // The return type is spelled out because a lambda without it would deduce a plain
             // value and try to copy the desk state instead of referring to the live one.
             made.anotherChangeLost = deskEntryChangeLost([&t]() -> EditorialDeskState & { return t.desk(); }, t.data->entries, kContactEntryAnn,
                                                     "discipline", QStringLiteral("stylist"));
             return made;
         }},
        {"UseExistingContact",
         [](T &t) {
             // Counted by the operation's name, as adopting a listed contact is a relink of the
             // entry and not a new person to look for in the Directory.
             WriteFaultRow made = t.row([&t] { t.prepareFlow(kContactEntryAnn, QStringLiteral("directory")); },
                                        [&t] { return t.useExisting(); },
                                        [&t] { return deskOperationsApplied(*t.data, "relink_entry"); });
             made.anotherChange = [&t] { t.colleagueChangesEntry(kContactEntryAnn); };
             made.anotherChangeLost = deskEntryChangeLost([&t]() -> EditorialDeskState & { return t.desk(); }, t.data->entries, kContactEntryAnn,
                                                     "discipline", QStringLiteral("stylist"));
             return made;
         }},
        {"CarryToIssue",
         [](T &t) {
             // The colleague's change lands on the entry being carried from, while the count looks
             // for the result in the other Issue.
             WriteFaultRow made = t.row([&t] { t.prepareFlow(kDeskEntryBo, QStringLiteral("carry")); },
                                        [&t] { return t.carry(); }, [&t] { return t.carried(); });
             made.anotherChange = [&t] { t.colleagueChangesEntry(kDeskEntryBo); };
             made.anotherChangeLost = deskEntryChangeLost([&t]() -> EditorialDeskState & { return t.desk(); }, t.data->entries, kDeskEntryBo,
                                                     "discipline", QStringLiteral("stylist"));
             return made;
         }},
        {"EditManual",
         [](T &t) {
             WriteFaultRow made = t.row([&t] { t.prepareFlow(kContactEntryAnn, QStringLiteral("edit")); },
                                        [&t] { return t.editManual(); },
                                        [&t] { return deskOperationsApplied(*t.data, "edit_manual"); });
             made.anotherChange = [&t] { t.colleagueChangesEntry(kContactEntryAnn); };
             made.anotherChangeLost = deskEntryChangeLost([&t]() -> EditorialDeskState & { return t.desk(); }, t.data->entries, kContactEntryAnn,
                                                     "discipline", QStringLiteral("stylist"));
             // This row also gives the text typed by hand, read from the draft at the moment of
             // asking. With no flow the answer is an empty string, which differs from the expected
             // "Ann Lee" and so cannot pass for kept text.
             made.typed = [&t] { return t.flow ? t.flow->draft.name : QString(); };
             made.typedText = QStringLiteral("Ann Lee");
             return made;
         }},
    };
    return table;
}

TEST_P(EditorialContactWriteFaultTest, HoldsTheWriteRules)
{
    // The parameter holds only a row number and a fault. The row itself is made here, bound to
    // this fixture, and at() throws on a number outside the table.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// Cases and names come from the same table, so a new entry there gets both without a change here.
INSTANTIATE_TEST_SUITE_P(EditorialContacts, EditorialContactWriteFaultTest,
                         writeFaultCases(EditorialContactWriteFaultTest::rows()),
                         writeFaultCaseName(EditorialContactWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
