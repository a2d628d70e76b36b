#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace orvo {

// Trims blanks from both ends: the Unicode space separators and the tab, but
// not line breaks.
QString trimmedBlanks(QStringView text);

// A count and its noun, plural unless the count is 1: "1 member",
// "0 members", "12 legacy guests".
QString countedText(qint64 count, QStringView noun);

} // namespace orvo
