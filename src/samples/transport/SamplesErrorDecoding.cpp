#include "samples/transport/SamplesErrorDecoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace orvo {

namespace {

const QString kRequestFailed = QStringLiteral("request_failed");

std::optional<QJsonObject> errorObject(QByteArrayView body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A code field's value as text: a string as it is, a whole number by its
// digits; anything else (a boolean, null, a fraction, an array, an object)
// gives a text no code matches.
QString codeText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
    }
    return QStringLiteral(" ");
}

} // namespace

bool samplesNotInstalled(int status, QByteArrayView body)
{
    if (status != 400 && status != 404)
        return false;
    const std::optional<QJsonObject> object = errorObject(body);
    if (!object)
        return false;
    const QJsonValue code = object->value(QLatin1String("code"));
    if (code.isString()
        && (code.toString() == QLatin1String("PGRST202") || code.toString() == QLatin1String("PGRST205")))
        return true;
    const QJsonValue messageValue = object->value(QLatin1String("message"));
    const QString message = messageValue.isString() ? messageValue.toString() : QString();
    if (message.contains(QLatin1String("Could not find the function")) && message.contains(QLatin1String("orvo_sample_")))
        return true;
    if (message.contains(QLatin1String("samples_enabled_at")))
        return message.contains(QLatin1String("does not exist"));
    return false;
}

QString samplesErrorCode(QByteArrayView body)
{
    const std::optional<QJsonObject> object = errorObject(body);
    if (!object)
        return kRequestFailed;
    QString text;
    // Presence decides: a key present with null still wins over the later ones.
    for (const char *key : {"message", "error_code", "error", "code"}) {
        const QLatin1String name(key);
        if (object->contains(name)) {
            text = codeText(object->value(name));
            break;
        }
    }
    // A companion-app token never reaches a code.
    static const QRegularExpression token(QStringLiteral("orvo_vrw_[A-Za-z0-9_-]+"));
    text.replace(token, QStringLiteral("redacted"));
    const QStringList pieces = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    text = pieces.isEmpty() ? QString() : pieces.last().trimmed();
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_]{1,64}\\z"));
    return shape.match(text).hasMatch() ? text : kRequestFailed;
}

SamplesFailure samplesResponseFailure(int status, QByteArrayView body)
{
    if (samplesNotInstalled(status, body))
        return SamplesFailure(QStringLiteral("samples_not_installed"), false);
    if (status == 401)
        return SamplesFailure(QStringLiteral("session_expired"), true);
    if (status == 408 || status == 429 || status >= 500)
        return SamplesFailure(QStringLiteral("unreachable"), true);
    const QString code = samplesErrorCode(body);
    const bool keeps = code == QLatin1String("operation_in_progress") || code == kRequestFailed;
    return SamplesFailure(code, keeps);
}

} // namespace orvo
