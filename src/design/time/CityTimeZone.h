#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

// One choice of a time-zone picker.
struct CityTimeZone
{
    QString id;    // IANA identifier
    QString label; // name shown

    friend bool operator==(const CityTimeZone &, const CityTimeZone &) = default;
};

// The picker's cities (those the zone database knows), followed by `current`
// as its own label when it is a known zone not already listed (exact,
// case-sensitive comparison), so a record keeps its zone among the choices.
QList<CityTimeZone> cityTimeZones(const std::optional<QString> &current = std::nullopt);

} // namespace orvo
