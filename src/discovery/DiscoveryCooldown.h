#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace orvo {

// The end of a cooldown as a member record carries it: present, not empty
// and a strict ISO 8601 instant (with or without fractional seconds);
// anything else gives none, never "now".
std::optional<QDateTime> cooldownEnd(const std::optional<QString> &cooldownUntil);

// The hover help of a member in cooldown: from when a new request is
// possible, or the general sentence when the end cannot be read.
QString cooldownHelpText(const std::optional<QString> &cooldownUntil, const QLocale &locale = QLocale(),
                         const QTimeZone &zone = QTimeZone::systemTimeZone());

// What the operator is told when a cooldown refused a request; dated when
// the member's cooldown end is known.
QString cooldownRefusalText(const std::optional<QString> &cooldownUntil, const QLocale &locale = QLocale(),
                            const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace orvo
