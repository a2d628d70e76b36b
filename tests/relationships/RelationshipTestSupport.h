#pragma once

#include "relationships/RelationshipRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace orvo::test {

inline const QUuid kRelTenant(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"));
inline const QUuid kRelActor(QStringLiteral("4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30"));

inline QString relLower(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

// An identity as the backend sends it.
inline QJsonObject relIdentityJson(const QString &name)
{
    return {{QStringLiteral("state"), QStringLiteral("available")},
            {QStringLiteral("kind"), QStringLiteral("manual")},
            {QStringLiteral("name"), name}};
}

inline QJsonObject relOpportunityJson(const QUuid &id, const QUuid &relationship, qint64 revision = 1)
{
    return {{QStringLiteral("id"), relLower(id)},
            {QStringLiteral("relationship_id"), relLower(relationship)},
            {QStringLiteral("title"), QStringLiteral("Cover")},
            {QStringLiteral("summary"), QString()},
            {QStringLiteral("stage"), QStringLiteral("idea")},
            {QStringLiteral("next_action"), QString()},
            {QStringLiteral("revision"), revision},
            {QStringLiteral("archived"), false},
            {QStringLiteral("issue_ids"), QJsonArray()},
            {QStringLiteral("story_ids"), QJsonArray()}};
}

inline QJsonObject relEventJson(const QUuid &id, const QJsonValue &changes)
{
    return {{QStringLiteral("id"), relLower(id)},
            {QStringLiteral("event_type"), QStringLiteral("opportunity_edit")},
            {QStringLiteral("title"), QStringLiteral("Edit")},
            {QStringLiteral("detail"), QString()},
            {QStringLiteral("actor_name"), QStringLiteral("Dena Okoro")},
            {QStringLiteral("statement_source"), QString()},
            {QStringLiteral("context_issues"), QJsonArray()},
            {QStringLiteral("context_stories"), QJsonArray()},
            {QStringLiteral("changes"), changes},
            {QStringLiteral("created_at"), QStringLiteral("2026-06-05T10:00:00Z")}};
}

// The smallest whole answer of the read: every required key, empty lists.
inline QJsonObject relWorkspaceJson()
{
    return {{QStringLiteral("issues"), QJsonArray()},
            {QStringLiteral("agencies"), QJsonArray()},
            {QStringLiteral("agency_associations"), QJsonArray()},
            {QStringLiteral("agency_contacts"), QJsonArray()},
            {QStringLiteral("access"),
             QJsonObject{{QStringLiteral("tenant_id"), relLower(kRelTenant)},
                         {QStringLiteral("actor_id"), relLower(kRelActor)},
                         {QStringLiteral("actor_name"), QStringLiteral("Dena Okoro")},
                         {QStringLiteral("can_read"), true},
                         {QStringLiteral("directory_can_write"), true},
                         {QStringLiteral("editorial_can_read"), true},
                         {QStringLiteral("editorial_can_write"), true}}},
            {QStringLiteral("brands"), QJsonArray()},
            {QStringLiteral("associations"), QJsonArray()},
            {QStringLiteral("relationships"), QJsonArray()},
            {QStringLiteral("representatives"), QJsonArray()},
            {QStringLiteral("opportunities"), QJsonArray()},
            {QStringLiteral("events"), QJsonArray()}};
}

inline TovelRelationshipWorkspace relRead(const QJsonObject &answer)
{
    return TovelRelationshipWorkspace::readAnswer(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

inline EditorialJSON relObject(std::initializer_list<std::pair<const char *, EditorialJSON>> members)
{
    EditorialJSON::Object object;
    for (const auto &[key, value] : members)
        object.insert(QString::fromLatin1(key), value);
    return EditorialJSON::object(object);
}

inline EditorialJSON relText(const char *text)
{
    return EditorialJSON::string(QString::fromUtf8(text));
}

} // namespace orvo::test
