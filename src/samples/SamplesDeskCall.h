#pragma once

// What every desk call shares: the parameter object as compact JSON with
// sorted keys, and any error reduced to the SamplesFailure the desk records.

#include "samples/records/SamplesValues.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

namespace orvo {

// What a lost answer's read found of the desk's own change: made (the
// desk's own, by its id), absent (the record is as the request found it), or
// unproven (the record moved on, but nothing shows that this desk moved it:
// another operator may have).
enum class SamplesFound { made, absent, unproven };

// Compact JSON, keys in ascending order (QJsonObject keeps them sorted).
QByteArray samplesRequestBody(const QJsonObject &parameters);

// A SamplesFailure as thrown; any other error is "unreachable". With
// `writing`, that other error keeps the operation (its outcome is open).
SamplesFailure samplesFailureOf(const std::exception_ptr &error, bool writing = false);

// A write's answer that says it was refused (an "error" member, or
// "success" false) as the settled refusal it is, with the answer's code
// ("refused" when it names none); none for any other answer.
std::optional<SamplesFailure> samplesAnswerRefusal(QByteArrayView answer);

// A free text as a parameter: trimmed, JSON null when nothing is left.
QJsonValue samplesTextOrNull(const QString &text);

} // namespace orvo
