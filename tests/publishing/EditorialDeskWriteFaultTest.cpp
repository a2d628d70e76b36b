// The desk's writes in the fault matrix (see support/WriteFaultMatrix.h): the
// general path (a person added to the shortlist), a Story write settled with
// the Story read (a candidate withdrawn) and the picks' own queue.
#include "publishing/EditorialDeskFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/forms/EditorialPersonForm.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"

#include <QJsonDocument>

#include <memory>

namespace orvo::test {
namespace {

// peopleAdded() finds the added person by this exact name, so an entry seeded under the same name
// would be counted as a write.
const QString kDeskFaultPerson = QStringLiteral("Fault Row Person");
// Key of the second operator in an entry's picks. myPick() treats a pick under any other key as
// the operator's own.
const QString kDeskColleague = QStringLiteral("0c000000-0000-4000-8000-0000000000c1");

class EditorialDeskWriteFaultTest : public EditorialDeskTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static because the suite is instantiated from this table before any fixture object exists.
    // Each row receives its fixture later, when its test runs.
    static const std::vector<WriteFaultRowEntry<EditorialDeskWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // Clearing the flag after loading means a row starts with no confirmed write to show.
    void prepareDesk()
    {
        loaded();
        confirmed = false;
    }

    QCoro::Task<void> retried(std::function<QCoro::Task<void>()> again)
    {
        // When the action runs again it overwrites confirmed, so the outcome read afterwards
        // belongs to the retry.
        return retriedDeskWrite(desk(), confirmed, std::move(again));
    }

    // The person as the operator adds them: typed into the shortlist's person
    // form, which keeps what was typed in its fields until the change is saved.
    QCoro::Task<void> addPerson()
    {
        // The form is built and filled once. A retry finds it still there and submits the same
        // form again, so the second attempt carries what the first one kept rather than freshly
        // typed fields.
        if (!personForm) {
            personForm.reset(EditorialPersonForm::shortlist(desk()));
            personForm->prepare();
            EditorialManualDraft manual = personForm->draft().manual;
            manual.name = kDeskFaultPerson;
            manual.disciplines = {QStringLiteral("photographer")};
            personForm->setManual(manual);
        }
        QCoro::Task<bool> writing = personForm->submit();
        // Until the submit finishes, confirmed keeps its earlier value.
        confirmed = co_await std::move(writing);
    }
    int peopleAdded() const
    {
        int count = 0;
        // Each match adds one: a write applied twice gives 2, one that never landed gives 0. An
        // entry without an identity yields an empty name and adds nothing.
        for (const QJsonObject &entry : data->entries)
            count += entry.value(QStringLiteral("identity")).toObject().value(QStringLiteral("name")).toString() == kDeskFaultPerson;
        return count;
    }
    // Empty until addPerson() has created the form.
    QString typedPerson() const { return personForm ? personForm->draft().manual.name : QString(); }
    ShownOutcome addShown() { return shownDeskWrite(desk(), confirmed); }

    QCoro::Task<void> withdrawCandidate()
    {
        // The revisions are fixed numbers, so a retry sends the same 4, 2 and 3 as the first
        // attempt, even if the rows have changed in between.
        QCoro::Task<bool> writing = desk().mutate(
            QStringLiteral("candidate_remove"),
            {{QStringLiteral("story_id"), id(kDeskStory)}, {QStringLiteral("story_revision"), EditorialJSON::number(4)},
             {QStringLiteral("id"), id(kDeskCandidate)}, {QStringLiteral("revision"), EditorialJSON::number(2)},
             {QStringLiteral("reference_revision"), EditorialJSON::number(3)},
             {QStringLiteral("entry_id"), id(kDeskEntryAda)}});
        confirmed = co_await std::move(writing);
    }

