/*
 * Decides from the body of an answer whether the requested change was turned down, and with which
 * code. answerRefusal parses the bytes, and refusalCodeOf picks the code from a refusing object.
 */
#include "platform/backend/AnswerRefusal.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace orvo {

ChangeRefusedError::ChangeRefusedError(QString description, QString code)
    : BackendError(std::move(description))
    , m_code(std::move(code))
{
}

QString refusalCodeOf(const QJsonObject &answer)
{
    const QJsonValue own = answer.value(QStringLiteral("code"));
    // An empty code counts as none: {"code":"","error":{"code":"A1"}} yields A1.
    if (own.isString() && !own.toString().isEmpty())
        return own.toString();
    const QJsonValue error = answer.value(QStringLiteral("error"));
    if (error.isObject()) {
        const QJsonValue inner = error.toObject().value(QStringLiteral("code"));
        if (inner.isString())
            return inner.toString();
    }
    return {};
}

std::optional<AnswerRefusal> answerRefusal(QByteArrayView body)
{
    const QByteArray bytes = body.toByteArray();
    const QJsonDocument answer = QJsonDocument::fromJson(bytes);
    if (!answer.isObject()) {
        // A bare boolean is no document: read as text.
        if (bytes.trimmed() == "false")
            return AnswerRefusal{};
        return std::nullopt;
    }
    const QJsonObject object = answer.object();
    const QJsonValue success = object.value(QStringLiteral("success"));
    const QJsonValue error = object.value(QStringLiteral("error"));
    // A missing success is undefined, which differs from false, so such an answer is refused only
    // by its error. {"success":true,"error":"x"} is a refusal too, with an empty code, since its
    // error is no object.
    if (success != QJsonValue(false) && (error.isUndefined() || error.isNull()))
        return std::nullopt;
    return AnswerRefusal{refusalCodeOf(object)};
}

} // namespace orvo
