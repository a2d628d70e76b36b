#pragma once

#include <QString>
#include <QStringView>

namespace orvo {

// Trims blanks from both ends: the Unicode space separators and the tab, but
// not line breaks.
QString trimmedBlanks(QStringView text);

} // namespace orvo
