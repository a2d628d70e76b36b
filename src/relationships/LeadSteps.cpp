/*
 * Works out for each lead the text and time of its step from the relationship history, and holds
 * the navigation state of the leads screen. Both ways in, one lead with its entries or a whole
 * workspace, pick up to two entries per lead, the first fitting one each time, and hand them to
 * leadStepFrom. They count on entries that come newest first.
 */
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

// The step from the entries found for a lead: the newest of the step kinds
// (`fallback`) and, for a lead with a next action, the newest entry of that
// action (`dating`).
TovelLeadStep leadStepFrom(const TovelOpportunity &opportunity, const TovelRelationshipEvent *fallback,
                           const TovelRelationshipEvent *dating)
{
    TovelLeadStep step;
    step.opportunity = opportunity;
    if (opportunity.nextStepCompleted != true) {
        if (const std::optional<QString> open = opportunity.openNextAction())
            step.listText = open;
        else if (fallback)
            step.listText = fallback->detail;
    }
    // A lead with a next action is dated by `dating` alone: if no entry matches, the timestamp
    // stays unset rather than showing the time of an unrelated `fallback`. This holds for a
    // completed step too, which has a time but no listText.
    const TovelRelationshipEvent *when = opportunity.nextAction.isEmpty() ? fallback : dating;
    if (when)
        step.timestamp = when->createdAt;
    return step;
}

} // namespace

bool TovelLeadStep::isNextActionEvent(const TovelRelationshipEvent &entry, const TovelOpportunity &opportunity)
{
    if (entry.changesField(QStringLiteral("next_action")))
        return true;
    if ((entry.eventType == QLatin1String("call_pitch") || entry.eventType == QLatin1String("team_note"))
        && entry.detail == opportunity.nextAction)
        return true;
    // Creation matches whatever its detail says, so an action that was never changed since still
    // finds a date.
    return entry.eventType == QLatin1String("opportunity_create");
}

TovelLeadStep TovelLeadStep::make(const TovelOpportunity &opportunity, const QList<TovelRelationshipEvent> &entries)
{
    // Entries are not checked against the lead's id here, so the caller has to pass those of this
    // lead only.
    const TovelRelationshipEvent *fallback = nullptr;
    const TovelRelationshipEvent *dating = nullptr;
    for (const TovelRelationshipEvent &entry : entries) {
        if (!fallback && leadStepEventType(entry.eventType))
            fallback = &entry;
        if (!dating && !opportunity.nextAction.isEmpty() && isNextActionEvent(entry, opportunity))
            dating = &entry;
    }
    return leadStepFrom(opportunity, fallback, dating);
}

QHash<QUuid, TovelLeadStep> relationshipLeadSteps(const std::optional<TovelRelationshipWorkspace> &workspace)
{
    QHash<QUuid, TovelLeadStep> steps;
    if (!workspace || !workspace->access.editorialCanRead)
        return steps;
    // One pass over the history in its order (newest first), which reads the
    // entries where they lie rather than lead by lead across the list.
    struct Found
    {
        const TovelOpportunity *opportunity = nullptr; // of two with one id, the later
        const TovelRelationshipEvent *fallback = nullptr;
        const TovelRelationshipEvent *dating = nullptr;
    };
    QHash<QUuid, Found> found;
    found.reserve(workspace->opportunities.size());
    // Has to finish before the events are read, since the dating test below needs each lead's
    // opportunity.
    for (const TovelOpportunity &opportunity : workspace->opportunities)
        found[opportunity.id].opportunity = &opportunity;
    for (const TovelRelationshipEvent &entry : workspace->events) {
        if (!entry.opportunityId)
            continue;
        // Looked up with find, not operator[], which would add an entry with a null opportunity
        // for an unknown lead, and leadStepFrom dereferences that pointer.
        const auto it = found.find(*entry.opportunityId);
        if (it == found.end())
            continue;
        Found &lead = it.value();
        if (!lead.fallback && leadStepEventType(entry.eventType))
            lead.fallback = &entry;
        if (!lead.dating && !lead.opportunity->nextAction.isEmpty()
            && TovelLeadStep::isNextActionEvent(entry, *lead.opportunity))
            lead.dating = &entry;
    }
    steps.reserve(found.size());
    // A lead without any entry still gets a step.
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        steps.insert(it.key(), leadStepFrom(*it->opportunity, it->fallback, it->dating));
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
    drafts = {};
    m_scroll->setId(std::nullopt);
    // Sent once, after the last field, so a listener does not see a half-reset state.
    emit changed();
}

} // namespace orvo
