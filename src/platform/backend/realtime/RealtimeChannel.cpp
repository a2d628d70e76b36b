/*
 * Runs one topic on the client's shared socket: joining, retrying, leaving, and handing server
 * frames to the registered callbacks. subscribe leads to joinRun, which pushes the join and then
 * waits as its own timeout until receive gets the reply. m_wanted records that the caller wants
 * the channel, and m_joinRef names the current join, so that frames tagged for an older one are
 * dropped. m_joinTask carries both the join attempt and the wait after a leave. Signals, callbacks
 * and client calls may delete the channel, so code that touches members after them checks a
 * LifetimeGuard first.
 */
#include "platform/backend/realtime/RealtimeChannel.h"

#include "platform/backend/realtime/RealtimeDiagnostics.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/realtime/PhoenixMessage.h"
#include "platform/backend/realtime/RealtimeChannelError.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/diagnostics/Diagnostics.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

const QString kJoin = QStringLiteral("phx_join");
const QString kLeave = QStringLiteral("phx_leave");
const QString kReply = QStringLiteral("phx_reply");
const QString kClose = QStringLiteral("phx_close");
const QString kError = QStringLiteral("phx_error");

} // namespace

// The client is also the QObject parent, so it deletes the channel along with itself. The name
// "room" gives the topic "realtime:room".
RealtimeChannel::RealtimeChannel(RealtimeClient *client, QString name)
    : QObject(client)
    , m_client(client)
    , m_name(std::move(name))
    , m_topic(QStringLiteral("realtime:") + m_name)
{
}

RealtimeChannel::~RealtimeChannel()
{
    if (m_client)
        m_client->forgetChannel(this);
}

// Bindings travel in the join payload, so one added while joined gets changes only after the next
// join.
void RealtimeChannel::onPostgresChanges(PostgresChangesFilter filter, PostgresChangeCallback callback)
{
    m_changes.add(std::move(filter), std::move(callback));
}

// Handlers add up, and the event "*" matches every name. The join payload lists no broadcast
// names, so a handler added while subscribed works without a rejoin.
void RealtimeChannel::onBroadcast(QString event, BroadcastCallback callback)
{
    m_broadcasts.emplace_back(std::move(event), std::make_shared<const BroadcastCallback>(std::move(callback)));
}

// Replaces the earlier callback. Having one also switches presence on in the next join payload.
void RealtimeChannel::onPresence(PresenceCallback callback)
{
    m_presence = std::make_shared<const PresenceCallback>(std::move(callback));
}

void RealtimeChannel::setPresenceKey(QString key)
{
    m_presenceKey = std::move(key);
}

void RealtimeChannel::subscribe()
{
    if (!m_client)
        return;
    // Joining or joined already: nothing to do. From Errored, TimedOut or Closed the call goes on
    // and starts with a full set of retries.
    if (m_wanted && (m_status == Status::Subscribing || m_status == Status::Subscribed))
        return;
    auto guard = LifetimeGuard(this);
    m_wanted = true;
    m_retries = 0;
    m_lastError = nullptr;
    if (m_status == Status::Leaving) {
        // Rejoining before the leave was confirmed: the old join is over either way.
        m_joinTask.cancel();
        // With m_leaveRef empty, a late reply to the leave cannot close the new join. With
        // m_joinRef empty, the check at the end of this method lets the new join start.
        m_leaveRef.clear();
        m_joinRef.clear();
    }
    setStatus(Status::Subscribing);
    // A slot on statusChanged may have deleted the channel or unsubscribed; the client must not be
    // told then that it is wanted.
    if (!guard || !m_wanted || !m_client)
        return;
    // May fail at once (the guard), which marks this channel errored.
    m_client->channelWanted();
    // A ref that is already set means a join went out during channelWanted, and a second one would
    // make its reply stale.
    if (guard && m_wanted && m_client && m_client->isOpen() && m_joinRef.isEmpty())
        startJoin(std::chrono::milliseconds::zero());
}

void RealtimeChannel::unsubscribe()
{
    leave(false);
}

