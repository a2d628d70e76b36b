// The realtime service's channels: joins checked against their tokens,
// leaves, token updates, presence, broadcasts, and the database changes
// pushed to the channels whose bindings and row-level security let them
// through.
#include "localbackend/realtime/RealtimeSocket.h"

#include "localbackend/Jwt.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/realtime/PostgresFilter.h"
#include "localbackend/rest/RestService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace orvo::localbackend {

namespace {

// A type name for each column, as the hosted service lists them.
QString columnType(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        return value.toDouble() == static_cast<double>(value.toInteger()) ? QStringLiteral("int8") : QStringLiteral("float8");
    case QJsonValue::Object:
    case QJsonValue::Array:
        return QStringLiteral("jsonb");
    default:
        return QStringLiteral("text");
    }
}

// The payload half of a JWT, undecoded signature aside; empty when unreadable.
QJsonObject unverifiedClaims(const QString &token)
{
    const QList<QString> parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    const QByteArray payload =
        QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QJsonDocument::fromJson(payload).object();
}

bool bindingMatches(const RealtimeService::Binding &binding, const QString &schema, const QString &table,
                    const QString &type, const QJsonObject &row, const QSet<QString> &uuidColumns)
{
    if (binding.schema != schema && binding.schema != QLatin1String("*"))
        return false;
    if (!binding.table.isEmpty() && binding.table != QLatin1String("*") && binding.table != table)
        return false;
    if (binding.event != QLatin1String("*") && binding.event != type)
        return false;
    if (binding.filter.isEmpty())
        return true;
    const std::optional<PostgresFilter> filter = PostgresFilter::parse(binding.filter);
    return filter && filter->matches(row, uuidColumns.contains(filter->column));
}

} // namespace

QString RealtimeService::tokenProblem(const QString &token, bool *anonymous) const
{
    *anonymous = false;
    if (!backend() || token == backend()->anonKey()) {
        *anonymous = true;
        return {};
    }
    const JwtSigner::Verified verified = backend()->jwt().verify(token);
    if (verified.claims)
        return {};
    if (verified.expired) {
        const qint64 exp = static_cast<qint64>(unverifiedClaims(token).value("exp").toDouble());
        return QStringLiteral("Token has expired %1 seconds ago").arg(QDateTime::currentSecsSinceEpoch() - exp);
    }
    if (verified.error == QLatin1String("bad signature"))
        return QStringLiteral("Signature error");
    return QStringLiteral("The token is malformed");
}

