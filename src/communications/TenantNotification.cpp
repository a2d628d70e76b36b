#include "communications/TenantNotification.h"

#include "platform/json/IsoDateTime.h"
#include "platform/json/WireRecord.h"

#include <QJsonValue>

namespace orvo {

auto TenantNotification::wireFields()
{
    using R = TenantNotification;
    using wire::field;
    return std::tuple{field(u"notification_id", &R::notificationId),
                      field(u"source_type", &R::sourceType),
                      field(u"source_id", &R::sourceId),
                      field(u"notification_type", &R::notificationType),
                      field(u"payload", &R::payload),
                      field(u"is_read", &R::isRead),
                      field(u"created_at", &R::createdAt),
                      field(u"read_at", &R::readAt)};
}
ORVO_WIRE_DEFINE_CODING(TenantNotification)

std::optional<QDateTime> TenantNotification::createdDate() const
{
    return parseIsoDateTime(createdAt);
}

std::optional<QString> TenantNotification::payloadString(const QString &key) const
{
    if (!payload)
        return std::nullopt;
    const QJsonValue value = payload->value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QUuid> payloadUuid(const TenantNotification &notification, const QString &key)
{
    const std::optional<QString> text = notification.payloadString(key);
    if (!text)
        return std::nullopt;
    // QUuid also reads braced and loosely formed text; only the plain form counts.
    const QUuid id = QUuid::fromString(*text);
    if (id.isNull() || text->size() != 36)
        return std::nullopt;
    return id;
}

std::optional<QUuid> TenantNotification::sampleRequestId() const
{
    if (notificationType != QLatin1String("system_alert"))
        return std::nullopt;
    return payloadUuid(*this, QStringLiteral("sample_request_id"));
}

} // namespace orvo
