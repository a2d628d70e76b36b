/*
 * Converts between QDate and ten-character day text; parsing checks shape, digits and calendar in
 * turn, so "2024-02-30" passes the first two checks and is refused by isValid().
 */
#include "platform/json/DayDate.h"

namespace orvo {

std::optional<QDate> parseDayDate(QStringView text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    int part = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Each digit shifts the number one decimal place: "2024" grows as 2, 20, 202, 2024.
        parts[part] = parts[part] * 10 + (c - u'0');
    }
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString formatDayDate(QDate date)
{
    if (!date.isValid())
        return QString();
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

} // namespace orvo
