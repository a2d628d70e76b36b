/*
 * Builds a time-zone picker's choices from a fixed table whose order is the display order. Each
 * entry must pass knownTimeZone, so the list can be shorter than the table when the system's zone
 * database lacks some.
 */
#include "design/time/CityTimeZone.h"

#include "design/time/GregorianCalendar.h"

#include <algorithm>
#include <array>

namespace orvo {

namespace {

struct City
{
    const char16_t *id;
    const char16_t *label;
};

// A label need not be the identifier's own city: Milan stands for Europe/Rome.
constexpr auto cities = std::to_array<City>({
    {u"Europe/Paris", u"Paris"},
    {u"Europe/London", u"London"},
    {u"Europe/Rome", u"Milan"},
    {u"Europe/Berlin", u"Berlin"},
    {u"Europe/Copenhagen", u"Copenhagen"},
    {u"Europe/Madrid", u"Madrid"},
    {u"America/New_York", u"New York"},
    {u"America/Los_Angeles", u"Los Angeles"},
    {u"America/Chicago", u"Chicago"},
    {u"America/Sao_Paulo", u"São Paulo"},
    {u"Asia/Tokyo", u"Tokyo"},
    {u"Asia/Seoul", u"Seoul"},
    {u"Asia/Shanghai", u"Shanghai"},
    {u"Asia/Hong_Kong", u"Hong Kong"},
    {u"Asia/Dubai", u"Dubai"},
    {u"Australia/Sydney", u"Sydney"},
    {u"UTC", u"UTC"},
});

} // namespace

QList<CityTimeZone> cityTimeZones(const std::optional<QString> &current)
{
    QList<CityTimeZone> list;
    // One extra place for the current zone.
    list.reserve(int(cities.size()) + 1);
    for (const City &city : cities) {
        const QString id = QString::fromUtf16(city.id);
        if (knownTimeZone(id))
            list.append({id, QString::fromUtf16(city.label)});
    }
    // With "Europe/Paris" already listed nothing is added; "Europe/Oslo", if known, goes last.
    if (current && knownTimeZone(*current)
        && std::none_of(list.cbegin(), list.cend(), [&](const CityTimeZone &c) { return c.id == *current; }))
        list.append({*current, *current});
    return list;
}

} // namespace orvo
