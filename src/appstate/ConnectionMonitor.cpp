#include "appstate/ConnectionMonitor.h"

#include "backend/ConfigurationError.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QTimer>
#include <QUuid>

#include <array>

namespace orvo {

namespace {

constexpr auto kRawValues = std::to_array<const char *>({"connecting", "live", "reconnecting", "offline", "error"});
constexpr char kPresencePrefix[] = "tovel-presence-";

void monitorLine(const QString &text)
{
    diagnostic(u"Tovel realtime", text);
}

} // namespace

QString rawValue(ConnectionStatus status)
{
    return QString::fromLatin1(kRawValues[static_cast<std::size_t>(status)]);
}

std::optional<ConnectionStatus> connectionStatusFromRawValue(const QString &text)
{
    for (std::size_t i = 0; i < kRawValues.size(); ++i) {
        if (text == QLatin1String(kRawValues[i]))
            return static_cast<ConnectionStatus>(i);
    }
    return std::nullopt;
}

ConnectionMonitor::ConnectionMonitor(QObject *parent)
    : QObject(parent)
{
}

ConnectionMonitor::ConnectionMonitor(RealtimeClient &realtime, QObject *parent)
    : QObject(parent)
    , m_realtime(&realtime)
    , m_lookedUpShared(true)
{
}

ConnectionMonitor::~ConnectionMonitor()
{
    cancelTasks();
    if (m_channel && m_realtime)
        m_realtime->removeChannel(m_channel);
}

RealtimeChannel *ConnectionMonitor::channel() const
{
    return m_channel;
}

RealtimeClient *ConnectionMonitor::realtimeClient()
{
    if (!m_lookedUpShared) {
        // Once: the shared instance always follows the one client of the process.
        try {
            m_realtime = &SupabaseManager::shared().client().realtime();
            m_lookedUpShared = true;
        } catch (const ConfigurationError &) {
            return nullptr;
        }
    }
    return m_realtime;
}

bool ConnectionMonitor::sessionActive()
{
    return ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active;
}

void ConnectionMonitor::start()
{
    if (!sessionActive() || m_channel)
        return;
    RealtimeClient *realtime = realtimeClient();
    if (!realtime)
        return;

    m_channel = realtime->channel(QString::fromLatin1(kPresencePrefix) + uuidText(QUuid::createUuid()));
    RealtimeChannel *channel = m_channel;
    m_statusTask = connect(channel, &RealtimeChannel::statusChanged, this,
                           [this](RealtimeChannel::Status status) { onChannelStatus(static_cast<int>(status)); });
    m_clientTask = connect(realtime, &RealtimeClient::statusChanged, this,
                           [this](RealtimeClient::Status status) { onClientStatus(static_cast<int>(status)); });
    m_subscribeTask = connect(channel, &RealtimeChannel::statusChanged, this,
                              [this](RealtimeChannel::Status status) { onSubscribeProgress(static_cast<int>(status)); });
    // A join refused at once (the request guard) reports through the followers already.
    channel->subscribe();
}

void ConnectionMonitor::cancelTasks()
{
    QObject::disconnect(m_subscribeTask);
    QObject::disconnect(m_statusTask);
    QObject::disconnect(m_clientTask);
    m_subscribeTask = {};
    m_statusTask = {};
    m_clientTask = {};
}

void ConnectionMonitor::stop()
{
    cancelTasks();
    if (m_channel) {
        // Removed on a later turn of the event loop: stop() may run inside
        // one of the channel's own signals.
        QPointer<RealtimeChannel> channel = m_channel;
        QPointer<RealtimeClient> realtime = m_realtime;
        QTimer::singleShot(0, this, [channel, realtime] {
            if (channel && realtime)
                realtime->removeChannel(channel);
        });
    }
    m_channel.clear();
    publish(ConnectionStatus::offline);
    m_wasConnected = false;
    m_lateJoins = 0;
}

ConnectionStatus ConnectionMonitor::notLive(ConnectionStatus otherwise) const
{
    return m_wasConnected ? ConnectionStatus::reconnecting : otherwise;
}

void ConnectionMonitor::onChannelStatus(int value)
{
    if (!sessionActive()) {
        QObject::disconnect(m_statusTask);
        return;
    }
    switch (static_cast<RealtimeChannel::Status>(value)) {
    case RealtimeChannel::Status::Closed:
    case RealtimeChannel::Status::Errored:
        publish(notLive(ConnectionStatus::offline));
        break;
    case RealtimeChannel::Status::Subscribing:
        publish(notLive(ConnectionStatus::connecting));
        break;
    case RealtimeChannel::Status::TimedOut:
        // A join answered late is tried again by the channel: time taken (a
        // loaded machine, a token refresh) is no lost connection. Only a
        // channel that stopped trying is offline.
        ++m_lateJoins;
        publish(channelGaveUp() ? notLive(ConnectionStatus::offline) : notLive(ConnectionStatus::connecting));
        break;
    case RealtimeChannel::Status::Subscribed:
        m_lateJoins = 0;
        m_wasConnected = true;
        publish(ConnectionStatus::live);
        break;
    case RealtimeChannel::Status::Leaving:
        break;
    }
}

bool ConnectionMonitor::channelGaveUp() const
{
    // The channel tries a late join again `maxJoinRetries` times.
    return !m_realtime || m_lateJoins > m_realtime->options().maxJoinRetries;
}

void ConnectionMonitor::onClientStatus(int value)
{
    if (!sessionActive()) {
        QObject::disconnect(m_clientTask);
        return;
    }
    switch (static_cast<RealtimeClient::Status>(value)) {
    case RealtimeClient::Status::Closed:
    case RealtimeClient::Status::Reconnecting: // the socket is down until the next attempt
        publish(notLive(ConnectionStatus::offline));
        break;
    case RealtimeClient::Status::Connecting:
        publish(notLive(ConnectionStatus::connecting));
        break;
    case RealtimeClient::Status::Open:
        // A socket alone is not liveness: the channel must be joined again.
        if (m_status != ConnectionStatus::live)
            publish(notLive(ConnectionStatus::connecting));
        break;
    }
}

void ConnectionMonitor::onSubscribeProgress(int value)
{
    const auto status = static_cast<RealtimeChannel::Status>(value);
    if (status == RealtimeChannel::Status::Subscribed) {
        QObject::disconnect(m_subscribeTask);
        monitorLine(QStringLiteral("monitor subscribed"));
    } else if (status == RealtimeChannel::Status::Errored
               || (status == RealtimeChannel::Status::TimedOut && channelGaveUp())) {
        // Refused (by code), or late past every retry: not retried here; the
        // realtime client may still join it later.
        QObject::disconnect(m_subscribeTask);
        publish(ConnectionStatus::offline);
        monitorLine(QStringLiteral("monitor subscription failed"));
    }
}

void ConnectionMonitor::publish(ConnectionStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

} // namespace orvo
