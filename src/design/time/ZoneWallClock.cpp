#include "design/time/ZoneWallClock.h"

#include "design/time/GregorianCalendar.h"

namespace orvo {

namespace {

QDateTime carryReading(const QDateTime &instant, const GregorianCalendar &from, const GregorianCalendar &to)
{
    if (!instant.isValid())
        return instant;
    return to.date(from.components(instant)).value_or(instant);
}

} // namespace

QDateTime zoneWallClockAsLocal(const QDateTime &instant, const QString &zone)
{
    const auto known = knownTimeZone(zone);
    if (!known)
        return instant;
    return carryReading(instant, GregorianCalendar(*known), GregorianCalendar(currentTimeZone()));
}

QDateTime localWallClockInZone(const QDateTime &date, const QString &zone)
{
    const auto known = knownTimeZone(zone);
    if (!known)
        return date;
    return carryReading(date, GregorianCalendar(currentTimeZone()), GregorianCalendar(*known));
}

} // namespace orvo
