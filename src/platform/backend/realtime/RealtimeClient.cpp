/*
 * Keeps one websocket alive for a set of channels and routes frames between them by topic. A
 * wanted channel leads to openSocketRun(), which makes the transport, asks its guard and opens the
 * socket; onSocketOpen() then starts the heartbeat and the joins. Failures and drops meet in
 * connectionFailed(), which tells the channels and either schedules a reconnect or settles on
 * Closed. Socket callbacks and timed checks carry the generation they were started for and do
 * nothing once m_socketGeneration has moved on. Code that calls out to channels or signals checks
 * a LifetimeGuard or QPointer where it must go on afterwards.
 */
#include "platform/backend/realtime/RealtimeClient.h"

#include "platform/backend/realtime/RealtimeDiagnostics.h"
#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "platform/backend/realtime/PhoenixMessage.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/net/RealtimeSocket.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

const QString kPhoenixTopic = QStringLiteral("phoenix");

// The detail is appended when present: a Closed ending with detail "going away" reads "The
// realtime connection closed: going away".
std::exception_ptr transportErrorOf(RealtimeSocket::Ending ending, NetworkError error, const QString &detail)
{
    const QString what = ending == RealtimeSocket::Ending::Closed ? QStringLiteral("The realtime connection closed")
                                                                  : QStringLiteral("The realtime connection failed");
    return std::make_exception_ptr(
        TransportError(error, detail.isEmpty() ? what : what + QStringLiteral(": ") + detail));
}

} // namespace

RealtimeClient::RealtimeClient(BackendHttp http, RealtimeOptions options, QObject *parent)
    : QObject(parent)
    , m_http(std::move(http))
    , m_options(std::move(options))
{
}

RealtimeClient::~RealtimeClient()
{
    // Nothing the socket or a channel does while going may reach this half-destroyed client.
    detachSocket(false);
    // The list and the topic map are emptied before the channels are deleted, and each channel
    // loses its client pointer first, so a channel's destructor finds no client to call back.
    const QList<RealtimeChannel *> channels = std::exchange(m_channels, {});
    m_byTopic.clear();
    for (RealtimeChannel *channel : channels) {
        channel->m_client = nullptr;
        delete channel;
    }
}

RealtimeChannel *RealtimeClient::channel(const QString &name)
{
    const QString topic = QStringLiteral("realtime:") + name;
    if (RealtimeChannel *existing = m_byTopic.value(topic))
        return existing;
    auto *created = new RealtimeChannel(this, name);
    m_channels.append(created);
    m_byTopic.insert(topic, created);
    return created;
}

// A null channel, one of another client or one already removed is ignored. The order matters:
// leave() runs while the channel still has its client to send through, and deletion is deferred so
// that this may be called from one of the channel's own signals.
void RealtimeClient::removeChannel(RealtimeChannel *channel)
{
    if (!channel || channel->m_client != this)
        return;
    channel->leave(true);
    forgetChannel(channel);
    channel->m_client = nullptr;
    channel->deleteLater();
}

void RealtimeClient::forgetChannel(RealtimeChannel *channel)
{
    m_channels.removeOne(channel);
    // The map entry goes only if it still points to this channel, so another one registered under
    // the same topic keeps receiving.
    if (m_byTopic.value(channel->topic()) == channel)
        m_byTopic.remove(channel->topic());
    channelReleased();
}

void RealtimeClient::setAccessToken(const QString &token)
{
    if (token.isEmpty() || token == m_accessToken)
        return;
    m_accessToken = token;
    // The token is stored before the channels hear of it, so a nested call with the same token
    // returns at the top. The loop runs over a copy because a channel may change m_channels.
    const QList<RealtimeChannel *> channels = m_channels;
    for (RealtimeChannel *channel : channels)
        channel->accessTokenChanged(token);
}

void RealtimeClient::setAccessTokenProvider(AccessTokenProvider provider)
{
    m_tokenProvider = std::move(provider);
}

void RealtimeClient::sessionLost()
{
    // The token and both waiting tasks go first, so neither a pending reconnect nor the idle
    // countdown acts on the ended session. Channels are reset before closeSocket() reports the
    // loss to them.
    m_accessToken.clear();
    m_idle.cancel();
    m_reconnect.cancel();
    m_reconnectAttempts = 0;
    const QList<QPointer<RealtimeChannel>> channels(m_channels.begin(), m_channels.end());
    for (const QPointer<RealtimeChannel> &channel : channels) {
        if (channel)
            channel->reset();
    }
    closeSocket();
}

