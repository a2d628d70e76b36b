// The realtime service's sockets: the upgrade, frames read in both
// protocol versions and written back, the kept frame log, and sockets cut
// off or forgotten.
#include "localbackend/realtime/RealtimeService.h"

#include "localbackend/HttpRequest.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/realtime/RealtimeSocket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMetaObject>
#include <QWebSocket>
#include <QWebSocketProtocol>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace orvo::localbackend {

namespace {

QString refText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

QJsonValue refValue(const QString &ref)
{
    return ref.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(ref);
}

// A 2.0.0 binary user broadcast push (kind 3): one byte each for the kind,
// the sizes of join_ref, ref, topic, event and metadata, and the payload's
// encoding (0 binary, else JSON); then those texts and the payload. Null
// when it is anything else or its sizes overrun the frame.
std::optional<RealtimeService::Frame> decodeUserBroadcastPush(const QByteArray &data)
{
    constexpr qsizetype kHeader = 7;
    if (data.size() < kHeader || data[0] != 3)
        return std::nullopt;
    const auto size = [&data](int i) { return qsizetype(static_cast<unsigned char>(data[i])); };
    qsizetype offset = kHeader;
    QList<QByteArray> texts;
    for (int i = 1; i <= 5; ++i) {
        if (offset + size(i) > data.size())
            return std::nullopt;
        texts.append(data.mid(offset, size(i)));
        offset += size(i);
    }
    RealtimeService::Frame frame;
    frame.joinRef = texts[0].isEmpty() ? QString() : QString::fromUtf8(texts[0]);
    frame.ref = texts[1].isEmpty() ? QString() : QString::fromUtf8(texts[1]);
    frame.topic = QString::fromUtf8(texts[2]);
    frame.event = QStringLiteral("broadcast");
    frame.binary = true;
    frame.userPayload = data.mid(offset);
    frame.userPayloadIsJson = data[6] != 0;
    frame.payload = QJsonObject{{"type", QStringLiteral("broadcast")}, {"event", QString::fromUtf8(texts[3])}};
    if (!texts[4].isEmpty()) {
        QJsonParseError error;
        const QJsonDocument meta = QJsonDocument::fromJson(texts[4], &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        frame.payload.insert("meta", meta.isObject() ? QJsonValue(meta.object()) : QJsonValue(meta.array()));
    }
    if (frame.userPayloadIsJson) {
        // Bare values too: wrapped, since QJsonDocument takes only objects and arrays.
        QJsonParseError error;
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + frame.userPayload + "]", &error);
        // Passed on as sent either way; only parsable JSON can go to 1.0.0 sockets.
        if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1)
            frame.payload.insert("payload", wrapped.array().first());
    }
    return frame;
}

} // namespace

RealtimeService::RealtimeService(QObject *parent)
    : Service(QStringLiteral("/realtime/v1"), parent)
{
}

RealtimeService::~RealtimeService()
{
    // The backend owns the sockets; only our connections to them go.
    for (const auto &socket : m_sockets) {
        if (socket->webSocket)
            socket->webSocket->disconnect(this);
    }
}

void RealtimeService::handle(const HttpRequest &request, Responder responder)
{
    if (subPath(request) != QLatin1String("/websocket")) {
        Service::handle(request, responder);
        return;
    }
    if (!request.webSocketUpgrade) {
        responder.respond(HttpResponse::json(400, QJsonObject{{"error", QStringLiteral("expected a websocket upgrade")}}));
        return;
    }
    QString vsn = request.queryItem(QStringLiteral("vsn"));
    if (vsn.isEmpty())
        vsn = realtime_wire::kVersion1;
    if (vsn != realtime_wire::kVersion1 && vsn != realtime_wire::kVersion2) {
        responder.respond(HttpResponse::json(
            403, QJsonObject{{"error", QStringLiteral("unsupported serializer version %1").arg(vsn)}}));
        return;
    }
    QPointer<RealtimeService> self(this);
    responder.acceptWebSocket([self, vsn](QWebSocket *webSocket, const HttpRequest &) {
        if (self)
            self->adopt(webSocket, vsn);
    });
}

void RealtimeService::adopt(QWebSocket *webSocket, const QString &vsn)
{
    auto socket = std::make_unique<Socket>();
    socket->id = ++m_nextSocketId;
    socket->webSocket = webSocket;
    socket->vsn = vsn;
    const int id = socket->id;
    m_sockets.push_back(std::move(socket));
    connect(webSocket, &QWebSocket::textMessageReceived, this, [this, id](const QString &text) { onText(id, text); });
    connect(webSocket, &QWebSocket::binaryMessageReceived, this,
            [this, id](const QByteArray &data) { onBinary(id, data); });
    connect(webSocket, &QWebSocket::disconnected, this, [this, id] { socketClosed(id); });
    // A dropped socket does not always report its disconnection.
    connect(webSocket, &QObject::destroyed, this, [this, id] { socketClosed(id); });
}

