#include "samples/SamplesDeskCall.h"

#include "platform/backend/FailedWith.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvo {

QByteArray samplesRequestBody(const QJsonObject &parameters)
{
    return QJsonDocument(parameters).toJson(QJsonDocument::Compact);
}

SamplesFailure samplesFailureOf(const std::exception_ptr &error, bool writing)
{
    if (std::optional<SamplesFailure> failure = failedWith<SamplesFailure>(error))
        return *std::move(failure);
    return SamplesFailure(QStringLiteral("unreachable"), writing);
}

std::optional<SamplesFailure> samplesAnswerRefusal(QByteArrayView answer)
{
    const QJsonObject object = QJsonDocument::fromJson(answer.toByteArray()).object();
    const QJsonValue error = object.value(QStringLiteral("error"));
    const bool refused = (!error.isUndefined() && !error.isNull()) || object.value(QStringLiteral("success")) == false;
    if (!refused)
        return std::nullopt;
    QString code = error.isObject() ? error.toObject().value(QStringLiteral("code")).toString()
                                    : object.value(QStringLiteral("code")).toString();
    if (code.isEmpty())
        code = QStringLiteral("refused");
    return SamplesFailure(code, false);
}

QJsonValue samplesTextOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

} // namespace orvo
