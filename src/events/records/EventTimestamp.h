#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvo {

// Reads a server timestamp of the events records: an internet date-time
// ("2025-06-12T18:00:00.250+02:00", zone "Z" or a signed "hh:mm" offset),
// first with a fraction of a second, then without. Anything else, the empty
// text and an absent text give no instant; a bad timestamp is never "now".
std::optional<QDateTime> parseEventTimestamp(const std::optional<QString> &text);

// The same, accepting only the form without a fraction.
std::optional<QDateTime> parseEventTimestampWithoutFraction(const std::optional<QString> &text);

} // namespace orvo
