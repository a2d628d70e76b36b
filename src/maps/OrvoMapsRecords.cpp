#include "maps/OrvoMapsRecords.h"

#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace orvo::maps_wire {

namespace {

// An object reply; `null` reads as an empty object, anything else fails.
JsonReader mapsReplyReader(const QByteArray &body)
{
    const QJsonValue value = parseJson(body);
    if (value.isNull())
        return JsonReader(QJsonObject());
    return JsonNode(value, QString()).toReader();
}

struct MapsComponent
{
    std::optional<QString> longName;
    QStringList types;
};

MapsComponent readMapsComponent(const JsonReader &reader)
{
    MapsComponent component;
    component.longName = reader.optionalString(u"long_name");
    reader.optionalString(u"short_name"); // read for its type only
    if (const std::optional<QList<QString>> types =
            reader.optionalList(u"types", [](const JsonNode &node) { return node.toString(); }))
        component.types = *types;
    return component;
}

// The long name of the first component of the type; a first match without a
// long name ends the search.
std::optional<QString> mapsComponentLongName(const QList<MapsComponent> &components, const QString &type)
{
    for (const MapsComponent &component : components) {
        if (component.types.contains(type))
            return component.longName;
    }
    return std::nullopt;
}

QString mapsFirstOf(const QList<MapsComponent> &components, std::initializer_list<const char *> types)
{
    for (const char *type : types) {
        if (const std::optional<QString> value = mapsComponentLongName(components, QString::fromLatin1(type)))
            return *value;
    }
    return QString();
}

} // namespace

QList<OrvoPlacePrediction> decodeAutocomplete(const QByteArray &body)
{
    const JsonReader reply = mapsReplyReader(body);
    const std::optional<QList<std::optional<OrvoPlacePrediction>>> items =
        reply.optionalList(u"predictions", [](const JsonReader &item) -> std::optional<OrvoPlacePrediction> {
            const std::optional<QString> placeId = item.optionalString(u"place_id");
            const std::optional<QString> primary = item.optionalString(u"primary_text");
            const std::optional<QString> secondary = item.optionalString(u"secondary_text");
            if (!placeId)
                return std::nullopt;
            return OrvoPlacePrediction{*placeId, primary.value_or(QString()), secondary.value_or(QString())};
        });
    QList<OrvoPlacePrediction> out;
    if (items) {
        for (const std::optional<OrvoPlacePrediction> &item : *items) {
            if (item)
                out.append(*item);
        }
    }
    return out;
}

OrvoVerifiedAddress decodePlaceDetails(const QByteArray &body, const QString &askedPlaceId)
{
    const JsonReader reply = mapsReplyReader(body);
    OrvoVerifiedAddress address;
    address.googlePlaceId = reply.optionalString(u"place_id").value_or(askedPlaceId);
    address.formattedAddress = reply.optionalString(u"formatted_address").value_or(QString());
    address.lat = reply.optionalNumber(u"lat");
    address.lng = reply.optionalNumber(u"lng");
    const QList<MapsComponent> components =
        reply.optionalList(u"address_components", readMapsComponent).value_or(QList<MapsComponent>());

    QStringList street;
    for (const char *type : {"street_number", "route"}) {
        if (const std::optional<QString> part = mapsComponentLongName(components, QString::fromLatin1(type)))
            street.append(*part);
    }
    if (!street.isEmpty()) {
        address.addressLine1 = street.join(QLatin1Char(' '));
    } else {
        // The formatted address's first non-empty piece, as it stands.
        for (const QString &piece : address.formattedAddress.split(QLatin1Char(','))) {
            if (!piece.isEmpty()) {
                address.addressLine1 = piece;
                break;
            }
        }
    }
    address.city = mapsFirstOf(components, {"locality", "postal_town", "sublocality_level_1"});
    address.postalCode = mapsFirstOf(components, {"postal_code"});
    address.stateProvince = mapsFirstOf(components, {"administrative_area_level_1"});
    address.country = mapsFirstOf(components, {"country"});
    return address;
}

} // namespace orvo::maps_wire
