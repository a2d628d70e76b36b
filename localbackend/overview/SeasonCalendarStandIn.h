#pragma once

#include <QJsonObject>
#include <QList>

#include <memory>

namespace orvo::localbackend {

class LocalBackend;

// The season calendar as the stand-in serves it: orvo_get_season_calendar,
// no arguments, answers `events` in their order to a member of any workspace
// (the calendar is the same for all of them); anonymous callers and callers
// of no workspace are refused with 42501. Each event is an object with the hosted keys ("id", "title",
// "category", "city_slug", "city_name", "country_code", "starts_on",
// "ends_on", optional "source_url"), kept exactly as given so that a test
// can serve a day that does not exist.
class SeasonCalendarStandIn
{
public:
    static void install(LocalBackend &backend, const std::shared_ptr<SeasonCalendarStandIn> &calendar);

    QList<QJsonObject> events;
};

} // namespace orvo::localbackend
