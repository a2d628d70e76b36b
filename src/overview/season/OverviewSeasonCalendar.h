#pragma once

#include "overview/records/OverviewWidgetCatalog.h"
#include "overview/season/TovelSeasonEvent.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvo {

// What the season calendar widget shows of the store's list, by the
// widget's configuration ("season_city", "season_category") and today's day
// text (seasonDayKey).

// "all" when the configuration names no category.
QString seasonCategoryOf(const QMap<QString, QString> &config);
// Valid days, not ended before today, the city when one is set, the category group.
bool seasonEventIsVisible(const TovelSeasonEvent &event, const QString &today, const QMap<QString, QString> &config);
// Running events first, then by first day, last day, city name and id text.
bool seasonEventPrecedes(const TovelSeasonEvent &a, const TovelSeasonEvent &b, const QString &today);
bool seasonEventIsRunning(const TovelSeasonEvent &event, const QString &today);
QList<TovelSeasonEvent> visibleSeasonEvents(const QList<TovelSeasonEvent> &events,
                                            const QMap<QString, QString> &config, const QString &today);
bool seasonFiltersActive(const OverviewWidgetInstance &instance);
// "Fashion", "Biennale", else "Art".
QString seasonCategoryLabel(const QString &category);
// "3 Mar", or with two-digit years when either day is outside `currentYear`;
// two lines for a range.
QString seasonDateRangeLabel(const TovelSeasonEvent &event, int currentYear);
// The official page, only for http or https with a host.
std::optional<QUrl> seasonSourceLink(const TovelSeasonEvent &event);

// The widget's body, first matching state.
enum class SeasonBody { retry, loading, offlineEmpty, empty, pages };
SeasonBody seasonBodyFor(bool hasEvents, bool visibleEmpty, bool refreshFailed);
// "No upcoming dates." or "No upcoming dates for these filters."
QString seasonEmptyText(bool filtersActive);

// One city of the filter sheet: the first event of each slug after a stable
// sort by city name, ended events included.
struct SeasonCityChoice
{
    QString label;
    QString slug;
    bool operator==(const SeasonCityChoice &) const = default;
};
QList<SeasonCityChoice> seasonCityChoices(const QList<TovelSeasonEvent> &events);
// A stored city no event names any more, as its own choice: each word
// (between white space) capitalised, "new york" → "New York".
QString seasonCityCapitalised(const QString &city);

} // namespace orvo
