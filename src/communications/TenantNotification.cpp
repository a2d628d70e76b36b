#include "communications/TenantNotification.h"

#include <QJsonValue>

namespace orvo {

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
