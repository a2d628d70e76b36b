#pragma once

#include "localbackend/rest/RestService.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvo::localbackend {

class EditorialDeskStandIn;

// The Story operations of the stand-in's desk: "story_create" (a format
// named anew is created; a desk entry becomes the Story's first candidate),
// "output_add", "output_edit", "story_commission" and
// "story_reverse_commission". Revisions are checked (PT409
// "stale_revision"); the desk's rule words come back as P0001 refusals. None
// when applied (receipt filled); the refusal otherwise, nothing changed.
// The caller (lower-case actor id) may always own the Stories they create.
std::optional<RpcResult> applyEditorialStoryAction(EditorialDeskStandIn &s, const QString &caller, const QString &action,
                                                   const QJsonObject &payload, QJsonObject &receipt);
bool isEditorialStoryAction(const QString &action);

} // namespace orvo::localbackend
