#pragma once

// How a stored time of day reads on a sheet: in the 12-hour or the 24-hour
// manner customary where the sheet's time zone lies.

#include <QString>

#include <optional>

namespace orvo {

enum class CallSheetHourCycle { h12, h23 };

// The zone id trimmed and looked up exactly; unknown or missing zones read
// the 24-hour way.
CallSheetHourCycle callSheetHourCycle(const std::optional<QString> &zoneId);
// "24:00", "24:00:00", "24:00:00.000": the end of the day, which no QTime holds.
bool callSheetIsEndOfDay(const std::optional<QString> &text);
// "05" for 5.
QString callSheetTwoDigits(int value);
// "12:05 AM", "1:07 PM".
QString callSheetTwelveHourText(int hour, int minute);
// "6:45 PM" or "18:45"; "24:00" for the end of the day in every zone; none
// for a time the sheet's parser cannot read.
std::optional<QString> callSheetTimeLabel(const std::optional<QString> &time, const std::optional<QString> &zoneId);

} // namespace orvo