void RealtimeService::socketClosed(int id)
{
    Socket *socket = find(id);
    if (!socket || !socket->open)
        return;
    socket->open = false;
    const QList<Joined> channels = std::exchange(socket->channels, {});
    for (const Joined &channel : channels) {
        QJsonObject leaves;
        m_presence.removeIf([&](const Presence &p) {
            if (p.socket != id || p.topic != channel.topic)
                return false;
            leaves.insert(p.key, QJsonObject{{"metas", QJsonArray{p.meta}}});
            return true;
        });
        if (!leaves.isEmpty())
            sendPresenceDiff(channel.topic, {}, leaves);
    }
    // Queued: a socket can close while a loop over the sockets sends to it.
    QMetaObject::invokeMethod(this, &RealtimeService::forgetClosedSockets, Qt::QueuedConnection);
}

void RealtimeService::forgetClosedSockets()
{
    qsizetype closed = std::count_if(m_sockets.begin(), m_sockets.end(), [](const auto &s) { return !s->open; });
    for (auto it = m_sockets.begin(); closed > kMaxKeptClosedSockets && it != m_sockets.end();) {
        if ((*it)->open) {
            ++it;
            continue;
        }
        if ((*it)->webSocket)
            (*it)->webSocket->disconnect(this);
        it = m_sockets.erase(it);
        --closed;
    }
}

void RealtimeService::keepFrame(int id, const Frame &frame, qsizetype wireBytes)
{
    m_keptFrames.push_back(KeptFrame{id, frame, wireBytes});
    m_keptFrameBytes += wireBytes;
    while (!m_keptFrames.empty()
           && (qsizetype(m_keptFrames.size()) > kMaxKeptFrames || m_keptFrameBytes > kMaxKeptFrameBytes)) {
        m_keptFrameBytes -= m_keptFrames.front().bytes;
        m_keptFrames.pop_front();
    }
}

void RealtimeService::onText(int id, const QString &text)
{
    Socket *socket = find(id);
    if (!socket || !socket->open)
        return;

    Frame frame;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (socket->vsn == realtime_wire::kVersion2) {
        const QJsonArray array = document.array();
        if (!document.isArray() || array.size() != 5)
            return;
        frame = Frame{array[2].toString(), array[3].toString(), array[4].toObject(), refText(array[1]), refText(array[0])};
    } else {
        const QJsonObject object = document.object();
        if (!document.isObject())
            return;
        frame = Frame{object.value("topic").toString(), object.value("event").toString(),
                      object.value("payload").toObject(), refText(object.value("ref")), refText(object.value("join_ref"))};
    }
    // Parsed JSON takes several times its text's size.
    handleFrame(id, frame, text.size() * 8);
}

void RealtimeService::onBinary(int id, const QByteArray &data)
{
    Socket *socket = find(id);
    if (!socket || !socket->open)
        return;
    std::optional<Frame> frame;
    if (socket->vsn == realtime_wire::kVersion2)
        frame = decodeUserBroadcastPush(data);
    if (!frame) {
        // The hosted server's serializer fails on what it cannot decode and the socket goes.
        if (backend())
            backend()->log(QStringLiteral("realtime: closing a %1 socket after an undecodable binary frame").arg(socket->vsn));
        if (socket->webSocket)
            socket->webSocket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported,
                                     QStringLiteral("unsupported binary frame"));
        return;
    }
    handleFrame(id, *frame, data.size() * 8);
}

void RealtimeService::handleFrame(int id, const Frame &frame, qsizetype wireBytes)
{
    Socket *socket = find(id);
    if (!socket || !socket->open)
        return;
    keepFrame(id, frame, wireBytes);
    emit frameReceived(id, frame);
    socket = find(id);
    if (!socket || !socket->open)
        return;

    if (frame.topic == QLatin1String("phoenix")) {
        if (frame.event == QLatin1String("heartbeat") && m_answerHeartbeats)
            reply(*socket, frame, QStringLiteral("ok"), {});
        return;
    }
    if (frame.event == QLatin1String("phx_join")) {
        join(*socket, frame);
        return;
    }
    Joined *channel = socket->channel(frame.topic);
    if (!channel || (!frame.joinRef.isEmpty() && frame.joinRef != channel->joinRef)) {
        reply(*socket, frame, QStringLiteral("error"), QJsonObject{{"reason", QStringLiteral("unmatched topic")}});
        return;
    }
    if (frame.event == QLatin1String("phx_leave"))
        leave(*socket, frame, *channel);
    else if (frame.event == QLatin1String("access_token"))
        updateToken(*socket, frame, *channel);
    else if (frame.event == QLatin1String("presence"))
        presence(*socket, frame, *channel);
    else if (frame.event == QLatin1String("broadcast"))
        broadcast(*socket, frame, *channel);
}

