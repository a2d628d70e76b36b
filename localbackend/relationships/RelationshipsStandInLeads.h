#pragma once

#include "localbackend/rest/RestService.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvo::localbackend {

class RelationshipsStandIn;

// A lead's Story actions: "develop_story", "story_link", "story_unlink".
bool relationshipsStandInStoryAction(const QString &action);

// Changes the lead's "story_ids" for a Story action and names the Story in
// the receipt ("story_id"); a refusal otherwise (a developed Story needs a
// title, a link a Story id, an unlink an existing link).
std::optional<RpcResult> relationshipsStandInStoryLinks(RelationshipsStandIn &s, const QString &action,
                                                        const QJsonObject &payload, const QString &caller,
                                                        QJsonObject &lead, QJsonObject &receipt);

// The person an update's statement names, as the backend keeps them
// (completed from its own records); a person without a name is refused.
std::optional<RpcResult> relationshipsStandInStatement(const RelationshipsStandIn &s, const QJsonObject &payload,
                                                       QJsonObject &identity);

// "note_edit" and "note_delete" of a history entry: only its author may, at
// the entry's current "note_revision" (PT409 "stale_revision" otherwise). An
// edit replaces title and detail and raises the note revision; a deletion
// removes the entry. Names the entry's records in the receipt.
std::optional<RpcResult> relationshipsStandInNote(RelationshipsStandIn &s, const QString &action,
                                                  const QJsonObject &payload, const QString &caller,
                                                  QJsonObject &receipt);
// The revision an operator's new update starts at (1), for the types that
// can be edited; none for other entries.
std::optional<int> relationshipsStandInFirstNoteRevision(const QString &eventType);

} // namespace orvo::localbackend