void RealtimeService::join(Socket &socket, const Frame &frame)
{
    if (m_joinAnswer == JoinAnswer::Ignore)
        return;
    // A second join of a topic replaces the first, which is closed.
    if (const Joined *previous = socket.channel(frame.topic)) {
        const QString previousRef = previous->joinRef;
        dropChannel(socket, frame.topic);
        send(socket, Frame{frame.topic, QStringLiteral("phx_close"), {}, previousRef, previousRef});
    }
    if (m_joinAnswer == JoinAnswer::Refuse) {
        reply(socket, frame, QStringLiteral("error"), QJsonObject{{"reason", m_refusal}});
        return;
    }
    if (!frame.topic.startsWith(realtime_wire::kTopicPrefix)) {
        reply(socket, frame, QStringLiteral("error"), QJsonObject{{"reason", QStringLiteral("unmatched topic")}});
        return;
    }
    if (socket.channels.size() >= kMaxChannelsPerSocket) {
        reply(socket, frame, QStringLiteral("error"),
              QJsonObject{{"reason", QStringLiteral("ChannelRateLimitReached: Too many channels")}});
        return;
    }

    // Without a token in the payload the socket's key (the anonymous key) counts.
    const QJsonValue tokenValue = frame.payload.value("access_token");
    const QString token = tokenValue.isString() ? tokenValue.toString() : (backend() ? backend()->anonKey() : QString());
    bool anonymous = false;
    if (const QString problem = tokenProblem(token, &anonymous); !problem.isEmpty()) {
        if (backend())
            backend()->log(QStringLiteral("realtime: refused a join of %1: %2").arg(frame.topic, problem));
        reply(socket, frame, QStringLiteral("error"), QJsonObject{{"reason", QStringLiteral("InvalidJWTToken: ") + problem}});
        return;
    }

    const QJsonObject config = frame.payload.value("config").toObject();
    Joined channel;
    channel.topic = frame.topic;
    channel.joinRef = frame.ref;
    channel.accessToken = token;
    channel.anonymous = anonymous;
    const QJsonObject presenceConfig = config.value("presence").toObject();
    channel.presenceEnabled = presenceConfig.value("enabled").toBool();
    channel.presenceKey = presenceConfig.value("key").toString();
    if (channel.presenceKey.isEmpty())
        channel.presenceKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonObject broadcastConfig = config.value("broadcast").toObject();
    channel.broadcastSelf = broadcastConfig.value("self").toBool();
    channel.broadcastAck = broadcastConfig.value("ack").toBool();

    QJsonArray replied;
    QStringList filterErrors;
    for (const QJsonValue &value : config.value("postgres_changes").toArray()) {
        const QJsonObject requested = value.toObject();
        Binding binding{++m_nextBindingId, requested.value("event").toString(), requested.value("schema").toString(),
                        requested.value("table").toString(), requested.value("filter").toString()};
        QString error;
        if (!binding.filter.isEmpty() && !PostgresFilter::parse(binding.filter, &error))
            filterErrors.append(error);
        channel.bindings.append(binding);
        QJsonObject echoed = requested;
        echoed.insert("id", binding.id);
        replied.append(echoed);
    }
    socket.channels.append(channel);

    reply(socket, frame, QStringLiteral("ok"), QJsonObject{{"postgres_changes", replied}});
    const QString name = frame.topic.mid(realtime_wire::kTopicPrefix.size());
    if (!channel.bindings.isEmpty()) {
        const bool ok = filterErrors.isEmpty();
        send(socket, Frame{frame.topic, QStringLiteral("system"),
                           QJsonObject{{"extension", QStringLiteral("postgres_changes")},
                                       {"status", ok ? QStringLiteral("ok") : QStringLiteral("error")},
                                       {"message", ok ? QStringLiteral("Subscribed to PostgreSQL")
                                                      : QStringLiteral("Error parsing `filter` params: ")
                                                            + filterErrors.join(QStringLiteral("; "))},
                                       {"channel", name}},
                           QString(), frame.ref});
    }
    if (channel.presenceEnabled)
        send(socket, Frame{frame.topic, QStringLiteral("presence_state"), presenceState(frame.topic), QString(), frame.ref});
}

void RealtimeService::leave(Socket &socket, const Frame &frame, Joined &channel)
{
    const QString joinRef = channel.joinRef;
    const QString topic = channel.topic;
    reply(socket, frame, QStringLiteral("ok"), {});
    dropChannel(socket, topic);
    send(socket, Frame{topic, QStringLiteral("phx_close"), {}, joinRef, joinRef});
}

void RealtimeService::updateToken(Socket &socket, const Frame &frame, Joined &channel)
{
    const QString token = frame.payload.value("access_token").toString();
    // Null, unchanged and non-JWT keys are ignored, as by the hosted service.
    if (token.isEmpty() || token == channel.accessToken || token.startsWith(QLatin1String("sb_")))
        return;
    bool anonymous = false;
    const QString problem = tokenProblem(token, &anonymous);
    if (problem.isEmpty()) {
        channel.accessToken = token;
        channel.anonymous = anonymous;
        return;
    }
    const QString topic = channel.topic;
    const QString joinRef = channel.joinRef;
    send(socket, Frame{topic, QStringLiteral("system"),
                       QJsonObject{{"extension", QStringLiteral("system")}, {"status", QStringLiteral("error")},
                                   {"message", problem}, {"channel", topic.mid(realtime_wire::kTopicPrefix.size())}},
                       QString(), joinRef});
    dropChannel(socket, topic);
    send(socket, Frame{topic, QStringLiteral("phx_close"), {}, joinRef, joinRef});
}

