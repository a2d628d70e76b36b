/*
 * Builds the entries of the desk's city filter and decides which identities each entry selects.
 * editorialCityChoices drops duplicate cities, labels the rest with their country, adds an entry
 * for each typed city that no listed city covers, and sorts everything by label.
 * identityMatchesCityChoice later takes the id of one such entry and tests an identity against it.
 * Both treat a typed city without a country as a listed one only if the name is unambiguous, so
 * the two must change together.
 */
#include "publishing/records/EditorialCityChoices.h"

#include "platform/json/CodePointOrder.h"
#include "editorial/EditorialText.h"
#include "platform/text/Collation.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <utility>

namespace orvo {

namespace {

// The country code is part of the key so that cities of one name in two countries stay apart. The
// slug is not, so two slugs for the same name and country count as duplicates.
QString editorialCityKey(const EditorialCity &city)
{
    return editorialFolded(city.name) + QLatin1Char('|') + city.countryCode.toUpper();
}

// A country that folds to nothing, such as an empty string, counts as not typed.
bool hasTypedCountry(const EditorialIdentity &identity)
{
    return identity.country && !editorialFolded(*identity.country).isEmpty();
}

} // namespace

bool countryMatchesRegion(const QString &country, const QString &regionCode, const QLocale &locale)
{
    const QString folded = editorialFolded(country);
    QList<std::optional<QString>> candidates{regionCode, regionDisplayName(regionCode, QLocale(QStringLiteral("en_US"))),
                                             regionDisplayName(regionCode, locale)};
    // A region without a display name gives an empty optional, which is skipped and never matches.
    return std::any_of(candidates.cbegin(), candidates.cend(), [&folded](const std::optional<QString> &candidate) {
        return candidate && editorialFolded(*candidate) == folded;
    });
}

// The caller owns `keys`, so passing the same set to several calls removes duplicates across all
// of them.
QList<EditorialCity> uniqueEditorialCities(const QList<EditorialCity> &cities, QSet<QString> &keys)
{
    QList<EditorialCity> out;
    for (const EditorialCity &city : cities) {
        const QString key = editorialCityKey(city);
        if (keys.contains(key))
            continue;
        keys.insert(key);
        out.append(city);
    }
    return out;
}

QList<EditorialCityChoice> editorialCityChoices(const QList<EditorialCity> &cities,
                                                const QList<EditorialIdentity> &identities, const QLocale &locale)
{
    // Sorting by slug first makes the lowest slug win among duplicates, whatever order the list
    // arrived in.
    QList<EditorialCity> bySlug = cities;
    std::stable_sort(bySlug.begin(), bySlug.end(),
                     [](const EditorialCity &a, const EditorialCity &b) { return compareCodePoints(a.slug, b.slug) < 0; });
    QSet<QString> cityKeys;
    const QList<EditorialCity> unique = uniqueEditorialCities(bySlug, cityKeys);

    QList<EditorialCityChoice> choices;
    QHash<QString, QString> countryNames; // a catalogue names few countries, many times
    for (const EditorialCity &city : unique) {
        auto named = countryNames.constFind(city.countryCode);
        if (named == countryNames.constEnd())
            named = countryNames.insert(city.countryCode,
                                        regionDisplayName(city.countryCode, locale).value_or(city.countryCode));
        const QString &country = *named;
        choices.append({QStringLiteral("slug:") + city.slug, city.name + editorialSeparator() + country});
    }

    // Folded once per listed city: a large catalogue meets many typed cities.
    QHash<QString, QList<qsizetype>> byFoldedName; // positions in `unique`
    // The index is needed only when some identity has a city but no slug; otherwise the folding is
    // skipped.
    if (std::any_of(identities.cbegin(), identities.cend(),
                    [](const EditorialIdentity &identity) { return !identity.citySlug && identity.city; })) {
        byFoldedName.reserve(unique.size());
        for (qsizetype i = 0; i < unique.size(); ++i)
            byFoldedName[editorialFolded(unique.at(i).name)].append(i);
    }
    QSet<QString> typedKeys;
    for (const EditorialIdentity &identity : identities) {
        if (identity.citySlug || !identity.city)
            continue;
        const QString typed = editorialTrimmed(*identity.city);
        if (typed.isEmpty())
            continue;
        const QString folded = editorialFolded(typed);
        const QList<qsizetype> matching = byFoldedName.value(folded);
        bool covered = false;
        // With a country, one same-named city in that country is enough. Without one, the name
        // must be unique: if Paris is listed for both FR and US, a bare "Paris" has two matches
        // and gets its own legacy entry.
        if (hasTypedCountry(identity)) {
            covered = std::any_of(matching.cbegin(), matching.cend(), [&](qsizetype city) {
                return countryMatchesRegion(*identity.country, unique.at(city).countryCode, locale);
            });
        } else {
            covered = matching.size() == 1;
        }
        // Spellings that fold alike share one entry, which shows the first one met.
        if (covered || typedKeys.contains(folded))
            continue;
        typedKeys.insert(folded);
        choices.append({QStringLiteral("legacy:") + typed, typed});
    }

    const QCollator collator = consoleCollator(DigitRuns::ByValue, locale);
    // One sort key per label: comparing keys is a byte compare, where the
    // collator would compare each pair of labels afresh.
    QList<std::pair<QCollatorSortKey, qsizetype>> keyed;
    keyed.reserve(choices.size());
    for (qsizetype i = 0; i < choices.size(); ++i)
        keyed.append({collator.sortKey(choices.at(i).label), i});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QList<EditorialCityChoice> sorted;
    sorted.reserve(choices.size());
    // Each index occurs once in `keyed`, so no choice is moved from twice.
    for (const auto &[key, index] : keyed)
        sorted.append(std::move(choices[index]));
    return sorted;
}

bool identityMatchesCityChoice(const EditorialIdentity &identity, const QString &filter,
                               const QList<EditorialCity> &cities, const QLocale &locale)
{
    if (filter == QLatin1String(kAllCitiesFilter))
        return true;
    const QString identityCity = editorialFolded(identity.city.value_or(QString()));
    // The 7 skips the length of "legacy:". Only the folded city name is compared here, not the
    // country or slug.
    if (filter.startsWith(QStringLiteral("legacy:")))
        return identityCity == editorialFolded(QStringView(filter).mid(7));

    const auto chosen = std::find_if(cities.cbegin(), cities.cend(), [&filter](const EditorialCity &city) {
        return QStringLiteral("slug:") + city.slug == filter;
    });
    // A slug that is no longer in the list selects nobody.
    if (chosen == cities.cend())
        return false;
    if (identity.citySlug == chosen->slug)
        return true;
    // An identity without the chosen slug can still match by name, including one that carries the
    // slug of a dropped duplicate.
    const QString chosenName = editorialFolded(chosen->name);
    if (identityCity != chosenName)
        return false;
    if (hasTypedCountry(identity))
        return countryMatchesRegion(*identity.country, chosen->countryCode, locale);
    // Counts distinct countries rather than cities, because `cities` may still hold the duplicates
    // that editorialCityChoices removes. Two entries for the same name in FR give a size of 1 and
    // match; one in FR and one in US give 2 and do not.
    QSet<QString> countries;
    for (const EditorialCity &city : cities) {
        if (editorialFolded(city.name) == chosenName)
            countries.insert(city.countryCode.toUpper());
    }
    return countries.size() == 1;
}

} // namespace orvo
