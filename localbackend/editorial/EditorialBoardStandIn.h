#pragma once

#include "localbackend/rest/RestService.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvo::localbackend {

class EditorialDeskStandIn;

// The issue board of the stand-in's editorial desk: the board answer of an
// issue (lower-case id, empty for the board of stories without an issue) and
// the "board_" operations. Each operation checks the revisions it was made on
// ("revisions": board key to revision; PT409 "stale_revision" when a board
// moved on), applies, moves the boards it touched on by one and fills the
// receipt; an arrangement change leaves an undo offer for 15 minutes, which
// the board answer leaves out once its time is over.
QJsonObject editorialBoardAnswer(const EditorialDeskStandIn &s, const QString &issue);
// None when applied; the refusal otherwise (nothing changed).
std::optional<RpcResult> applyEditorialBoardAction(EditorialDeskStandIn &s, const QString &action,
                                                   const QJsonObject &payload, QJsonObject &receipt);

} // namespace orvo::localbackend
