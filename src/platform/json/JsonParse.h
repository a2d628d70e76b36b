#pragma once

#include <QByteArrayView>
#include <QJsonValue>

namespace orvo {

// Parses a reply body into a value. Unlike QJsonDocument it accepts a bare
// top-level value (`true`, `"x"`, `42`, `null`) as well as objects and arrays.
// Throws JsonError (empty path) for empty input, malformed JSON or anything
// after the value other than whitespace.
QJsonValue parseJson(QByteArrayView body);

} // namespace orvo