// Pushes phx_leave if there is a join to end and the socket is open. unsubscribe then stays in
// Leaving until the server answers or leaveRun times out; with removing set, the channel closes at
// once without that wait.
void RealtimeChannel::leave(bool removing)
{
    const bool wasWanted = std::exchange(m_wanted, false);
    m_tracked.reset();
    m_retries = 0;
    m_joinTask.cancel();
    // A join still waiting for its reply counts too, since the server may yet accept it.
    const bool joined = !m_joinRef.isEmpty() && (m_status == Status::Subscribed || m_status == Status::Subscribing);
    if (joined && m_client && m_client->isOpen())
        m_leaveRef = push(kLeave, {});
    // m_leaveRef may also stem from an earlier call: unsubscribing again while Leaving pushes
    // nothing new but restarts the wait.
    if (!m_leaveRef.isEmpty() && !removing) {
        m_joinTask.start([this](CancelToken token) { return leaveRun(std::move(token)); });
    } else {
        m_leaveRef.clear();
        m_joinRef.clear();
        m_changes.clearServerIds();
    }
    auto guard = LifetimeGuard(this);
    // Only a channel that was wanted is released, so a repeated unsubscribe does not release it
    // twice.
    if (wasWanted && m_client)
        m_client->channelReleased();
    // m_leaveRef is read again here because a socketLost or reset during channelReleased clears
    // it, and then there is no answer to wait for.
    if (guard)
        setStatus(m_leaveRef.isEmpty() ? Status::Closed : Status::Leaving);
}

QCoro::Task<void> RealtimeChannel::leaveRun(CancelToken token)
{
    auto guard = LifetimeGuard(this);
    // The answer to a leave gets the same time limit as the answer to a join.
    const std::chrono::milliseconds timeout =
        m_client ? m_client->options().joinTimeout : std::chrono::milliseconds::zero();
    co_await sleepFor(timeout, token);
    if (!guard)
        co_return;
    // The server never confirmed; the join is over for us all the same.
    finishLeave();
}

// Reached by the reply to the leave, by a phx_close while Leaving, or by the timeout in leaveRun.
void RealtimeChannel::finishLeave()
{
    m_joinTask.cancel();
    m_leaveRef.clear();
    m_joinRef.clear();
    m_changes.clearServerIds();
    setStatus(Status::Closed);
}

// The state is kept and sent again after every successful join, until untrack, unsubscribe or
// reset drops it. Set before the channel is subscribed, it waits for handleJoinReply.
void RealtimeChannel::track(QJsonObject state)
{
    m_tracked = std::move(state);
    if (m_status == Status::Subscribed)
        pushTracked();
}

void RealtimeChannel::untrack()
{
    const bool wasTracked = m_tracked.has_value();
    m_tracked.reset();
    if (wasTracked && m_status == Status::Subscribed) {
        push(QStringLiteral("presence"),
             QJsonObject{{QLatin1String("type"), QStringLiteral("presence")}, {QLatin1String("event"), QStringLiteral("untrack")}});
    }
}

// True means only that the frame was pushed: the join asks for no acknowledgement. Nothing is
// queued, so a broadcast sent while joining is refused with false.
bool RealtimeChannel::sendBroadcast(const QString &event, const QJsonObject &payload)
{
    if (m_status != Status::Subscribed)
        return false;
    return !push(QStringLiteral("broadcast"), QJsonObject{{QLatin1String("type"), QStringLiteral("broadcast")},
                                                          {QLatin1String("event"), event},
                                                          {QLatin1String("payload"), payload}})
                .isNull();
}

void RealtimeChannel::startJoin(std::chrono::milliseconds delay)
{
    m_joinTask.start([this, delay](CancelToken token) { return joinRun(std::move(token), delay); });
}

// One join attempt: back-off, token, push, then the wait for the reply. handleJoinReply cancels
// the task, so what follows the second sleep deals with a join that went unanswered.
QCoro::Task<void> RealtimeChannel::joinRun(CancelToken token, std::chrono::milliseconds delay)
{
    auto guard = LifetimeGuard(this);
    if (delay > std::chrono::milliseconds::zero()) {
        co_await sleepFor(delay, token);
        if (!guard)
            co_return;
    }
    QPointer<RealtimeClient> client = m_client;
    // While the socket is down the client starts the join once it is open.
    if (!client || !client->isOpen())
        co_return;
    // The socket may drop and reopen while the token is fetched. isOpen is then true again, but a
    // generation that went from 4 to 5 shows that this attempt belongs to the old socket, and it
    // ends.
    const quint64 generation = client->socketGeneration();
    const QString accessToken = co_await RealtimeClient::joinToken(client);
    if (!guard || token.isCancelled() || !client || !client->isOpen() || client->socketGeneration() != generation)
        co_return;

    m_changes.clearServerIds();
    m_serverStopPending = false;
    // Kept so that handleJoinReply can tell whether the client's token changed in the meantime.
    m_joinToken = accessToken;
    // One number serves as ref and join_ref: receive matches the reply by the first and tells
    // later frames of this join by the second.
    m_joinRef = client->nextRef();
    client->push(m_topic, kJoin, joinPayload(accessToken), m_joinRef, m_joinRef);
    // Emits a signal only on a retry, where the status was TimedOut or Errored.
    setStatus(Status::Subscribing);
    if (!guard || !client)
        co_return;

    co_await sleepFor(client->options().joinTimeout, token);
    if (!guard)
        co_return;
    // Tell the server to drop the unanswered join; a late answer to it no
    // longer matches the next join's ref.
    realtimeNote(QStringLiteral("join of %1 timed out").arg(m_topic));
    // The leave has to go out before dropJoin, because push sends nothing once m_joinRef is empty.
    if (m_client && m_client->isOpen())
        push(kLeave, {});
    dropJoin();
    retryOrStop(std::make_exception_ptr(RealtimeChannelError(RealtimeChannelError::Kind::JoinTimedOut, {})),
                Status::TimedOut);
}

