#pragma once

#include "editorial/EditorialJSON.h"
#include "platform/json/WireField.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class EditorialReader;

// One editorial operation: made by the console with a new id that stays the
// same through retries and status lookups.
struct EditorialMutation
{
    QUuid id;
    QUuid tenantId;
    QUuid actorId;
    QString action;
    EditorialJSON::Object payload;

    // A new operation with a fresh random id.
    static EditorialMutation create(QUuid tenantId, QUuid actorId, QString action, EditorialJSON::Object payload);

    // The journal's stored form: exactly "id", "tenantId", "actorId" (upper-case
    // UUID text), "action" and "payload"; all five required when reading, no
    // key conversion. Writing throws JsonError for a payload JSON cannot hold.
    QJsonObject toJson() const;
    static EditorialMutation fromJson(const QJsonValue &value, const QString &path = {});
    static QByteArray encode(const EditorialMutation &mutation);
    static QByteArray encodeList(const QList<EditorialMutation> &mutations);

    friend bool operator==(const EditorialMutation &, const EditorialMutation &) = default;

    template <typename R = EditorialMutation>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id), field(u"tenantId", &R::tenantId), field(u"actorId", &R::actorId),
                          field(u"action", &R::action), field(u"payload", &R::payload)};
    }
};

// A write's answer that says no (`false`, a record whose success is false, or
// one with an error) is the service's definite refusal: thrown as a
// PostgrestError of status 200 with its code ("refused" without one), never
// left to fail as an unreadable receipt to check on.
void refuseAnswerThatSaysNo(QByteArrayView body);

// The desk's confirmation of an applied operation (orvo_tovel_mutate_editorial).
struct EditorialReceipt
{
    QUuid operationId;
    QUuid entityId;
    std::optional<QUuid> issueId;
    qint64 revision = 0;
    std::optional<QUuid> contactId;
    std::optional<QUuid> storyId;
    std::optional<qint64> storyRevision;

    static EditorialReceipt read(const EditorialReader &reader);
    static EditorialReceipt decode(QByteArrayView body);
    QJsonObject toJson() const;

    friend bool operator==(const EditorialReceipt &, const EditorialReceipt &) = default;

    template <typename R = EditorialReceipt>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"operationId", &R::operationId), field(u"entityId", &R::entityId),
                          field(u"issueId", &R::issueId),         field(u"revision", &R::revision),
                          field(u"contactId", &R::contactId),     field(u"storyId", &R::storyId),
                          field(u"storyRevision", &R::storyRevision)};
    }
};

// Whether the server knows an operation id, and its receipt when applied
// (orvo_tovel_get_editorial_operation).
struct EditorialOperationStatus
{
    bool found = false;
    std::optional<EditorialReceipt> receipt;

    static EditorialOperationStatus read(const EditorialReader &reader);
    static EditorialOperationStatus decode(QByteArrayView body);
    QJsonObject toJson() const;

    friend bool operator==(const EditorialOperationStatus &, const EditorialOperationStatus &) = default;

    template <typename R = EditorialOperationStatus>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"found", &R::found), field(u"receipt", &R::receipt)};
    }
};

} // namespace orvo
