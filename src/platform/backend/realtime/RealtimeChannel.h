#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/TaskSlot.h"
#include "platform/backend/realtime/PostgresChangeBindings.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvo {

class RealtimeClient;
struct PhoenixMessage;

// A presence_state (everyone present, {key: {"metas": [...]}}) or a
// presence_diff (who joined and who left, in the same shape).
struct RealtimePresence
{
    enum class Kind { State, Diff };
    Kind kind = Kind::State;
    QJsonObject state;
    QJsonObject joins;
    QJsonObject leaves;
};

using PresenceCallback = std::function<void(const RealtimePresence &presence)>;
// The broadcast's event name and its own payload.
using BroadcastCallback = std::function<void(const QString &event, const QJsonObject &payload)>;

// One channel on the realtime socket, topic "realtime:<name>". Made and owned
// by RealtimeClient::channel(). Set up its bindings, then subscribe(); it
// joins whenever the socket is open (again) until unsubscribe(), and all its
// callbacks and signals come on the client's (GUI) thread.
class RealtimeChannel : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        Closed,      // not subscribed (initial; after leaving or losing the session)
        Subscribing, // waiting for the socket or for the join's answer
        Subscribed,  // joined: changes, presence and broadcasts arrive
        TimedOut,    // the join went unanswered; retried with backoff while retries remain
        Errored,     // refused, failed or unable to connect; see lastError()
        Leaving,     // unsubscribed, waiting for the server to confirm
    };
    Q_ENUM(Status)

    ~RealtimeChannel() override;

    const QString &name() const noexcept { return m_name; }
    const QString &topic() const noexcept { return m_topic; }
    Status status() const noexcept { return m_status; }
    // Why the channel is not joined: RealtimeChannelError, GuardRefusalError or
    // TransportError; null while all is well.
    std::exception_ptr lastError() const { return m_lastError; }

    // Bindings are sent with each join; ones added while joined take effect at
    // the next join.
    void onPostgresChanges(PostgresChangesFilter filter, PostgresChangeCallback callback);
    // `event` is the broadcast's event name, or "*" for every broadcast.
    void onBroadcast(QString event, BroadcastCallback callback);
    // Enables presence on the channel.
    void onPresence(PresenceCallback callback);
    // The key this client's presence is tracked under (empty: the server picks one).
    void setPresenceKey(QString key);

    void subscribe();
    void unsubscribe();

    // The state is tracked now if subscribed, and again after every rejoin,
    // until untrack().
    void track(QJsonObject state);
    void untrack();
    // False (nothing sent) unless subscribed.
    bool sendBroadcast(const QString &event, const QJsonObject &payload);

signals:
    void statusChanged(orvo::RealtimeChannel::Status status);
    // A "system" message: e.g. ("postgres_changes", "ok", "Subscribed to PostgreSQL").
    void systemMessage(const QString &extension, const QString &status, const QString &message);

private:
    friend class RealtimeClient;

    RealtimeChannel(RealtimeClient *client, QString name);

    // From the client.
    bool isWanted() const noexcept { return m_wanted; }
    void startJoin(std::chrono::milliseconds delay);
    void receive(const PhoenixMessage &message);
    // The socket closed or an attempt to open it failed (attemptError set).
    void socketLost(std::exception_ptr attemptError);
    void reset();
    void accessTokenChanged(const QString &token);
    void leave(bool removing);

    QCoro::Task<void> joinRun(CancelToken token, std::chrono::milliseconds delay);
    QCoro::Task<void> leaveRun(CancelToken token);
    void handleJoinReply(const QJsonObject &payload);
    void handleSystem(const QJsonObject &payload);
    void handleServerError();
    void handleServerClose();
    void finishLeave();
    void retryOrStop(std::exception_ptr error, Status status);
    std::chrono::milliseconds retryDelay(int retry) const;
    QJsonObject joinPayload(const QString &accessToken) const;
    bool presenceEnabled() const;
    void pushTracked();
    void pushAccessToken(const QString &token);
    QString push(const QString &event, const QJsonObject &payload);
    void dropJoin();
    void setStatus(Status status);

    QPointer<RealtimeClient> m_client;
    QString m_name;
    QString m_topic;
    Status m_status = Status::Closed;
    bool m_wanted = false;
    QString m_joinRef;   // the join in force or in flight; empty when none
    QString m_leaveRef;
    QString m_joinToken; // the access token the current join carried
    int m_retries = 0;
    bool m_serverStopPending = false; // a system error was reported; a phx_close may follow
    std::exception_ptr m_lastError;

    PostgresChangeBindings m_changes;
    std::vector<std::pair<QString, std::shared_ptr<const BroadcastCallback>>> m_broadcasts;
    std::shared_ptr<const PresenceCallback> m_presence;
    QString m_presenceKey;
    std::optional<QJsonObject> m_tracked;

    // Last: its task is cancelled first when the channel goes.
    TaskSlot m_joinTask;
};

} // namespace orvo
