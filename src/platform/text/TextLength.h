#pragma once

#include <QString>

namespace orvo {

// The characters an operator sees (grapheme clusters), the unit every length
// limit of a typed text counts in: "é" typed as e and a combining accent is one.
qsizetype graphemeCount(const QString &text);
// The first `count` characters of the text, cut on a character boundary.
QString graphemeLeft(const QString &text, qsizetype count);

} // namespace orvo
