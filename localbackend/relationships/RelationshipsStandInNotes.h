#pragma once

#include "localbackend/rest/RestService.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvo::localbackend {

class RelationshipsStandIn;

// An update's own edit and removal: "note_edit" (a new "title" and "detail")
// and "note_delete", both by the entry's "id" and its "revision" (the note's
// own, 1 for one never edited), allowed only to the operator who logged it.
bool relationshipsStandInNoteAction(const QString &action);

// Applies a note action for `caller`, filling the receipt; a refusal
// otherwise (an unknown entry, a stale revision, another operator's entry,
// an empty text).
std::optional<RpcResult> relationshipsStandInNote(RelationshipsStandIn &s, const QString &action,
                                                  const QJsonObject &payload, const QString &caller,
                                                  QJsonObject &receipt);

// The entries as `caller` reads them: one the demo seeded as its own
// operator's ("by_operator") names the signed-in operator as its author,
// whose id is only made at sign-in.
QJsonValue relationshipsStandInEvents(const QList<QJsonObject> &events, const QString &caller);

} // namespace orvo::localbackend
