// The talent form's and the relationship page's writes of the relationship
// fault matrix, as the Directory's form and the page start them, and how
// often the stand-in applied them.
#include "RelationshipWriteFaultFixture.h"

#include "editorial/EditorialFailure.h"
#include "relationships/leads/TovelTalentDirectoryForm.h"
#include "relationships/page/RelationshipPageState.h"

#include <QCoro/QCoroTimer>

namespace orvo::test {

TovelTalentDirectoryForm &RelationshipWriteFaultTest::talentForm()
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

QCoro::Task<void> RelationshipWriteFaultTest::saveTalent()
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

QCoro::Task<void> RelationshipWriteFaultTest::linkTalent()
{
    try {
        QCoro::Task<void> linking = talentForm().linkExisting(QUuid(kRelFaultContact));
        co_await std::move(linking);
    } catch (const EditorialFailure &) {
    }
}

RelationshipPageState &RelationshipWriteFaultTest::leadPage()
{
    if (!page)
        page = std::make_unique<RelationshipPageState>(relationships(), nullptr,
                                                       RelationshipPageEntry::opportunity(QUuid(kRelFaultLead)),
                                                       RelationshipPageState::Actions{}, QSize(1200, 800));
    return *page;
}

QCoro::Task<void> RelationshipWriteFaultTest::untilIdle(std::function<bool()> busy)
{
    while (busy()) {
        QCoro::Task<void> waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
        co_await std::move(waiting);
    }
}

QCoro::Task<void> RelationshipWriteFaultTest::postGeneralUpdate()
{
    leadPage().setDraftText(QStringLiteral("  Fault row general update\n"));
    leadPage().submitGeneralUpdate();
    QCoro::Task<void> settling = settled();
    co_await std::move(settling);
}

int RelationshipWriteFaultTest::generalUpdatesPosted() const
{
    int count = 0;
    for (const QJsonObject &row : data->events)
        count += row.value(QStringLiteral("event_type")).toString() == QLatin1String("relationship_note")
                 && row.value(QStringLiteral("detail")).toString() == QLatin1String("Fault row general update");
    return count;
}

void RelationshipWriteFaultTest::prepareNote()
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

std::optional<TovelRelationshipEvent> RelationshipWriteFaultTest::shownNote()
{
    for (const TovelRelationshipEvent &event : relationships().data()->events)
        if (event.id == QUuid(kRelFaultNote))
            return event;
    return std::nullopt;
}

QCoro::Task<void> RelationshipWriteFaultTest::editNote()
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

int RelationshipWriteFaultTest::noteEditsApplied() const
{
    for (const QJsonObject &row : data->events)
        if (row.value(QStringLiteral("id")).toString() == kRelFaultNote)
            return row.value(QStringLiteral("detail")).toString() == QLatin1String("Fault row note, corrected")
                       ? operationsApplied()
                       : 0;
    return 0;
}

QCoro::Task<void> RelationshipWriteFaultTest::deleteNote()
{
    if (const std::optional<TovelRelationshipEvent> note = shownNote()) {
        leadPage().requestNoteDeletion(*note);
        leadPage().deleteNote();
    }
    QCoro::Task<void> sending = untilIdle([this] { return relationships().writing(); });
    co_await std::move(sending);
}

int RelationshipWriteFaultTest::notesDeleted() const
{
    for (const QJsonObject &row : data->events)
        if (row.value(QStringLiteral("id")).toString() == kRelFaultNote)
            return 0;
    return 1;
}

QCoro::Task<void> RelationshipWriteFaultTest::archiveOrRestoreLead()
{
    if (const std::optional<TovelOpportunity> lead = leadPage().opportunity()) {
        leadPage().requestArchive(*lead);
        leadPage().archiveOrRestoreTarget();
    }
    QCoro::Task<void> sending = untilIdle([this] { return relationships().writing(); });
    co_await std::move(sending);
}

int RelationshipWriteFaultTest::leadArchivedAs(bool archived) const
{
    for (const QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("id")).toString() == kRelFaultLead)
            return row.value(QStringLiteral("archived")).toBool() == archived ? operationsApplied() : 0;
    return 0;
}

} // namespace orvo::test
