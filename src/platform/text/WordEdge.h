#pragma once

#include <QString>

namespace orvo {

// Whether a word written up to `end` in `text` ends there: nothing follows,
// or what follows does not carry it on. A letter, digit, connector ("_"), a
// combining mark or a joiner (U+200C, U+200D) carries the word on: "@Jo Park"
// followed by any of them names someone else.
bool wordEndsAt(const QString &text, qsizetype end);

} // namespace orvo
