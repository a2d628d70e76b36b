#pragma once

#include "localbackend/rest/RestService.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvo::localbackend {

class EditorialDeskStandIn;

// The Story sheet's operations on the stand-in's desk: "story_edit" (title,
// concept, owner), "story_scope_set" (the format and its current defaults,
// or none), "story_pause", "story_resume", "story_archive" (refused, P0001
// "reverse_commission_and_release_bookings_before_archiving", while a
// commission is active or a person is booked), "story_restore",
// "candidate_edit" (a booked person's role or selection: P0001
// "release_booking_before_changing_person_or_role"), "candidate_restore",
// "output_archive" and "output_restore". Revisions are checked, and a
// lifecycle change of a Story no longer in the state read (PT409
// "stale_revision"); an
// archived Story takes no change but its restore (42501). Each applied
// change adds a history entry naming its Story. None when applied (receipt
// filled); the refusal otherwise, nothing changed.
std::optional<RpcResult> applyEditorialStorySheetAction(EditorialDeskStandIn &s, const QString &action,
                                                        const QJsonObject &payload, QJsonObject &receipt);
bool isEditorialStorySheetAction(const QString &action);

} // namespace orvo::localbackend