void RealtimeChannel::dropJoin()
{
    m_joinRef.clear();
    m_changes.clearServerIds();
}

// With maxJoinRetries at 2, the first and second failure each start another attempt and the third
// gives up. A successful join, a new subscribe from a stopped state and a lost socket set the
// count back to 0.
void RealtimeChannel::retryOrStop(std::exception_ptr error, Status status)
{
    m_lastError = std::move(error);
    const int maxRetries = m_client ? m_client->options().maxJoinRetries : 0;
    if (m_wanted && m_retries < maxRetries) {
        ++m_retries;
        startJoin(retryDelay(m_retries));
    } else {
        m_joinTask.cancel();
        if (m_wanted)
            realtimeNote(QStringLiteral("gave up joining %1 after %2 retries").arg(m_topic).arg(m_retries));
    }
    // Comes last: a slot may delete the channel, and one that unsubscribes finds the retry already
    // started and can cancel it.
    setStatus(status);
}

std::chrono::milliseconds RealtimeChannel::retryDelay(int retry) const
{
    if (!m_client)
        return std::chrono::milliseconds::zero();
    const RealtimeOptions &options = m_client->options();
    // Doubles per retry up to the cap. With a delay of 1000 ms and a cap of 10000 ms, retry 1
    // waits 1000, retry 3 waits 4000, and retry 5 would be 16000 but is held at 10000.
    double delay = static_cast<double>(options.joinRetryDelay.count()) * std::pow(2.0, retry - 1);
    delay = std::min(delay, static_cast<double>(options.maxJoinRetryDelay.count()));
    // A random share between -jitter and +jitter, applied after the cap: 4000 ms with a jitter of
    // 0.2 ends up between 3200 and 4800.
    const double spread = options.joinRetryJitter * (2.0 * QRandomGenerator::global()->generateDouble() - 1.0);
    return std::chrono::milliseconds(std::llround(std::max(0.0, delay * (1.0 + spread))));
}

void RealtimeChannel::receive(const PhoenixMessage &message)
{
    const QString &event = message.event;
    if (event == kReply) {
        // Requiring Subscribing keeps a repeated reply from being handled twice. Replies to other
        // pushes, such as a presence track, match neither ref and are ignored.
        if (!m_joinRef.isEmpty() && message.ref == m_joinRef && m_status == Status::Subscribing)
            handleJoinReply(message.payload);
        else if (!m_leaveRef.isEmpty() && message.ref == m_leaveRef)
            finishLeave();
        return;
    }

    // Frames of an earlier join are stale. Version 1.0.0 servers tag only
    // phx_close and phx_error, through their ref; others may send join_ref.
    QString tag = message.joinRef;
    if (tag.isNull() && (event == kClose || event == kError))
        tag = message.ref;
    // After a rejoin under ref "7", a phx_close tagged "3" ends here instead of closing the new
    // join. Frames without a tag pass.
    if (!tag.isNull() && tag != m_joinRef)
        return;

    if (event == QLatin1String("postgres_changes")) {
        if (m_status == Status::Subscribed)
            m_changes.dispatch(message.payload);
    } else if (event == QLatin1String("broadcast")) {
        if (m_status != Status::Subscribed)
            return;
        const QString name = message.payload.value(QLatin1String("event")).toString();
        const QJsonObject inner = message.payload.value(QLatin1String("payload")).toObject();
        auto guard = LifetimeGuard(this);
        const size_t count = m_broadcasts.size();
        // The guard is tested before m_broadcasts is read, as a callback may delete the channel.
        // The fixed count keeps handlers added by a callback out of this round.
        for (size_t i = 0; i < count && guard && i < m_broadcasts.size(); ++i) {
            if (m_broadcasts[i].first != name && m_broadcasts[i].first != QLatin1String("*"))
                continue;
            const std::shared_ptr<const BroadcastCallback> callback = m_broadcasts[i].second;
            if (*callback)
                (*callback)(name, inner);
        }
    } else if (event == QLatin1String("presence_state") || event == QLatin1String("presence_diff")) {
        if (m_status != Status::Subscribed || !m_presence)
            return;
        RealtimePresence presence;
        // A state frame is the whole presence map itself, while a diff wraps its two maps in
        // "joins" and "leaves".
        if (event == QLatin1String("presence_state")) {
            presence.kind = RealtimePresence::Kind::State;
            presence.state = message.payload;
        } else {
            presence.kind = RealtimePresence::Kind::Diff;
            presence.joins = message.payload.value(QLatin1String("joins")).toObject();
            presence.leaves = message.payload.value(QLatin1String("leaves")).toObject();
        }
        // Held, because the callback may call onPresence, which replaces m_presence while the old
        // function is still running.
        const std::shared_ptr<const PresenceCallback> callback = m_presence;
        if (*callback)
            (*callback)(presence);
    } else if (event == QLatin1String("system")) {
        handleSystem(message.payload);
    } else if (event == kError) {
        handleServerError();
    } else if (event == kClose) {
        handleServerClose();
    }
}