QUrl RealtimeClient::socketUrl() const
{
    QUrl url = m_http.urlFor(m_options.socketPath,
                             {{QStringLiteral("apikey"), m_http.anonKey()}, {QStringLiteral("vsn"), QStringLiteral("1.0.0")}});
    // The scheme follows the base URL: http becomes ws, and everything else, https included,
    // becomes wss.
    url.setScheme(url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ws")
                                                                                        : QStringLiteral("wss"));
    return url;
}

bool RealtimeClient::isOpen() const
{
    // Both checks are needed: after a drop the status stays Open while connectionFailed() tells
    // the channels, but m_socket is already null.
    return m_status == Status::Open && m_socket;
}

QString RealtimeClient::nextRef()
{
    return QString::number(++m_nextRef);
}

QString RealtimeClient::push(const QString &topic, const QString &event, const QJsonObject &payload,
                             const QString &joinRef, QString ref)
{
    // The null answer tells the caller that no reply will come. Otherwise the returned ref is what
    // the server's reply repeats, so the caller keeps it to match the two.
    if (!m_socket || m_status != Status::Open)
        return {};
    if (ref.isEmpty())
        ref = nextRef();
    m_socket->sendText(QString::fromUtf8(PhoenixMessage{topic, event, payload, ref, joinRef}.encode()));
    return ref;
}

bool RealtimeClient::anyChannelWanted() const
{
    return std::any_of(m_channels.begin(), m_channels.end(), [](const RealtimeChannel *c) { return c->isWanted(); });
}

void RealtimeClient::channelWanted()
{
    m_idle.cancel();
    // While connecting or reconnecting nothing is started here: onSocketOpen() joins the wanted
    // channels once the socket is up, and a running backoff is not cut short.
    if (m_status == Status::Closed)
        openSocket();
}

void RealtimeClient::channelReleased()
{
    // A countdown already running is left alone, so further releases do not push the closing back.
    if (m_status == Status::Closed || anyChannelWanted() || m_idle.isRunning())
        return;
    m_idle.start([this](CancelToken token) { return idleRun(std::move(token)); });
}

// Static and given a QPointer because the client may be deleted while the provider is awaited; the
// pointer is tested again after the wait.
QCoro::Task<QString> RealtimeClient::joinToken(QPointer<RealtimeClient> client)
{
    if (!client)
        co_return QString();
    if (client->m_tokenProvider) {
        // Awaiting a copy keeps the callable alive if setAccessTokenProvider() replaces it
        // meanwhile. If it throws, `fresh` stays empty, setAccessToken() ignores it, and the join
        // falls back to the stored token or else the anonymous key.
        const AccessTokenProvider provider = client->m_tokenProvider;
        QString fresh;
        try {
            fresh = co_await provider();
        } catch (const std::exception &error) {
            realtimeNote(QStringLiteral("no fresh access token for a join: %1").arg(QString::fromUtf8(error.what())));
        }
        if (!client)
            co_return QString();
        // Channels joined with the old token get the new one too.
        client->setAccessToken(fresh);
    }
    co_return client->m_accessToken.isEmpty() ? client->m_http.anonKey() : client->m_accessToken;
}

void RealtimeClient::openSocket()
{
    // The opening has a slot of its own, so cancelling m_reconnect does not stop it, even when
    // reconnectRun() is the caller.
    m_reconnect.cancel();
    m_opening.start([this](CancelToken token) { return openSocketRun(std::move(token)); });
}

