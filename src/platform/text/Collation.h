#pragma once

#include <QCollator>
#include <QLocale>

namespace orvo {

// Whether runs of digits order by their value ("Issue 9" before "Issue 10").
enum class DigitRuns { AsText, ByValue };

// The locale the console orders text in: the given one, but the C locale (a
// machine without LANG) orders as the console's English, since its own
// collation is by code point (capitals first, accented letters last, digit
// runs as text, whatever the collator is told).
QLocale collationLocale(const QLocale &locale = QLocale());

// The one collator every list sorts with: case-insensitive, in
// `collationLocale(locale)`.
QCollator consoleCollator(DigitRuns digits, const QLocale &locale = QLocale());

} // namespace orvo