void RealtimeService::presence(Socket &socket, const Frame &frame, Joined &channel)
{
    const QString event = frame.payload.value("event").toString();
    const QString topic = channel.topic;
    const QString key = channel.presenceKey;
    QJsonObject leaves;
    m_presence.removeIf([&](const Presence &p) {
        if (p.socket != socket.id || p.topic != topic)
            return false;
        leaves.insert(p.key, QJsonObject{{"metas", QJsonArray{p.meta}}});
        return true;
    });
    QJsonObject joins;
    if (event == QLatin1String("track")) {
        QJsonObject meta = frame.payload.value("payload").toObject();
        meta.insert("phx_ref", QString::number(++m_nextPresenceRef));
        m_presence.append(Presence{socket.id, topic, key, meta});
        joins.insert(key, QJsonObject{{"metas", QJsonArray{meta}}});
    } else if (event != QLatin1String("untrack")) {
        reply(socket, frame, QStringLiteral("error"), QJsonObject{{"reason", QStringLiteral("unknown presence event")}});
        return;
    }
    reply(socket, frame, QStringLiteral("ok"), {});
    if (!joins.isEmpty() || !leaves.isEmpty())
        sendPresenceDiff(topic, joins, leaves);
}

void RealtimeService::broadcast(Socket &socket, const Frame &frame, const Joined &channel)
{
    const bool ack = channel.broadcastAck;
    const bool self = channel.broadcastSelf;
    const QString topic = channel.topic;
    for (const auto &other : m_sockets) {
        if (!other->open)
            continue;
        const Joined *target = other->channel(topic);
        if (!target || (other->id == socket.id && !self))
            continue;
        if (!frame.binary) {
            send(*other, Frame{topic, QStringLiteral("broadcast"), frame.payload, QString(), target->joinRef});
        } else if (other->vsn == realtime_wire::kVersion2) {
            sendUserBroadcast(*other, topic, frame);
        } else if (frame.userPayloadIsJson && frame.payload.contains("payload")) {
            // 1.0.0 sockets get it as JSON, which a binary-encoded payload cannot be.
            send(*other, Frame{topic, QStringLiteral("broadcast"), frame.payload, QString(), target->joinRef});
        }
    }
    if (ack)
        reply(socket, frame, QStringLiteral("ok"), {});
}

void RealtimeService::dropChannel(Socket &socket, const QString &topic)
{
    socket.channels.removeIf([&topic](const Joined &j) { return j.topic == topic; });
    QJsonObject leaves;
    m_presence.removeIf([&](const Presence &p) {
        if (p.socket != socket.id || p.topic != topic)
            return false;
        leaves.insert(p.key, QJsonObject{{"metas", QJsonArray{p.meta}}});
        return true;
    });
    if (!leaves.isEmpty())
        sendPresenceDiff(topic, {}, leaves);
}

QJsonObject RealtimeService::presenceState(const QString &topic) const
{
    QJsonObject state;
    for (const Presence &p : m_presence) {
        if (p.topic != topic)
            continue;
        QJsonObject entry = state.value(p.key).toObject();
        QJsonArray metas = entry.value("metas").toArray();
        metas.append(p.meta);
        entry.insert("metas", metas);
        state.insert(p.key, entry);
    }
    return state;
}

void RealtimeService::sendPresenceDiff(const QString &topic, const QJsonObject &joins, const QJsonObject &leaves)
{
    const QJsonObject diff{{"joins", joins}, {"leaves", leaves}};
    for (const auto &socket : m_sockets) {
        if (!socket->open)
            continue;
        if (const Joined *channel = socket->channel(topic); channel && channel->presenceEnabled)
            send(*socket, Frame{topic, QStringLiteral("presence_diff"), diff, QString(), channel->joinRef});
    }
}

