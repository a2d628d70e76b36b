/*
 * Picks and words what a lead's inspector shows, keeping no state and following the order of the
 * lists it is given. leadRecentHistory() and leadHistoryTitle() need the same `completed` map, so
 * that a row admitted for finishing a step also gets that step's title.
 */
#include "relationships/leads/LeadInspectorRecords.h"

#include "relationships/RelationshipHistory.h"

namespace orvo {

namespace {

// The lead's own updates: the recorded ones, and an added entry.
bool leadInspectorIsUpdate(const QString &type)
{
    return type == QLatin1String("event_add") || relationshipUpdateEntryTypes().contains(type);
}

constexpr int kLeadRecentHistoryRows = 3;

} // namespace

LeadLinkedStories leadLinkedStories(const QList<LeadStoryChoice> &deskStories, EditorialLoad deskPhase,
                                    const TovelOpportunity &lead)
{
    LeadLinkedStories linked;
    for (const LeadStoryChoice &story : deskStories)
        if (lead.storyIds.contains(story.id))
            linked.stories.append(story);
    // Only counts are compared: three linked ids with two Stories found give a notice, while a
    // lead without links gives none.
    if (linked.stories.size() < lead.storyIds.size())
        linked.notice = deskPhase == EditorialLoad::loading ? QStringLiteral("Opening linked Stories…")
                                                            : QStringLiteral("Some linked Stories are unavailable.");
    return linked;
}

QList<TovelRelationshipEvent> leadRecentHistory(const QList<TovelRelationshipEvent> &events, const QUuid &lead,
                                                const QHash<QUuid, QString> &completed)
{
    QList<TovelRelationshipEvent> recent;
    for (const TovelRelationshipEvent &event : events) {
        // An event that carries no lead id compares unequal and is skipped too.
        if (event.opportunityId != lead)
            continue;
        if (!leadInspectorIsUpdate(event.eventType) && !completed.contains(event.id))
            continue;
        recent.append(event);
        // Stops at the third match, so these are the latest entries only if the events arrive
        // newest first.
        if (recent.size() == kLeadRecentHistoryRows)
            break;
    }
    return recent;
}

QString leadHistoryTitle(const TovelRelationshipEvent &event, const QHash<QUuid, QString> &completed)
{
    // Tested first, so an update that also completed a step keeps its own title.
    if (leadInspectorIsUpdate(event.eventType))
        return event.historyTitle();
    const auto step = completed.constFind(event.id);
    return step != completed.constEnd() ? *step : event.historyTitle();
}

QString leadHistoryIssues(const TovelRelationshipEvent &event, const QList<EditorialIssue> &issues)
{
    QStringList names;
    for (const EditorialIssue &issue : issues)
        if (event.contextIssues.contains(issue.id))
            names.append(issue.name);
    return names.join(QStringLiteral(" / ")).toUpper();
}

} // namespace orvo
