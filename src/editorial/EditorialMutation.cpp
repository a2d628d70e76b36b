#include "editorial/EditorialMutation.h"

#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "editorial/EditorialReader.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orvo {

EditorialMutation EditorialMutation::create(QUuid tenantId, QUuid actorId, QString action,
                                            EditorialJSON::Object payload)
{
    return EditorialMutation{QUuid::createUuid(), tenantId, actorId, std::move(action), std::move(payload)};
}

QJsonObject EditorialMutation::toJson() const
{
    QJsonObject out;
    out.insert(QStringLiteral("id"), uuidText(id));
    out.insert(QStringLiteral("tenantId"), uuidText(tenantId));
    out.insert(QStringLiteral("actorId"), uuidText(actorId));
    out.insert(QStringLiteral("action"), action);
    out.insert(QStringLiteral("payload"), EditorialJSON::object(payload).toJsonValue());
    return out;
}

EditorialMutation EditorialMutation::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader reader = JsonReader::fromValue(value, path);
    EditorialMutation out;
    out.id = reader.uuid(u"id");
    out.tenantId = reader.uuid(u"tenantId");
    out.actorId = reader.uuid(u"actorId");
    out.action = reader.string(u"action");
    out.payload = EditorialJSON::fromJsonObject(reader.object(u"payload"), reader.keyPath(u"payload"));
    return out;
}

QByteArray EditorialMutation::encode(const EditorialMutation &mutation)
{
    return QJsonDocument(mutation.toJson()).toJson(QJsonDocument::Compact);
}

QByteArray EditorialMutation::encodeList(const QList<EditorialMutation> &mutations)
{
    QJsonArray items;
    for (const EditorialMutation &mutation : mutations)
        items.append(mutation.toJson());
    return QJsonDocument(items).toJson(QJsonDocument::Compact);
}

EditorialReceipt EditorialReceipt::read(const EditorialReader &reader)
{
    EditorialReceipt out;
    out.operationId = reader.uuid(u"operationId");
    out.entityId = reader.uuid(u"entityId");
    out.issueId = reader.optionalUuid(u"issueId");
    out.revision = reader.integer(u"revision");
    out.contactId = reader.optionalUuid(u"contactId");
    out.storyId = reader.optionalUuid(u"storyId");
    out.storyRevision = reader.optionalInteger(u"storyRevision");
    return out;
}

EditorialReceipt EditorialReceipt::decode(QByteArrayView body)
{
    return EditorialReader::decode(body, &EditorialReceipt::read);
}

EditorialOperationStatus EditorialOperationStatus::read(const EditorialReader &reader)
{
    EditorialOperationStatus out;
    out.found = reader.boolean(u"found");
    out.receipt = reader.optionalRecord(u"receipt", &EditorialReceipt::read);
    return out;
}

EditorialOperationStatus EditorialOperationStatus::decode(QByteArrayView body)
{
    return EditorialReader::decode(body, &EditorialOperationStatus::read);
}

} // namespace orvo
