#include "communications/TenantNotification.h"

#include "platform/json/IsoDateTime.h"
#include "platform/json/WireRecord.h"

#include <QJsonValue>
#include <QLocale>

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
                      field(u"read_at", &R::readAt),
                      field(u"title", &R::title),
                      field(u"body", &R::body)};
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

std::optional<TenantNotification::GuestTrack> TenantNotification::guestTrack() const
{
    const std::optional<QString> track = payloadString(QStringLiteral("track"));
    if (track == QLatin1String("legacy"))
        return GuestTrack::legacy;
    if (track == QLatin1String("member"))
        return GuestTrack::member;
    if (payloadString(QStringLiteral("member_name")))
        return GuestTrack::member;
    if (payloadString(QStringLiteral("recipient_name")))
        return GuestTrack::legacy;
    return std::nullopt;
}

QString TenantNotification::relativeTime(const QDateTime &now) const
{
    const std::optional<QDateTime> created = createdDate();
    if (!created)
        return {};
    const double elapsed = double(created->msecsTo(now)) / 1000.0;
    if (elapsed < 60)
        return QStringLiteral("Just now");
    const qint64 minutes = qint64(elapsed / 60);
    if (minutes <= 59)
        return QString::number(minutes) + QStringLiteral("m ago");
    if (minutes <= 1439)
        return QString::number(minutes / 60) + QStringLiteral("h ago");
    if (minutes <= 10079)
        return QString::number(minutes / 1440) + QStringLiteral("d ago");
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(created->toLocalTime().date(), QStringLiteral("MMM d"));
}

} // namespace orvo
