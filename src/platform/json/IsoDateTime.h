#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvo {

// Parses an ISO 8601 date-time as the backend sends it:
//   yyyy-MM-ddTHH:mm:ss[.f…](Z|±hh|±hhmm|±hh:mm)
// Any number of fraction digits (PostgreSQL sends microseconds); the result
// keeps milliseconds, truncating the rest. 24:00:00 means the next midnight.
// Rejects a missing offset, a space separator, impossible dates and times and
// any other shape. The result is in UTC.
std::optional<QDateTime> parseIsoDateTime(QStringView text);

enum class IsoFraction { None, Milliseconds };

// UTC with a "Z" suffix: "2026-03-01T09:30:00Z" or "2026-03-01T09:30:00.250Z".
// An invalid date-time gives an empty string.
QString formatIsoDateTime(const QDateTime &dateTime, IsoFraction fraction);

} // namespace orvo
