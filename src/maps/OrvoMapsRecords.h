#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace orvo {

// One address suggestion of the maps service.
struct OrvoPlacePrediction
{
    QString placeId;
    QString primaryText;
    QString secondaryText;

    bool operator==(const OrvoPlacePrediction &) const = default;
};

// A postal address the maps service verified for a picked suggestion.
struct OrvoVerifiedAddress
{
    QString googlePlaceId;
    QString formattedAddress;
    std::optional<double> lat;
    std::optional<double> lng;
    QString addressLine1;
    QString city;
    QString postalCode;
    QString stateProvince;
    QString country;

    bool operator==(const OrvoVerifiedAddress &) const = default;
};

// The replies of the two maps functions. Every key is optional (missing or
// null reads as absent); a key of the wrong JSON type fails the whole reply
// with JsonError.
namespace maps_wire {

// "orvo-maps/autocomplete": the suggestions in their order, skipping those
// without "place_id"; absent texts read as "".
QList<OrvoPlacePrediction> decodeAutocomplete(const QByteArray &body);

// "orvo-maps/place-details": the verified address; `askedPlaceId` stands in
// for a missing "place_id".
OrvoVerifiedAddress decodePlaceDetails(const QByteArray &body, const QString &askedPlaceId);

} // namespace maps_wire

} // namespace orvo

Q_DECLARE_METATYPE(orvo::OrvoVerifiedAddress)
