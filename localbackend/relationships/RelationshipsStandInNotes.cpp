#include "localbackend/relationships/RelationshipsStandInNotes.h"

#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/relationships/RelationshipsStandInLeads.h"

#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

constexpr char kStandInNoteByOperator[] = "by_operator";

QString relationshipsStandInAuthor(const QJsonObject &event, const QString &caller)
{
    if (event.value(QLatin1String(kStandInNoteByOperator)).toBool())
        return caller;
    return rowText(event, "actor_id");
}

} // namespace

bool relationshipsStandInNoteAction(const QString &action)
{
    return action == QLatin1String("note_edit") || action == QLatin1String("note_delete");
}

std::optional<RpcResult> relationshipsStandInNote(RelationshipsStandIn &s, const QString &action,
                                                  const QJsonObject &payload, const QString &caller,
                                                  QJsonObject &receipt)
{
    const QString id = payload.value(QStringLiteral("id")).toString();
    const auto found = std::find_if(s.events.begin(), s.events.end(),
                                    [&](const QJsonObject &event) { return sameId(rowText(event, "id"), id); });
    if (found == s.events.end())
        return notFound(QStringLiteral("update"));
    if (!relationshipsStandInFirstNoteRevision(rowText(*found, "event_type")))
        return invalid(QStringLiteral("this entry is not an update"));
    if (caller.isEmpty() || !sameId(relationshipsStandInAuthor(*found, caller), caller))
        return refused(QStringLiteral("another operator's update"));
    const QJsonValue revision = payload.value(QStringLiteral("revision"));
    const qint64 current = found->value(QStringLiteral("note_revision")).toInteger(1);
    if (!revision.isDouble() || revision.toInteger() != current)
        return conflict(QStringLiteral("PT409"), QStringLiteral("stale_revision"));

    // The entry is both what changed and the history entry the receipt names.
    receipt.insert(QStringLiteral("entity_id"), found->value(QStringLiteral("id")));
    receipt.insert(QStringLiteral("event_id"), found->value(QStringLiteral("id")));
    if (found->contains(QStringLiteral("relationship_id")))
        receipt.insert(QStringLiteral("relationship_id"), found->value(QStringLiteral("relationship_id")));
    if (found->contains(QStringLiteral("opportunity_id")))
        receipt.insert(QStringLiteral("opportunity_id"), found->value(QStringLiteral("opportunity_id")));
    if (action == QLatin1String("note_delete")) {
        s.events.erase(found);
        return std::nullopt;
    }
    const QString detail = payload.value(QStringLiteral("detail")).toString();
    if (detail.trimmed().isEmpty())
        return conflict(QStringLiteral("23502"), QStringLiteral("detail is required"));
    found->insert(QStringLiteral("title"), payload.value(QStringLiteral("title")).toString());
    found->insert(QStringLiteral("detail"), detail);
    found->insert(QStringLiteral("note_revision"), current + 1);
    return std::nullopt;
}

QJsonValue relationshipsStandInEvents(const QList<QJsonObject> &events, const QString &caller)
{
    QJsonArray array;
    for (QJsonObject event : events) {
        if (event.take(QLatin1String(kStandInNoteByOperator)).toBool())
            event.insert(QStringLiteral("actor_id"), caller);
        array.append(event);
    }
    return array;
}

} // namespace orvo::localbackend
