#include "maps/OrvoMapsRecords.h"
#include "platform/json/JsonError.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(MapsRecords, AutocompleteRepliesBecomeSuggestionsInOrder)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        QList<OrvoPlacePrediction> expected;
    };
    const QList<Case> cases{
        {"empty list", R"({"predictions": []})", {}},
        {"no key", "{}", {}},
        {"null reply", "null", {}},
        {"order kept, absent texts empty",
         R"({"predictions": [{"place_id": "b", "primary_text": "2 Rue"}, {"place_id": "a", "secondary_text": "Paris"}]})",
         {{"b", "2 Rue", ""}, {"a", "", "Paris"}}},
        {"element without place id skipped",
         R"({"predictions": [{"primary_text": "lost"}, {"place_id": "k", "primary_text": "kept", "extra": 1}]})",
         {{"k", "kept", ""}}},
        {"null texts read as absent", R"({"predictions": [{"place_id": "n", "primary_text": null}]})", {{"n", "", ""}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(maps_wire::decodeAutocomplete(c.body), c.expected) << c.name;
}

TEST(MapsRecords, MistypedAutocompleteRepliesFail)
{
    for (const QByteArray &body : {QByteArray(R"({"predictions": [{"place_id": 4}]})"),
                                  QByteArray(R"({"predictions": {"place_id": "x"}})"),
                                  QByteArray(R"({"predictions": [{"place_id": "x", "secondary_text": 2}]})"),
                                  QByteArray("[]"), QByteArray("not json")}) {
        EXPECT_ANY_THROW(maps_wire::decodeAutocomplete(body)) << body.constData();
    }
}

QByteArray mapsDetails(const QByteArray &components, const QByteArray &more = {})
{
    return R"({"place_id": "p1", "formatted_address": "4 Quai Nord, 75004 Paris, France")" + more
        + R"(, "address_components": )" + components + "}";
}

TEST(MapsRecords, PlaceDetailsMapOntoTheVerifiedAddress)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        QString line1;
        QString city;
    };
    const QList<Case> cases{
        {"number and street", mapsDetails(R"([{"long_name": "4", "types": ["street_number"]},
                                              {"long_name": "Quai Nord", "types": ["route"]}])"),
         "4 Quai Nord", ""},
        {"street only, no leading blank", mapsDetails(R"([{"long_name": "Quai Nord", "types": ["route"]}])"),
         "Quai Nord", ""},
        {"no street: first piece of the formatted address", mapsDetails("[]"), "4 Quai Nord", ""},
        {"locality without a long name falls to the postal town",
         mapsDetails(R"([{"types": ["locality"]}, {"long_name": "Hackney", "types": ["postal_town"]}])"), "4 Quai Nord",
         "Hackney"},
        {"two localities: the first wins",
         mapsDetails(R"([{"long_name": "Paris", "types": ["locality"]}, {"long_name": "Lyon", "types": ["locality"]}])"),
         "4 Quai Nord", "Paris"},
        {"sublocality last", mapsDetails(R"([{"long_name": "Brooklyn", "types": ["sublocality_level_1"]}])"),
         "4 Quai Nord", "Brooklyn"},
        {"component without types never matches", mapsDetails(R"([{"long_name": "Nowhere"}])"), "4 Quai Nord", ""},
    };
    for (const Case &c : cases) {
        const OrvoVerifiedAddress address = maps_wire::decodePlaceDetails(c.body, QStringLiteral("asked"));
        EXPECT_EQ(address.addressLine1, c.line1) << c.name;
        EXPECT_EQ(address.city, c.city) << c.name;
        EXPECT_EQ(address.googlePlaceId, QStringLiteral("p1")) << c.name;
    }
}

TEST(MapsRecords, PlaceDetailsFillEveryFieldAndFallBackToTheAskedId)
{
    const OrvoVerifiedAddress full = maps_wire::decodePlaceDetails(
        R"({"place_id": "p9", "formatted_address": "18 Rue de la Lumière, 75011 Paris, France", "lat": 48.85, "lng": 2,
            "address_components": [
              {"long_name": "75011", "short_name": "75011", "types": ["postal_code"]},
              {"long_name": "Île-de-France", "types": ["administrative_area_level_1", "political"]},
              {"long_name": "France", "short_name": "FR", "types": ["country", "political"]}]})",
        QStringLiteral("asked"));
    EXPECT_EQ(full, (OrvoVerifiedAddress{"p9", "18 Rue de la Lumière, 75011 Paris, France", 48.85, 2.0,
                                         "18 Rue de la Lumière", "", "75011", "Île-de-France", "France"}));

    const OrvoVerifiedAddress bare = maps_wire::decodePlaceDetails("{}", QStringLiteral("asked"));
    EXPECT_EQ(bare, (OrvoVerifiedAddress{"asked", "", std::nullopt, std::nullopt, "", "", "", "", ""}));

    EXPECT_ANY_THROW(maps_wire::decodePlaceDetails(R"({"lat": "48.8"})", QStringLiteral("asked")));
    EXPECT_ANY_THROW(maps_wire::decodePlaceDetails(R"({"address_components": [{"types": "route"}]})",
                                                   QStringLiteral("asked")));
}

} // namespace
} // namespace orvo
