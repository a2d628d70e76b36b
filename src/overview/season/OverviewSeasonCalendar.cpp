/*
 * Decides what the season calendar widget shows, as functions without state: which events pass the
 * filters, their order, their labels and links, and which body appears. visibleSeasonEvents
 * filters first and then sorts, using the same day text for both steps, so an event cannot count
 * as current in one and past in the other. Days are compared as text, which works as date order
 * only while the texts sort chronologically; real dates are parsed just for the range label.
 */
#include "overview/season/OverviewSeasonCalendar.h"

#include "platform/json/UuidText.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace orvo {

namespace {

// A missing key gives an empty string, which the callers treat as no city filter.
QString cityOf(const QMap<QString, QString> &config)
{
    return config.value(QString::fromLatin1(overview_config::kSeasonCity));
}

} // namespace

QString seasonCategoryOf(const QMap<QString, QString> &config)
{
    const auto it = config.constFind(QString::fromLatin1(overview_config::kSeasonCategory));
    return it == config.constEnd() ? QStringLiteral("all") : *it;
}

bool seasonEventIsVisible(const TovelSeasonEvent &event, const QString &today, const QMap<QString, QString> &config)
{
    // An event whose last day is today still passes; it drops out the day after.
    if (!event.hasValidDays() || event.endsOn < today)
        return false;
    const QString city = cityOf(config);
    if (!city.isEmpty() && city != event.citySlug)
        return false;
    const QString category = seasonCategoryOf(config);
    if (category == QLatin1String("all"))
        return true;
    // The configuration stores a group, not an event category: "fashion" covers fashion_week,
    // while "art" covers both art_fair and biennale.
    if (category == QLatin1String("fashion"))
        return event.category == QLatin1String("fashion_week");
    if (category == QLatin1String("art"))
        return event.category == QLatin1String("art_fair") || event.category == QLatin1String("biennale");
    // A stored category outside the known groups hides every event instead of falling back to
    // "all".
    return false;
}

bool seasonEventIsRunning(const TovelSeasonEvent &event, const QString &today)
{
    // Both ends count, so a one-day event runs on its day.
    return event.startsOn <= today && today <= event.endsOn;
}

bool seasonEventPrecedes(const TovelSeasonEvent &a, const TovelSeasonEvent &b, const QString &today)
{
    const bool aRuns = seasonEventIsRunning(a, today);
    const bool bRuns = seasonEventIsRunning(b, today);
    // When just one of the two is running, it wins whatever the dates: with today the 10th, an
    // event from the 9th to the 20th precedes one that ended on the 5th or starts on the 11th.
    if (aRuns != bRuns)
        return aRuns;
    if (a.startsOn != b.startsOn)
        return a.startsOn < b.startsOn;
    if (a.endsOn != b.endsOn)
        return a.endsOn < b.endsOn;
    if (a.cityName != b.cityName)
        return a.cityName < b.cityName;
    // The id settles full ties, so the order does not depend on how the list arrived.
    return uuidText(a.id) < uuidText(b.id);
}

QList<TovelSeasonEvent> visibleSeasonEvents(const QList<TovelSeasonEvent> &events,
                                            const QMap<QString, QString> &config, const QString &today)
{
    QList<TovelSeasonEvent> shown;
    for (const TovelSeasonEvent &event : events) {
        if (seasonEventIsVisible(event, today, config))
            shown.append(event);
    }
    std::stable_sort(shown.begin(), shown.end(), [&today](const TovelSeasonEvent &a, const TovelSeasonEvent &b) {
        return seasonEventPrecedes(a, b, today);
    });
    return shown;
}

bool seasonFiltersActive(const OverviewWidgetInstance &instance)
{
    return !cityOf(instance.config).isEmpty() || seasonCategoryOf(instance.config) != QLatin1String("all");
}

// Expects an event's own category, not a filter group: "fashion" would come out as "Art".
QString seasonCategoryLabel(const QString &category)
{
    if (category == QLatin1String("fashion_week"))
        return QStringLiteral("Fashion");
    if (category == QLatin1String("biennale"))
        return QStringLiteral("Biennale");
    return QStringLiteral("Art");
}

QString seasonDateRangeLabel(const TovelSeasonEvent &event, int currentYear)
{
    const std::optional<QDate> first = seasonDayDate(event.startsOn);
    const std::optional<QDate> last = seasonDayDate(event.endsOn);
    if (!first || !last)
        return {};
    // Both days must fall in the current year to drop the year. With 2025 current, 30 December
    // 2025 to 2 January 2026 reads "30 Dec 25" above "2 Jan 26", so both lines use one format.
    const bool thisYear = first->year() == currentYear && last->year() == currentYear;
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const QString format = thisYear ? QStringLiteral("d MMM") : QStringLiteral("d MMM yy");
    const QString from = british.toString(*first, format);
    if (event.startsOn == event.endsOn)
        return from;
    return from + QLatin1Char('\n') + british.toString(*last, format);
}

std::optional<QUrl> seasonSourceLink(const TovelSeasonEvent &event)
{
    if (!event.sourceURL)
        return std::nullopt;
    // StrictMode rejects a malformed address instead of repairing it.
    const QUrl url(*event.sourceURL, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// The first split is on the whole stored list, the second on what the filters leave. A failed
// refresh therefore never hides events that can still be shown: with visible events the result is
// pages either way.
SeasonBody seasonBodyFor(bool hasEvents, bool visibleEmpty, bool refreshFailed)
{
    if (!hasEvents)
        return refreshFailed ? SeasonBody::retry : SeasonBody::loading;
    if (visibleEmpty)
        return refreshFailed ? SeasonBody::offlineEmpty : SeasonBody::empty;
    return SeasonBody::pages;
}

QString seasonEmptyText(bool filtersActive)
{
    return filtersActive ? QStringLiteral("No upcoming dates for these filters.") : QStringLiteral("No upcoming dates.");
}

QList<SeasonCityChoice> seasonCityChoices(const QList<TovelSeasonEvent> &events)
{
    // Sorting works on a copy, so the caller's list keeps its order.
    QList<TovelSeasonEvent> sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TovelSeasonEvent &a, const TovelSeasonEvent &b) { return a.cityName < b.cityName; });
    QList<SeasonCityChoice> choices;
    QSet<QString> seen;
    for (const TovelSeasonEvent &event : std::as_const(sorted)) {
        // The slug identifies the city, and the alphabetically first name becomes its label:
        // "Paris" and "Paris Region" under one slug leave "Paris".
        if (seen.contains(event.citySlug))
            continue;
        seen.insert(event.citySlug);
        choices.append({event.cityName, event.citySlug});
    }
    return choices;
}

QString seasonCityCapitalised(const QString &city)
{
    QString out = city;
    bool wordStart = true;
    // Words are separated by white space only, so "new-york" is one word.
    for (QChar &c : out) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        // The rest of a word is lowered too, so "NEW YORK" becomes "New York", and "new-york"
        // becomes "New-york".
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return out;
}

} // namespace orvo
