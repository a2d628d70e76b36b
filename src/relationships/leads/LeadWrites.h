#pragma once

#include "editorial/EditorialJSON.h"
#include "relationships/RelationshipRecords.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class TovelRelationshipState;

// The quiet writes a lead's own controls hand to the store's submit(): each
// names its record by "id" and the revision the operator saw.
namespace lead_writes {

// "opportunity_edit": the stage, always with the outcome cleared.
EditorialJSON::Object stage(const TovelOpportunity &opportunity, const QString &stage);
// "relationship_edit": the tier as the classification.
EditorialJSON::Object tier(const TovelContinuingRelationship &relationship, const QString &tier);
// "opportunity_edit": the next step as typed, under the revision editing began
// with; a completed step starts again as open.
EditorialJSON::Object nextStep(const TovelOpportunity &opportunity, qint64 revision, const QString &text);
// "opportunity_edit": the step marked done or open again.
EditorialJSON::Object stepCompleted(const TovelOpportunity &opportunity, bool completed);
// "opportunity_edit": the accountable owner.
EditorialJSON::Object owner(const TovelOpportunity &opportunity, const QUuid &owner);

// "event_add": a call or pitch update that also becomes the lead's next step,
// under the revision the lead had when typing began. None for a text that is
// empty once trimmed or longer than 500 characters as typed.
std::optional<EditorialJSON::Object> logUpdate(const TovelOpportunity &opportunity, qint64 revision, const QString &log);
// The update's headline: its first non-empty line, at most 160 characters.
QString logTitle(const QString &text);
// Whether the inspector's log may be posted now.
bool canPost(const TovelRelationshipState &state, const TovelOpportunity &opportunity, const QString &log);

// Why a step cannot be marked done: the workspace does not report completion
// for the lead (its `nextStepCompleted` is absent), so nothing is sent.
QString completionUnreportedText();

// Whether a lead's control may write now: not for an archived lead, and only
// while the store allows the action.
bool allowed(const TovelRelationshipState &state, const QString &action, bool archived);
// Why such a control is off, said on it: the store's refusal of the action
// (the workspace's, or the operator's right to the area); none for an
// archived lead or a store busy for a moment.
std::optional<QString> refusal(const TovelRelationshipState &state, const QString &action);

} // namespace lead_writes

} // namespace orvo
