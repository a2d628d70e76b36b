#include "localbackend/relationships/RelationshipsStandInNotes.h"

#include "localbackend/relationships/RelationshipsStandIn.h"

#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

constexpr char kStandInEntryByOperator[] = "by_operator";

} // namespace

QJsonValue relationshipsStandInEvents(const QList<QJsonObject> &events, const QString &caller)
{
    QJsonArray array;
    for (QJsonObject event : events) {
        if (event.take(QLatin1String(kStandInEntryByOperator)).toBool())
            event.insert(QStringLiteral("actor_id"), caller);
        array.append(event);
    }
    return array;
}

void relationshipsStandInClaimOperatorEntry(RelationshipsStandIn &s, const QString &id, const QString &caller)
{
    for (QJsonObject &event : s.events) {
        if (sameId(rowText(event, "id"), id) && event.value(QLatin1String(kStandInEntryByOperator)).toBool())
            event.insert(QStringLiteral("actor_id"), caller);
    }
}

} // namespace orvo::localbackend
