#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>

#include <array>
#include <optional>

namespace orvo {

// One clock of the world clocks widget: an IANA zone identifier, kept as
// stored (an unknown or empty one shows "Unavailable").
struct OverviewClockLocation
{
    QString zone;
    bool operator==(const OverviewClockLocation &) const = default;
};

// The zones of clocks 0 to 3 when the configuration names none; its length
// is the number of clocks.
inline constexpr auto defaultClockZones =
    std::to_array<const char *>({"Europe/Paris", "Europe/London", "America/New_York", "Asia/Tokyo"});
static_assert(defaultClockZones.size() == 4, "the Overview shows four world clocks");
// The zone list of the settings sheet while the search is empty.
const QStringList &suggestedClockZones();

// Always four, in clock order: "clock_<i>_zone" as stored, else the default.
QList<OverviewClockLocation> worldClockLocations(const QMap<QString, QString> &config);
// The last "/" piece with "_" as spaces ("Buenos Aires"); the identifier
// itself when no piece remains.
QString clockCityName(const QString &zone);

struct ClockTime
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const ClockTime &) const = default;
};
// The wall clock of the instant in the zone; none for a zone the system does not know.
std::optional<ClockTime> clockTimeComponents(const QDateTime &instant, const QString &zone);
// "07:05" (24-hour), or "Unavailable".
QString clockTimeText(const QDateTime &instant, const QString &zone);
// Whole days from the viewer's date (in `viewer`) to the zone's date at the
// instant; none for an unknown zone.
std::optional<qint64> clockDayOffset(const QDateTime &instant, const QString &zone, const QTimeZone &viewer);
// "+1d", "-1d"; empty for no offset or 0.
QString clockDayOffsetText(std::optional<qint64> offset);

// The zones the sheet lists for a search: the suggested ones for an empty
// (or blank) search, else every known zone whose identifier, "_" read as a
// space, contains the search (case ignored, accents count), sorted by city
// name (stable, code-point order).
QStringList matchingClockZones(const QString &search, const QList<QByteArray> &known);
QStringList matchingClockZones(const QString &search);

} // namespace orvo
