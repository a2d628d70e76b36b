#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace orvo {

// The zone of the identifier when the system's zone database knows it. Only
// identifiers shaped like IANA names ("Europe/Paris", "Etc/GMT+5") reach the
// database, so a record's text never picks a file outside it.
std::optional<QTimeZone> knownTimeZone(const QString &identifier);

// The machine's time zone at the moment of the call (UTC when the machine
// names none the database knows).
QTimeZone currentTimeZone();
// The zone a system identifier names: UTC for one that is not an IANA name
// the database knows (an offset text such as "UTC+05:00", a Windows name).
QTimeZone zoneOfSystemIdentifier(const QByteArray &identifier);

// A clock reading to the second, without a zone.
struct WallClock
{
    QDate date;
    QTime time;

    friend bool operator==(const WallClock &, const WallClock &) = default;
};

// The Gregorian calendar of one zone: reads an instant's wall clock there and
// makes the instant of a reading.
//
// Readings that do not exist (clocks jumping forward) are read with the offset
// in force before the jump, which lands them as far past the jump as they were
// into it (02:30 in a one-hour gap becomes 03:30). Readings that exist twice
// (clocks falling back) give the earlier instant.
class GregorianCalendar
{
public:
    explicit GregorianCalendar(QTimeZone zone) : m_zone(std::move(zone)) {}

    const QTimeZone &timeZone() const { return m_zone; }

    // Year, month, day, hour, minute and second of the instant in this zone;
    // smaller units are dropped.
    WallClock components(const QDateTime &instant) const;

    // The instant with this reading in this zone; none for an invalid reading.
    std::optional<QDateTime> date(const WallClock &reading) const;

    friend bool operator==(const GregorianCalendar &a, const GregorianCalendar &b)
    {
        return a.m_zone == b.m_zone;
    }

private:
    QTimeZone m_zone;
};

// A Gregorian calendar in the named zone, or in the current zone when the
// identifier is absent or unknown.
GregorianCalendar gregorianCalendar(const std::optional<QString> &zone = std::nullopt);

} // namespace orvo
