/*
 * Helpers for the desk's calls: build a compact JSON body, turn any caught exception into a
 * SamplesFailure, and send blank text as null.
 */
#include "samples/state/SamplesDeskCall.h"

#include <QJsonDocument>

namespace orvo {

QByteArray samplesRequestBody(const QJsonObject &parameters)
{
    return QJsonDocument(parameters).toJson(QJsonDocument::Compact);
}

SamplesFailure samplesFailureOf(const std::exception_ptr &error, bool writing)
{
    try {
        std::rethrow_exception(error);
    } catch (const SamplesFailure &failure) {
        return failure;
    } catch (...) {
        // Any other exception type counts as unreachable; a write then keeps its operation for
        // retry.
        return SamplesFailure(QStringLiteral("unreachable"), writing);
    }
}

QJsonValue samplesTextOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

} // namespace orvo
