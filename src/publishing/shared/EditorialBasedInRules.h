#pragma once

#include "editorial/EditorialLoad.h"
#include "publishing/records/EditorialDeskRecords.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace orvo {

// A catalogue city as the based-in list shows it: "Name · Country", the
// country named in the locale (its code when the locale has no name).
QString editorialBasedInLabel(const EditorialCity &city, const QLocale &locale = QLocale());
// The cities offered for the typed text, in the catalogue's order: all for an
// empty text, else those whose label holds it (case-insensitive, untrimmed,
// accents count); the first eight.
QList<EditorialCity> editorialBasedInMatches(const QList<EditorialCity> &cities, const QString &text,
                                             const QLocale &locale = QLocale());
// The list's height: rows of 44 within 48..200 once loaded, else 140.
int editorialBasedInListHeight(EditorialLoad phase, int matches);
// The slug after the text changed: kept only while the text is still exactly
// the name of the catalogue city with that slug.
std::optional<QString> editorialBasedInSlugAfterEdit(const QList<EditorialCity> &cities,
                                                     const std::optional<QString> &slug, const QString &text);
// The Directory form's country after the chosen city's slug changed: the
// first catalogue city with that slug gives its country code; without one
// an empty city text empties the country; otherwise none (kept as it is).
std::optional<QString> editorialCountryAfterSlug(const QList<EditorialCity> &cities, const std::optional<QString> &slug,
                                                 const QString &city);

} // namespace orvo