QCoro::Task<void> RealtimeClient::openSocketRun(CancelToken token)
{
    auto alive = LifetimeGuard(this);
    // The guard the socket's opening passes is the transport's: made (or
    // waited for) first.
    QCoro::Task<HttpTransport *> making = m_http.transport();
    const HttpTransport *transport = nullptr;
    try {
        transport = co_await std::move(making);
    } catch (const CancelledError &) {
        // Cancellation is passed on rather than reported, since it must not count as a failed
        // attempt and schedule a reconnect.
        throw;
    } catch (...) {
        if (alive && !token.isCancelled())
            connectionFailed(std::current_exception(), false);
        co_return;
    }
    if (!alive || token.isCancelled())
        co_return;
    const QUrl url = socketUrl();

    if (transport) {
        if (const std::shared_ptr<const RequestGuard> guard = transport->guard()) {
            if (const std::optional<GuardRefusal> refusal = guard->check(GuardedRequest(url), "GET")) {
                // A refusal takes the same path as a network failure, so it is also retried with
                // backoff while a channel is wanted.
                connectionFailed(std::make_exception_ptr(
                                     GuardRefusalError(refusal->domain, refusal->code, refusal->description)),
                                 false);
                co_return;
            }
        }
    }

    // The handlers capture this number by value; detachSocket() raises the counter, which turns
    // late calls from this socket into no-ops.
    const quint64 generation = ++m_socketGeneration;
    RealtimeSocket::Handlers handlers;
    handlers.connected = [this, generation] { onSocketOpen(generation); };
    handlers.text = [this, generation](const QString &text) { onText(generation, text); };
    handlers.gone = [this, generation](RealtimeSocket::Ending ending, NetworkError error, const QString &detail) {
        onSocketGone(generation, transportErrorOf(ending, error, detail));
    };
    RealtimeSocket *socket = makeRealtimeSocket(m_options.sslConfiguration, std::move(handlers), this);
    m_socket = socket;

    // The time-out is started before the status signal, so a slot that closes the socket also
    // cancels it. Such a slot may have replaced or cleared m_socket, hence the comparison before
    // open().
    m_heartbeat.start([this, generation](CancelToken watch) { return connectWatchRun(std::move(watch), generation); });
    setStatus(Status::Connecting);
    if (m_socket == socket)
        socket->open(url, m_options.socketHeaders);
}

void RealtimeClient::onSocketOpen(quint64 generation)
{
    if (generation != m_socketGeneration || !m_socket)
        return;
    auto guard = LifetimeGuard(this);
    // A successful opening resets the backoff, so the next drop starts again from the shortest
    // delay.
    m_reconnectAttempts = 0;
    m_lastError = nullptr;
    m_pendingHeartbeat.clear();
    // The heartbeat loop takes over the slot that held the connect time-out.
    m_heartbeat.start([this, generation](CancelToken token) { return heartbeatRun(std::move(token), generation); });
    setStatus(Status::Open);
    if (!guard || generation != m_socketGeneration)
        return;
    // QPointers in a copied list let a join remove or delete channels without upsetting the loop.
    const QList<QPointer<RealtimeChannel>> channels(m_channels.begin(), m_channels.end());
    for (const QPointer<RealtimeChannel> &channel : channels) {
        if (channel && channel->isWanted())
            channel->startJoin(std::chrono::milliseconds::zero());
    }
    // A channel that left while the status was still Closed, during the making of the transport,
    // started no countdown; this call starts it if nobody wants the socket.
    if (guard)
        channelReleased();
}

void RealtimeClient::onSocketGone(quint64 generation, std::exception_ptr error)
{
    // One ending is handled once: detachSocket() clears m_socket and raises the generation, so a
    // second report for the same socket stops here.
    if (generation != m_socketGeneration || !m_socket)
        return;
    const bool wasOpen = m_status == Status::Open;
    detachSocket(false);
    connectionFailed(std::move(error), wasOpen);
}

void RealtimeClient::connectionFailed(std::exception_ptr error, bool wasOpen)
{
    auto guard = LifetimeGuard(this);
    m_heartbeat.cancel();
    m_pendingHeartbeat.clear();
    m_lastError = error;
    const QList<QPointer<RealtimeChannel>> channels(m_channels.begin(), m_channels.end());
    for (const QPointer<RealtimeChannel> &channel : channels) {
        // A drop of an open socket passes null, a failed attempt passes its error, which is how a
        // channel tells the two apart. Whether to reconnect is decided after the loop, since
        // channels may stop being wanted in it.
        if (channel)
            channel->socketLost(wasOpen ? nullptr : error);
        if (!guard)
            return;
    }
    if (anyChannelWanted())
        scheduleReconnect();
    else
        setStatus(Status::Closed);
}

void RealtimeClient::scheduleReconnect()
{
    // With the defaults the waits are 7, 14, 28 and then 30 s, as 56 s exceeds the cap. The power
    // is taken in floating point and capped before rounding, so many attempts cannot overflow the
    // integer.
    const double base = static_cast<double>(m_options.reconnectDelay.count()) * std::pow(2.0, m_reconnectAttempts);
    const auto delay = std::chrono::milliseconds(
        std::llround(std::min(base, static_cast<double>(m_options.maxReconnectDelay.count()))));
    ++m_reconnectAttempts;
    if (const auto error = failedWith<BackendError>(m_lastError))
        realtimeNote(QStringLiteral("no socket (%1); reconnecting in %2 ms").arg(error->description()).arg(delay.count()));
    m_reconnect.start([this, delay](CancelToken token) { return reconnectRun(std::move(token), delay); });
    setStatus(Status::Reconnecting);
}

