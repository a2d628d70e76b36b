#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace orvo {

// A signed decimal integer: an optional "+" or "-", then one or more digits
// 0-9 and nothing else, within the 64-bit range; none for anything else
// (spaces, a decimal point, other digits, an empty text).
std::optional<qint64> parseDecimalInteger(QStringView text);

} // namespace orvo
