#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvo {

// A calendar day as "yyyy-MM-dd": exactly that shape and a real date.
std::optional<QDate> parseDayDate(QStringView text);

// "yyyy-MM-dd"; an invalid date gives an empty string.
QString formatDayDate(QDate date);

} // namespace orvo
