#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace orvo {

class RealtimeChannel;
class RealtimeClient;

// Whether the realtime connection is alive; raw values are the lower-case names.
enum class ConnectionStatus { connecting, live, reconnecting, offline, error };

QString rawValue(ConnectionStatus status);
std::optional<ConnectionStatus> connectionStatusFromRawValue(const QString &text);

// Follows the realtime connection of the open workspace through one private
// presence channel ("tovel-presence-<UUID>", no listeners): the channel's
// subscription state is the liveness signal, the socket's state says whether
// a lost channel is coming back. Only a subscribed channel makes the status
// live. The monitor never reconnects by itself; the realtime client rejoins
// the channel after a drop. GUI thread; one per workspace session.
class ConnectionMonitor final : public QObject
{
    Q_OBJECT

public:
    // A monitor over the process's backend client's realtime client, which
    // it looks up at the first start (so merely stopping it needs no backend
    // configuration).
    explicit ConnectionMonitor(QObject *parent = nullptr);

    // A monitor over the given realtime client (tests); it must outlive the monitor.
    explicit ConnectionMonitor(RealtimeClient &realtime, QObject *parent = nullptr);
    ~ConnectionMonitor() override;

    ConnectionStatus status() const noexcept { return m_status; }
    bool isStarted() const noexcept { return !m_channel.isNull(); }
    // The presence channel while started.
    RealtimeChannel *channel() const;
    bool wasConnected() const noexcept { return m_wasConnected; }

    // Makes the presence channel and follows it, unless the backend session
    // is not active or the monitor is already started. Leaves the status as
    // it is until the first event.
    void start();
    // Ends its work, removes the channel (later) and reports offline.
    void stop();

signals:
    void statusChanged();

private:
    RealtimeClient *realtimeClient();
    void publish(ConnectionStatus status);
    // Down or coming back: reconnecting once live since the start, else `otherwise`.
    ConnectionStatus notLive(ConnectionStatus otherwise) const;
    bool sessionActive();
    void cancelTasks();
    void onChannelStatus(int status);
    void onClientStatus(int status);
    void onSubscribeProgress(int status);
    // The channel stopped trying again after joins that were answered late.
    bool channelGaveUp() const;

    ConnectionStatus m_status = ConnectionStatus::connecting;
    QPointer<RealtimeClient> m_realtime;
    bool m_lookedUpShared = false;
    QPointer<RealtimeChannel> m_channel;
    // The three followers of a start; disconnecting one ends it.
    QMetaObject::Connection m_statusTask;
    QMetaObject::Connection m_clientTask;
    QMetaObject::Connection m_subscribeTask;
    bool m_wasConnected = false;
    // Joins answered late since the channel was last joined.
    int m_lateJoins = 0;
};

} // namespace orvo
