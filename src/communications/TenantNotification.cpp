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

QString TenantNotification::guestName() const
{
    for (const char *key : {"member_name", "recipient_name"}) {
        const std::optional<QString> name = payloadString(QString::fromLatin1(key));
        if (name && !name->isEmpty())
            return *name;
    }
    return QStringLiteral("A guest");
}

QString TenantNotification::relationshipLabel() const
{
    if (notificationType == QLatin1String("connection_accepted"))
        return QStringLiteral("CONNECTED");
    if (notificationType == QLatin1String("relationship_upgraded"))
        return QStringLiteral("DIRECT");
    if (notificationType == QLatin1String("member_invite_claimed") || notificationType == QLatin1String("member_approved"))
        return QStringLiteral("JOINED");
    return notificationType.toUpper();
}

QString TenantNotification::guestActivityLabel() const
{
    if (notificationType == QLatin1String("rsvp_confirmed"))
        return QStringLiteral("CONFIRMED");
    if (notificationType == QLatin1String("rsvp_declined"))
        return QStringLiteral("DECLINED");
    if (notificationType == QLatin1String("event_checkin"))
        return QStringLiteral("CHECKED IN");
    return notificationType.toUpper();
}

QString notificationRelativeTime(const QString &isoText, const QDateTime &now)
{
    const std::optional<QDateTime> then = parseIsoDateTime(isoText);
    if (!then)
        return {};
    const qint64 seconds = then->secsTo(now);
    if (seconds < 60)
        return QStringLiteral("Just now");
    const qint64 minutes = seconds / 60;
    if (minutes <= 59)
        return QStringLiteral("%1m ago").arg(minutes);
    if (minutes <= 1439)
        return QStringLiteral("%1h ago").arg(minutes / 60);
    if (minutes <= 10079)
        return QStringLiteral("%1d ago").arg(minutes / 1440);
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(then->toLocalTime().date(), QStringLiteral("MMM d"));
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
    return notificationRelativeTime(createdAt, now);
}

} // namespace orvo
