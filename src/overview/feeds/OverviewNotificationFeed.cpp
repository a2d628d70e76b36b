#include "overview/feeds/OverviewNotificationFeed.h"

#include "directory/records/MemberRecords.h"
#include "overview/feeds/OverviewPeopleLines.h"
#include "platform/json/UuidText.h"

namespace orvo {

QList<TenantNotification> overviewRelationshipItems(const QList<TenantNotification> &relationships)
{
    return relationships.mid(0, kOverviewNotificationRows);
}

QList<TenantNotification> overviewGuestActivity(const QList<TenantNotification> &activity,
                                                const std::optional<QUuid> &event)
{
    QList<TenantNotification> rows;
    if (!event)
        return rows;
    for (const TenantNotification &notification : activity) {
        if (notification.sourceId != *event)
            continue;
        rows.append(notification);
        if (rows.size() == kOverviewNotificationRows)
            break;
    }
    return rows;
}

QStringList overviewNotificationIds(const QList<TenantNotification> &rows)
{
    QStringList ids;
    for (const TenantNotification &row : rows)
        ids.append(uuidText(row.notificationId));
    return ids;
}

QString overviewRelationshipLine(const TenantNotification &notification, const QDateTime &now)
{
    return joinOverviewLine(
        {notification.relationshipTag(), notificationRelativeTime(notification.createdAt, now).toUpper()});
}

QString overviewGuestActivityLine(const TenantNotification &notification, const QDateTime &now)
{
    return joinOverviewLine(
        {notification.guestActivityTag(), notificationRelativeTime(notification.createdAt, now).toUpper()});
}

std::optional<QString> overviewRelationshipPortrait(const TenantNotification &notification,
                                                    const QList<DirectoryMember> &connections)
{
    const std::optional<QString> member = notification.payloadString(QStringLiteral("member_id"));
    if (!member || member->isEmpty())
        return std::nullopt;
    for (const DirectoryMember &connection : connections) {
        if (connection.memberId.compare(*member, Qt::CaseInsensitive) == 0)
            return connection.avatarUrl;
    }
    return std::nullopt;
}

} // namespace orvo
