#include "cache/TovelSyncController.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendHttp.h"
#include "platform/backend/realtime/PostgresChange.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/QtTls.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace orvo {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

const QUuid kSyncTenant = QUuid::fromString(QStringLiteral("{7a3b9c10-0000-4000-8000-00000000000a}"));
const QDateTime kSyncStart = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// The controller over a real realtime client on the stand-in; the refresh
// callback notes its force flags and, while `hold` is set, waits.
class TovelSyncControllerTest : public ::testing::Test
{
protected:
    // The client is built on the HTTP object, which is built on the network manager, so the three
    // are made in this order. The sync is only configured here; each test calls start itself,
    // after any changes of its own to the tick or the join answer.
    void SetUp() override
    {
        network = test::StandIn::guardedManager();
        http = std::make_unique<BackendHttp>(standIn.http(network.get()));
        RealtimeOptions options;
        // Retries begin at 50 ms and are capped at 200 ms, so that a repeated join fits well
        // within a test's wait.
        options.reconnectDelay = 50ms;
        options.maxReconnectDelay = 200ms;
        options.joinRetryDelay = 50ms;
        options.maxJoinRetryDelay = 200ms;
        options.sslConfiguration = tlsConfiguration(standIn.trustingConfiguration());
        client = std::make_unique<RealtimeClient>(*http, options);
        client->setAccessToken(standIn.userToken());
        // The nudge tables as the hosted database has them: uuid columns and
        // rows seen only by callers of their workspace.
        localbackend::demo::installCacheSync(standIn.backend());
        standIn.rest().setWorkspaceResolver([](const QJsonObject &) { return std::optional<QUuid>(kSyncTenant); });
        sync.setRealtime([this] { return client.get(); });
        // No test waits this long, so an entry in forces comes from a nudge or a direct request.
        // The test of the tick shortens it before starting.
        sync.tickInterval = 1h;
        // Channel names contain the start time, so a fixed clock makes them predictable and puts
        // two starts in the same second.
        sync.now = [this] { return clock; };
    }

    void start()
    {
        // The lambda is not a coroutine itself; it hands on the task of the member function, which
        // relies on the fixture and not on the lambda's captures.
        sync.start(kSyncTenant, [this](bool force) { return refresh(force); });
    }

    // Notes the flag before its first wait, so a call shows in forces as soon as it begins. With
    // hold set it looks again every 5 ms, which keeps the refresh running until the test clears
    // hold.
    QCoro::Task<void> refresh(bool force)
    {
        forces.append(force);
        while (hold)
            co_await sleepFor(5ms, CancelToken());
    }

    // Fetches the channels anew at each look, because a restart replaces them, and tests for null
    // first, because a stopped sync has none. Tests wait for this before they push, so that a
    // nudge has a subscriber.
    bool bothJoined()
    {
        return waitUntil(
            [this] {
                return sync.relationshipChannel() && sync.memberNudgeChannel()
                       && sync.relationshipChannel()->status() == RealtimeChannel::Status::Subscribed
                       && sync.memberNudgeChannel()->status() == RealtimeChannel::Status::Subscribed;
            },
            test::kStandInFinishes);
    }

    // An undefined type leaves the field out of the row, while a null or a number is sent as it
    // is. Each row gets a new id.
    int pushNotification(const QJsonValue &type)
    {
        QJsonObject row{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                        {QStringLiteral("tenant_id"), kSyncTenant.toString(QUuid::WithoutBraces)}};
        if (!type.isUndefined())
            row.insert(QStringLiteral("notification_type"), type);
        return standIn.realtime().pushPostgresChange(QStringLiteral("public"), QStringLiteral("orvo_tenant_notifications"),
                                                     QStringLiteral("INSERT"), row);
    }

    int pushMemberNudge(bool update, const QUuid &tenant = kSyncTenant)
    {
        return localbackend::demo::pushMemberNudge(standIn.backend(), update, tenant);
    }

    // Frames on one socket arrive in order: once a probe pushed after some
    // changes has arrived, so have they.
    bool deliveredSoFar()
    {
        RealtimeChannel *probe = client->channel(QStringLiteral("sync-test-probe"));
        bool arrived = false;
        // The handler is added only while the probe is not yet joined; adding it again on a later
        // call would count each push twice.
        if (probe->status() != RealtimeChannel::Status::Subscribed) {
            probe->onPostgresChanges({PostgresChangeEvent::Insert, QStringLiteral("public"), QStringLiteral("sync_probe"), {}},
                                     [this](const PostgresChange &) { ++probes; });
            probe->subscribe();
            if (!waitUntil([probe] { return probe->status() == RealtimeChannel::Status::Subscribed; },
                           test::kStandInFinishes))
                return false;
        }
        // Waiting for more than this count keeps a probe from an earlier call from ending the wait
        // too soon.
        const int before = probes;
        standIn.realtime().pushPostgresChange(QStringLiteral("public"), QStringLiteral("sync_probe"),
                                              QStringLiteral("INSERT"), QJsonObject{{QStringLiteral("n"), before}});
        arrived = waitUntil([this, before] { return probes > before; }, test::kStandInFinishes);
        return arrived;
    }

    // Call this after deliveredSoFar: as long as a nudge is still on its way nothing is
    // refreshing, and this would return true at once.
    bool settled()
    {
        return waitUntil([this] { return !sync.isRefreshing(); }, test::kStandInFinishes);
    }

    test::StandIn standIn;
    std::unique_ptr<GuardedNetworkAccessManager> network;
    std::unique_ptr<BackendHttp> http;
    std::unique_ptr<RealtimeClient> client;
    // Declared after the client, so that the sync is destroyed while the client it was given still
    // exists.
    TovelSyncController sync;
    QDateTime clock = kSyncStart;
    QList<bool> forces;
    bool hold = false;
    int probes = 0;
};

