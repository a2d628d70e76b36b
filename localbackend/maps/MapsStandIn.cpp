/*
 * Answers address searches and place lookups over HTTP from an in-memory list of places. A
 * registered function passes a POST body through a strict key check, then calls one of two const
 * reply builders on the shared MapsStandIn object and wraps the result in a status code. Refusals
 * share one JSON shape with an "error" text. The handler keeps no state between calls, so a reply
 * depends on the request and on what places and maxPredictions hold at that moment. Registration
 * does not fill places; demoPlaces merely returns a list that can be assigned to it.
 */
#include "localbackend/maps/MapsStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/functions/FunctionsService.h"
#include "platform/text/TextLength.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orvo::localbackend {

namespace maps_standin_detail {

HttpResponse mapsRefusal(int status, const QString &error)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), error}});
}

// The body's object when every key is one of `allowed`, the `required` ones
// present, each a string; else the refusal text.
std::optional<QString> mapsBodyProblem(const QJsonObject &body, const QStringList &required, const QStringList &allowed)
{
    // The result is inverted from what a lookup would give: nullopt means the body is accepted, a
    // string is the reason for a 400. Keys are checked before absences, so a body with both an
    // unknown key and a missing one is told about the unknown key.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!allowed.contains(it.key()))
            return QStringLiteral("unknown key: ") + it.key();
        // An explicit null stops here as a non-string, so it cannot pass as a left-out optional
        // key.
        if (!it.value().isString())
            return it.key() + QStringLiteral(" must be a string");
    }
    // Presence is all that is tested; an empty string satisfies a required key.
    for (const QString &key : required) {
        if (!body.contains(key))
            return QStringLiteral("missing key: ") + key;
    }
    return std::nullopt;
}

QJsonObject mapsComponent(const QString &longName, const QString &shortName, const QStringList &types)
{
    // Long and short name are the same text for all parts but the country, which passes its code
    // as the short one.
    return QJsonObject{{QStringLiteral("long_name"), longName},
                       {QStringLiteral("short_name"), shortName},
                       {QStringLiteral("types"), QJsonArray::fromStringList(types)}};
}

HttpResponse handleMaps(const std::shared_ptr<MapsStandIn> &maps, const FunctionCall &call)
{
    // Method, then JSON, then path: a GET to an unknown path gets 405, and a POST with a broken
    // body gets 400 whatever its path.
    if (call.request.method != "POST")
        return mapsRefusal(405, QStringLiteral("method not allowed"));
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(call.request.body, &parseError);
    // Valid JSON is not enough: a top-level array parses without error but is refused here,
    // because the key check needs an object.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return mapsRefusal(400, QStringLiteral("body must be a JSON object"));
    const QJsonObject body = document.object();
    // Paths are compared whole and case-sensitively, so "/autocomplete/" with a trailing slash
    // falls through to the 404 at the end.
    if (call.subPath == QLatin1String("/autocomplete")) {
        // The session token has to be present as a string, but its content does not influence the
        // reply. The same holds for an optional country: the search below receives the query
        // alone.
        if (const std::optional<QString> problem =
                mapsBodyProblem(body, {QStringLiteral("query"), QStringLiteral("sessionToken")},
                                {QStringLiteral("query"), QStringLiteral("sessionToken"), QStringLiteral("country")}))
            return mapsRefusal(400, *problem);
        const QString query = body.value(QStringLiteral("query")).toString();
        // Counted after trimming, as the search trims too; otherwise a query of two letters padded
        // with spaces would pass the limit and match far too much.
        if (graphemeCount(query.trimmed()) < 3)
            return mapsRefusal(400, QStringLiteral("query too short"));
        return HttpResponse::json(200, maps->autocompleteReply(query));
    }
    if (call.subPath == QLatin1String("/place-details")) {
        if (const std::optional<QString> problem =
                mapsBodyProblem(body, {QStringLiteral("place_id"), QStringLiteral("sessionToken")},
                                {QStringLiteral("place_id"), QStringLiteral("sessionToken")}))
            return mapsRefusal(400, *problem);
        const std::optional<QJsonObject> place =
            maps->placeDetailsReply(body.value(QStringLiteral("place_id")).toString());
        if (!place)
            return mapsRefusal(404, QStringLiteral("place not found"));
        return HttpResponse::json(200, *place);
    }
    return mapsRefusal(404, QStringLiteral("unknown path"));
}

} // namespace maps_standin_detail

