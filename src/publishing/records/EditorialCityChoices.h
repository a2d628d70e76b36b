#pragma once

#include "publishing/records/EditorialDeskRecords.h"
#include "editorial/EditorialIdentity.h"

#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>

namespace orvo {

// One entry of the desk's city filter. `id` is the filter value it selects:
// "slug:<slug>" for a listed city, "legacy:<typed city>" for a typed city no
// listed city covers. ("All cities", no filter, is offered by the panel.)
struct EditorialCityChoice
{
    QString id;
    QString label;

    friend bool operator==(const EditorialCityChoice &, const EditorialCityChoice &) = default;
};

// The filter value that selects every identity.
inline constexpr char kAllCitiesFilter[] = "All cities";

// The choices for the city list and the identities on the desk, sorted by
// label as a file browser sorts (case-insensitive, digit runs by value).
// `locale` names countries and orders the labels.
QList<EditorialCityChoice> editorialCityChoices(const QList<EditorialCity> &cities,
                                                const QList<EditorialIdentity> &identities,
                                                const QLocale &locale = QLocale());

// Whether the identity belongs to the filter value, given the city list as
// the desk holds it.
bool identityMatchesCityChoice(const EditorialIdentity &identity, const QString &filter,
                               const QList<EditorialCity> &cities, const QLocale &locale = QLocale());

// The cities whose city key (folded name "|" upper-cased country code) is not
// in `keys` yet, first of each key winning; every key met is added.
QList<EditorialCity> uniqueEditorialCities(const QList<EditorialCity> &cities, QSet<QString> &keys);

// Whether a typed country names the region: its code, its name in en_US or in
// the operator's locale, compared folded.
bool countryMatchesRegion(const QString &country, const QString &regionCode, const QLocale &locale = QLocale());

} // namespace orvo
