#pragma once

#include <QByteArrayView>
#include <QJsonValue>

namespace orvo {

// Parses a reply body into a value. Unlike QJsonDocument it accepts a bare
// top-level value (`true`, `"x"`, `42`, `null`) as well as objects and arrays.
// Held to RFC 8259 as the fast path is: no raw control character, unknown
// escape or unpaired surrogate in a string, text that is UTF-8, numbers of
// the RFC's grammar (a whole number beyond 64 bits reads as a double, one too
// small for a double as zero). Throws JsonError (empty path) for empty input,
// malformed JSON or anything after the value other than whitespace.
QJsonValue parseJson(QByteArrayView body);

} // namespace orvo
