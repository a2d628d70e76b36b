#include "design/time/GregorianCalendar.h"

#include <QByteArray>
#include <QList>

#include <limits>

namespace orvo {

namespace {

// IANA names use letters, digits, '_', '-' and '+', in '/'-separated parts.
bool isZoneIdentifierShape(const QString &identifier)
{
    if (identifier.isEmpty() || identifier.size() > 64)
        return false;
    bool partStart = true;
    for (const QChar c : identifier) {
        if (c == u'/') {
            if (partStart)
                return false; // empty part or leading '/'
            partStart = true;
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
                             || u == '_' || u == '-' || u == '+';
        if (!allowed)
            return false;
        partStart = false;
    }
    return !partStart;
}

constexpr qint64 msPerHour = 60 * 60 * 1000;

} // namespace

std::optional<QTimeZone> knownTimeZone(const QString &identifier)
{
    if (!isZoneIdentifierShape(identifier))
        return std::nullopt;
    QTimeZone zone(identifier.toLatin1());
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

QTimeZone zoneOfSystemIdentifier(const QByteArray &identifier)
{
    const std::optional<QTimeZone> zone = knownTimeZone(QString::fromLatin1(identifier));
    return zone ? *zone : QTimeZone::utc();
}

QTimeZone currentTimeZone()
{
    return zoneOfSystemIdentifier(QTimeZone::systemTimeZoneId());
}

WallClock GregorianCalendar::components(const QDateTime &instant) const
{
    const QDateTime there = instant.toTimeZone(m_zone);
    const QTime time = there.time();
    return {there.date(), QTime(time.hour(), time.minute(), time.second())};
}

std::optional<QDateTime> GregorianCalendar::date(const WallClock &reading) const
{
    if (!m_zone.isValid() || !reading.date.isValid() || !reading.time.isValid())
        return std::nullopt;

    // The reading's milliseconds as if it were UTC; an instant x has this
    // reading exactly when x + offset(x) == local.
    const qint64 local = QDateTime(reading.date, reading.time, Qt::UTC).toMSecsSinceEpoch();

    // The offsets in force around the reading, as consecutive spans. No zone
    // is more than 14 hours from UTC, so a day either side covers every span
    // the reading can fall into.
    struct Span
    {
        qint64 start; // inclusive; the first span is open to the past
        qint64 end;   // exclusive; the last span is open to the future
        int offsetMs;
    };
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(local - 24 * msPerHour, Qt::UTC);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(local + 24 * msPerHour, Qt::UTC);
    QList<Span> spans;
    spans.append({std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                  m_zone.offsetFromUtc(from) * 1000});
    if (m_zone.hasTransitions()) {
        for (const QTimeZone::OffsetData &transition : m_zone.transitions(from, to)) {
            const qint64 at = transition.atUtc.toMSecsSinceEpoch();
            if (at <= from.toMSecsSinceEpoch())
                continue;
            spans.last().end = at;
            spans.append({at, std::numeric_limits<qint64>::max(), transition.offsetFromUtc * 1000});
        }
    }

    for (int i = 0; i < spans.size(); ++i) {
        const Span &span = spans.at(i);
        const qint64 candidate = local - span.offsetMs;
        if (candidate >= span.start && candidate < span.end) // earliest span first
            return QDateTime::fromMSecsSinceEpoch(candidate, m_zone);
        // A jump forward at the end of this span that the reading falls into.
        if (i + 1 < spans.size() && candidate >= span.end) {
            const qint64 next = local - spans.at(i + 1).offsetMs;
            if (next < span.end)
                return QDateTime::fromMSecsSinceEpoch(candidate, m_zone);
        }
    }
    return std::nullopt;
}

GregorianCalendar gregorianCalendar(const std::optional<QString> &zone)
{
    if (zone) {
        if (auto known = knownTimeZone(*zone))
            return GregorianCalendar(*known);
    }
    return GregorianCalendar(currentTimeZone());
}

} // namespace orvo
