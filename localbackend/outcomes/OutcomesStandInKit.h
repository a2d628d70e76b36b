#pragma once

// What the outcomes stand-in's files share: the parameter and answer helpers
// of its procedures, and the installers of each part.

#include "localbackend/rest/ProcedureKit.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace orvo::localbackend {

class OutcomesStandIn;
class RestService;

// Named, not anonymous: a unity build puts the area stand-ins in one unit.
namespace outcomes_standin {

QString text(const QJsonObject &row, const char *key);
// A parameter given and not null.
bool hasParam(const RpcCall &call, const char *key);
// The parameter, null when it is missing.
QJsonValue optionalParam(const RpcCall &call, const char *key);
// An id parameter as the database keeps it; empty when it is no uuid.
QString idParam(const RpcCall &call, const char *key);
// One row as the procedures answer it.
RpcResult row(QJsonObject object);
// A row whose success is false, with the message.
RpcResult saysNo(const QString &message);
bool forEvent(const QJsonObject &record, const QString &eventId);
// An approved queue item as the captured outcomes answer it.
QJsonObject capturedOutcome(const QJsonObject &item);
bool approved(const QJsonObject &item);

// The review queue, its decisions and counts, the captured outcomes, the
// ledger and the seed candidate.
void installReview(RestService &rest, const std::shared_ptr<OutcomesStandIn> &area);

} // namespace outcomes_standin

} // namespace orvo::localbackend
