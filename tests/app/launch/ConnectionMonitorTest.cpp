/*
 * Drives a connection monitor against a local realtime service and checks which status it reports
 * as its channel joins, is refused, drops, times out or is stopped. Each test builds a client and
 * a monitor through makeMonitor(), starts the monitor, and then steers the service's join answers
 * or cuts the sockets. Status changes are collected in a history, so a test can check the path
 * taken as well as the final status. The backend session state is shared by the whole process, so
 * set-up and tear-down put it into a known value around each test.
 */
#include "appstate/ConnectionMonitor.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "platform/backend/realtime/RealtimeTestSupport.h"
#include "platform/diagnostics/Diagnostics.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using Status = ConnectionStatus;

// A monitor over a realtime client of the stand-in, with the backend session
// active unless a test says otherwise.
class ConnectionMonitorTest : public RealtimeTest
{
protected:
    void SetUp() override
    {
        RealtimeTest::SetUp();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    }
    void TearDown() override
    {
        // The monitor was built on a reference to the client, so it goes first. Both go before the
        // base class takes its own fixture down.
        monitor.reset();
        client.reset();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        RealtimeTest::TearDown();
    }

    ConnectionMonitor &makeMonitor(RealtimeOptions o)
    {
        // A test may call this more than once. The old monitor must be gone before the client it
        // refers to is replaced; the reference returned by an earlier call is dead from here on.
        monitor.reset();
        client = makeClient(std::move(o));
        monitor = std::make_unique<ConnectionMonitor>(*client);
        // Connected after construction, so the history holds changes only and never the status a
        // monitor begins with. The monitor is also the context object, which ends the connection
        // with it. The history is not emptied here, so a test that makes a second monitor goes on
        // appending to the same list.
        QObject::connect(monitor.get(), &ConnectionMonitor::statusChanged, monitor.get(),
                         [this] { history.append(monitor->status()); });
        return *monitor;
    }
    ConnectionMonitor &makeMonitor() { return makeMonitor(options()); }

    bool waitForMonitor(Status status) const
    {
        return waitUntil([this, status] { return monitor->status() == status; }, kRealtimeFinishes);
    }
    bool waitForClient(RealtimeClient::Status status) const { return waitForStatus(client.get(), status); }
    // Needs a started monitor: before start() there is no channel whose name could be read.
    QString topic() const { return QStringLiteral("realtime:") + monitor->channel()->name(); }

    // Declared before the monitor, so that even without tear-down the members are destroyed in the
    // right order, monitor first.
    std::unique_ptr<RealtimeClient> client;
    std::unique_ptr<ConnectionMonitor> monitor;
    QList<Status> history;
};

TEST(ConnectionStatusTest, RawValuesRoundTripAndNothingElseIsAccepted)
{
    const QList<std::pair<Status, QString>> cases{{Status::connecting, "connecting"},
                                                   {Status::live, "live"},
                                                   {Status::reconnecting, "reconnecting"},
                                                   {Status::offline, "offline"},
                                                   {Status::error, "error"}};
    for (const auto &[status, text] : cases) {
        EXPECT_EQ(rawValue(status), text);
        EXPECT_EQ(connectionStatusFromRawValue(text), status) << text.toStdString();
    }
    // Parsing is exact: neither letter case nor a leading blank is forgiven, and an unknown or
    // empty text gives no status instead of a default.
    for (const QString text : {"Live", "LIVE", " live", "", "disconnected"})
        EXPECT_EQ(connectionStatusFromRawValue(text), std::nullopt) << text.toStdString();
}

TEST_F(ConnectionMonitorTest, StartWithoutAnActiveSessionMakesNoChannel)
{
    // The session state set in one round lasts into the next, but start() is called only after the
    // round has set its own. Without an active session it must leave no trace: not started, still
    // connecting, no channel, and a client that never opened its socket.
    for (const TovelBackendSessionState state :
         {TovelBackendSessionState::none, TovelBackendSessionState::welcomePhotoOnly}) {
        ConnectionMonitor &m = makeMonitor();
        ReadOnlyGuardURLProtocol::setSessionState(state);
        m.start();
        EXPECT_FALSE(m.isStarted()) << int(state);
        EXPECT_EQ(m.status(), Status::connecting);
        EXPECT_TRUE(client->channels().isEmpty());
        EXPECT_EQ(client->status(), RealtimeClient::Status::Closed);
    }
}

