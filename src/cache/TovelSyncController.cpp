/*
 * Turns refresh requests into a serial run of the workspace's refresh callback. Ticks, realtime
 * nudges and outside callers meet in requestRefresh(), which either starts drain() or leaves one
 * pending mark in m_queued for the drain already under way. start() stores the workspace before it
 * opens channels, because the member subscription reads the tenant from there. cancelAll() is the
 * shared teardown of start(), stop() and the destructor.
 */
#include "cache/TovelSyncController.h"

#include "platform/async/SleepFor.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/realtime/PostgresChange.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QJsonValue>

#include <algorithm>
#include <array>
#include <exception>

namespace orvo {

namespace sync_controller {

// A null pointer skips the rethrow and ends at "unknown error", so a channel that errored without
// a stored reason still gives a readable line.
QString failureText(const std::exception_ptr &error)
{
    // The error's own description: realtime errors carry no token or address.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const BackendError &failure) {
        // This handler stands before the std::exception one so that a backend failure is told by
        // its description() and not by what().
        return failure.description();
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    }
    return QStringLiteral("unknown error");
}

} // namespace sync_controller

TovelSyncController::TovelSyncController(QObject *parent)
    : QObject(parent)
{
}

// Channels are removed here while m_client and the channel pointers are still alive; the task
// slots go afterwards, as the first members destroyed.
TovelSyncController::~TovelSyncController()
{
    cancelAll();
}

RealtimeChannel *TovelSyncController::relationshipChannel() const
{
    return m_relationshipChannel.data();
}

RealtimeChannel *TovelSyncController::memberNudgeChannel() const
{
    return m_memberNudgeChannel.data();
}

// The match is exact and case-sensitive. A type missing from this list is ignored by the nudge
// path, and the change is then picked up by a later tick.
bool TovelSyncController::isNudgingNotification(const QString &type)
{
    static const auto nudging = std::to_array<QString>({QStringLiteral("connection_accepted"),
                                                QStringLiteral("relationship_upgraded"),
                                                QStringLiteral("member_invite_claimed"),
                                                QStringLiteral("member_approved")});
    return std::find(nudging.cbegin(), nudging.cend(), type) != nudging.cend();
}

void TovelSyncController::start(QUuid tenantId, Refresh refresh)
{
    // Must come before m_client is replaced: the old channels have to be removed from the client
    // that created them.
    cancelAll();
    // A request still waiting for the previous workspace must not be run against the new one.
    m_queued.reset();
    m_tenantId = tenantId;
    m_refresh = std::move(refresh);
    // The tick starts before the client is looked up, so without realtime the cache is still
    // refreshed by polling.
    startTick();
    RealtimeClient *client = m_realtimeLookup ? m_realtimeLookup() : nullptr;
    m_client = client;
    if (!client)
        return;
    subscribeRelationshipNudges(client);
    subscribeMemberNudges(client);
}

void TovelSyncController::stop()
{
    cancelAll();
    m_tenantId.reset();
    // From here requestRefresh() returns at once, so a late nudge or tick does nothing.
    m_refresh = nullptr;
    m_queued.reset();
    m_directoryFocused = false;
    m_eventsFocused = false;
}

void TovelSyncController::cancelAll()
{
    m_tick.cancel();
    m_run.cancel();
    // Removing (rather than leaving later) frees the names at once: a start
    // within the same second reuses them for channels of its own.
    for (QPointer<RealtimeChannel> *field : {&m_relationshipChannel, &m_memberNudgeChannel}) {
        RealtimeChannel *channel = field->data();
        // The field is emptied before the channel is removed, so the accessors no longer hand out
        // a channel that is being torn down.
        field->clear();
        if (!channel)
            continue;
        // Cuts the status watcher first; otherwise a status change caused by the removal could be
        // logged as a failed subscription.
        channel->disconnect(this);
        if (m_client)
            m_client->removeChannel(channel);
    }
}

// The flags are kept for readers of directoryFocused() and eventsFocused() and start no refresh.
// start() leaves them as they are; stop() clears them.
void TovelSyncController::setFocus(bool directory, bool events)
{
    m_directoryFocused = directory;
    m_eventsFocused = events;
}

void TovelSyncController::requestRefresh(bool force)
{
    // Before start() and after stop() a request is dropped, not remembered.
    if (!m_refresh)
        return;
    if (m_run.isRunning()) {
        // Many requests during one run become one further run. For example false, true, false
        // leaves true, so a single forced refresh follows.
        m_queued = m_queued.value_or(false) || force;
        return;
    }
    // Set before the slot starts, because drain() takes its first request from here and would end
    // at once if it found none.
    m_queued = force;
    // The run gets its own copy of the callback, so stop() or a new start() can replace m_refresh
    // while a refresh is suspended.
    Refresh refresh = m_refresh;
    m_run.start([this, refresh](CancelToken token) { return drain(this, refresh, std::move(token)); });
}

