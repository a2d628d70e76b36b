/*
 * Turns optional date texts into display text, an absent input giving an absent result. Day texts
 * have fixed British English wording, while the long timestamp follows the default locale.
 */
#include "design/time/DocumentDates.h"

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
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(*day, QStringLiteral("d MMM yyyy"));
}

std::optional<QString> localDayOfInstant(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Tried before any cutting to ten characters, which would lose the time: in Los Angeles
    // "2026-03-09T02:00:00Z" is 8 March, though its text starts with the 9th.
    if (const std::optional<QDateTime> instant = parseIsoDateTime(text->trimmed()))
        return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(instant->toLocalTime().date(), QStringLiteral("d MMM yyyy"));
    return shortDateFormatter(text);
}

std::optional<QString> longTimestampText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> instant = parseIsoDateTime(*text);
    if (!instant)
        return *text;
    // The quotes keep "at" literal; unquoted, its "a" would be read as the am/pm marker.
    return QLocale().toString(instant->toLocalTime(), QStringLiteral("d MMMM yyyy 'at' HH:mm"));
}

} // namespace orvo