TEST_F(ConnectionMonitorTest, FirstStartIsConnectingUntilThePresenceChannelIsJoinedThenLive)
{
    // Captures from before start(), so the line logged on joining cannot be missed.
    DiagnosticCapture lines;
    ConnectionMonitor &m = makeMonitor();
    m.start();
    m.start(); // already started: still one channel

    ASSERT_EQ(client->channels().size(), 1);
    const QString name = m.channel()->name();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tovel-presence-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                                  "[0-9A-F]{12}$"))
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    EXPECT_EQ(m.status(), Status::connecting);

    ASSERT_TRUE(waitForMonitor(Status::live));
    // One entry, although the monitor was connecting first: the initial status is not a change and
    // so is not in the history.
    EXPECT_EQ(history, QList<Status>{Status::live}); // never anything but connecting before
    EXPECT_TRUE(lines.contains(u"[Tovel realtime] monitor subscribed"));
    // The channel listens to nothing: its join is the signal.
    const auto joined = joinedOn(service->openSockets().value(0), topic());
    ASSERT_TRUE(joined.has_value());
    EXPECT_TRUE(joined->bindings.isEmpty());
    EXPECT_FALSE(joined->presenceEnabled);
    // Two calls of start() led to a single join on the wire, not merely to a single channel
    // object.
    EXPECT_EQ(service->received(QStringLiteral("phx_join")).size(), 1);
}

TEST_F(ConnectionMonitorTest, DroppedSocketIsReconnectingUntilTheChannelIsRejoined)
{
    RealtimeOptions o = options();
    o.joinTimeout = 1s; // the held rejoin times out and is tried again
    ConnectionMonitor &m = makeMonitor(o);
    m.start();
    ASSERT_TRUE(waitForMonitor(Status::live));
    history.clear();

    // The socket comes back, but the server holds the rejoin for now.
    service->setJoinAnswer(RealtimeService::JoinAnswer::Ignore);
    ASSERT_EQ(backend->dropWebSockets(), 1);
    ASSERT_TRUE(waitForMonitor(Status::reconnecting));
    // Both conditions are needed: the service must see exactly one open socket and the client must
    // have noticed that it is open.
    ASSERT_TRUE(waitUntil([&] { return service->openSockets().size() == 1 && client->status() ==
                                       RealtimeClient::Status::Open; }, kRealtimeFinishes));
    // Once the join has reached the new socket, the missing answer is all that keeps the monitor
    // from being live, which gives the next check its meaning.
    ASSERT_TRUE(waitUntil([&] { return !sent(service->openSockets().first(), "phx_join").isEmpty(); }, kRealtimeFinishes));
    EXPECT_EQ(m.status(), Status::reconnecting); // a connected socket alone is not live

    service->setJoinAnswer(RealtimeService::JoinAnswer::Reply);
    ASSERT_TRUE(waitForMonitor(Status::live));
    EXPECT_EQ(history, (QList<Status>{Status::reconnecting, Status::live}));
}

TEST_F(ConnectionMonitorTest, SocketLostBeforeTheFirstJoinIsOffline)
{
    service->setJoinAnswer(RealtimeService::JoinAnswer::Ignore);
    RealtimeOptions o = options();
    o.reconnectDelay = 30s; // the socket stays down while the test looks
    o.maxReconnectDelay = 30s;
    ConnectionMonitor &m = makeMonitor(o);
    m.start();
    ASSERT_TRUE(waitForClient(RealtimeClient::Status::Open));
    EXPECT_EQ(m.status(), Status::connecting);

    ASSERT_EQ(backend->dropWebSockets(), 1);
    // The same drop reads as reconnecting once the channel has been joined, and as offline before
    // that; wasConnected() staying false marks the difference. The client itself is in its
    // reconnecting state either way.
    ASSERT_TRUE(waitForMonitor(Status::offline));
    EXPECT_EQ(client->status(), RealtimeClient::Status::Reconnecting);
    EXPECT_FALSE(m.wasConnected());
}

TEST_F(ConnectionMonitorTest, RefusedSubscriptionIsOfflineNotError)
{
    DiagnosticCapture lines;
    service->setJoinAnswer(RealtimeService::JoinAnswer::Refuse, QStringLiteral("Unauthorized"));
    ConnectionMonitor &m = makeMonitor();
    m.start();

    // Waits for the log line and not for the status, so the checks below run after the refusal has
    // been handled.
    ASSERT_TRUE(waitUntil([&] { return lines.contains(u"[Tovel realtime] monitor subscription failed"); },
                          kRealtimeFinishes));
    EXPECT_EQ(m.status(), Status::offline);
    EXPECT_FALSE(history.contains(Status::error));
    EXPECT_FALSE(lines.contains(u"monitor subscribed"));
    EXPECT_TRUE(m.isStarted()); // no restart of its own: start() does nothing until stop()
    m.start();
    EXPECT_EQ(client->channels().size(), 1);
}

