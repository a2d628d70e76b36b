#include "design/time/DocumentDates.h"
#include "platform/text/ConsoleDate.h"

#include "platform/json/DayDate.h"
#include "platform/json/IsoDateTime.h"

#include <QLocale>

namespace orvo {

std::optional<QString> shortDateFormatter(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Only the day counts: a full timestamp gives the day it starts with.
    const std::optional<QDate> day = parseDayDate(QStringView(*text).left(10));
    if (!day)
        return std::nullopt;
    return consoleDate(*day);
}

std::optional<QString> localDayOfInstant(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    if (const std::optional<QDateTime> instant = parseIsoDateTime(text->trimmed()))
        return consoleDate(instant->toLocalTime().date());
    return shortDateFormatter(text);
}

std::optional<QString> longTimestampText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> instant = parseIsoDateTime(*text);
    if (!instant)
        return *text;
    return QLocale().toString(instant->toLocalTime(), QStringLiteral("d MMMM yyyy 'at' HH:mm"));
}

} // namespace orvo
