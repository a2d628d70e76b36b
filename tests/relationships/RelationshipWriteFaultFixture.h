#pragma once

// The relationship store's writes in the fault matrix (see
// support/WriteFaultMatrix.h), on the store the Directory makes: the
// workspace on the stand-in, each write as its control or form makes it, and
// how often the stand-in applied it.
//
// Each write is defined beside its kind: RelationshipWriteFaultWrites.cpp
// (the brand library and the leads) and RelationshipWriteFaultPageWrites.cpp
// (the talent form and the relationship page).
#include "directory/state/DirectoryStateTestSupport.h"

#include "support/WriteFaultMatrix.h"
#include "RelationshipFeedbackShown.h"
#include "backend/SupabaseManager.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/TovelTalentDirectoryForm.h"
#include "relationships/page/RelationshipPageState.h"

#include <QJsonArray>

#include <QCoro/QCoroTimer>

#include <functional>
#include <memory>
#include <optional>

namespace orvo::test {

inline const QString kRelFaultLead = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000f2");
inline const QString kRelFaultRelationship = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000f3");
inline const QString kRelFaultBrand = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000f4");
inline const QString kRelFaultAgency = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000f5");
inline const QString kRelFaultLink = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000f6");
inline const QString kRelFaultContact = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000f7");
inline const QString kRelFaultOwner = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000f8");
inline const QString kRelFaultTalent = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000f9");
inline const QUuid kRelFaultStory(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000fa"));
inline const QString kRelFaultNote = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000fb");

class RelationshipWriteFaultTest : public DirectoryStateTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<RelationshipWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    TovelRelationshipState &relationships()
    {
        return static_cast<RelationshipDirectoryStore *>(store->organisations())->store();
    }

    // The workspace on the stand-in, read by the Directory's store.
    void prepareWorkspace()
    {
        data = std::make_shared<localbackend::RelationshipsStandIn>(directory->tenant());
        data->relationships = {{{"id", kRelFaultRelationship}, {"kind", "talent"}, {"archived", false},
                                {"classification", "T2"}, {"revision", 1}}};
        data->opportunities = {{{"id", kRelFaultLead}, {"relationship_id", kRelFaultRelationship}, {"title", "Cover"},
                                {"summary", ""}, {"stage", "idea"}, {"next_action", "Call"},
                                {"next_step_completed", leadStepDone}, {"revision", 4}, {"archived", false},
                                {"issue_ids", QJsonArray()}, {"story_ids", QJsonArray()}}};
        // A talent known only by a hand-typed name, for the Directory saves.
        data->relationships.append({{"id", kRelFaultTalent}, {"kind", "talent"}, {"archived", false},
                                    {"classification", ""}, {"revision", 1},
                                    {"identity", QJsonObject{{"state", "available"}, {"kind", "manual"},
                                                             {"name", "Fault Row Talent"}}}});
        data->brands = {{{"id", kRelFaultBrand}, {"name", "Fault Row House"}, {"revision", 1}, {"archived", false}}};
        data->agencies = {{{"id", kRelFaultAgency}, {"name", "Fault Row Agency"}, {"revision", 1}, {"archived", false}}};
        data->agencyAssociations = {{{"id", kRelFaultLink}, {"brand_id", kRelFaultAgency}, {"kind", "contact"},
                                     {"association", "associated_with"}, {"role_title", ""}, {"scope", ""},
                                     {"provenance", "operator"}, {"revision", 1}, {"ended", false},
                                     {"identity", QJsonObject{{"state", "available"}, {"kind", "manual"},
                                                              {"name", "Loose Link"}}}}};
        data->completeIdentity = [](QJsonObject identity) {
            identity.insert(QStringLiteral("name"), QStringLiteral("Fault Row Person"));
            return identity;
        };
        localbackend::RelationshipsStandIn::install(standIn.backend(), data);
        ASSERT_TRUE(store->organisations());
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        ASSERT_TRUE(waitUntil([&] { return relationships().canPerform(QStringLiteral("opportunity_edit")); }));
    }

    // What the store's feedback block tells the operator.
    ShownOutcome relationshipShown() { return relationshipFeedbackShown(relationships()); }

    // The operator's [ RETRY ] (the same operation again), or a new save
    // once nothing is preserved.
    //
    // As the operator meets it: a store the Directory reset while the session
    // recovered reads the workspace again and brings the preserved edit back
    // first; a refused edit among queued ones is applied again against the
    // latest version ([ APPLY MY INPUT ]).
    QCoro::Task<void> retried(std::function<QCoro::Task<void>()> again)
    {
        TovelRelationshipState &state = relationships();
        if (state.phase() != EditorialLoad::loaded) {
            QCoro::Task<bool> reading = state.refresh();
            co_await std::move(reading);
            for (int i = 0; i < 100 && !state.pending() && !state.canPerform(QStringLiteral("opportunity_edit")); ++i) {
                QCoro::Task<void> waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
                co_await std::move(waiting);
            }
        }
        if (state.pending() && state.reviewed() && state.conflict()) {
            QCoro::Task<void> applying = state.applyPreservedInput();
            co_await std::move(applying);
            co_return;
        }
        if (state.pending()) {
            QCoro::Task<bool> sending = state.sendPending();
            co_await std::move(sending);
            co_return;
        }
        QCoro::Task<void> running = again();
        co_await std::move(running);
    }

    WriteFaultRow row(std::function<QCoro::Task<void>()> start, std::function<int()> applied)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
        made.prepare = [this] { prepareWorkspace(); };
        made.start = start;
        made.retry = [this, start] { return retried(start); };
        made.applied = std::move(applied);
        made.shown = [this] { return relationshipShown(); };
        // A lost answer is read back by its operation; the retry sends the
        // same operation again, which the backend answers with its first
        // receipt.
        made.checkRead = StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kOperationProcedure));
        made.resentUnderItsOwnId = "the backend applies an operation id once and answers a resend with its first receipt";
        return made;
    }

    // Another operator's change of a record, made straight on the stand-in
    // as their own write leaves it: one field set, the record a revision on.
    // The operator's write, made after it, must leave that field as the
    // colleague set it (a deleted record takes it with it).
    void colleagueChanges(QList<QJsonObject> &rows, const QString &id, const char *field, const QJsonValue &value,
                          const char *revision = "revision")
    {
        QJsonObject *stored = localbackend::procedure_kit::rowWithId(rows, id);
        ASSERT_TRUE(stored) << "no record " << id.toStdString();
        stored->insert(QLatin1String(field), value);
        stored->insert(QLatin1String(revision), stored->value(QLatin1String(revision)).toInteger(1) + 1);
        colleagueKept = [&rows, id, field, value] {
            const QJsonObject *now = localbackend::procedure_kit::rowWithId(rows, id);
            return !now || now->value(QLatin1String(field)) == value;
        };
    }
    // The row, with a colleague's change of the record its write changes.
    WriteFaultRow changedMeanwhile(WriteFaultRow made, std::function<void()> change)
    {
        made.anotherChange = std::move(change);
        made.applied = [this, counted = made.applied] {
            if (colleagueKept && !colleagueKept() && !colleagueLost) {
                colleagueLost = true;
                ADD_FAILURE() << "the operator's write went over the colleague's change";
            }
            return counted();
        };
        return made;
    }
    WriteFaultRow onLead(WriteFaultRow made)
    {
        return changedMeanwhile(std::move(made), [this] {
            colleagueChanges(data->opportunities, kRelFaultLead, "title", QStringLiteral("Cover, retitled by a colleague"));
        });
    }
    // The talent's relationship, tiered by a colleague.
    WriteFaultRow onTalent(WriteFaultRow made)
    {
        return changedMeanwhile(std::move(made), [this] {
            colleagueChanges(data->relationships, kRelFaultTalent, "classification", QStringLiteral("T3"));
        });
    }
    // An update only its author may change: changed by that author at
    // another desk (the operator's own account, a second session).
    WriteFaultRow onNote(WriteFaultRow made)
    {
        return changedMeanwhile(std::move(made), [this] {
            colleagueChanges(data->events, kRelFaultNote, "title", QStringLiteral("Fault row note, retitled elsewhere"),
                             "note_revision");
            // An update's edit sends its whole text: once the author has
            // seen the newer one, saving theirs replaces it by design.
            colleagueKept = nullptr;
        });
    }
    WriteFaultRow nobodyHolds(WriteFaultRow made, const char *record)
    {
        made.makesRecordNobodyHolds = record;
        return made;
    }

    QCoro::Task<void> createBrand();
    int brandsMade() const;

    // A lead's next step marked done on the quiet path, then sent to its end.
    QCoro::Task<void> completeStep();
    QCoro::Task<void> settled();
    int stepsMade() const { return operationsApplied(); }
    // How many of the operator's operations the stand-in applied (one
    // receipt each): a colleague's change moves a revision on but leaves no
    // receipt, so it is never counted as the operator's.
    int operationsApplied() const { return int(data->receipts.size()); }
    // The lead controls' quiet writes, with the payloads the controls build
    // from the lead and relationship the store shows.
    QCoro::Task<void> submitted(QString action, EditorialJSON::Object payload);
    const TovelOpportunity &shownLead() { return relationships().data()->opportunities.first(); }
    // How often the lead's edit was made, counted only when the lead reads
    // back the value sent.
    int leadReadsBack(const char *field, const QJsonValue &sent) const;
    int tierReadsBack(const QString &sent) const;

    // The brand library's writes, with the payloads its controls build.
    QCoro::Task<void> performed(QString action, EditorialJSON::Object payload);
    TovelBrand organisation(const QString &id) const;
    TovelBrandAssociation looseLink() const;
    QCoro::Task<void> editBrand();
    QCoro::Task<void> archiveAgency();
    QCoro::Task<void> linkPerson();
    QCoro::Task<void> classifyLink();
    QCoro::Task<void> endLink();
    QCoro::Task<void> addRepresentative();
    // The lead forms' writes, with the payloads the forms build.
    QCoro::Task<void> createLead();
    int leadsMade() const;
    QCoro::Task<void> editLead();

    // A lead's update and Story writes, with the payloads their sheets build.
    QCoro::Task<void> recordLeadUpdate();
    QCoro::Task<void> developLeadStory();
    QCoro::Task<void> linkLeadStory(const char *action);
    // Every applied lead write moves the lead's revision on once.
    int leadWritesApplied() const { return operationsApplied(); }

    int revisionsOf(const QList<QJsonObject> &rows, const QString &id) const;
    int linksMade() const;

    // The talent form's writes, as the Directory's form starts them (it
    // shows what they throw).
    TovelTalentDirectoryForm &talentForm();
    QCoro::Task<void> saveTalent();
    QCoro::Task<void> linkTalent();
    int talentsInDirectory() const { return revisionsOf(data->relationships, kRelFaultTalent); }

    // The relationship page's writes, through the page's own operations on
    // the lead's page.
    RelationshipPageState &leadPage();
    QCoro::Task<void> untilIdle(std::function<bool()> busy);
    QCoro::Task<void> postGeneralUpdate();
    int generalUpdatesPosted() const;
    // An update the signed-in operator logged on the lead, read by the store.
    void prepareNote();
    std::optional<TovelRelationshipEvent> shownNote();
    QCoro::Task<void> editNote();
    int noteEditsApplied() const;
    QCoro::Task<void> deleteNote();
    int notesDeleted() const;
    QCoro::Task<void> archiveOrRestoreLead();
    int leadArchivedAs(bool archived) const;

    std::shared_ptr<localbackend::RelationshipsStandIn> data;
    std::unique_ptr<TovelTalentDirectoryForm> talent;
    std::unique_ptr<RelationshipPageState> page;
    // Whether a colleague's change is still on its record.
    std::function<bool()> colleagueKept;
    bool colleagueLost = false;
    // The lead's step starts done (for the undo row).
    bool leadStepDone = false;
};

} // namespace orvo::test