TEST_F(TovelSyncControllerTest, ChannelsAreNamedAfterTheWorkspaceAndTheStart)
{
    start();
    ASSERT_TRUE(bothJoined());
    // Both names end in the start time in whole seconds. The member channel also carries the first
    // eight digits of the workspace id in upper case, so 7a3b9c10 becomes 7A3B9C10.
    const QString seconds = QString::number(kSyncStart.toSecsSinceEpoch());
    EXPECT_EQ(sync.relationshipChannel()->name(), QStringLiteral("tovel-cache-rel-") + seconds);
    EXPECT_EQ(sync.memberNudgeChannel()->name(), QStringLiteral("tovel-cache-member-7A3B9C10-") + seconds);
    EXPECT_TRUE(forces.isEmpty()) << "a start requests nothing by itself";
}

TEST_F(TovelSyncControllerTest, ThreeNudgesDuringARefreshGiveOneMoreForcedRefresh)
{
    start();
    ASSERT_TRUE(bothJoined());
    // Set before the request, so that the unforced refresh is still running when the nudges
    // arrive.
    hold = true;
    sync.requestRefresh(false);
    ASSERT_EQ(forces, QList<bool>{false});

    EXPECT_EQ(pushMemberNudge(false), 1);
    EXPECT_EQ(pushNotification(QStringLiteral("member_approved")), 1);
    EXPECT_EQ(pushMemberNudge(true), 1);
    ASSERT_TRUE(deliveredSoFar());
    EXPECT_EQ(forces, QList<bool>{false}) << "nothing runs beside the running refresh";

    // Letting the first refresh end releases a single follow-up for all three nudges, so forces
    // grows from one entry to two and not to four. The follow-up is forced although the refresh it
    // waited for was not.
    hold = false;
    ASSERT_TRUE(settled());
    EXPECT_EQ(forces, (QList<bool>{false, true}));
}

TEST_F(TovelSyncControllerTest, OnlyNetworkNotificationsAndThisWorkspacesNudgesRefresh)
{
    start();
    ASSERT_TRUE(bothJoined());
    // An unrelated type, a null and a number: none may refresh, and the last two must be tolerated
    // though they are not text.
    const QJsonValue quiet[] = {QStringLiteral("story_commented"), QJsonValue(), QJsonValue(7)};
    for (const QJsonValue &type : quiet)
        pushNotification(type);
    pushMemberNudge(false, QUuid::createUuid());
    ASSERT_TRUE(deliveredSoFar());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(forces.isEmpty());

    // Each refresh ends before the next push. Nudges that arrive during a refresh are merged, and
    // the list could then hold fewer than four entries.
    for (const char *type : {"connection_accepted", "relationship_upgraded", "member_invite_claimed", "member_approved"}) {
        pushNotification(QString::fromLatin1(type));
        ASSERT_TRUE(deliveredSoFar());
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(forces, (QList<bool>{true, true, true, true}));
}

TEST_F(TovelSyncControllerTest, ARestartInTheSameSecondServesOnlyTheNewChannels)
{
    start();
    ASSERT_TRUE(bothJoined());
    RealtimeChannel *before = sync.memberNudgeChannel();
    start();
    EXPECT_NE(sync.memberNudgeChannel(), before);
    ASSERT_TRUE(bothJoined());
    // Both starts gave their channels the same names, as the clock has not moved. One nudge must
    // still give one refresh, so the handler of the first start may not answer as well.
    pushMemberNudge(false);
    ASSERT_TRUE(deliveredSoFar());
    ASSERT_TRUE(settled());
    EXPECT_EQ(forces, QList<bool>{true});
}

TEST_F(TovelSyncControllerTest, AFailedJoinIsWrittenOnceAndTheTickGoesOn)
{
    // Set before the start so that the very first joins are refused; the capture below likewise
    // has to exist before anything is logged.
    standIn.realtime().setJoinAnswer(localbackend::RealtimeService::JoinAnswer::Refuse, QStringLiteral("not allowed"));
    DiagnosticCapture capture;
    sync.tickInterval = 20ms;
    start();
    // Three refreshes show that the refused joins do not stop the tick.
    ASSERT_TRUE(waitUntil([this] { return forces.size() >= 3; }, test::kStandInFinishes));
    ASSERT_TRUE(waitUntil([&capture] { return capture.lines().size() >= 2; }, test::kStandInFinishes));
    sync.stop();
    // How many ticks ran varies, so the expected list takes its length from forces and holds only
    // false. The stop above keeps it from growing during the comparison.
    EXPECT_EQ(forces, QList<bool>(forces.size(), false)) << "ticks are not forced";
    QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("[Tovel cache] relationship nudge subscribe failed: ")).size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("[Tovel cache] member nudge subscribe failed: ")).size(), 1);
    // The realtime client notes each refusal too; the cache writes one line per channel.
    EXPECT_EQ(lines.filter(QStringLiteral("[Tovel cache]")).size(), 2) << lines.join(u'\n').toStdString();
}

TEST_F(TovelSyncControllerTest, StopForgetsTheCallbackAndTheFocus)
{
    start();
    sync.setFocus(true, true);
    sync.stop();
    EXPECT_FALSE(sync.directoryFocused());
    EXPECT_FALSE(sync.eventsFocused());
    EXPECT_FALSE(sync.relationshipChannel());
    // Even a forced request starts nothing after a stop, as there is no callback left to run.
    sync.requestRefresh(true);
    EXPECT_FALSE(sync.isRefreshing());
    EXPECT_TRUE(forces.isEmpty());
}

} // namespace
} // namespace orvo
