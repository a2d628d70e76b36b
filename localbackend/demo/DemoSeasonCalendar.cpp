// The demo's season calendar: fashion weeks, fairs and a biennale around
// today, so the widget always has a running event, coming ones and one that
// has just ended (hidden), in several cities.
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/overview/SeasonCalendarStandIn.h"

#include <QDate>

namespace orvo::localbackend::demo {

namespace {

struct DemoSeasonDay
{
    const char *id;
    const char *title;
    const char *category;
    const char *slug;
    const char *city;
    const char *country;
    int startsIn; // days from today
    int lasts;    // days, the first included
    const char *source;
};

constexpr DemoSeasonDay kDays[] = {
    {"3d2f7a10-4c1e-4f7a-9b1d-0a5e6c7d8e01", "Resort Presentations", "fashion_week", "new-york", "New York", "US", -9, 4,
     "https://example.org/season/resort-new-york"},
    {"3d2f7a10-4c1e-4f7a-9b1d-0a5e6c7d8e02", "Pitti Uomo", "fashion_week", "florence", "Florence", "IT", -1, 4,
     "https://example.org/season/pitti-uomo"},
    {"3d2f7a10-4c1e-4f7a-9b1d-0a5e6c7d8e03", "Paris Fashion Week Men", "fashion_week", "paris", "Paris", "FR", 6, 6,
     "https://example.org/season/paris-men"},
    {"3d2f7a10-4c1e-4f7a-9b1d-0a5e6c7d8e04", "Milan Design Market", "art_fair", "milan", "Milan", "IT", 10, 1, nullptr},
    {"3d2f7a10-4c1e-4f7a-9b1d-0a5e6c7d8e05", "Haute Couture Week", "fashion_week", "paris", "Paris", "FR", 19, 5,
     "https://example.org/season/couture"},
    {"3d2f7a10-4c1e-4f7a-9b1d-0a5e6c7d8e06", "Copenhagen Fashion Week", "fashion_week", "copenhagen", "Copenhagen",
     "DK", 33, 4, "https://example.org/season/copenhagen"},
    {"3d2f7a10-4c1e-4f7a-9b1d-0a5e6c7d8e07", "Frieze Los Angeles", "art_fair", "los-angeles", "Los Angeles", "US", 52,
     4, "https://example.org/season/frieze-la"},
    {"3d2f7a10-4c1e-4f7a-9b1d-0a5e6c7d8e08", "London Fashion Week", "fashion_week", "london", "London", "GB", 48, 5,
     "https://example.org/season/london"},
    {"3d2f7a10-4c1e-4f7a-9b1d-0a5e6c7d8e09", "Biennale of Sydney", "biennale", "sydney", "Sydney", "AU", 70, 90,
     "https://example.org/season/sydney-biennale"},
};

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

void installSeasonCalendar(LocalBackend &backend)
{
    auto calendar = std::make_shared<SeasonCalendarStandIn>();
    const QDate today = QDate::currentDate();
    for (const DemoSeasonDay &day : kDays) {
        const QDate first = today.addDays(day.startsIn);
        QJsonObject event{
            {"id", QString::fromLatin1(day.id)},
            {"title", QString::fromLatin1(day.title)},
            {"category", QString::fromLatin1(day.category)},
            {"city_slug", QString::fromLatin1(day.slug)},
            {"city_name", QString::fromLatin1(day.city)},
            {"country_code", QString::fromLatin1(day.country)},
            {"starts_on", dayText(first)},
            {"ends_on", dayText(first.addDays(day.lasts - 1))},
        };
        event.insert(QStringLiteral("source_url"), day.source ? QJsonValue(QString::fromLatin1(day.source)) : QJsonValue());
        calendar->events.append(event);
    }
    SeasonCalendarStandIn::install(backend, calendar);
    demoSeasonCalendar() = calendar;
}

std::shared_ptr<SeasonCalendarStandIn> &demoSeasonCalendar()
{
    static std::shared_ptr<SeasonCalendarStandIn> installed;
    return installed;
}

} // namespace orvo::localbackend::demo