void RealtimeService::setAnswerHeartbeats(bool answer)
{
    m_answerHeartbeats = answer;
}

bool RealtimeService::sendRaw(int id, const QString &text)
{
    Socket *socket = find(id);
    if (!socket || !takesMore(*socket))
        return false;
    socket->webSocket->sendTextMessage(text);
    return true;
}

QList<int> RealtimeService::sockets() const
{
    QList<int> ids;
    for (const auto &socket : m_sockets)
        ids.append(socket->id);
    return ids;
}

QList<int> RealtimeService::openSockets() const
{
    QList<int> ids;
    for (const auto &socket : m_sockets) {
        if (socket->open)
            ids.append(socket->id);
    }
    return ids;
}

QString RealtimeService::protocolVersion(int id) const
{
    const Socket *socket = find(id);
    return socket ? socket->vsn : QString();
}

QList<RealtimeService::Frame> RealtimeService::received(int id) const
{
    QList<Frame> frames;
    for (const KeptFrame &kept : m_keptFrames) {
        if (kept.socket == id)
            frames.append(kept.frame);
    }
    return frames;
}

QList<RealtimeService::Frame> RealtimeService::received(const QString &event) const
{
    QList<Frame> frames;
    for (const KeptFrame &kept : m_keptFrames) {
        if (kept.frame.event == event)
            frames.append(kept.frame);
    }
    return frames;
}

QList<RealtimeService::Joined> RealtimeService::joined(int id) const
{
    const Socket *socket = find(id);
    return socket && socket->open ? socket->channels : QList<Joined>();
}

void RealtimeService::reply(Socket &socket, const Frame &to, const QString &status, const QJsonObject &response)
{
    send(socket, Frame{to.topic, QStringLiteral("phx_reply"), QJsonObject{{"status", status}, {"response", response}},
                       to.ref, to.joinRef});
}

bool RealtimeService::takesMore(Socket &socket)
{
    if (!socket.open || socket.cutOff || !socket.webSocket)
        return false;
    if (socket.webSocket->bytesToWrite() <= m_maxUnsentBytes)
        return true;
    // Nothing more is queued for it from now on; it is closed (presence left
    // for the others) and aborted after the loop that is sending.
    socket.cutOff = true;
    backend()->log(QStringLiteral("realtime: cut off a socket that left more than %1 bytes unread").arg(m_maxUnsentBytes));
    const int id = socket.id;
    QPointer<QWebSocket> webSocket = socket.webSocket;
    QMetaObject::invokeMethod(
        this,
        [this, id, webSocket] {
            socketClosed(id);
            if (webSocket)
                webSocket->abort();
        },
        Qt::QueuedConnection);
    return false;
}

void RealtimeService::send(Socket &socket, const Frame &frame)
{
    if (!takesMore(socket))
        return;
    QJsonDocument document;
    if (socket.vsn == realtime_wire::kVersion2) {
        document = QJsonDocument(QJsonArray{refValue(frame.joinRef), refValue(frame.ref), frame.topic, frame.event, frame.payload});
    } else {
        // Version 1.0.0 frames carry no join_ref.
        document = QJsonDocument(QJsonObject{
            {"topic", frame.topic}, {"event", frame.event}, {"payload", frame.payload}, {"ref", refValue(frame.ref)}});
    }
    socket.webSocket->sendTextMessage(QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

void RealtimeService::sendUserBroadcast(Socket &socket, const QString &topic, const Frame &push)
{
    if (!takesMore(socket))
        return;
    const QByteArray topicBytes = topic.toUtf8();
    const QByteArray event = push.payload.value("event").toString().toUtf8();
    if (topicBytes.size() > 255 || event.size() > 255)
        return;
    // Kind 4 (user broadcast): sizes of topic, event and metadata, the
    // payload's encoding, then the texts and the payload.
    QByteArray frame;
    frame.append(char(4));
    frame.append(char(topicBytes.size()));
    frame.append(char(event.size()));
    frame.append(char(0));
    frame.append(char(push.userPayloadIsJson ? 1 : 0));
    frame += topicBytes + event + push.userPayload;
    socket.webSocket->sendBinaryMessage(frame);
}

RealtimeService::Socket *RealtimeService::find(int id) const
{
    const auto it = std::lower_bound(m_sockets.begin(), m_sockets.end(), id,
                                     [](const std::unique_ptr<Socket> &s, int wanted) { return s->id < wanted; });
    return it != m_sockets.end() && (*it)->id == id ? it->get() : nullptr;
}

} // namespace orvo::localbackend
