#pragma once

#include <QString>

namespace orvo {

// A name's initials by whole characters (a letter with its marks, an emoji
// sequence), upper-cased: never half of a character. Words split at spaces.
// The first and the last word's: a round avatar's.
QString firstAndLastInitials(const QString &name);
// The first `words` words' (every word's when `words` is negative).
QString leadingInitials(const QString &name, int words);

} // namespace orvo
