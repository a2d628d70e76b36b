#pragma once

#include "localbackend/Service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class QWebSocket;

namespace orvo::localbackend {

// The stand-in's /realtime/v1: the channels websocket at
// /realtime/v1/websocket (protocol 1.0.0 object frames or 2.0.0 array
// frames, by the "vsn" query item; 2.0.0 also carries broadcasts as binary
// frames, which are delivered to 2.0.0 sockets as binary and to 1.0.0
// sockets as JSON when their payload is JSON). A binary frame that cannot
// be decoded (any on 1.0.0) closes the socket with 1003. It answers heartbeats, joins with
// postgres_changes bindings (checking the access token like the hosted
// service), presence, broadcast, access_token updates and leaves. Changes are
// pushed by tests through pushPostgresChange(); other hooks stop answering,
// fail channels and inject raw frames. Sockets are numbered from 1 in the
// order they open. What sockets sent is kept in a bounded log (the newest
// frames, within a count and a byte budget), and a closed socket is
// forgotten once newer ones have closed after it, so a stand-in running for
// hours under traffic stays small.
class RealtimeService : public Service
{
    Q_OBJECT

public:
    // One frame as a client sent it (a null ref or join_ref was absent or null).
    struct Frame
    {
        Frame() = default;
        Frame(QString topic_, QString event_, QJsonObject payload_, QString ref_, QString joinRef_)
            : topic(std::move(topic_)), event(std::move(event_)), payload(std::move(payload_)), ref(std::move(ref_)),
              joinRef(std::move(joinRef_))
        {
        }

        QString topic;
        QString event;
        QJsonObject payload;
        QString ref;
        QString joinRef;
        // A 2.0.0 binary broadcast push: the user payload's bytes as sent and
        // whether they are JSON (then also parsed into payload["payload"]).
        bool binary = false;
        QByteArray userPayload;
        bool userPayloadIsJson = false;
    };

    struct Binding
    {
        qint64 id = 0;
        QString event;
        QString schema;
        QString table;
        QString filter;
    };

    // A channel joined on one socket.
    struct Joined
    {
        QString topic;
        QString joinRef;
        QString accessToken; // as the join or a later access_token carried it
        bool anonymous = false;
        QList<Binding> bindings;
        bool presenceEnabled = false;
        QString presenceKey;
        bool broadcastSelf = false;
        bool broadcastAck = false;
    };

    enum class JoinAnswer {
        Reply,  // check the token and answer as the hosted service does
        Refuse, // answer every join with an error carrying the set reason
        Ignore, // never answer joins
    };

    explicit RealtimeService(QObject *parent = nullptr);
    ~RealtimeService() override;

    void handle(const HttpRequest &request, Responder responder) override;

    // Sends the change to every joined channel with a matching binding
    // (schema, table, event and filter, which inserts and updates test on
    // `record` and deletes on `oldRecord`), tagged with the ids of the
    // bindings that matched. `type` is INSERT, UPDATE or DELETE. Answers how
    // many channels got it. A change to a table of the REST service is typed
    // as that table (uuids in lower case) and reaches only the channels its
    // row-level security lets see the row.
    int pushPostgresChange(const QString &schema, const QString &table, const QString &type,
                           const QJsonObject &record, const QJsonObject &oldRecord = {});
    void setAnswerHeartbeats(bool answer);
    void setJoinAnswer(JoinAnswer answer, QString reason = {});
    // Channels one socket may hold at once, as the hosted service's
    // per-client limit; a join past it is refused and holds nothing.
    static constexpr int kMaxChannelsPerSocket = 100;
    // phx_error on every channel joined on the topic, which the server then
    // forgets; answers how many.
    int sendChannelError(const QString &topic);
    // A "system" message to every channel joined on the topic; answers how many.
    int sendSystemMessage(const QString &topic, const QString &extension, const QString &status,
                          const QString &message);
    // Sends the text as it is; false when that socket is not open.
    bool sendRaw(int socket, const QString &text);

    // How much of what clients sent is kept.
    static constexpr qsizetype kMaxKeptFrames = 1000;
    static constexpr qsizetype kMaxKeptFrameBytes = 16 * 1024 * 1024;
    static constexpr qsizetype kMaxKeptClosedSockets = 64;
    // A client that leaves more than this unsent (it does not read) is cut
    // off: nothing more is queued for it and its connection is aborted.
    static constexpr qint64 kDefaultMaxUnsentBytes = 16 * 1024 * 1024;
    void setMaxUnsentBytes(qint64 bytes) { m_maxUnsentBytes = bytes; }

    // The sockets accepted (every open one and the most recently closed
    // ones), oldest first, and which of them are open.
    QList<int> sockets() const;
    QList<int> openSockets() const;
    QString protocolVersion(int socket) const;
    // What the socket sent, oldest first (also after it closed), as far as
    // the frame log still holds it.
    QList<Frame> received(int socket) const;
    // Frames with this event from every socket, in arrival order.
    QList<Frame> received(const QString &event) const;
    // The channels joined on an open socket.
    QList<Joined> joined(int socket) const;

signals:
    void frameReceived(int socket, const orvo::localbackend::RealtimeService::Frame &frame);

private:
    struct Socket;
    struct KeptFrame
    {
        int socket;
        Frame frame;
        qsizetype bytes;
    };
    struct Presence
    {
        int socket;
        QString topic;
        QString key;
        QJsonObject meta;
    };

    void adopt(QWebSocket *webSocket, const QString &vsn);
    void socketClosed(int id);
    void onText(int id, const QString &text);
    void onBinary(int id, const QByteArray &data);
    void handleFrame(int id, const Frame &frame, qsizetype wireBytes);
    void keepFrame(int id, const Frame &frame, qsizetype wireBytes);
    void forgetClosedSockets();
    void join(Socket &socket, const Frame &frame);
    void leave(Socket &socket, const Frame &frame, Joined &channel);
    void updateToken(Socket &socket, const Frame &frame, Joined &channel);
    void presence(Socket &socket, const Frame &frame, Joined &channel);
    void broadcast(Socket &socket, const Frame &frame, const Joined &channel);
    void dropChannel(Socket &socket, const QString &topic);
    QString tokenProblem(const QString &token, bool *anonymous) const;
    void sendPresenceDiff(const QString &topic, const QJsonObject &joins, const QJsonObject &leaves);
    QJsonObject presenceState(const QString &topic) const;
    void reply(Socket &socket, const Frame &to, const QString &status, const QJsonObject &response);
    void send(Socket &socket, const Frame &frame);
    // Whether the socket still takes frames; cuts off one that stopped reading.
    bool takesMore(Socket &socket);
    void sendUserBroadcast(Socket &socket, const QString &topic, const Frame &push);
    Socket *find(int id) const;

    std::vector<std::unique_ptr<Socket>> m_sockets; // ascending ids
    int m_nextSocketId = 0;
    qint64 m_maxUnsentBytes = kDefaultMaxUnsentBytes;
    std::deque<KeptFrame> m_keptFrames;
    qsizetype m_keptFrameBytes = 0;
    QList<Presence> m_presence;
    bool m_answerHeartbeats = true;
    JoinAnswer m_joinAnswer = JoinAnswer::Reply;
    QString m_refusal;
    qint64 m_nextBindingId = 0;
    quint64 m_nextPresenceRef = 0;
};

} // namespace orvo::localbackend
