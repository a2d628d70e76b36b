#pragma once

#include "communications/TenantNotification.h"
#include "platform/backend/BackendHttp.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>

namespace orvo {

// The workspace's notification inbox on the backend: the rows of the inbox
// relation, the exact count of its unread rows, and the four procedures that
// mark and remove them. Every failure reaches the caller as the backend
// client raised it; an answer without a count fails the count (JsonError),
// it is never 0.
class NotificationsService
{
public:
    static constexpr char kInbox[] = "orvo_tovel_operational_notifications";

    // `http` is asked on every call (the session's client).
    explicit NotificationsService(std::function<BackendHttp()> http, QString inbox = QString::fromLatin1(kInbox));

    // Newest first (created_at, then notification_id, both descending),
    // rows offset to offset + limit - 1.
    QCoro::Task<QList<TenantNotification>> fetchNotifications(qint64 limit, qint64 offset, bool unreadOnly) const;
    // The one row of that id, wherever it stands in the inbox; empty: none.
    QCoro::Task<QList<TenantNotification>> fetchNotification(QUuid notificationId) const;
    QCoro::Task<qint64> unreadCount() const;
    // The exact count of the rows, or of the unread ones.
    QCoro::Task<qint64> rowCount(bool unreadOnly) const;
    // The procedures' answers as sent (undefined for nothing), so that an
    // answer saying no is read as the refusal it is.
    QCoro::Task<QJsonValue> markRead(QUuid notificationId) const;
    QCoro::Task<QJsonValue> markAllOperationalRead() const;
    QCoro::Task<QJsonValue> remove(QUuid notificationId) const;
    QCoro::Task<QJsonValue> clearOperational() const;

private:
    std::function<BackendHttp()> m_http;
    QString m_inbox;
};

} // namespace orvo
