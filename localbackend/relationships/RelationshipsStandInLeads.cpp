#include "localbackend/relationships/RelationshipsStandInLeads.h"

#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>
#include <QStringList>
#include <QUuid>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

bool relationshipsStandInStoryAction(const QString &action)
{
    return action == QLatin1String("develop_story") || action == QLatin1String("story_link")
           || action == QLatin1String("story_unlink");
}

std::optional<RpcResult> relationshipsStandInStoryLinks(RelationshipsStandIn &s, const QString &action,
                                                        const QJsonObject &payload, const QString &caller,
                                                        QJsonObject &lead, QJsonObject &receipt)
{
    QJsonArray stories = lead.value(QStringLiteral("story_ids")).toArray();
    QString story = payload.value(QStringLiteral("story_id")).toString().toLower();
    if (action == QLatin1String("develop_story")) {
        if (payload.value(QStringLiteral("title")).toString().trimmed().isEmpty())
            return conflict(QStringLiteral("23502"), QStringLiteral("title is required"));
        // The demo's desk makes the Story; without it the lead just names a new one.
        story = s.developStory ? s.developStory(payload, caller) : newId();
        if (story.isEmpty())
            return invalid(QStringLiteral("story could not be created"));
        story = story.toLower();
    } else if (QUuid(story).isNull()) {
        return conflict(QStringLiteral("22P02"), QStringLiteral("invalid story id"));
    }
    qsizetype at = -1;
    for (qsizetype i = 0; i < stories.size(); ++i)
        if (sameId(stories.at(i).toString(), story))
            at = i;
    if (action == QLatin1String("story_unlink")) {
        if (at < 0)
            return notFound(QStringLiteral("story link"));
        stories.removeAt(at);
    } else if (at < 0) {
        stories.append(story);
    }
    lead.insert(QStringLiteral("story_ids"), stories);
    receipt.insert(QStringLiteral("story_id"), story);
    return std::nullopt;
}

std::optional<RpcResult> relationshipsStandInStatement(const RelationshipsStandIn &s, const QJsonObject &payload,
                                                       QJsonObject &identity)
{
    identity = payload.value(QStringLiteral("statement_identity")).toObject();
    if (s.completeIdentity)
        identity = s.completeIdentity(identity);
    if (!identity.contains(QStringLiteral("state")))
        identity.insert(QStringLiteral("state"), QStringLiteral("available"));
    if (identity.value(QStringLiteral("name")).toString().trimmed().isEmpty())
        return conflict(QStringLiteral("23502"), QStringLiteral("statement person is required"));
    return std::nullopt;
}

std::optional<int> relationshipsStandInFirstNoteRevision(const QString &eventType)
{
    static const QStringList editable{
        QStringLiteral("call_pitch"), QStringLiteral("team_note"), QStringLiteral("relationship_note"),
        QStringLiteral("external_reply"), QStringLiteral("proposal"), QStringLiteral("published"),
        QStringLiteral("correction"), QStringLiteral("outcome"),
    };
    if (!editable.contains(eventType))
        return std::nullopt;
    return 1;
}

std::optional<RpcResult> relationshipsStandInNote(RelationshipsStandIn &s, const QString &action,
                                                  const QJsonObject &payload, const QString &caller,
                                                  QJsonObject &receipt)
{
    const QString id = payload.value(QStringLiteral("id")).toString();
    const auto entry = std::find_if(s.events.begin(), s.events.end(),
                                    [&](const QJsonObject &row) { return sameId(rowText(row, "id"), id); });
    if (entry == s.events.end())
        return notFound(QStringLiteral("update"));
    if (!relationshipsStandInFirstNoteRevision(rowText(*entry, "event_type")))
        return invalid(QStringLiteral("this entry is not an update"));
    if (caller.isEmpty() || !sameId(rowText(*entry, "actor_id"), caller))
        return refused(QStringLiteral("another operator's update"));
    const qint64 current = entry->value(QStringLiteral("note_revision")).toInteger(1);
    const QJsonValue revision = payload.value(QStringLiteral("revision"));
    if (!revision.isDouble() || revision.toInteger() != current)
        return staleRevision();
    receipt.insert(QStringLiteral("entity_id"), entry->value(QStringLiteral("id")));
    receipt.insert(QStringLiteral("event_id"), entry->value(QStringLiteral("id")));
    for (const char *key : {"relationship_id", "opportunity_id", "brand_id"})
        if (entry->value(QLatin1String(key)).isString())
            receipt.insert(QLatin1String(key), entry->value(QLatin1String(key)));
    if (action == QLatin1String("note_delete")) {
        s.events.erase(entry);
        return std::nullopt;
    }
    if (action != QLatin1String("note_edit"))
        return invalid(QStringLiteral("unknown action"));
    const QString detail = payload.value(QStringLiteral("detail")).toString();
    if (detail.trimmed().isEmpty())
        return conflict(QStringLiteral("23502"), QStringLiteral("detail is required"));
    entry->insert(QStringLiteral("title"), payload.value(QStringLiteral("title")).toString());
    entry->insert(QStringLiteral("detail"), detail);
    entry->insert(QStringLiteral("note_revision"), current + 1);
    return std::nullopt;
}

} // namespace orvo::localbackend