void RealtimeChannel::handleJoinReply(const QJsonObject &payload)
{
    // Ends the wait in joinRun, which would otherwise time out and push a leave for a join that
    // was answered.
    m_joinTask.cancel();
    const QJsonObject response = payload.value(QLatin1String("response")).toObject();
    // A refusal starts no retry. m_wanted stays set, so a later socket loss puts the channel back
    // to Subscribing.
    if (payload.value(QLatin1String("status")).toString() != QLatin1String("ok")) {
        const QString reason = response.value(QLatin1String("reason")).toString();
        realtimeNote(QStringLiteral("join of %1 refused: %2").arg(m_topic, reason));
        dropJoin();
        m_lastError = std::make_exception_ptr(RealtimeChannelError(RealtimeChannelError::Kind::JoinRefused, reason));
        setStatus(Status::Errored);
        return;
    }

    if (!m_changes.assignServerIds(response.value(QLatin1String("postgres_changes")).toArray())) {
        realtimeNote(QStringLiteral("join of %1: the server's bindings do not match ours").arg(m_topic));
        // The server has accepted this join, so it is told to drop it, again before dropJoin
        // clears the ref that push needs.
        push(kLeave, {});
        dropJoin();
        m_lastError = std::make_exception_ptr(RealtimeChannelError(RealtimeChannelError::Kind::BindingMismatch, {}));
        // Retrying would get the same answer.
        const bool wasWanted = std::exchange(m_wanted, false);
        auto guard = LifetimeGuard(this);
        if (wasWanted && m_client)
            m_client->channelReleased();
        if (guard)
            setStatus(Status::Errored);
        return;
    }

    m_retries = 0;
    m_lastError = nullptr;
    // The token changed while the join was on its way.
    if (m_client && !m_client->accessToken().isEmpty() && m_client->accessToken() != m_joinToken)
        pushAccessToken(m_client->accessToken());
    // Sent before Subscribed is announced, so a slot that calls track with a newer state has it
    // pushed after the older one.
    if (m_tracked)
        pushTracked();
    setStatus(Status::Subscribed);
}

void RealtimeChannel::handleSystem(const QJsonObject &payload)
{
    const QString extension = payload.value(QLatin1String("extension")).toString();
    const QString status = payload.value(QLatin1String("status")).toString();
    const QString message = payload.value(QLatin1String("message")).toString();
    if (status == QLatin1String("error")) {
        // A fatal problem is followed by phx_close; rejoin then.
        m_serverStopPending = true;
        // Stored for handleServerClose, which passes it on to retryOrStop, so the server's message
        // outlives the close. The status does not change here.
        m_lastError = std::make_exception_ptr(RealtimeChannelError(RealtimeChannelError::Kind::ChannelFailed, message));
        realtimeNote(QStringLiteral("%1 reported on %2: %3").arg(extension, m_topic, message));
    } else if (extension == QLatin1String("system") && message.contains(QLatin1String("disconnect"))) {
        realtimeNote(QStringLiteral("the server is closing the socket: %1").arg(message));
    }
    emit systemMessage(extension, status, message);
}

// Unlike a timeout, this pushes no leave, since the server itself reported the join as failed.
void RealtimeChannel::handleServerError()
{
    if (m_status == Status::Closed || m_status == Status::Leaving)
        return;
    realtimeNote(QStringLiteral("the server reported %1 failed; rejoining").arg(m_topic));
    m_joinTask.cancel();
    dropJoin();
    m_serverStopPending = false;
    retryOrStop(std::make_exception_ptr(RealtimeChannelError(RealtimeChannelError::Kind::ChannelFailed, {})),
                Status::Errored);
}

