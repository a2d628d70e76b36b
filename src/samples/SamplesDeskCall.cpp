#include "samples/SamplesDeskCall.h"

#include "platform/backend/AnswerRefusal.h"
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
    const std::optional<AnswerRefusal> refusal = answerRefusal(answer);
    if (!refusal)
        return std::nullopt;
    return SamplesFailure(refusal->code.isEmpty() ? QStringLiteral("refused") : refusal->code, false);
}

QJsonValue samplesTextOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

} // namespace orvo