// Without a FunctionsService this does nothing. The lambda holds its own shared_ptr, so the places
// live as long as the registered function, and changes made through another owner show in the next
// reply.
void MapsStandIn::install(LocalBackend &backend, const std::shared_ptr<MapsStandIn> &maps)
{
    auto *functions = backend.service<FunctionsService>();
    if (!functions)
        return;
    functions->setFunction(QString::fromLatin1(kFunction), [maps](const FunctionCall &call) {
        return maps_standin_detail::handleMaps(maps, call);
    });
}

QJsonObject MapsStandIn::autocompleteReply(const QString &query) const
{
    // Trimmed again because this method can be called without the handler. The handler's minimum
    // length does not apply then: an empty query is contained in any text and returns the first
    // places up to the limit.
    const QString needle = query.trimmed();
    QJsonArray predictions;
    for (const Place &place : places) {
        // Places are taken in list order with no ranking, so the list's order decides which
        // matches survive the limit. A limit of zero gives an empty array.
        if (predictions.size() >= maxPredictions)
            break;
        // Joining both texts with a space lets a query run across them: "nord paris" finds "4 Quai
        // Nord Paris, France". The other fields are not searched, so "Milan" finds the Via dei
        // Tessitori entry while its locality "Milano" does not.
        const QString text = place.primaryText + QLatin1Char(' ') + place.secondaryText;
        if (!text.contains(needle, Qt::CaseInsensitive))
            continue;
        QJsonObject item{{QStringLiteral("place_id"), place.placeId}, {QStringLiteral("primary_text"), place.primaryText}};
        // The key is left out rather than sent empty, so a client must treat secondary_text as
        // optional.
        if (!place.secondaryText.isEmpty())
            item.insert(QStringLiteral("secondary_text"), place.secondaryText);
        predictions.append(item);
    }
    return QJsonObject{{QStringLiteral("predictions"), predictions}};
}

std::optional<QJsonObject> MapsStandIn::placeDetailsReply(const QString &placeId) const
{
    using maps_standin_detail::mapsComponent;
    for (const Place &place : places) {
        // Ids match exactly, including case, and the first match wins, so a duplicate id later in
        // the list cannot be reached.
        if (place.placeId != placeId)
            continue;
        QJsonArray components;
        // Empty parts are skipped instead of sent as blank components. The Gallery Hall entry has
        // no street number or route, so its components are locality, region, country and postal
        // code.
        if (!place.streetNumber.isEmpty())
            components.append(mapsComponent(place.streetNumber, place.streetNumber, {QStringLiteral("street_number")}));
        if (!place.route.isEmpty())
            components.append(mapsComponent(place.route, place.route, {QStringLiteral("route")}));
        if (!place.locality.isEmpty())
            components.append(mapsComponent(place.locality, place.locality,
                                            {QStringLiteral("locality"), QStringLiteral("political")}));
        if (!place.region.isEmpty())
            components.append(mapsComponent(place.region, place.region,
                                            {QStringLiteral("administrative_area_level_1"), QStringLiteral("political")}));
        // Presence hangs on the country name, not the code. The London entry yields "United
        // Kingdom" as long name and "GB" as short name.
        if (!place.country.isEmpty())
            components.append(mapsComponent(place.country, place.countryCode,
                                            {QStringLiteral("country"), QStringLiteral("political")}));
        if (!place.postalCode.isEmpty())
            components.append(mapsComponent(place.postalCode, place.postalCode, {QStringLiteral("postal_code")}));
        return QJsonObject{{QStringLiteral("place_id"), place.placeId},
                           {QStringLiteral("formatted_address"), place.formattedAddress},
                           {QStringLiteral("lat"), place.lat},
                           {QStringLiteral("lng"), place.lng},
                           {QStringLiteral("address_components"), components}};
    }
    // The handler turns this into the 404.
    return std::nullopt;
}

