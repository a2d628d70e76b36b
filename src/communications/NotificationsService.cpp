#include "communications/NotificationsService.h"

#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"

namespace orvo {

namespace {

QCoro::Task<qint64> countOf(BackendHttp http, BackendRequest request)
{
    const BackendResponse response = co_await http.send(std::move(request));
    if (!response.isSuccess())
        PostgrestClient::throwFailure(response);
    const std::optional<qint64> total = contentRangeTotal(response.header("content-range"));
    if (!total)
        throw JsonError(QStringLiteral("Content-Range"), QStringLiteral("the answer carries no count"));
    co_return *total;
}

QCoro::Task<QJsonValue> call(BackendHttp http, QString name, QJsonObject params)
{
    const PostgrestClient client(std::move(http));
    QJsonValue answer = co_await client.rpc(name, params);
    co_return answer;
}

QJsonObject idParam(const QUuid &id)
{
    return {{QStringLiteral("p_notification_id"), uuidText(id)}};
}

// The query lives in the coroutine for as long as its read runs.
QCoro::Task<QList<TenantNotification>> rowsOf(PostgrestQuery query)
{
    const PostgrestResponse response = co_await query.execute();
    co_return wire::decodeRows<TenantNotification>(response.data);
}

} // namespace

NotificationsService::NotificationsService(std::function<BackendHttp()> http, QString inbox)
    : m_http(std::move(http))
    , m_inbox(std::move(inbox))
{
}

QCoro::Task<QList<TenantNotification>> NotificationsService::fetchNotifications(qint64 limit, qint64 offset,
                                                                                bool unreadOnly) const
{
    PostgrestQuery query = PostgrestClient(m_http()).from(m_inbox);
    query.select(QStringLiteral("*"));
    if (unreadOnly)
        query.eq(QStringLiteral("is_read"), QStringLiteral("false"));
    query.order(QStringLiteral("created_at"), false).order(QStringLiteral("notification_id"), false);
    query.range(offset, offset + limit - 1);
    return rowsOf(std::move(query));
}

QCoro::Task<QList<TenantNotification>> NotificationsService::fetchNotification(QUuid notificationId) const
{
    PostgrestQuery query = PostgrestClient(m_http()).from(m_inbox);
    query.select(QStringLiteral("*"));
    query.eq(QStringLiteral("notification_id"), uuidText(notificationId));
    return rowsOf(std::move(query));
}

QCoro::Task<qint64> NotificationsService::unreadCount() const
{
    return rowCount(true);
}

QCoro::Task<qint64> NotificationsService::rowCount(bool unreadOnly) const
{
    const BackendHttp http = m_http();
    PostgrestQuery query = PostgrestClient(http).from(m_inbox);
    query.select(QStringLiteral("notification_id")).countExact();
    if (unreadOnly)
        query.eq(QStringLiteral("is_read"), QStringLiteral("false"));
    BackendRequest request = query.request();
    request.method = "HEAD";
    return countOf(http, std::move(request));
}

QCoro::Task<QJsonValue> NotificationsService::markRead(QUuid notificationId) const
{
    return call(m_http(), QStringLiteral("orvo_console_mark_notification_read"), idParam(notificationId));
}

QCoro::Task<QJsonValue> NotificationsService::markAllOperationalRead() const
{
    return call(m_http(), QStringLiteral("orvo_tovel_mark_operational_notifications_read"), {});
}

QCoro::Task<QJsonValue> NotificationsService::remove(QUuid notificationId) const
{
    return call(m_http(), QStringLiteral("orvo_console_delete_notification"), idParam(notificationId));
}

QCoro::Task<QJsonValue> NotificationsService::clearOperational() const
{
    return call(m_http(), QStringLiteral("orvo_tovel_clear_operational_notifications"), {});
}

} // namespace orvo
