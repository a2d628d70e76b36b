#pragma once

// The words and dates an operator reads for Samples codes and server dates.
// Pure; a code without a label or an unreadable date is shown unchanged.

#include <QString>

#include <optional>

namespace orvo {

QString samplesStatusLabel(const std::optional<QString> &code);
QString samplesMovementKindLabel(const QString &kind);
QString samplesMovementResultText(const QString &kind);
// A server day ("yyyy-MM-dd", or a timestamp read as its day) as "9 Mar 2025",
// the same day whatever the operator's time zone.
QString samplesDayLabel(const std::optional<QString> &text);
// A server instant as "9 Mar 2025, 10:15 GMT" in the operator's time zone, named.
QString samplesTimeLabel(const std::optional<QString> &text);

} // namespace orvo
