#include "editorial/EditorialMutation.h"

#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonReader.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialWire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvo {

EditorialMutation EditorialMutation::create(QUuid tenantId, QUuid actorId, QString action,
                                            EditorialJSON::Object payload)
{
    return EditorialMutation{QUuid::createUuid(), tenantId, actorId, std::move(action), std::move(payload)};
}

QJsonObject EditorialMutation::toJson() const
{
    return wire::encode(*this);
}

// The stored form is read as written: no key conversion.
EditorialMutation EditorialMutation::fromJson(const QJsonValue &value, const QString &path)
{
    return wire::decode<EditorialMutation>(JsonReader::fromValue(value, path));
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

ORVO_EDITORIAL_DEFINE_CODING(EditorialReceipt)

EditorialReceipt EditorialReceipt::decode(QByteArrayView body)
{
    refuseAnswerThatSaysNo(body);
    return EditorialReader::decode(body, &EditorialReceipt::read);
}

void refuseAnswerThatSaysNo(QByteArrayView body)
{
    if (const std::optional<AnswerRefusal> refusal = answerRefusal(body))
        throw PostgrestError(200, refusal->code.isEmpty() ? QStringLiteral("refused") : refusal->code, QString(),
                             std::nullopt, std::nullopt);
}

ORVO_EDITORIAL_DEFINE_CODING(EditorialOperationStatus)

EditorialOperationStatus EditorialOperationStatus::decode(QByteArrayView body)
{
    return EditorialReader::decode(body, &EditorialOperationStatus::read);
}

} // namespace orvo
