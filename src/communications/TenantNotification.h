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
// value of another type fails the row). The times are kept as sent.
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
    // The texts the bell's panel shows, as the server words them.
    std::optional<QString> title;
    std::optional<QString> body;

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

    // Whose guest the notification is about: the payload's "track" when it
    // names one, else a member when it names a "member_name", a legacy guest
    // when it names a "recipient_name".
    enum class GuestTrack { legacy, member };
    std::optional<GuestTrack> guestTrack() const;
    // The age at `now`: "Just now" under a minute (or in the future), then
    // "<n>m ago", "<n>h ago", "<n>d ago", from seven days the date ("Mar 4");
    // empty when `createdAt` does not parse.
    QString relativeTime(const QDateTime &now) const;
};

// A payload text read as a UUID; none when absent, empty or malformed.
std::optional<QUuid> payloadUuid(const TenantNotification &notification, const QString &key);

} // namespace orvo
