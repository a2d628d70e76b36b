#include "platform/backend/realtime/PhoenixMessage.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace orvo {

namespace {

// Refs are decimal strings; some peers send numbers. A number that is no
// whole 64-bit one (1.5, 1e20) is no ref: read as 0 it would answer another push.
std::optional<QString> refText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isNull() || value.isUndefined())
        return QString();
    if (value.isDouble()) {
        // toInteger gives its fallback unless the number is whole and fits.
        const qint64 whole = value.toInteger(-1);
        if (whole != value.toInteger(0))
            return std::nullopt;
        return QString::number(whole);
    }
    return std::nullopt;
}

QJsonValue refValue(const QString &ref)
{
    return ref.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(ref);
}

} // namespace

std::optional<PhoenixMessage> PhoenixMessage::decode(QByteArrayView text)
{
    // Held to the same rule as every server answer (RFC 8259): QtCore's own
    // reader takes unknown escapes and lone surrogates.
    QJsonValue document;
    try {
        document = parseJson(text);
    } catch (const JsonError &) {
        return std::nullopt;
    }
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.toObject();
    const QJsonValue topic = object.value(QLatin1String("topic"));
    const QJsonValue event = object.value(QLatin1String("event"));
    const QJsonValue payload = object.value(QLatin1String("payload"));
    if (!topic.isString() || !event.isString() || !(payload.isObject() || payload.isNull() || payload.isUndefined()))
        return std::nullopt;
    const std::optional<QString> ref = refText(object.value(QLatin1String("ref")));
    const std::optional<QString> joinRef = refText(object.value(QLatin1String("join_ref")));
    if (!ref || !joinRef)
        return std::nullopt;
    return PhoenixMessage{topic.toString(), event.toString(), payload.toObject(), *ref, *joinRef};
}

QByteArray PhoenixMessage::encode() const
{
    const QJsonObject object{
        {QLatin1String("topic"), topic},
        {QLatin1String("event"), event},
        {QLatin1String("payload"), payload},
        {QLatin1String("ref"), refValue(ref)},
        {QLatin1String("join_ref"), refValue(joinRef)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace orvo
