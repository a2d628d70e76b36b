/*
 * Pure functions over a list of catalogue cities, with no state of their own: callers pass in the
 * cities, the typed text and the recorded slug, and get back labels, matches, a height or the
 * values to store next. Matching searches the same label the list displays, so typing a country
 * finds its cities as well.
 */
#include "publishing/shared/EditorialBasedInRules.h"

#include "editorial/EditorialText.h"

#include <algorithm>

namespace orvo {

QString editorialBasedInLabel(const EditorialCity &city, const QLocale &locale)
{
    return city.name + QStringLiteral(" · ") + regionDisplayName(city.countryCode, locale).value_or(city.countryCode);
}

QList<EditorialCity> editorialBasedInMatches(const QList<EditorialCity> &cities, const QString &text,
                                             const QLocale &locale)
{
    constexpr int kBasedInMatchLimit = 8;
    QList<EditorialCity> out;
    for (const EditorialCity &city : cities) {
        if (out.size() == kBasedInMatchLimit)
            break;
        if (text.isEmpty() || editorialBasedInLabel(city, locale).contains(text, Qt::CaseInsensitive))
            out.append(city);
    }
    return out;
}

int editorialBasedInListHeight(EditorialLoad phase, int matches)
{
    if (phase != EditorialLoad::loaded)
        return 140;
    // Zero or one match gives 48, four give 176, and five would be 220 but stop at 200.
    return std::clamp(matches * 44, 48, 200);
}

std::optional<QString> editorialBasedInSlugAfterEdit(const QList<EditorialCity> &cities,
                                                     const std::optional<QString> &slug, const QString &text)
{
    if (!slug)
        return std::nullopt;
    for (const EditorialCity &city : cities) {
        if (city.slug == *slug)
            return city.name == text ? slug : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> editorialCountryAfterSlug(const QList<EditorialCity> &cities, const std::optional<QString> &slug,
                                                 const QString &city)
{
    if (slug) {
        for (const EditorialCity &known : cities) {
            if (known.slug == *slug)
                return known.countryCode;
        }
    }
    // An engaged but empty string tells the caller to clear the country, while nullopt tells it to
    // change nothing.
    if (city.isEmpty())
        return QString();
    return std::nullopt;
}

} // namespace orvo
