/*
 * Turns the stored clock configuration into zone identifiers, an instant into the texts a clock
 * shows, and a search text into a list of zones. No function here keeps state that changes: the
 * caller passes the instant, so a clock's time and its day offset agree only when both get the
 * same one. Identifiers are carried unchecked until an instant is converted; there `knownTimeZone`
 * decides, and an unknown zone gives none or a fixed text.
 */
#include "overview/season/OverviewWorldClocks.h"

#include "design/time/GregorianCalendar.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <algorithm>

namespace orvo {

namespace {

// Code-point order: UTF-16 order differs only past the BMP, so compare UCS-4.
bool codePointLess(const QString &a, const QString &b)
{
    // U+1F600 begins with the surrogate 0xD83D in UTF-16 and would sort before U+FF21; compared as
    // whole code points it sorts after.
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

} // namespace

const QStringList &suggestedClockZones()
{
    static const QStringList zones{
        QStringLiteral("Europe/Paris"),     QStringLiteral("Europe/London"),      QStringLiteral("Europe/Berlin"),
        QStringLiteral("Europe/Rome"),      QStringLiteral("America/New_York"),   QStringLiteral("America/Los_Angeles"),
        QStringLiteral("Asia/Dubai"),       QStringLiteral("Asia/Hong_Kong"),     QStringLiteral("Asia/Tokyo"),
        QStringLiteral("Australia/Sydney"),
    };
    return zones;
}

QList<OverviewClockLocation> worldClockLocations(const QMap<QString, QString> &config)
{
    QList<OverviewClockLocation> locations;
    for (int i = 0; i < int(defaultClockZones.size()); ++i) {
        // Looks for the key itself, so a key stored with an empty text keeps that text and only a
        // missing key takes the default.
        const auto it = config.constFind(overview_config::clockZoneKey(i));
        locations.append({it == config.constEnd() ? QString::fromLatin1(defaultClockZones[size_t(i)]) : *it});
    }
    return locations;
}

QString clockCityName(const QString &zone)
{
    // Empty pieces are dropped, so "Europe/" still gives "Europe", while "/" and an empty text
    // leave no piece and come back unchanged.
    const QStringList pieces = zone.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return zone;
    QString city = pieces.last();
    city.replace(QLatin1Char('_'), QLatin1Char(' '));
    return city;
}

std::optional<ClockTime> clockTimeComponents(const QDateTime &instant, const QString &zone)
{
    const std::optional<QTimeZone> known = knownTimeZone(zone);
    if (!known)
        return std::nullopt;
    const QTime time = instant.toTimeZone(*known).time();
    return ClockTime{time.hour(), time.minute(), time.second()};
}

QString clockTimeText(const QDateTime &instant, const QString &zone)
{
    const std::optional<ClockTime> time = clockTimeComponents(instant, zone);
    if (!time)
        return QStringLiteral("Unavailable");
    return QString::asprintf("%02d:%02d", time->hour, time->minute);
}

std::optional<qint64> clockDayOffset(const QDateTime &instant, const QString &zone, const QTimeZone &viewer)
{
    const std::optional<QTimeZone> known = knownTimeZone(zone);
    if (!known)
        return std::nullopt;
    const QDate there = instant.toTimeZone(*known).date();
    // An invalid viewer zone counts as UTC. At 20:00 UTC on 7 March, Tokyo already has 8 March, so
    // a UTC viewer gets 1.
    const QDate here = instant.toTimeZone(viewer.isValid() ? viewer : QTimeZone::utc()).date();
    if (!there.isValid() || !here.isValid())
        return std::nullopt;
    return here.daysTo(there);
}

QString clockDayOffsetText(std::optional<qint64> offset)
{
    if (!offset || *offset == 0)
        return {};
    // A negative number brings its own minus sign, so only the plus is added here.
    return (*offset > 0 ? QStringLiteral("+") : QString()) + QString::number(*offset) + QLatin1Char('d');
}

QStringList matchingClockZones(const QString &search, const QList<QByteArray> &known)
{
    const QString wanted = search.trimmed();
    if (wanted.isEmpty())
        return suggestedClockZones();
    // Canonically equivalent texts compare equal; case is ignored, accents are not.
    const QString needle = wanted.normalized(QString::NormalizationForm_C);
    QStringList found;
    for (const QByteArray &id : known) {
        QString text = QString::fromUtf8(id);
        text.replace(QLatin1Char('_'), QLatin1Char(' '));
        if (text.normalized(QString::NormalizationForm_C).contains(needle, Qt::CaseInsensitive))
            found.append(QString::fromUtf8(id));
    }
    // Cities of the same name, as in "America/Louisville" and "America/Kentucky/Louisville", keep
    // the order they had in `known`.
    std::stable_sort(found.begin(), found.end(), [](const QString &a, const QString &b) {
        return codePointLess(clockCityName(a), clockCityName(b));
    });
    return found;
}

QStringList matchingClockZones(const QString &search)
{
    return matchingClockZones(search, QTimeZone::availableTimeZoneIds());
}

} // namespace orvo
