#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// One workspace notification of the bell.
struct TenantNotification
{
    QUuid notificationId;
    QString sourceType;
    QUuid sourceId;
    QString notificationType;
    std::optional<QJsonObject> payload;
    bool isRead = false;
    QDateTime createdAt;
    std::optional<QDateTime> readAt;

    // The payload's value under `key` when it is text.
    std::optional<QString> payloadString(const QString &key) const;
    // The payload's "sample_request_id" of a "system_alert", when it is a UUID.
    std::optional<QUuid> sampleRequestId() const;
};

// A payload text read as a UUID; none when absent, empty or malformed.
std::optional<QUuid> payloadUuid(const TenantNotification &notification, const QString &key);

} // namespace orvo
