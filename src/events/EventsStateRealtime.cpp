// The open event's realtime channel: one channel per subscribed event with a
// binding per roster table, and a debounced reload of the roster parts.
#include "events/EventsState.h"

#include "platform/async/CancelledError.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "platform/backend/realtime/RealtimeChannelError.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QDateTime>

namespace orvo {

namespace events_state_realtime {

// Rethrows the stored error to learn its type. BackendError is caught ahead of std::exception so
// that its own description is used.
QString channelFailureText(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so a channel without an error is
    // answered first.
    if (!error)
        return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace events_state_realtime

// Asking again for the event already subscribed leaves everything as it is; another event first
// takes down the old channel.
void EventsState::subscribeRealtime(QUuid eventId)
{
    if (subscribedEventId == eventId)
        return;
    // This must come before the new id is stored, because stopRealtime resets subscribedEventId.
    stopRealtime();
    subscribedEventId = eventId;
    m_realtimeFailureLogged = false;
    RealtimeClient *client = realtimeClient();
    if (!client) {
        diagnostic(u"Tovel realtime", u"channel subscribe failed: no realtime client");
        m_realtimeFailureLogged = true;
        emit changed();
        return;
    }
    const QString idText = uuidText(eventId);
    // An id text beginning 1a2b3c4d at second 1700000000 gives tovel-event-1a2b3c4d-1700000000, so
    // a later subscription to the same event gets a different name once the second has changed.
    const QString name = QStringLiteral("tovel-event-%1-%2")
                             .arg(idText.left(8))
                             .arg(QDateTime::currentSecsSinceEpoch());
    RealtimeChannel *channel = client->channel(name);
    auto self = QPointer<EventsState>(this);
    for (const char *table : kRealtimeTables) {
        PostgresChangesFilter filter;
        filter.event = PostgresChangeEvent::All;
        filter.schema = QStringLiteral("public");
        filter.table = QString::fromLatin1(table);
        filter.filter = QStringLiteral("event_id=eq.") + idText;
        // The callback may run after the store has gone, hence the guarded pointer. The change's
        // content is ignored: it only asks for a reload.
        channel->onPostgresChanges(filter, [self, eventId](const PostgresChange &) {
            if (self)
                self->scheduleRealtimeReload(eventId);
        });
    }
    // Having the store as context ends this connection with it, so the plain this is enough here;
    // the channel needs its own guard.
    connect(channel, &RealtimeChannel::statusChanged, this,
            [this, guarded = QPointer<RealtimeChannel>(channel)](RealtimeChannel::Status status) {
                if (guarded)
                    channelStatusChanged(guarded, int(status));
            });
    // Set before subscribe, since channelStatusChanged drops a status from any channel other than
    // m_channel.
    m_channel = channel;
    m_channelClient = client;
    channel->subscribe();
    emit changed();
}

// A late status from a channel already replaced or removed is ignored, so it can't change the flag
// of the current subscription. Statuses not tested below change nothing.
void EventsState::channelStatusChanged(RealtimeChannel *channel, int status)
{
    if (channel != m_channel)
        return;
    const auto value = RealtimeChannel::Status(status);
    if (value == RealtimeChannel::Status::Subscribed) {
        isRealtimeConnected = true;
        emit changed();
        return;
    }
    if (value == RealtimeChannel::Status::Errored || value == RealtimeChannel::Status::TimedOut) {
        // One line per subscription; the roster is still loaded by the screen.
        if (!m_realtimeFailureLogged) {
            m_realtimeFailureLogged = true;
            diagnostic(u"Tovel realtime", QStringLiteral("channel subscribe failed: ")
                                              + events_state_realtime::channelFailureText(channel->lastError()));
        }
        // Repeated failures signal a change only once, when the connection was up before.
        if (isRealtimeConnected) {
            isRealtimeConnected = false;
            emit changed();
        }
    }
}

void EventsState::stopRealtime()
{
    // A reload still waiting for the old event is called off before its channel goes.
    m_realtimeDebounce.cancel();
    if (m_channel && m_channelClient)
        m_channelClient->removeChannel(m_channel);
    m_channel.clear();
    m_channelClient.clear();
    // Read before the fields are reset; afterwards there would be no telling whether anything
    // changed and listeners need to hear of it.
    const bool wasSubscribed = subscribedEventId.has_value() || isRealtimeConnected;
    subscribedEventId.reset();
    isRealtimeConnected = false;
    if (wasSubscribed)
        emit changed();
}

void EventsState::scheduleRealtimeReload(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    // Every change replaces the pending reload: one reload per burst.
    m_realtimeDebounce.start([self, eventId](CancelToken token) -> QCoro::Task<void> {
        // This lambda is no coroutine itself. It hands back the task of one that holds its own
        // copies of the arguments, so the work doesn't lean on the lambda's captures. With the
        // store gone, the task does nothing.
        if (!self)
            return [](CancelToken) -> QCoro::Task<void> { co_return; }(token);
        return self->realtimeReload(eventId, std::move(token));
    });
}

// Waits out the quiet period, then reloads the roster and, for seated events, the seating. If
// three changes arrive within one kRealtimeDebounce, the first two waits are cancelled and the
// third one reloads.
QCoro::Task<void> EventsState::realtimeReload(QUuid eventId, CancelToken token)
{
    auto self = QPointer<EventsState>(this);
    try {
        QCoro::Task<void> quiet = sleepFor(kRealtimeDebounce, token);
        co_await std::move(quiet);
    } catch (const CancelledError &) {
        co_return;
    }
    // The wait can end just as the run is replaced or the operator moves to another event, so all
    // of this is checked again.
    if (!self || token.isCancelled() || subscribedEventId != eventId)
        co_return;
    QCoro::Task<void> parts = loadRosterParts(eventId, false);
    co_await std::move(parts);
    // The roster load takes time as well; without this second check the seating of an event no
    // longer subscribed could be requested.
    if (!self || token.isCancelled() || subscribedEventId != eventId)
        co_return;
    if (selectedEventSupportsSeating()) {
        QCoro::Task<void> seating = loadSeatingLayout(eventId);
        co_await std::move(seating);
    }
}

} // namespace orvo
