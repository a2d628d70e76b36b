#include "relationships/LeadSteps.h"

#include "editorial/EditorialScrollPosition.h"

#include <QSet>

namespace orvo {

namespace {

bool leadStepEventType(const QString &type)
{
    static const QSet<QString> types{
        QStringLiteral("relationship_note"), QStringLiteral("event_add"),  QStringLiteral("proposal"),
        QStringLiteral("external_reply"),    QStringLiteral("correction"), QStringLiteral("outcome"),
        QStringLiteral("team_note"),         QStringLiteral("call_pitch"), QStringLiteral("published"),
    };
    return types.contains(type);
}

TovelLeadStep makeLeadStep(const TovelOpportunity &opportunity, const QList<const TovelRelationshipEvent *> &entries);

} // namespace

bool TovelLeadStep::isNextActionEvent(const TovelRelationshipEvent &entry, const TovelOpportunity &opportunity)
{
    if (entry.changesField(QStringLiteral("next_action")))
        return true;
    if ((entry.eventType == QLatin1String("call_pitch") || entry.eventType == QLatin1String("team_note"))
        && entry.detail == opportunity.nextAction)
        return true;
    return entry.eventType == QLatin1String("opportunity_create");
}

TovelLeadStep TovelLeadStep::make(const TovelOpportunity &opportunity, const QList<TovelRelationshipEvent> &entries)
{
    QList<const TovelRelationshipEvent *> pointers;
    pointers.reserve(entries.size());
    for (const TovelRelationshipEvent &entry : entries)
        pointers.append(&entry);
    return makeLeadStep(opportunity, pointers);
}

namespace {

TovelLeadStep makeLeadStep(const TovelOpportunity &opportunity, const QList<const TovelRelationshipEvent *> &entries)
{
    const TovelRelationshipEvent *fallback = nullptr;
    for (const TovelRelationshipEvent *entry : entries) {
        if (leadStepEventType(entry->eventType)) {
            fallback = entry;
            break;
        }
    }

    TovelLeadStep step;
    step.opportunity = opportunity;
    if (opportunity.nextStepCompleted != true) {
        if (const std::optional<QString> open = opportunity.openNextAction())
            step.listText = open;
        else if (fallback)
            step.listText = fallback->detail;
    }

    const TovelRelationshipEvent *dating = fallback;
    if (!opportunity.nextAction.isEmpty()) {
        dating = nullptr;
        for (const TovelRelationshipEvent *entry : entries) {
            if (TovelLeadStep::isNextActionEvent(*entry, opportunity)) {
                dating = entry;
                break;
            }
        }
    }
    if (dating)
        step.timestamp = dating->createdAt;
    return step;
}

} // namespace

QHash<QUuid, TovelLeadStep> relationshipLeadSteps(const std::optional<TovelRelationshipWorkspace> &workspace)
{
    QHash<QUuid, TovelLeadStep> steps;
    if (!workspace || !workspace->access.editorialCanRead)
        return steps;
    QHash<QUuid, QList<const TovelRelationshipEvent *>> byOpportunity;
    for (const TovelRelationshipEvent &entry : workspace->events)
        if (entry.opportunityId)
            byOpportunity[*entry.opportunityId].append(&entry);
    steps.reserve(workspace->opportunities.size());
    for (const TovelOpportunity &opportunity : workspace->opportunities)
        steps.insert(opportunity.id, makeLeadStep(opportunity, byOpportunity.value(opportunity.id)));
    return steps;
}

TovelLeadsNavigation::TovelLeadsNavigation(QObject *parent)
    : QObject(parent), m_scroll(new EditorialScrollPosition(this))
{
}

void TovelLeadsNavigation::reset()
{
    tier.clear();
    stage.clear();
    inspectorVisible = true;
    kind = QStringLiteral("brand");
    query.clear();
    issueId.reset();
    library = false;
    creating = false;
    archived = false;
    selected.reset();
    preview.reset();
    m_scroll->setId(std::nullopt);
    emit changed();
}

} // namespace orvo
