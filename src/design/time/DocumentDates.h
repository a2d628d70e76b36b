#pragma once

#include <QString>

#include <optional>

namespace orvo {

// The document screens' day text: the first ten characters read as a
// "yyyy-MM-dd" day, written "d MMM yyyy" in British English ("5 Mar 2026");
// none for an absent or unreadable text (callers show an em dash).
std::optional<QString> shortDateFormatter(const std::optional<QString> &text);
// The day an instant falls on in the computer's zone, written as
// `shortDateFormatter` writes a day ("8 Mar 2026" for the evening of 8 March
// in Los Angeles, whatever day it was in UTC); a bare day text is that day;
// none for an absent or unreadable text.
std::optional<QString> localDayOfInstant(const std::optional<QString> &text);
// An instant (with or without fractional seconds) written "d MMMM yyyy 'at'
// HH:mm" in the local zone and the user's locale; a text that is no instant
// comes back as it is; none for an absent or empty text.
std::optional<QString> longTimestampText(const std::optional<QString> &text);

} // namespace orvo
