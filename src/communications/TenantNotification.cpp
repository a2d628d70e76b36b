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

QString TenantNotification::guestName() const
{
    for (const char *key : {"member_name", "recipient_name"}) {
        const std::optional<QString> name = payloadString(QString::fromLatin1(key));
        if (name && !name->isEmpty())
            return *name;
    }
    return QStringLiteral("A guest");
}

namespace {

// What a type says of itself: its title, its two tags (null: the title
// upper-cased) and its sentence, where "{actor}", "{event}", "{dispatch}" and
// "{request}" stand for the payload's parts (null: the payload's message).
// A type with a request has a second sentence for a row without one.
struct TypeTexts
{
    const char *type;
    const char *title;
    const char *relationshipTag;
    const char *activityTag;
    const char *body;
    const char *bodyWithoutRequest = nullptr;
};

const TypeTexts kTypeTexts[] = {
    {"request_accepted", "Request Accepted", nullptr, nullptr, "{actor} accepted your request \u201C{request}\u201D.",
     "{actor} accepted your request."},
    {"request_declined", "Request Declined", nullptr, nullptr, "{actor} declined your request \u201C{request}\u201D.",
     "{actor} declined your request."},
    {"request_expired", "Request Expired", nullptr, nullptr, nullptr},
    {"rsvp_confirmed", "RSVP Confirmed", nullptr, "CONFIRMED", "{actor} confirmed for {event}."},
    {"rsvp_declined", "RSVP Declined", nullptr, "DECLINED", "{actor} declined the invitation to {event}."},
    {"batch_completed", "Batch Completed", nullptr, nullptr, nullptr},
    {"relationship_upgraded", "Relationship Upgraded", "DIRECT", nullptr, "{actor} accepted the Direct relationship upgrade."},
    {"connection_accepted", "Connection Accepted", "CONNECTED", nullptr, "{actor} accepted your connection request."},
    {"event_checkin", "Guest Checked In", nullptr, "CHECKED IN", "{actor} checked in to {event}."},
    {"system_alert", "System", nullptr, nullptr, nullptr},
    {"std_saved", "Date Saved", nullptr, nullptr, "{actor} saved the date for {event}."},
    {"std_dismissed", "Date Dismissed", nullptr, nullptr, "{actor} dismissed the date for {event}."},
    {"dispatch_acknowledged", "Dispatch Acknowledged", nullptr, nullptr, "{actor} acknowledged \u201C{dispatch}\u201D."},
    {"dispatch_follow_up", "Follow-Up Requested", nullptr, nullptr,
     "{actor} requested a follow-up on \u201C{dispatch}\u201D."},
    {"member_invite_claimed", "Member Joined", "JOINED", nullptr, "{actor} is now an Orvo member in your directory."},
    {"member_approved", "Member Joined", "JOINED", nullptr, "{actor} is now an Orvo member in your directory."},
};

const TypeTexts *textsOf(const QString &type)
{
    for (const TypeTexts &texts : kTypeTexts)
        if (type == QLatin1String(texts.type))
            return &texts;
    return nullptr;
}

// An unknown type in words: "guest_wait_listed" reads "Guest Wait Listed".
QString typeInWords(const QString &type)
{
    QStringList words = QString(type).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

} // namespace

QString TenantNotification::title() const
{
    if (sampleRequestId())
        return QStringLiteral("New Samples reply");
    if (const TypeTexts *texts = textsOf(notificationType))
        return QString::fromLatin1(texts->title);
    return typeInWords(notificationType);
}

QString TenantNotification::body() const
{
    const auto nonEmpty = [this](const char *key) -> std::optional<QString> {
        std::optional<QString> text = payloadString(QString::fromLatin1(key));
        return text && !text->isEmpty() ? text : std::nullopt;
    };
    const std::optional<QString> request = nonEmpty("request_title");
    if (sampleRequestId()) {
        const QString name = nonEmpty("member_name").value_or(QStringLiteral("A stylist"));
        return request ? name + QStringLiteral(" sent a message for \u201C") + *request + QStringLiteral("\u201D.")
                       : name + QStringLiteral(" replied to your Samples request.");
    }
    const TypeTexts *texts = textsOf(notificationType);
    if (!texts || !texts->body)
        return payloadString(QStringLiteral("message")).value_or(QStringLiteral("New notification."));
    const char *form = texts->bodyWithoutRequest && !request ? texts->bodyWithoutRequest : texts->body;
    // Each part put in once, so a name that reads like a placeholder stays as typed.
    QString out;
    const QString sentence = QString::fromUtf8(form);
    for (qsizetype at = 0; at < sentence.size();) {
        const qsizetype open = sentence.indexOf(QLatin1Char('{'), at);
        if (open < 0) {
            out += sentence.mid(at);
            break;
        }
        const qsizetype close = sentence.indexOf(QLatin1Char('}'), open);
        out += sentence.mid(at, open - at);
        const QString part = sentence.mid(open + 1, close - open - 1);
        if (part == QLatin1String("actor"))
            out += guestName();
        else if (part == QLatin1String("event"))
            out += nonEmpty("event_title").value_or(QStringLiteral("your event"));
        else if (part == QLatin1String("dispatch"))
            out += nonEmpty("dispatch_title").value_or(QStringLiteral("a dispatch"));
        else if (part == QLatin1String("request"))
            out += request.value_or(QString());
        at = close + 1;
    }
    return out;
}

QString TenantNotification::relationshipTag() const
{
    const TypeTexts *texts = sampleRequestId() ? nullptr : textsOf(notificationType);
    return texts && texts->relationshipTag ? QString::fromLatin1(texts->relationshipTag) : title().toUpper();
}

QString TenantNotification::guestActivityTag() const
{
    const TypeTexts *texts = sampleRequestId() ? nullptr : textsOf(notificationType);
    return texts && texts->activityTag ? QString::fromLatin1(texts->activityTag) : title().toUpper();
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