// A join answered late (a loaded machine, a token refresh the server waits
// on) is tried again by the channel: slowness is no lost connection. Only a
// refusal, a lost socket or a channel that stopped trying is offline.
TEST_F(ConnectionMonitorTest, AJoinAnsweredLateIsStillConnectingWhileTheChannelTriesAgain)
{
    service->setJoinAnswer(RealtimeService::JoinAnswer::Ignore);
    RealtimeOptions o = options();
    o.joinTimeout = 500ms;
    ConnectionMonitor &m = makeMonitor(o);
    m.start();
    // The timed-out state may pass between two polls when the channel retries quickly, so a second
    // join at the service is accepted as proof that the first one timed out.
    ASSERT_TRUE(waitUntil([&] { return m.channel()->status() == RealtimeChannel::Status::TimedOut
                                       || service->received(QStringLiteral("phx_join")).size() >= 2; },
                          kRealtimeFinishes));
    EXPECT_EQ(m.status(), Status::connecting);

    service->setJoinAnswer(RealtimeService::JoinAnswer::Reply);
    ASSERT_TRUE(waitForMonitor(Status::live));
    EXPECT_FALSE(history.contains(Status::offline)) << "a join that took its time read as offline";
}

TEST_F(ConnectionMonitorTest, AChannelThatStoppedTryingToJoinIsOffline)
{
    service->setJoinAnswer(RealtimeService::JoinAnswer::Ignore);
    RealtimeOptions o = options();
    o.joinTimeout = 300ms;
    o.maxJoinRetries = 1;
    ConnectionMonitor &m = makeMonitor(o);
    m.start();
    ASSERT_TRUE(waitForMonitor(Status::offline));
    // One retry allowed makes two joins: the first attempt and its single repetition.
    EXPECT_EQ(service->received(QStringLiteral("phx_join")).size(), 2);
}

TEST_F(ConnectionMonitorTest, LeavingChangesNothingAndTheClosedChannelIsReconnecting)
{
    ConnectionMonitor &m = makeMonitor();
    m.start();
    ASSERT_TRUE(waitForMonitor(Status::live));

    // unsubscribe() moves the channel to Leaving before it returns, so the status can be checked
    // in that state without waiting. The monitor reacts only once the channel has closed.
    m.channel()->unsubscribe();
    ASSERT_EQ(m.channel()->status(), RealtimeChannel::Status::Leaving);
    EXPECT_EQ(m.status(), Status::live);
    ASSERT_TRUE(waitForMonitor(Status::reconnecting));
}

TEST_F(ConnectionMonitorTest, EventsWithoutAnActiveSessionEndTheFollowersWithoutAChange)
{
    ConnectionMonitor &m = makeMonitor();
    m.start();
    ASSERT_TRUE(waitForMonitor(Status::live));
    history.clear();

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    ASSERT_EQ(backend->dropWebSockets(), 1);
    // The session is active again at once, while the client is still to reconnect. The monitor
    // therefore had its chance to follow the rejoin, and an empty history shows that it stopped
    // following at the drop.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    // The client reconnects and rejoins, but nobody follows it any more.
    ASSERT_TRUE(waitForStatus(m.channel(), RealtimeChannel::Status::Subscribed));
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(m.status(), Status::live);
}

TEST_F(ConnectionMonitorTest, StopReportsOfflineRemovesTheChannelOnceAndARestartStartsAfresh)
{
    ConnectionMonitor &m = makeMonitor();
    // Stopping is allowed on a monitor that never started, and still moves it from connecting to
    // offline.
    m.stop(); // never started
    EXPECT_EQ(m.status(), Status::offline);

    m.start();
    ASSERT_TRUE(waitForMonitor(Status::live));
    const QString first = m.channel()->name();
    // Taken while joined, because after stop() the leave has to be looked up on this very socket.
    const int socket = service->openSockets().value(0);

    m.stop();
    EXPECT_EQ(m.status(), Status::offline);
    EXPECT_FALSE(m.isStarted());
    EXPECT_FALSE(m.wasConnected());
    ASSERT_EQ(client->channels().size(), 1); // removed on a later turn
    m.stop();
    EXPECT_EQ(m.status(), Status::offline);
    ASSERT_TRUE(waitUntil([&] { return client->channels().isEmpty(); }, kRealtimeFinishes));
    ASSERT_TRUE(waitUntil([&] { return !joinedOn(socket, QStringLiteral("realtime:") + first); }, kRealtimeFinishes));
    // Two calls of stop() send one leave.
    EXPECT_EQ(sent(socket, "phx_leave").size(), 1);

    history.clear();
    m.start();
    ASSERT_TRUE(waitForMonitor(Status::live));
    EXPECT_NE(m.channel()->name(), first);
    // Here connecting does appear, unlike on a first start: the monitor was offline after stop(),
    // so going back to connecting is a change.
    EXPECT_EQ(history, (QList<Status>{Status::connecting, Status::live}));
}

} // namespace
} // namespace orvo::test
