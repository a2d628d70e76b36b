#pragma once

#include "localbackend/rest/RestService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvo::localbackend {

class EditorialDeskStandIn;

// The Story operations of the stand-in's desk: "story_create" (a format
// named anew is created; a desk entry becomes the Story's first candidate),
// "output_add", "output_edit", "story_commission",
// "story_reverse_commission", "candidate_book", "candidate_release" and
// "candidate_representative_add" (kept on the row as "representatives").
// Revisions are checked (PT409 "stale_revision"); the desk's rule words come
// back as P0001 refusals. None when applied (receipt filled); the refusal
// otherwise, nothing changed. Each commission and booking decision applied
// leaves a history entry whose detail holds its operation id and what it
// said (reason, route key and fingerprint) as sent.
// The caller (lower-case actor id) may always own the Stories they create.
std::optional<RpcResult> applyEditorialStoryAction(EditorialDeskStandIn &s, const QString &caller, const QString &action,
                                                   const QJsonObject &payload, QJsonObject &receipt);
bool isEditorialStoryAction(const QString &action);
// The booking routes of a candidate row: its "booking_routes" (a stand-in
// key, set by tests and the demo), else one direct route to its person's
// e-mail. The fingerprint follows the route's content.
QJsonArray editorialBookingRoutes(const QJsonObject &candidate);
// orvo_tovel_get_editorial_booking_options: the candidate's revisions, its
// person and routes; "candidate_book" checks the route's fingerprint (PT409
// "professional_route_changed") and "candidate_release" the booking revision.
// `directoryCanWrite` is the caller's Directory right, as the desk's access
// answers it.
RpcResult editorialBookingOptionsAnswer(EditorialDeskStandIn &s, const QString &candidateId, bool directoryCanWrite);

} // namespace orvo::localbackend
