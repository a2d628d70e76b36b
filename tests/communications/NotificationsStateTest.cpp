#include "communications/CommunicationsFixture.h"

#include "communications/NotificationsService.h"
#include "communications/NotificationsState.h"

namespace orvo::test {
namespace {

class NotificationsStateTest : public DiscussionTest
{
protected:
    NotificationsService service{[this] { return runs.manager().client().http(); }};
    int unreadOnStandIn() const
    {
        return int(std::count_if(data->notifications.begin(), data->notifications.end(),
                                 [](const QJsonObject &row) { return !row.value("is_read").toBool(); }));
    }
};

TEST_F(NotificationsStateTest, TheInboxReadsNewestFirstWithAnExactCount)
{
    const QList<TenantNotification> rows = await(service.fetchNotifications(50, 0, false), kStandInFinishes);
    ASSERT_EQ(rows.size(), 15);
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows.at(i - 1).createdAt, rows.at(i).createdAt);
    EXPECT_EQ(await(service.unreadCount(), kStandInFinishes), unreadOnStandIn());
    const QList<TenantNotification> unread = await(service.fetchNotifications(50, 0, true), kStandInFinishes);
    EXPECT_EQ(unread.size(), unreadOnStandIn());
    await(service.markRead(unread.first().notificationId), kStandInFinishes);
    EXPECT_EQ(await(service.unreadCount(), kStandInFinishes), unread.size() - 1);
    const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_console_mark_notification_read"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().keys(), QStringList{QStringLiteral("p_notification_id")});
}

} // namespace
} // namespace orvo::test
