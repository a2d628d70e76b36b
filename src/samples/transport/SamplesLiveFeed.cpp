/*
 * Turns one realtime channel into two callbacks, one per inserted row and one for live or not
 * live. The constructor makes the channel, start() puts the listeners on it and subscribes, and
 * stop() silences them and has the channel removed. The listeners reach the handlers through a
 * weak pointer to one shared Listening record, so they neither keep the handlers alive nor need
 * the feed itself to exist.
 */
#include "samples/transport/SamplesLiveFeed.h"

#include "platform/backend/realtime/PostgresChange.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/json/UuidText.h"

#include <QObject>
#include <QTimer>

namespace orvo {

// What a started feed listens with; `live` false once stopped, so a signal
// already on its way calls nothing.
struct SamplesLiveFeed::Listening
{
    bool live = true;
    SamplesLiveFeed::ChangeHandler onChange;
    SamplesLiveFeed::StatusHandler onStatus;
    QList<QMetaObject::Connection> connections;

    void status(bool isLive) const
    {
        if (live && onStatus)
            onStatus(isLive);
    }
    void end()
    {
        // The flag matters as well as the disconnects: the row callback given to
        // onPostgresChanges() is not in `connections`, so only `live` silences it.
        live = false;
        for (const QMetaObject::Connection &connection : std::as_const(connections))
            QObject::disconnect(connection);
        connections.clear();
    }
};

// The random part gives two feeds of the same tenant different channel names. With a null client
// no channel is made, and start() then does nothing.
SamplesLiveFeed::SamplesLiveFeed(std::shared_ptr<RealtimeClient> client, const QUuid &tenantId)
    : m_client(std::move(client))
    , m_channelName(QStringLiteral("samples-") + uuidText(tenantId) + QLatin1Char('-') + uuidText(QUuid::createUuid()))
    , m_tenantFilter(lowerUuidText(tenantId))
{
    if (m_client)
        m_channel = m_client->channel(m_channelName);
}

SamplesLiveFeed::~SamplesLiveFeed()
{
    stop();
}

void SamplesLiveFeed::start(ChangeHandler onChange, StatusHandler onStatus)
{
    // A second start, a start after stop() and a feed without a channel all return without a
    // status call.
    if (m_listening || m_stopped || !m_channel || !m_client)
        return;
    auto listening = std::make_shared<Listening>();
    listening->onChange = std::move(onChange);
    listening->onStatus = std::move(onStatus);
    m_listening = listening;
    const std::weak_ptr<Listening> weak = listening;

    PostgresChangesFilter filter;
    filter.event = PostgresChangeEvent::Insert;
    filter.schema = QStringLiteral("public");
    filter.table = QStringLiteral("orvo_sample_supplier_updates");
    filter.filter = QStringLiteral("tenant_id=eq.") + m_tenantFilter;
    m_channel->onPostgresChanges(filter, [weak](const PostgresChange &) {
        if (const auto l = weak.lock(); l && l->live && l->onChange)
            l->onChange();
    });
    listening->connections.append(QObject::connect(
        m_channel, &RealtimeChannel::systemMessage, m_channel,
        [weak](const QString &extension, const QString &status, const QString &) {
            // Only the server's word that the row listener is in place says live.
            if (extension != QLatin1String("postgres_changes"))
                return;
            if (const auto l = weak.lock())
                l->status(status == QLatin1String("ok"));
        }));
    listening->connections.append(QObject::connect(
        m_channel, &RealtimeChannel::statusChanged, m_channel, [weak](RealtimeChannel::Status status) {
            const auto l = weak.lock();
            // Joining the channel does not count as live; that waits for the "ok" system message
            // handled above.
            if (!l || status == RealtimeChannel::Status::Subscribed)
                return;
            // Must come before end(), which clears `live` and would swallow this last report.
            l->status(false);
            // A subscription that failed for good: silent until the owner makes a new feed.
            if (status == RealtimeChannel::Status::Errored)
                l->end();
        }));
    listening->connections.append(QObject::connect(
        m_client.get(), &RealtimeClient::statusChanged, m_channel, [weak](RealtimeClient::Status status) {
            if (const auto l = weak.lock(); l && status != RealtimeClient::Status::Open)
                l->status(false);
        }));
    // Comes last, so the filter and all three connections are in place before the join can be
    // answered.
    m_channel->subscribe();
}

void SamplesLiveFeed::stop()
{
    if (m_stopped)
        return;
    // Set even when the feed was never started, so a later start() is refused.
    m_stopped = true;
    if (m_listening) {
        m_listening->end();
        m_listening.reset();
    }
    // The channel leaves on the next turn; the feed does not wait for it.
    if (m_channel && m_client) {
        // The captured copy keeps an owned client alive until the removal. For a client the feed
        // does not own, the context object drops the call if the client is destroyed first.
        QTimer::singleShot(0, m_client.get(), [client = m_client, channel = m_channel] {
            if (channel)
                client->removeChannel(channel);
        });
    }
}

} // namespace orvo
