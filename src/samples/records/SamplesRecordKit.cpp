/*
 * Builds the two failures that share one code and differ in their flag, and recognises an answer
 * without content.
 */
#include "samples/records/SamplesWire.h"

namespace orvo {

SamplesFailure samplesUnreadable()
{
    return SamplesFailure(QStringLiteral("response_unreadable"), true);
}

SamplesFailure samplesNotLoaded()
{
    return SamplesFailure(QStringLiteral("response_unreadable"), false);
}

namespace samples_wire {

bool isNullAnswer(QByteArrayView body)
{
    // Blank bodies count as null; the literal must match exactly, without surrounding spaces.
    return body.trimmed().isEmpty() || body == QByteArrayView("null");
}

} // namespace samples_wire

} // namespace orvo
