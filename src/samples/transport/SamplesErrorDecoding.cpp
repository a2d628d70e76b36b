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

// The database's or the REST layer's own code ("42501", "23505", "PGRST…"):
// the body's "code" when it is a text other than P0001 or a PTnnn status
// code, whose message is the desk's code as the procedures raise it.
QString serviceCode(const std::optional<QJsonObject> &object)
{
    if (!object)
        return QString();
    const QJsonValue code = object->value(QLatin1String("code"));
    if (!code.isString() || code.toString() == QLatin1String("P0001")
        || code.toString().startsWith(QLatin1String("PT")))
        return QString();
    return code.toString();
}

// The desk's code for a refusal the service named by its own code.
QString deskCodeFor(const QString &serviceCode)
{
    if (serviceCode == QLatin1String("42501"))
        return QStringLiteral("not_authorized");
    if (serviceCode == QLatin1String("23505"))
        return QStringLiteral("already_exists");
    // Classes 22 (data exception) and 23 (integrity constraint): a value the
    // database would not take.
    if (serviceCode.size() == 5 && (serviceCode.startsWith(QLatin1String("22")) || serviceCode.startsWith(QLatin1String("23"))))
        return QStringLiteral("value_refused");
    return kRequestFailed;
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
    // A message that is one of the desk's codes says why, whatever else the
    // body names; otherwise the service's code and the status do.
    if (!samplesKnownFailureCode(code)) {
        const QString named = serviceCode(errorObject(body));
        if (!named.isEmpty())
            return SamplesFailure(deskCodeFor(named), false);
        if (status == 403)
            return SamplesFailure(QStringLiteral("not_authorized"), false);
    }
    // Any other 4xx is still a definite answer: the change was not made.
    const bool keeps = code == QLatin1String("operation_in_progress") || (code == kRequestFailed && status < 400);
    return SamplesFailure(code, keeps);
}

} // namespace orvo
