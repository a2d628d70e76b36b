#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/TaskSlot.h"
#include "platform/backend/BackendHttp.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "platform/backend/realtime/RealtimeOptions.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>

namespace orvo {

class RealtimeSocket;
struct PhoenixMessage;

// The realtime client: one websocket to <base>/realtime/v1/websocket
// (protocol 1.0.0) carrying every channel. The socket opens when the first
// channel subscribes and closes disconnectDelay after the last one leaves or
// at once when the session is lost. A socket that drops, or that misses a
// heartbeat reply, reconnects with backoff, and every subscribed channel then
// rejoins with a fresh access token. Before each attempt the request guard of
// the HTTP core's network manager (a GuardedNetworkAccessManager) is asked
// with a GET for the socket URL; a refusal fails the attempt without opening
// anything. Lives on the GUI thread; all signals and callbacks come there.
// Do not delete it from inside one of its callbacks (use deleteLater()).
class RealtimeClient : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        Closed,       // no socket and none wanted
        Connecting,   // opening the socket
        Open,         // live: heartbeats answered, channels joining or joined
        Reconnecting, // waiting to try again after a drop or a failed attempt
    };
    Q_ENUM(Status)

    // Answers the access token for a join: the session's token, refreshed as
    // needed (or the anonymous key when signed out).
    using AccessTokenProvider = std::function<QCoro::Task<QString>()>;

    explicit RealtimeClient(BackendHttp http, RealtimeOptions options = {}, QObject *parent = nullptr);
    ~RealtimeClient() override;

    // The channel on topic "realtime:<name>", made on first use.
    RealtimeChannel *channel(const QString &name);
    // Leaves the channel (if joined), forgets it and deletes it later.
    void removeChannel(RealtimeChannel *channel);
    QList<RealtimeChannel *> channels() const { return m_channels; }

    // The token later joins carry; pushed as "access_token" to every joined
    // channel when it differs from the current one. Empty or unchanged: ignored.
    void setAccessToken(const QString &token);
    QString accessToken() const { return m_accessToken; }
    // Asked before every join (a rejoin after a reconnect included); its
    // answer becomes the access token. Without one, joins carry the token of
    // setAccessToken(), else the anonymous key.
    void setAccessTokenProvider(AccessTokenProvider provider);
    // Closes the socket now, forgets the access token and closes every
    // channel (they stay registered; subscribe() again to rejoin).
    void sessionLost();

    Status status() const noexcept { return m_status; }
    // Why the socket last failed or dropped (TransportError or
    // GuardRefusalError); null once it is open again.
    std::exception_ptr lastError() const { return m_lastError; }
    const RealtimeOptions &options() const noexcept { return m_options; }
    // wss://<host>/realtime/v1/websocket?apikey=<anon>&vsn=1.0.0
    QUrl socketUrl() const;

signals:
    void statusChanged(orvo::RealtimeClient::Status status);

private:
    friend class RealtimeChannel;

    // For channels.
    bool isOpen() const;
    quint64 socketGeneration() const noexcept { return m_socketGeneration; }
    QString nextRef();
    // Sends a frame; answers its ref, or a null string when the socket is not open.
    QString push(const QString &topic, const QString &event, const QJsonObject &payload, const QString &joinRef,
                 QString ref = {});
    void channelWanted();
    void channelReleased();
    void forgetChannel(RealtimeChannel *channel);
    static QCoro::Task<QString> joinToken(QPointer<RealtimeClient> client);

    bool anyChannelWanted() const;
    void openSocket();
    QCoro::Task<void> openSocketRun(CancelToken token);
    void onSocketOpen(quint64 generation);
    void onSocketGone(quint64 generation, std::exception_ptr error);
    void onText(quint64 generation, const QString &text);
    void connectionFailed(std::exception_ptr error, bool wasOpen);
    void scheduleReconnect();
    void closeSocket();
    void detachSocket(bool graceful);
    QCoro::Task<void> heartbeatRun(CancelToken token, quint64 generation);
    QCoro::Task<void> connectWatchRun(CancelToken token, quint64 generation);
    QCoro::Task<void> reconnectRun(CancelToken token, std::chrono::milliseconds delay);
    QCoro::Task<void> idleRun(CancelToken token);
    void setStatus(Status status);

    BackendHttp m_http;
    RealtimeOptions m_options;
    QPointer<RealtimeSocket> m_socket;
    quint64 m_socketGeneration = 0;
    Status m_status = Status::Closed;
    std::exception_ptr m_lastError;
    int m_reconnectAttempts = 0;
    quint64 m_nextRef = 0;
    QString m_pendingHeartbeat;
    QString m_accessToken;
    AccessTokenProvider m_tokenProvider;
    QList<RealtimeChannel *> m_channels;
    QHash<QString, RealtimeChannel *> m_byTopic;

    // Last: their tasks are cancelled first when the client goes.
    TaskSlot m_opening;   // the socket's opening while its transport is made (its guard is asked first)
    TaskSlot m_heartbeat; // the heartbeat loop while open; the connect time-out while connecting
    TaskSlot m_reconnect;
    TaskSlot m_idle;
};

} // namespace orvo