    QCoro::Task<void> pick()
    {
        QCoro::Task<void> toggling = desk().togglePick(QUuid(kDeskEntryBo));
        co_await std::move(toggling);
        // The toggle's own completion is not taken as the end of the send. The loop looks every 20
        // ms until the queue stops sending and has no time limit of its own.
        while (desk().sendingPicks()) {
            QCoro::Task<void> waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
            co_await std::move(waiting);
        }
    }
    QCoro::Task<void> resendPicks()
    {
        // This reference is held across several suspensions, so the desk object must stay the same
        // one until the coroutine ends.
        EditorialDeskState &d = desk();
        QCoro::Task<void> loading = d.load(true, false, false);
        co_await std::move(loading);
        // Sent after the reload has finished, so picks still queued go out against the reloaded
        // desk.
        d.sendPicks();
        while (d.sendingPicks()) {
            QCoro::Task<void> waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
            co_await std::move(waiting);
        }
        // With nothing queued and Bo not confirmed, the star has to be pressed again. If Bo is
        // already confirmed this step must be skipped, because another press is a toggle and would
        // take the star back.
        if (d.pickQueue().isEmpty() && !d.confirmedPicks().contains(QUuid(kDeskEntryBo))) {
            QCoro::Task<void> again = pick();
            co_await std::move(again);
        }
    }
    // The operator's own pick of Bo: a colleague's pick of the same entry is beside it.
    QJsonObject myPick() const
    {
        // An entry nobody has picked gives an empty object, so the loop finds nothing and the
        // result is empty too.
        const QJsonObject picks = data->picks.value(kDeskEntryBo);
        for (auto it = picks.begin(); it != picks.end(); ++it)
            if (it.key() != kDeskColleague)
                return it.value().toObject();
        return {};
    }
    int picksMade() const { return int(myPick().value(QStringLiteral("revision")).toInteger()); }
    // Another operator stars Bo too, and notes the entry's role.
    void colleaguePicksBo()
    {
        // The value is a copy, so it has to be inserted back below. Starting from the existing
        // picks keeps the operator's own star beside the colleague's.
        QJsonObject picks = data->picks.value(kDeskEntryBo);
        picks.insert(kDeskColleague,
                     QJsonObject{{"starred", true}, {"revision", 1}, {"name", "Colleague"}});
        data->picks.insert(kDeskEntryBo, picks);
        colleagueChangesDeskRow(data->entries, kDeskEntryBo, "discipline", QStringLiteral("stylist"));
    }
    QString colleaguesPickLost()
    {
        if (!data->picks.value(kDeskEntryBo).value(kDeskColleague).toObject().value(QStringLiteral("starred")).toBool())
            return QStringLiteral("the colleague's star on Bo");
        return deskEntryChangeLost([this]() -> EditorialDeskState & { return desk(); }, data->entries, kDeskEntryBo,
                                   "discipline", QStringLiteral("stylist"))();
    }
    ShownOutcome pickShown()
    {
        EditorialDeskState &d = desk();
        // The retry notice is also a list notice, so it must be tested before the general case or
        // an unclear write would be reported as a failure.
        if (d.listNotice() == EditorialDeskState::pickRetryNotice())
            return ShownOutcome::unclear(*d.listNotice());
        if (d.listNotice())
            return ShownOutcome::failure(*d.listNotice());
        // Both conditions are needed: a confirmed star with something still queued falls through
        // to the empty outcome, meaning nothing is settled on screen yet.
        if (d.confirmedPicks().contains(QUuid(kDeskEntryBo)) && d.pickQueue().isEmpty())
            return ShownOutcome::success();
        return {};
    }

    // The shortlist's removal and its undo, as the desk's sheet and notice start them.
    EditorialEntry ada() const
    {
        // The cast is needed because desk() is not const. The workspace must be loaded, and a
        // default entry comes back when Ada is not listed in it.
        for (const EditorialEntry &entry : const_cast<EditorialDeskWriteFaultTest *>(this)->desk().workspace()->entries)
            if (entry.id == QUuid(kDeskEntryAda))
                return entry;
        return {};
    }
    QCoro::Task<void> remove()
    {
        // Ada is looked up on every call, so a retry passes the entry as the workspace holds it
        // then.
        QCoro::Task<bool> writing = desk().removeEntry(ada());
        confirmed = co_await std::move(writing);
    }
    QCoro::Task<void> undo()
    {
        // No entry is passed: the undo depends on the removal the desk remembers, which
        // prepareRemoved() checks for.
        QCoro::Task<bool> writing = desk().undoRemoval();
        confirmed = co_await std::move(writing);
    }
    void prepareRemoved()
    {
        prepareDesk();
        // A failed assertion leaves only this function, not the whole test. The removal done here
        // is an archive_entry, so it does not raise the restore_entry count that the undo row
        // reads.
        ASSERT_TRUE(await(desk().removeEntry(ada()), kStandInFinishes));
        ASSERT_TRUE(desk().removal());
        confirmed = false;
    }
    // Another operator notes Ada's role on the shortlist.
    void colleagueChangesAda()
    {
        // The field and text must match those in adaChangeLost(), or the check would look for a
        // change nobody made.
        colleagueChangesDeskRow(data->entries, kDeskEntryAda, "suggested_name", QStringLiteral("Ada (colleague)"));
    }
    std::function<QString()> adaChangeLost()
    {
        // Returns the check without running it, and the desk is fetched anew whenever it runs.
        return deskEntryChangeLost([this]() -> EditorialDeskState & { return desk(); }, data->entries, kDeskEntryAda,
                                   "suggested_name", QStringLiteral("Ada (colleague)"));
    }
    WriteFaultRow row(std::function<QCoro::Task<void>()> start, std::function<QCoro::Task<void>()> retry,
                      std::function<int()> applied, std::function<ShownOutcome()> shown)
    {
        // Holds what the rows share; a row replaces single members afterwards. The lambdas capture
        // this fixture, so the result must not outlive it.
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
        made.prepare = [this] { prepareDesk(); };
        made.start = std::move(start);
        made.retry = std::move(retry);
        made.applied = std::move(applied);
        made.shown = std::move(shown);
        made.takesNextWrite = [this] { return desk().canWrite(); };
        return made;
    }

