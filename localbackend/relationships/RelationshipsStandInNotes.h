#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

class QJsonObject;

namespace orvo::localbackend {

class RelationshipsStandIn;

// The entries as `caller` reads them: one the demo seeded as its own
// operator's ("by_operator") names the signed-in operator as its author,
// whose id is only made at sign-in.
QJsonValue relationshipsStandInEvents(const QList<QJsonObject> &events, const QString &caller);

// Before a note action on entry `id`: a seeded operator's entry is the
// caller's own.
void relationshipsStandInClaimOperatorEntry(RelationshipsStandIn &s, const QString &id, const QString &caller);

} // namespace orvo::localbackend
