#pragma once

// The relationship store's writes in the fault matrix (see
// support/WriteFaultMatrix.h), on the store the Directory makes: the
// workspace on the stand-in, each write as its control or form makes it, and
// how often the stand-in applied it.
#include "directory/state/DirectoryStateTestSupport.h"

#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelAssociationEditor.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/brands/TovelPersonAssociation.h"
#include "relationships/leads/LeadWrites.h"
#include "relationships/leads/TovelNewOpportunity.h"
#include "relationships/leads/TovelOpportunityEditor.h"
#include "relationships/leads/TovelLeadStoryForm.h"
#include "relationships/leads/TovelOperationalEventEditor.h"
#include "relationships/leads/TovelOpportunityLinks.h"
#include "editorial/EditorialFailure.h"
#include "relationships/leads/TovelTalentDirectoryForm.h"
#include "relationships/views/leads/TovelStoryOpportunities.h"
#include "relationships/page/RelationshipPageState.h"

#include <QJsonArray>

#include <QCoro/QCoroTimer>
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
    ShownOutcome relationshipShown()
    {
        TovelRelationshipState &state = relationships();
        const std::optional<QString> notice = state.refreshNotice() ? state.refreshNotice() : state.notice();
        if (!notice)
            return state.completedOperation() ? ShownOutcome::success() : ShownOutcome();
        // Saved with its receipt; only the read after it failed.
        if (*notice == QLatin1String("Saved. The latest details could not be refreshed. Check the change before saving again."))
            return state.completedOperation() ? ShownOutcome::success() : ShownOutcome::unclear(*notice);
        // These say the change may have been made and keep the input for a check.
        static const QStringList unclear{
            QStringLiteral("The save could not be confirmed. Check the change or retry safely. Your input is preserved."),
            TovelRelationshipState::previousChangeText(),
            TovelRelationshipState::savingText(),
        };
        if (unclear.contains(*notice))
            return ShownOutcome::unclear(*notice);
        if (*notice == QLatin1String("Saved. The latest details are shown."))
            return ShownOutcome::success();
        return ShownOutcome::failure(*notice);
    }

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

    QCoro::Task<void> createBrand()
    {
        QCoro::Task<bool> performing = relationships().perform(
            QStringLiteral("brand_create"), {{QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Fault Row Brand"))}});
        co_await std::move(performing);
    }
    int brandsMade() const
    {
        int count = 0;
        for (const QJsonObject &brand : data->brands)
            count += brand.value(QStringLiteral("name")).toString() == QLatin1String("Fault Row Brand");
        return count;
    }

    // A lead's next step marked done on the quiet path, then sent to its end.
    QCoro::Task<void> completeStep()
    {
        relationships().submit(QStringLiteral("opportunity_edit"),
                               {{QStringLiteral("id"), EditorialJSON::string(kRelFaultLead)},
                                {QStringLiteral("revision"), EditorialJSON::number(4)},
                                {QStringLiteral("next_step_completed"), EditorialJSON::boolean(true)}});
        QCoro::Task<void> settling = settled();
        co_await std::move(settling);
    }
    QCoro::Task<void> settled()
    {
        while (relationships().writing() || (relationships().pending() && relationships().quiet())) {
            QCoro::Task<void> waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
            co_await std::move(waiting);
        }
    }
    int stepsMade() const { return operationsApplied(); }
    // How many of the operator's operations the stand-in applied (one
    // receipt each): a colleague's change moves a revision on but leaves no
    // receipt, so it is never counted as the operator's.
    int operationsApplied() const { return int(data->receipts.size()); }
    // The lead controls' quiet writes, with the payloads the controls build
    // from the lead and relationship the store shows.
    QCoro::Task<void> submitted(QString action, EditorialJSON::Object payload)
    {
        relationships().submit(std::move(action), std::move(payload));
        QCoro::Task<void> settling = settled();
        co_await std::move(settling);
    }
    const TovelOpportunity &shownLead() { return relationships().data()->opportunities.first(); }
    // How often the lead's edit was made, counted only when the lead reads
    // back the value sent.
    int leadReadsBack(const char *field, const QJsonValue &sent) const
    {
        for (const QJsonObject &lead : data->opportunities)
            if (lead.value(QStringLiteral("id")).toString() == kRelFaultLead)
                return lead.value(QLatin1String(field)) == sent ? operationsApplied() : 0;
        return 0;
    }
    int tierReadsBack(const QString &sent) const
    {
        for (const QJsonObject &row : data->relationships)
            if (row.value(QStringLiteral("id")).toString() == kRelFaultRelationship)
                return row.value(QStringLiteral("classification")).toString() == sent ? operationsApplied() : 0;
        return 0;
    }

    // The brand library's writes, with the payloads its controls build.
    QCoro::Task<void> performed(QString action, EditorialJSON::Object payload)
    {
        QCoro::Task<bool> performing = relationships().perform(std::move(action), std::move(payload));
        co_await std::move(performing);
    }
    TovelBrand organisation(const QString &id) const
    {
        TovelBrand brand;
        brand.id = QUuid(id);
        brand.revision = 1;
        return brand;
    }
    TovelBrandAssociation looseLink() const
    {
        TovelBrandAssociation link;
        link.id = QUuid(kRelFaultLink);
        link.brandId = QUuid(kRelFaultAgency);
        link.association = QStringLiteral("associated_with");
        link.revision = 1;
        return link;
    }
    QCoro::Task<void> editBrand()
    {
        return performed(QStringLiteral("brand_edit"), {{QStringLiteral("id"), EditorialJSON::string(kRelFaultBrand)},
                                                        {QStringLiteral("revision"), EditorialJSON::number(1)},
                                                        {QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Fault Row House"))},
                                                        {QStringLiteral("website"), EditorialJSON::string(QString())},
                                                        {QStringLiteral("instagram"), EditorialJSON::string(QStringLiteral("house"))}});
    }
    QCoro::Task<void> archiveAgency()
    {
        TovelBrandLibrary library(relationships(), {TovelOrganisationKind::agency(), {}, {}, {}, {}});
        return performed(QStringLiteral("brand_archive"), library.archivePayload(organisation(kRelFaultAgency)));
    }
    QCoro::Task<void> linkPerson()
    {
        EditorialIdentity person;
        person.state = QStringLiteral("available");
        person.kind = QStringLiteral("directory");
        person.contactId = QUuid(kRelFaultContact);
        TovelAssociationDraft draft;
        TovelPersonAssociation sheet(relationships(), person, TovelOrganisationKind::brand(), draft, {}, {});
        return performed(QStringLiteral("association_add"), sheet.payload(QUuid(kRelFaultBrand)));
    }
    QCoro::Task<void> classifyLink()
    {
        TovelBrandLibrary library(relationships(), {TovelOrganisationKind::agency(), {}, {}, {}, {}});
        return performed(QStringLiteral("association_classify"),
                         library.classifyPayload(looseLink(), QStringLiteral("works_for")));
    }
    QCoro::Task<void> endLink()
    {
        TovelBrandLibrary library(relationships(), {TovelOrganisationKind::agency(), {}, {}, {}, {}});
        return performed(QStringLiteral("association_end"), library.unlinkPayload(looseLink()));
    }
    QCoro::Task<void> addRepresentative()
    {
        TovelContinuingRelationship talent;
        talent.id = QUuid(kRelFaultRelationship);
        EditorialIdentity person;
        person.state = QStringLiteral("available");
        person.kind = QStringLiteral("directory");
        person.contactId = QUuid(kRelFaultContact);
        return performed(QStringLiteral("representative_add"),
                         TovelAssociationEditor::payload(talent, {{QStringLiteral("person"), person.payload()},
                                                                  {QStringLiteral("capacity"), EditorialJSON::string(QStringLiteral("agent"))}}));
    }
    // The lead forms' writes, with the payloads the forms build.
    QCoro::Task<void> createLead()
    {
        TovelNewOpportunity form(relationships(), {}, QStringLiteral("brand"), {}, {});
        form.prepare();
        form.title = QStringLiteral("Fault Row Lead");
        form.setName(QStringLiteral("Fault Row House"));
        form.chooseSuggestion(uuidText(QUuid(kRelFaultBrand)));
        return performed(QStringLiteral("opportunity_create"), form.createPayload());
    }
    int leadsMade() const
    {
        int count = 0;
        for (const QJsonObject &row : data->opportunities)
            count += row.value(QStringLiteral("title")).toString() == QLatin1String("Fault Row Lead");
        return count;
    }
    QCoro::Task<void> editLead()
    {
        TovelOpportunityEditor editor(relationships(), relationships().data()->opportunities.first(),
                                      relationships().data()->relationships.first(), {});
        editor.prepare();
        TovelOpportunityDraft draft = editor.draft();
        draft.summary = QStringLiteral("Fault row angle");
        editor.setDraft(draft);
        return performed(QStringLiteral("opportunity_edit"), editor.editPayload());
    }

    // A lead's update and Story writes, with the payloads their sheets build.
    QCoro::Task<void> recordLeadUpdate()
    {
        TovelOperationalEventEditor form(relationships(), relationships().data()->opportunities.first(),
                                         relationships().data()->relationships.first(), {}, {});
        form.prepare();
        form.setTitle(QStringLiteral("Fault row update"));
        form.setDetail(QStringLiteral("Rates agreed"));
        return performed(QStringLiteral("event_add"), form.payload());
    }
    QCoro::Task<void> developLeadStory()
    {
        TovelLeadStoryForm form(nullptr, relationships(), relationships().data()->opportunities.first(),
                                relationships().data()->relationships.first(), {});
        form.prepare();
        return performed(QStringLiteral("develop_story"),
                         form.developPayload({{QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Fault row Story"))}}));
    }
    QCoro::Task<void> linkLeadStory(const char *action)
    {
        TovelOpportunityLinks sheet(nullptr, relationships(), relationships().data()->opportunities.first(), {});
        sheet.choose({QUuid(kRelFaultContact), QStringLiteral("Fault row Story"), false, QString()});
        return performed(QString::fromLatin1(action), sheet.payload(*sheet.selection()));
    }
    // Every applied lead write moves the lead's revision on once.
    int leadWritesApplied() const { return operationsApplied(); }

    int revisionsOf(const QList<QJsonObject> &rows, const QString &id) const
    {
        for (const QJsonObject &row : rows)
            if (row.value(QStringLiteral("id")).toString() == id)
                return operationsApplied();
        return 0;
    }
    int linksMade() const
    {
        int count = 0;
        for (const QJsonObject &row : data->associations)
            count += row.value(QStringLiteral("contact_id")).toString() == kRelFaultContact;
        return count;
    }

    // The talent form's writes, as the Directory's form starts them (it
    // shows what they throw).
    TovelTalentDirectoryForm &talentForm()
    {
        if (!talent) {
            TovelContinuingRelationship shown;
            for (const TovelContinuingRelationship &row : relationships().data()->relationships)
                if (row.id == QUuid(kRelFaultTalent))
                    shown = row;
            talent = std::make_unique<TovelTalentDirectoryForm>(relationships(), shown, TalentDirectoryDesk{}, [] {});
            talent->holdIdentity();
        }
        return *talent;
    }
    QCoro::Task<void> saveTalent()
    {
        LegacyCreateParams params;
        params.firstName = QStringLiteral("Fault");
        params.lastName = QStringLiteral("Row Talent");
        try {
            QCoro::Task<QUuid> saving = talentForm().saveInDirectory(params);
            co_await std::move(saving);
        } catch (const EditorialFailure &) {
        }
    }
    QCoro::Task<void> linkTalent()
    {
        try {
            QCoro::Task<void> linking = talentForm().linkExisting(QUuid(kRelFaultContact));
            co_await std::move(linking);
        } catch (const EditorialFailure &) {
        }
    }
    int talentsInDirectory() const { return revisionsOf(data->relationships, kRelFaultTalent); }

    // The relationship page's writes, through the page's own operations on
    // the lead's page.
    RelationshipPageState &leadPage()
    {
        if (!page)
            page = std::make_unique<RelationshipPageState>(relationships(), nullptr,
                                                           RelationshipPageEntry::opportunity(QUuid(kRelFaultLead)),
                                                           RelationshipPageState::Actions{}, QSize(1200, 800));
        return *page;
    }
    QCoro::Task<void> untilIdle(std::function<bool()> busy)
    {
        while (busy()) {
            QCoro::Task<void> waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
            co_await std::move(waiting);
        }
    }
    QCoro::Task<void> postGeneralUpdate()
    {
        leadPage().setDraftText(QStringLiteral("  Fault row general update\n"));
        leadPage().submitGeneralUpdate();
        QCoro::Task<void> settling = settled();
        co_await std::move(settling);
    }
    int generalUpdatesPosted() const
    {
        int count = 0;
        for (const QJsonObject &row : data->events)
            count += row.value(QStringLiteral("event_type")).toString() == QLatin1String("relationship_note")
                     && row.value(QStringLiteral("detail")).toString() == QLatin1String("Fault row general update");
        return count;
    }
    // An update the signed-in operator logged on the lead, read by the store.
    void prepareNote()
    {
        prepareWorkspace();
        QJsonObject note{{"id", kRelFaultNote}, {"event_type", "team_note"}, {"title", "Fault row note"},
                         {"detail", "Fault row note"}, {"actor_name", "Demo Operator"}, {"statement_source", ""},
                         {"context_issues", QJsonArray()}, {"context_stories", QJsonArray()},
                         {"changes", QJsonObject()}, {"created_at", "2026-06-05T10:00:00Z"},
                         {"relationship_id", kRelFaultRelationship}, {"opportunity_id", kRelFaultLead},
                         {"actor_id", uuidText(relationships().data()->access.actorId).toLower()},
                         {"note_revision", 1}};
        data->events.prepend(note);
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    }
    std::optional<TovelRelationshipEvent> shownNote()
    {
        for (const TovelRelationshipEvent &event : relationships().data()->events)
            if (event.id == QUuid(kRelFaultNote))
                return event;
        return std::nullopt;
    }
    QCoro::Task<void> editNote()
    {
        const std::optional<TovelRelationshipEvent> note = shownNote();
        if (!note)
            co_return;
        if (!leadPage().editingNote())
            leadPage().beginNoteEdit(*note);
        leadPage().setNoteBody(QStringLiteral("Fault row note, corrected"));
        leadPage().saveNote(*leadPage().editingNote());
        QCoro::Task<void> saving = untilIdle([this] { return leadPage().savingNote(); });
        co_await std::move(saving);
    }
    int noteEditsApplied() const
    {
        for (const QJsonObject &row : data->events)
            if (row.value(QStringLiteral("id")).toString() == kRelFaultNote)
                return row.value(QStringLiteral("detail")).toString() == QLatin1String("Fault row note, corrected")
                           ? operationsApplied()
                           : 0;
        return 0;
    }
    QCoro::Task<void> deleteNote()
    {
        if (const std::optional<TovelRelationshipEvent> note = shownNote()) {
            leadPage().requestNoteDeletion(*note);
            leadPage().deleteNote();
        }
        QCoro::Task<void> sending = untilIdle([this] { return relationships().writing(); });
        co_await std::move(sending);
    }
    int notesDeleted() const
    {
        for (const QJsonObject &row : data->events)
            if (row.value(QStringLiteral("id")).toString() == kRelFaultNote)
                return 0;
        return 1;
    }
    QCoro::Task<void> archiveOrRestoreLead()
    {
        if (const std::optional<TovelOpportunity> lead = leadPage().opportunity()) {
            leadPage().requestArchive(*lead);
            leadPage().archiveOrRestoreTarget();
        }
        QCoro::Task<void> sending = untilIdle([this] { return relationships().writing(); });
        co_await std::move(sending);
    }
    int leadArchivedAs(bool archived) const
    {
        for (const QJsonObject &row : data->opportunities)
            if (row.value(QStringLiteral("id")).toString() == kRelFaultLead)
                return row.value(QStringLiteral("archived")).toBool() == archived ? operationsApplied() : 0;
        return 0;
    }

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
