#include "communications/CommunicationsFixture.h"

#include "communications/NotificationsService.h"
#include "communications/NotificationsState.h"
#include "localbackend/Fault.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/HttpResponse.h"

namespace orvo::test {
namespace {

// Uses a service of its own over the run's HTTP client, so the reads and writes checked here do
// not pass through the session's store.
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
    // Fifty is more than the fifteen rows held, so the page size cuts nothing off. The last
    // argument narrows the read to unread rows, as the second fetch does.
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
    // The call carries the notification's id and no other argument.
    EXPECT_EQ(calls.first().keys(), QStringList{QStringLiteral("p_notification_id")});
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// The session's store: started with the workspace, its 30 s poll shortened.
class NotificationsLiveTest : public DiscussionTest
{
protected:
    NotificationsState &inbox() { return session->notificationsState(); }
};

TEST_F(NotificationsLiveTest, AnInsertRefreshesTheCountThenTheListAndThePollTheCount)
{
    NotificationsState &store = inbox();
    ASSERT_TRUE(store.hasStarted);
    // Started again over the run's own realtime client.
    store.stop();
    RealtimeClient *realtime = &runs.manager().client().realtime();
    // After stop() the parts are brought up one at a time: the realtime source is replaced,
    // hasStarted is set by hand, and subscribe() runs without the poll.
    store.setRealtime([realtime] { return realtime; });
    store.hasStarted = true;
    await(store.refreshUnreadCount(), kStandInFinishes);
    EXPECT_EQ(store.unreadCount(), 5);
    store.subscribe();
    ASSERT_TRUE(store.listening());
    const auto inserted = [&](const char *type) {
        const QJsonObject row{{"notification_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                              {"notification_type", type},
                              {"tenant_id", lowerUuidText(tenant())}};
        localbackend::demo::addInboxNotification(row, false);
        QJsonObject change = row;
        change.insert("id", row.value("notification_id"));
        return waitUntil([&] {
            return standIn.realtime().pushPostgresChange(QStringLiteral("public"), QStringLiteral("orvo_tenant_notifications"),
                                                         QStringLiteral("INSERT"), change) > 0;
        }, kStandInFinishes);
    };
    // An insert before any list load refreshes the count only.
    ASSERT_TRUE(inserted("rsvp_confirmed"));
    ASSERT_TRUE(waitUntil([&] { return store.unreadCount() == 6; }, kStandInFinishes));
    EXPECT_TRUE(store.notifications().isEmpty());
    // From here the store holds a list, so the next insert has to lengthen it as well, by exactly
    // one.
    await(store.loadList(), kStandInFinishes);
    const qsizetype listed = store.notifications().size();
    ASSERT_TRUE(inserted("event_checkin"));
    ASSERT_TRUE(waitUntil([&] { return store.notifications().size() == listed + 1; }, kStandInFinishes));

    // The poll: the count follows the server without any event.
    store.stop();
    // With no realtime source, only the poll can bring the changed count.
    store.setRealtime({});
    // Ignores the interval asked for and sleeps 20 ms, but still passes the token on so that
    // stopping the store can end the sleep.
    store.setSleep([](std::chrono::milliseconds, CancelToken token) { return sleepFor(std::chrono::milliseconds(20), token); });
    store.hasStarted = true;
    store.startPolling();
    data->notifications.first().insert("is_read", true);
    data->publishInbox();
    // Counted after the row was marked read, so this is the number the poll has to arrive at.
    const int before = int(std::count_if(data->notifications.begin(), data->notifications.end(),
                                         [](const QJsonObject &row) { return !row.value("is_read").toBool(); }));
    ASSERT_TRUE(waitUntil([&] { return store.unreadCount() == before; }, kStandInFinishes));
}

TEST_F(NotificationsLiveTest, AFailedActionReloadsTheListAndTheCountAndSaysSo)
{
    NotificationsState &store = inbox();
    await(store.loadList(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return store.unreadCount() == 5; }, kStandInFinishes));
    TenantNotification unread;
    // Without a break the loop keeps the last unread row of the list.
    for (const TenantNotification &n : store.notifications())
        if (!n.isRead)
            unread = n;
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_console_delete_notification")),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         400, QJsonObject{{"code", "22023"}, {"message", "Refused."}, {"details", QJsonValue()}, {"hint", QJsonValue()}})));
    await(store.dismiss(unread), kStandInFinishes);
    EXPECT_EQ(store.updateError(), QString::fromLatin1(NotificationsState::kUpdateFailedText));
    EXPECT_EQ(store.updateOutcome(), WriteOutcome::Kind::refused);
    EXPECT_TRUE(std::any_of(store.notifications().begin(), store.notifications().end(),
                            [&](const TenantNotification &n) { return n.notificationId == unread.notificationId; }));
    EXPECT_EQ(store.unreadCount(), 5);
    // Marking a row already read sends nothing.
    const qsizetype marks = standIn.rpcRequests(QStringLiteral("orvo_console_mark_notification_read")).size();
    // The last row of the list is one the demo holds as read; the assertion below guards that,
    // since an unread row would rightly send a call.
    TenantNotification read = store.notifications().last();
    ASSERT_TRUE(read.isRead);
    await(store.markRead(read), kStandInFinishes);
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_console_mark_notification_read")).size(), marks);
}

} // namespace
} // namespace orvo::test