// The entries are positional aggregates, so their values must follow the field order of Place:
// postalCode comes after locality and before region. Most fields are strings, so two swapped
// values would still compile and show up merely as wrong components.
QList<MapsStandIn::Place> MapsStandIn::demoPlaces()
{
    // Invented streets in real cities; none of them is a real address.
    return {
        {QStringLiteral("demo-place-quai-nord"), QStringLiteral("4 Quai Nord"), QStringLiteral("Paris, France"),
         QStringLiteral("4 Quai Nord, 75004 Paris, France"), 48.8530, 2.3499, QStringLiteral("4"),
         QStringLiteral("Quai Nord"), QStringLiteral("Paris"), QStringLiteral("75004"),
         QStringLiteral("Île-de-France"), QStringLiteral("France"), QStringLiteral("FR")},
        {QStringLiteral("demo-place-rue-lumiere"), QStringLiteral("18 Rue de la Lumière"), QStringLiteral("Paris, France"),
         QStringLiteral("18 Rue de la Lumière, 75011 Paris, France"), 48.8589, 2.3790, QStringLiteral("18"),
         QStringLiteral("Rue de la Lumière"), QStringLiteral("Paris"), QStringLiteral("75011"),
         QStringLiteral("Île-de-France"), QStringLiteral("France"), QStringLiteral("FR")},
        {QStringLiteral("demo-place-canal-works"), QStringLiteral("27 Canal Works Yard"), QStringLiteral("London, UK"),
         QStringLiteral("27 Canal Works Yard, London E8 4QT, UK"), 51.5390, -0.0610, QStringLiteral("27"),
         QStringLiteral("Canal Works Yard"), QStringLiteral("London"), QStringLiteral("E8 4QT"),
         QStringLiteral("England"), QStringLiteral("United Kingdom"), QStringLiteral("GB")},
        {QStringLiteral("demo-place-via-tessitori"), QStringLiteral("9 Via dei Tessitori"), QStringLiteral("Milan, Italy"),
         QStringLiteral("Via dei Tessitori, 9, 20144 Milano MI, Italy"), 45.4560, 9.1700, QStringLiteral("9"),
         QStringLiteral("Via dei Tessitori"), QStringLiteral("Milano"), QStringLiteral("20144"),
         QStringLiteral("Lombardia"), QStringLiteral("Italy"), QStringLiteral("IT")},
        {QStringLiteral("demo-place-gallery-pier"), QStringLiteral("Pier 61 Gallery Hall"),
         QStringLiteral("New York, NY, USA"), QStringLiteral("Pier 61 Gallery Hall, New York, NY 10011, USA"), 40.7466,
         -74.0090, QString(), QString(), QStringLiteral("New York"), QStringLiteral("10011"),
         QStringLiteral("New York"), QStringLiteral("United States"), QStringLiteral("US")},
        {QStringLiteral("demo-place-linden-studios"), QStringLiteral("112 Lindenhof Strasse"),
         QStringLiteral("Berlin, Germany"), QStringLiteral("Lindenhof Strasse 112, 10969 Berlin, Germany"), 52.5010,
         13.3990, QStringLiteral("112"), QStringLiteral("Lindenhof Strasse"), QStringLiteral("Berlin"),
         QStringLiteral("10969"), QStringLiteral("Berlin"), QStringLiteral("Germany"), QStringLiteral("DE")},
    };
}

} // namespace orvo::localbackend