QCoro::Task<void> RealtimeClient::reconnectRun(CancelToken token, std::chrono::milliseconds delay)
{
    auto guard = LifetimeGuard(this);
    co_await sleepFor(delay, token);
    if (!guard)
        co_return;
    // Asked again because the last channel may have left during the wait.
    if (anyChannelWanted())
        openSocket();
    else
        setStatus(Status::Closed);
}

QCoro::Task<void> RealtimeClient::connectWatchRun(CancelToken token, quint64 generation)
{
    auto guard = LifetimeGuard(this);
    co_await sleepFor(m_options.connectTimeout, token);
    // The status check leaves a socket alone that opened in time.
    if (!guard || generation != m_socketGeneration || m_status != Status::Connecting)
        co_return;
    onSocketGone(generation, std::make_exception_ptr(TransportError(
                                 NetworkError::TimeoutError, QStringLiteral("The realtime connection timed out"))));
}

// The first beat goes out one interval after opening. With the default of 25 s, a beat sent at 25
// s and unanswered at 50 s ends the connection.
QCoro::Task<void> RealtimeClient::heartbeatRun(CancelToken token, quint64 generation)
{
    auto guard = LifetimeGuard(this);
    for (;;) {
        co_await sleepFor(m_options.heartbeatInterval, token);
        if (!guard || generation != m_socketGeneration)
            co_return;
        if (!m_pendingHeartbeat.isNull()) {
            // The previous beat is still unanswered: the socket is dead.
            onSocketGone(generation, std::make_exception_ptr(TransportError(
                                         NetworkError::TimeoutError,
                                         QStringLiteral("The realtime server stopped answering heartbeats"))));
            co_return;
        }
        // push() answers a null string when nothing was sent, so an unsent beat is not taken for
        // an unanswered one.
        m_pendingHeartbeat = push(kPhoenixTopic, QStringLiteral("heartbeat"), QJsonObject(), QString());
    }
}

QCoro::Task<void> RealtimeClient::idleRun(CancelToken token)
{
    auto guard = LifetimeGuard(this);
    co_await sleepFor(m_options.disconnectDelay, token);
    // A channel may have been wanted again during the delay, in which case the socket stays.
    if (!guard || anyChannelWanted())
        co_return;
    m_reconnect.cancel();
    m_reconnectAttempts = 0;
    closeSocket();
}

void RealtimeClient::closeSocket()
{
    // Cancelling the opening first keeps an attempt still waiting for its transport from producing
    // a socket after this close.
    m_opening.cancel();
    m_heartbeat.cancel();
    m_pendingHeartbeat.clear();
    detachSocket(true);
    auto guard = LifetimeGuard(this);
    const QList<QPointer<RealtimeChannel>> channels(m_channels.begin(), m_channels.end());
    for (const QPointer<RealtimeChannel> &channel : channels) {
        // Null because this close is deliberate: the channels get no error to report.
        if (channel)
            channel->socketLost(nullptr);
        if (!guard)
            return;
    }
    setStatus(Status::Closed);
}

void RealtimeClient::detachSocket(bool graceful)
{
    RealtimeSocket *socket = m_socket.data();
    // The pointer and generation change before release(), so a callback made from within it is
    // already stale.
    m_socket = nullptr;
    ++m_socketGeneration;
    // Its callbacks no longer reach this client; it deletes itself once closed.
    if (socket)
        socket->release(graceful);
}

void RealtimeClient::onText(quint64 generation, const QString &text)
{
    if (generation != m_socketGeneration || !m_socket)
        return;
    const std::optional<PhoenixMessage> message = PhoenixMessage::decode(text.toUtf8());
    if (!message) {
        realtimeNote(QStringLiteral("ignored a frame that is no channel message"));
        return;
    }
    if (message->topic == kPhoenixTopic) {
        // Only the reply to the outstanding beat clears it; a late answer to another ref proves
        // nothing about this one.
        if (message->event == QLatin1String("phx_reply") && !m_pendingHeartbeat.isNull()
            && message->ref == m_pendingHeartbeat)
            m_pendingHeartbeat = QString();
        return;
    }
    // Frames for a topic no longer registered are dropped, such as late ones for a removed
    // channel.
    if (RealtimeChannel *channel = m_byTopic.value(message->topic))
        channel->receive(*message);
}

void RealtimeClient::setStatus(Status status)
{
    if (m_status == status)
        return;
    // Stored before the signal, so slots that ask status() see the new value.
    m_status = status;
    emit statusChanged(status);
}

} // namespace orvo