    // Result of the latest form, removal, undo or withdrawal write. Picks do not use it and are
    // judged by the notice and queue instead.
    bool confirmed = false;
    // Empty until addPerson() runs. As a member of the derived class it is destroyed before the
    // base fixture's members.
    std::unique_ptr<EditorialPersonForm> personForm;
};

using T = EditorialDeskWriteFaultTest;

const std::vector<WriteFaultRowEntry<T>> &EditorialDeskWriteFaultTest::rows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The lambdas here only run once a test asks for its row.
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"AddEntry",
         [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.addPerson(); },
                                        [&t] { return t.retried([&t] { return t.addPerson(); }); },
                                        [&t] { return t.peopleAdded(); }, [&t] { return t.addShown(); });
             made.typed = [&t] { return t.typedPerson(); };
             made.typedText = kDeskFaultPerson;
             made.makesRecordNobodyHolds = "a new shortlist entry of a person typed by hand";
             return made;
         }},
        {"RemoveEntry",
         [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.remove(); }, [&t] { return t.retried([&t] { return t.remove(); }); },
                                        [&t] { return deskOperationsApplied(*t.data, "archive_entry"); },
                                        [&t] { return t.addShown(); });
             made.anotherChange = [&t] { t.colleagueChangesAda(); };
             made.anotherChangeLost = t.adaChangeLost();
             return made;
         }},
        {"UndoRemoval",
         [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.undo(); }, [&t] { return t.retried([&t] { return t.undo(); }); },
                                        [&t] { return deskOperationsApplied(*t.data, "restore_entry"); },
                                        [&t] { return t.addShown(); });
             // Replaces the shared preparation, since an undo needs a finished removal before the
             // fault is applied.
             made.prepare = [&t] { t.prepareRemoved(); };
             made.anotherChange = [&t] { t.colleagueChangesAda(); };
             made.anotherChangeLost = t.adaChangeLost();
             return made;
         }},
        {"WithdrawCandidate",
         [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.withdrawCandidate(); },
                                        [&t] { return t.retried([&t] { return t.withdrawCandidate(); }); },
                                        [&t] { return deskOperationsApplied(*t.data, "candidate_remove"); },
                                        [&t] { return t.addShown(); });
             // A colleague notes why the candidate is considered.
             made.anotherChange = [&t] {
                 colleagueChangesDeskRow(t.data->candidates, kDeskCandidate, "consideration",
                                         QStringLiteral("Seen by a colleague"));
             };
             made.anotherChangeLost =
                 deskRowChangeLost(t.data->candidates, kDeskCandidate, "consideration", QStringLiteral("Seen by a colleague"));
             // The write settles once the Story read after it has answered.
             made.prepare = [&t] {
                 // Set before the desk loads, so the flag is already in place for whatever the
                 // preparation starts.
                 t.desk().storyReadsRequested = true;
                 t.prepareDesk();
             };
             return made;
         }},
        {"Pick", [](T &t) {
             // The retry reloads and resends the queue instead of going through retried(), because
             // a pick leaves no result in confirmed.
             WriteFaultRow made = t.row([&t] { return t.pick(); }, [&t] { return t.resendPicks(); },
                                        [&t] { return t.picksMade(); }, [&t] { return t.pickShown(); });
             // The star is a switch: pressed again, it is taken back.
             made.pressedAgainTakesBack = [&t] {
                 // A missing pick also reads as not starred, so this is true both after the star
                 // was taken back and when none was ever stored.
                 return !t.myPick().value(QStringLiteral("starred")).toBool();
             };
             made.anotherChange = [&t] { t.colleaguePicksBo(); };
             made.anotherChangeLost = [&t] { return t.colleaguesPickLost(); };
             return made;
         }},
    };
    return table;
}

TEST_P(EditorialDeskWriteFaultTest, HoldsTheWriteRules)
{
    // The parameter carries a position in the table, not the row itself. The row is made here,
    // bound to this test's own fixture, and at() throws if the position is out of range.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// Cases and names must come from the same table, since a case refers to its row by position.
INSTANTIATE_TEST_SUITE_P(EditorialDesk, EditorialDeskWriteFaultTest, writeFaultCases(EditorialDeskWriteFaultTest::rows()),
                         writeFaultCaseName(EditorialDeskWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
