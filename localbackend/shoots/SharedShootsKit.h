#pragma once

// What the shared shoots' stand-in files share (only they include it).

#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/shoots/SharedShootsStandIn.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace orvo::localbackend::shoots_standin {

// The Story a call names, lower case.
QString shootsStory(const RpcCall &call);
// A day's place among its shoot's days, or -1.
qsizetype shootsDayIndex(const QJsonArray &days, const QString &dayId);
// The day's own plan as its schedule, unless it follows a call sheet.
void shootsPlanSchedule(QJsonObject &day);

// orvo_tovel_mutate_shoot: one change under the caller's operation id
// (SharedShootsChange.cpp).
RpcResult shootsMutate(SharedShootsStandIn &s, const RpcCall &call);

} // namespace orvo::localbackend::shoots_standin