int RealtimeService::pushPostgresChange(const QString &schema, const QString &table, const QString &type,
                                        const QJsonObject &givenRecord, const QJsonObject &givenOldRecord)
{
    // A table the REST service holds types the change (uuids in lower case)
    // and keeps its row-level security.
    const RestService *rest = schema == QLatin1String("public") && backend() ? backend()->service<RestService>() : nullptr;
    const QJsonObject record = rest ? rest->typedRow(table, givenRecord) : givenRecord;
    const QJsonObject oldRecord = rest ? rest->typedRow(table, givenOldRecord) : givenOldRecord;
    const QSet<QString> uuidColumns = rest ? rest->uuidColumns(table) : QSet<QString>();
    const QJsonObject &row = type == QLatin1String("DELETE") ? oldRecord : record;
    QJsonArray columns;
    for (auto it = row.begin(); it != row.end(); ++it) {
        const QString typeName = uuidColumns.contains(it.key()) ? QStringLiteral("uuid") : columnType(it.value());
        columns.append(QJsonObject{{"name", it.key()}, {"type", typeName}});
    }
    QJsonObject data{
        {"schema", schema},
        {"table", table},
        {"commit_timestamp", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {"type", type},
        {"columns", columns},
        {"errors", QJsonValue::Null},
    };
    if (type != QLatin1String("DELETE"))
        data.insert("record", record);
    if (type != QLatin1String("INSERT"))
        data.insert("old_record", oldRecord);

    std::vector<std::pair<int, Frame>> frames;
    for (const auto &socket : m_sockets) {
        if (!socket->open)
            continue;
        for (const Joined &channel : std::as_const(socket->channels)) {
            if (rest && !rest->rowVisibleTo(table, row, backend()->jwt().verify(channel.accessToken).claims))
                continue;
            QJsonArray ids;
            for (const Binding &binding : channel.bindings) {
                if (bindingMatches(binding, schema, table, type, row, uuidColumns))
                    ids.append(binding.id);
            }
            if (ids.isEmpty())
                continue;
            frames.emplace_back(socket->id, Frame{channel.topic, QStringLiteral("postgres_changes"),
                                                  QJsonObject{{"ids", ids}, {"data", data}}, QString(), channel.joinRef});
        }
    }
    const int sent = int(frames.size());
    // A change reaches subscribers once it is kept: one that is put back (a
    // full disk) was never made.
    const auto push = [self = QPointer<RealtimeService>(this), frames = std::move(frames)] {
        for (const auto &[id, frame] : frames) {
            if (Socket *socket = self ? self->find(id) : nullptr; socket && socket->open)
                self->send(*socket, frame);
        }
    };
    if (backend())
        backend()->whenKept(push);
    else
        push();
    return sent;
}

void RealtimeService::setJoinAnswer(JoinAnswer answer, QString reason)
{
    m_joinAnswer = answer;
    m_refusal = std::move(reason);
}

int RealtimeService::sendChannelError(const QString &topic)
{
    int sent = 0;
    for (const auto &socket : m_sockets) {
        const Joined *channel = socket->open ? socket->channel(topic) : nullptr;
        if (!channel)
            continue;
        const QString joinRef = channel->joinRef;
        dropChannel(*socket, topic);
        send(*socket, Frame{topic, QStringLiteral("phx_error"), {}, joinRef, joinRef});
        ++sent;
    }
    return sent;
}

int RealtimeService::sendSystemMessage(const QString &topic, const QString &extension, const QString &status,
                                       const QString &message)
{
    int sent = 0;
    for (const auto &socket : m_sockets) {
        const Joined *channel = socket->open ? socket->channel(topic) : nullptr;
        if (!channel)
            continue;
        send(*socket, Frame{topic, QStringLiteral("system"),
                            QJsonObject{{"extension", extension}, {"status", status}, {"message", message},
                                        {"channel", topic.mid(realtime_wire::kTopicPrefix.size())}},
                            QString(), channel->joinRef});
        ++sent;
    }
    return sent;
}

} // namespace orvo::localbackend