// The outcome depends on what came before: while Leaving it confirms the leave, after a system
// error it leads to a rejoin, and otherwise it ends the subscription and releases the client.
void RealtimeChannel::handleServerClose()
{
    if (m_status == Status::Leaving) {
        finishLeave();
        return;
    }
    if (m_status == Status::Closed)
        return;
    m_joinTask.cancel();
    dropJoin();
    if (std::exchange(m_serverStopPending, false)) {
        // Stopped after an error (an expired token, revoked access): rejoin
        // with a fresh token.
        std::exception_ptr error = m_lastError ? m_lastError
            : std::make_exception_ptr(RealtimeChannelError(RealtimeChannelError::Kind::ChannelFailed, {}));
        retryOrStop(std::move(error), Status::Errored);
        return;
    }
    // A normal stop on the server's side.
    const bool wasWanted = std::exchange(m_wanted, false);
    auto guard = LifetimeGuard(this);
    if (wasWanted && m_client)
        m_client->channelReleased();
    if (guard)
        setStatus(Status::Closed);
}

// No leave can be sent any more, so a channel that was Leaving simply becomes Closed. A wanted one
// keeps m_wanted and gets fresh retries; it turns Errored if an error was passed and Subscribing
// if not.
void RealtimeChannel::socketLost(std::exception_ptr attemptError)
{
    m_joinTask.cancel();
    dropJoin();
    m_leaveRef.clear();
    m_serverStopPending = false;
    if (!m_wanted) {
        setStatus(Status::Closed);
        return;
    }
    m_retries = 0;
    if (attemptError) {
        m_lastError = std::move(attemptError);
        setStatus(Status::Errored);
    } else {
        // Rejoins once the socket is back.
        setStatus(Status::Subscribing);
    }
}

// Ends the subscription without pushing a leave or calling channelReleased. Bindings, handlers and
// the presence key stay, so subscribe can be called again.
void RealtimeChannel::reset()
{
    m_wanted = false;
    m_tracked.reset();
    m_retries = 0;
    m_joinTask.cancel();
    dropJoin();
    m_leaveRef.clear();
    m_serverStopPending = false;
    m_lastError = nullptr;
    setStatus(Status::Closed);
}

void RealtimeChannel::accessTokenChanged(const QString &token)
{
    // A join on its way compares its token when the answer comes.
    if (m_status == Status::Subscribed)
        pushAccessToken(token);
}

void RealtimeChannel::pushAccessToken(const QString &token)
{
    m_joinToken = token;
    push(QStringLiteral("access_token"), QJsonObject{{QLatin1String("access_token"), token}});
}

// Built anew for each attempt, so bindings, presence settings and the token are those of the
// moment the join is sent.
QJsonObject RealtimeChannel::joinPayload(const QString &accessToken) const
{
    const QJsonObject config{
        {QLatin1String("broadcast"), QJsonObject{{QLatin1String("ack"), false}, {QLatin1String("self"), false}}},
        {QLatin1String("presence"), QJsonObject{{QLatin1String("key"), m_presenceKey}, {QLatin1String("enabled"), presenceEnabled()}}},
        {QLatin1String("postgres_changes"), m_changes.joinConfig()},
        {QLatin1String("private"), false},
    };
    return QJsonObject{{QLatin1String("config"), config}, {QLatin1String("access_token"), accessToken}};
}

bool RealtimeChannel::presenceEnabled() const
{
    return m_presence || !m_presenceKey.isEmpty() || m_tracked.has_value();
}

// m_tracked must hold a value; track and handleJoinReply both make sure of that before calling.
void RealtimeChannel::pushTracked()
{
    push(QStringLiteral("presence"), QJsonObject{{QLatin1String("type"), QStringLiteral("presence")},
                                                 {QLatin1String("event"), QStringLiteral("track")},
                                                 {QLatin1String("payload"), *m_tracked}});
}

// Answers the ref of the pushed frame, or a null string when there is no client or no current
// join. leave and sendBroadcast rely on that to see whether anything went out.
QString RealtimeChannel::push(const QString &event, const QJsonObject &payload)
{
    if (!m_client || m_joinRef.isEmpty())
        return {};
    return m_client->push(m_topic, event, payload, m_joinRef);
}

// Stores the value before emitting, so slots already read the new status. Setting the same status
// again emits nothing.
void RealtimeChannel::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged(status);
}

} // namespace orvo
