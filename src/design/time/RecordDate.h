#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvo {

// An ISO 8601 date-time (full date, "T", time, a zone; with or without
// fractional seconds); none for an absent, empty, date-only or unreadable text.
std::optional<QDateTime> parseRecordDate(const std::optional<QString> &text);
// The local short date of a record date (day, abbreviated month, year in the
// user's locale), or an em dash when there is none.
QString formattedRecordDate(const std::optional<QString> &text);
QString formattedRecordDate(const std::optional<QDateTime> &date);
// A time of day in the locale's short form without seconds ("10:00",
// "10:00 AM"), which some locales' short form still carries.
QString shortTimeText(const QTime &time);

} // namespace orvo
