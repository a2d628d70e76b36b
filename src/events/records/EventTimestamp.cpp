#include "events/records/EventTimestamp.h"

#include "platform/json/IsoDateTime.h"

namespace orvo {

namespace event_timestamp_detail {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The platform parser also takes "+02" and "+0200"; these records take only
// "Z" or "+hh:mm". Returns where the zone designator starts, or -1.
qsizetype zoneStart(QStringView text)
{
    if (text.endsWith(u'Z'))
        return text.size() - 1;
    if (text.size() < 6)
        return -1;
    const QStringView zone = text.right(6);
    const bool shaped = (zone[0] == u'+' || zone[0] == u'-') && isDigit(zone[1]) && isDigit(zone[2])
                        && zone[3] == u':' && isDigit(zone[4]) && isDigit(zone[5]);
    return shaped ? text.size() - 6 : -1;
}

// yyyy-MM-ddTHH:mm:ss is 19 characters; a fraction follows it directly.
bool hasFraction(QStringView text, qsizetype zone)
{
    return zone > 19 && text[19] == u'.';
}

} // namespace event_timestamp_detail

using namespace event_timestamp_detail;

std::optional<QDateTime> parseEventTimestamp(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    if (zoneStart(*text) < 0)
        return std::nullopt;
    return parseIsoDateTime(*text);
}

std::optional<QDateTime> parseEventTimestampWithoutFraction(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const qsizetype zone = zoneStart(*text);
    if (zone < 0 || hasFraction(*text, zone))
        return std::nullopt;
    return parseIsoDateTime(*text);
}

} // namespace orvo