QCoro::Task<void> TovelSyncController::drain(TovelSyncController *self, Refresh refresh, CancelToken token)
{
    // The slot outlives nothing it touches (it is destroyed first), so a
    // cancelled run never touches a controller that is gone.
    while (!token.isCancelled() && self->m_queued) {
        // The mark is taken out before the refresh begins. A request arriving during the await
        // then sets it again and brings another round; clearing it afterwards would lose that
        // request.
        const bool force = *std::exchange(self->m_queued, std::nullopt);
        QCoro::Task<void> run = refresh(force);
        co_await std::move(run);
    }
}

void TovelSyncController::startTick()
{
    QPointer<TovelSyncController> self(this);
    // Read once per start: changing tickInterval later has no effect until the next start().
    const std::chrono::milliseconds interval = tickInterval;
    m_tick.start([self, interval](CancelToken token) { return tick(self, interval, std::move(token)); });
}

QCoro::Task<void> TovelSyncController::tick(QPointer<TovelSyncController> self, std::chrono::milliseconds interval,
                                            CancelToken token)
{
    while (!token.isCancelled()) {
        // Sleeping comes first, so with the default period the first unforced request is made 60
        // seconds after start().
        co_await sleepFor(interval, token);
        // Both are checked again because the controller may have been destroyed or the tick
        // cancelled during the sleep.
        if (!self || token.isCancelled())
            co_return;
        self->requestRefresh(false);
    }
}

void TovelSyncController::subscribeRelationshipNudges(RealtimeClient *client)
{
    // The name ends in whole seconds: a clock at 1000 gives "tovel-cache-rel-1000".
    const QString name = QStringLiteral("tovel-cache-rel-") + QString::number(now().toSecsSinceEpoch());
    RealtimeChannel *channel = client->channel(name);
    QPointer<TovelSyncController> self(this);
    channel->onPostgresChanges({PostgresChangeEvent::Insert, QStringLiteral("public"),
                                QStringLiteral("orvo_tenant_notifications"), QString()},
                               [self](const PostgresChange &change) {
                                   if (self)
                                       self->relationshipChange(change);
                               });
    m_relationshipChannel = channel;
    // The watcher is connected before subscribe(), so a status reported during that call is not
    // missed.
    watchSubscription(channel, QStringLiteral("relationship nudge"));
    channel->subscribe();
}

void TovelSyncController::relationshipChange(const PostgresChange &change)
{
    // A missing column or one that is not text nudges nothing.
    if (isNudgingNotification(change.record.value(QStringLiteral("notification_type")).toString()))
        requestRefresh(true);
}

void TovelSyncController::subscribeMemberNudges(RealtimeClient *client)
{
    if (!m_tenantId)
        return;
    const QString tenant = uuidText(*m_tenantId);
    // The first eight characters merely make the name recognisable; the row filter below carries
    // the whole tenant id.
    const QString name = QStringLiteral("tovel-cache-member-") + tenant.left(8) + QLatin1Char('-')
                         + QString::number(now().toSecsSinceEpoch());
    RealtimeChannel *channel = client->channel(name);
    QPointer<TovelSyncController> self(this);
    // The row's content is not read: an insert or update that passes the filter is reason enough
    // for a forced refresh.
    const auto nudge = [self](const PostgresChange &) {
        if (self)
            self->requestRefresh(true);
    };
    const QString filter = QStringLiteral("tenant_id=eq.") + tenant;
    for (PostgresChangeEvent event : {PostgresChangeEvent::Insert, PostgresChangeEvent::Update})
        channel->onPostgresChanges({event, QStringLiteral("public"), QStringLiteral("orvo_tovel_member_nudge"), filter},
                                   nudge);
    m_memberNudgeChannel = channel;
    watchSubscription(channel, QStringLiteral("member nudge"));
    channel->subscribe();
}

void TovelSyncController::watchSubscription(RealtimeChannel *channel, const QString &what)
{
    QPointer<RealtimeChannel> watched(channel);
    // With this as context object, Qt drops the connection when the controller is destroyed, so
    // the captured pointer is not used after that.
    connect(channel, &RealtimeChannel::statusChanged, this, [this, watched, what](RealtimeChannel::Status status) {
        if (!watched)
            return;
        if (status == RealtimeChannel::Status::Subscribed) {
            // Joined: later drops and rejoins are the client's business.
            watched->disconnect(this);
            return;
        }
        // Other statuses are passed over and the watcher stays connected until the join succeeds
        // or fails.
        if (status != RealtimeChannel::Status::Errored)
            return;
        // Disconnecting before unsubscribe() keeps the status change it may cause from entering
        // this handler again. The member pointer still holds the channel, so cancelAll() removes
        // it later.
        watched->disconnect(this);
        diagnostic(u"Tovel cache",
                   what + QStringLiteral(" subscribe failed: ") + sync_controller::failureText(watched->lastError()));
        // No retry: these nudges stay off until the next start; the tick goes on.
        watched->unsubscribe();
    });
}

} // namespace orvo
