#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class JsonReader;

// One workspace notification of the bell: a row of the inbox relation, read
// under its snake_case keys (a missing required key, a malformed UUID or a
// value of another type fails the row). The times are kept as sent; every
// text shown of it is derived from its type and payload.
struct TenantNotification
{
    QUuid notificationId;
    QString sourceType;
    QUuid sourceId;
    QString notificationType;
    std::optional<QJsonObject> payload;
    bool isRead = false;
    QString createdAt;
    std::optional<QString> readAt;

    static auto wireFields();
    static TenantNotification fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TenantNotification &, const TenantNotification &) = default;

    // `createdAt` as an instant, with or without a fraction; none when it does not parse.
    std::optional<QDateTime> createdDate() const;

    // The payload's value under `key` when it is text.
    std::optional<QString> payloadString(const QString &key) const;
    // The payload's "sample_request_id" of a "system_alert", when it is a UUID.
    std::optional<QUuid> sampleRequestId() const;

    // Who the row is about: the payload's "member_name", else its
    // "recipient_name" (the first that is not empty), else "A guest".
    QString guestName() const;
    // What happened, by type: "RSVP Confirmed", "New Samples reply" for a
    // Samples reply; an unknown type in words, each capitalised.
    QString title() const;
    // The sentence: "Ada Voss confirmed for Spring Gala.", or the payload's
    // "message" for a type without one of its own, else "New notification.".
    QString body() const;
    // The upper-case word of a relationship row ("CONNECTED", "DIRECT",
    // "JOINED") or of a guest's activity ("CONFIRMED", "DECLINED", "CHECKED
    // IN"); any other row's title, upper-cased.
    QString relationshipTag() const;
    QString guestActivityTag() const;
    // Whose guest the notification is about: the payload's "track" when it
    // names one, else a member when it names a "member_name", a legacy guest
    // when it names a "recipient_name".
    enum class GuestTrack { legacy, member };
    std::optional<GuestTrack> guestTrack() const;
    // The age of `createdAt` at `now`, as `notificationRelativeTime` reads it.
    QString relativeTime(const QDateTime &now) const;
};

// A payload text read as a UUID; none when absent, empty or malformed.
std::optional<QUuid> payloadUuid(const TenantNotification &notification, const QString &key);

// How long ago an ISO 8601 instant was, as of `now`: "Just now" under a
// minute (and for a time ahead), "<m>m ago", "<h>h ago", "<d>d ago" within a
// week, else the day as "Mar 5"; empty when the text is not an instant.
QString notificationRelativeTime(const QString &isoText, const QDateTime &now);

} // namespace orvo
