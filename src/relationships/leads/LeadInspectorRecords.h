#pragma once

#include "editorial/EditorialLoad.h"
#include "relationships/RelationshipRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// A Story of the editorial desk as the inspector lists it.
struct LeadStoryChoice
{
    QUuid id;
    QString title;
    QString stageLabel;
    friend bool operator==(const LeadStoryChoice &, const LeadStoryChoice &) = default;
};

// The Story work a lead's menu offers: a new Story from the lead, or links to
// existing ones.
enum class LeadStoryAction { develop, link };

// The desk's Stories among a lead's links, in the desk's order, and the
// notice for the ones the desk does not hold.
struct LeadLinkedStories
{
    QList<LeadStoryChoice> stories;
    std::optional<QString> notice;
};
LeadLinkedStories leadLinkedStories(const QList<LeadStoryChoice> &deskStories, EditorialLoad deskPhase,
                                    const TovelOpportunity &lead);

// The lead's latest history (at most three entries, in the workspace's
// order): the recorded updates, and the edits that completed a step.
// `completed` is completedNextSteps() of the lead's relationship.
QList<TovelRelationshipEvent> leadRecentHistory(const QList<TovelRelationshipEvent> &events, const QUuid &lead,
                                                const QHash<QUuid, QString> &completed);
// A history row's title: an update's own title, else the step it completed.
QString leadHistoryTitle(const TovelRelationshipEvent &event, const QHash<QUuid, QString> &completed);
// The Issues an entry was recorded against, in the workspace's Issue order,
// upper-cased and joined with " / "; empty when none is known.
QString leadHistoryIssues(const TovelRelationshipEvent &event, const QList<EditorialIssue> &issues);

} // namespace orvo
