#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace orvo::localbackend {

class LocalBackend;

// The maps function "orvo-maps" with its two paths as the stand-in answers
// them: "/autocomplete" lists the places whose texts contain the query (any
// case), "/place-details" answers one place with its address components.
// Bodies are checked strictly: "query" (at least three characters) and
// "sessionToken" strings for a search, "place_id" and "sessionToken" for a
// lookup, "country" optional; anything else is 400 with an "error" text. An
// unknown place is 404; anonymous callers get 401 like every function.
class MapsStandIn
{
public:
    static constexpr char kFunction[] = "orvo-maps";

    struct Place
    {
        QString placeId;
        QString primaryText;
        QString secondaryText;
        QString formattedAddress;
        double lat = 0;
        double lng = 0;
        QString streetNumber;
        QString route;
        QString locality;
        QString postalCode;
        QString region;
        QString country;
        QString countryCode;
    };

    QList<Place> places;
    // At most this many suggestions per search.
    int maxPredictions = 5;

    static void install(LocalBackend &backend, const std::shared_ptr<MapsStandIn> &maps);
    // A handful of plausible synthetic addresses.
    static QList<Place> demoPlaces();

    QJsonObject autocompleteReply(const QString &query) const;
    std::optional<QJsonObject> placeDetailsReply(const QString &placeId) const;
};

} // namespace orvo::localbackend
