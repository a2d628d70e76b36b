#pragma once

#include <QString>

namespace orvo {

// The characters an operator sees (grapheme clusters), the unit every length
// limit of a typed text counts in: "é" typed as e and a combining accent is one.
qsizetype graphemeCount(const QString &text);

} // namespace orvo
