/*
 * Checks how city choices are built from listed cities and from the city text identities carry,
 * and how an identity is matched back to a choice by its id. A "slug:" id stands for a listed
 * city, and a "legacy:" id for typed text that could not be tied to one. Building and matching are
 * tested on the same data, because a choice that is offered must also find the identities behind
 * it. The text folding and country matching that both rest on are tested first.
 */
#include "publishing/records/EditorialCityChoices.h"
#include "editorial/EditorialText.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

// Passed explicitly to the calls, so that country names in labels, such as Switzerland, and the
// sort order do not depend on the machine that runs the tests.
const QLocale kEnglish(QStringLiteral("en_US"));

EditorialCity city(const char *slug, const char *name, const char *code)
{
    return EditorialCity{QString::fromUtf8(slug), QString::fromUtf8(name), QString::fromUtf8(code)};
}

// Builds an identity whose city may be absent, blank or filled, which are separate cases below. A
// country or slug left out, or given as {}, stays nullopt, so the typed text alone has to decide.
EditorialIdentity typed(std::optional<QString> cityText, std::optional<QString> country = std::nullopt,
                        std::optional<QString> slug = std::nullopt)
{
    EditorialIdentity out;
    out.state = QStringLiteral("available");
    out.name = QStringLiteral("Someone");
    out.city = std::move(cityText);
    out.country = std::move(country);
    out.citySlug = std::move(slug);
    return out;
}

// Keeps the order of the choices, so comparing the result with a list checks the sorting as well
// as the content.
QStringList ids(const QList<EditorialCityChoice> &choices)
{
    QStringList out;
    for (const EditorialCityChoice &choice : choices)
        out.append(choice.id);
    return out;
}

TEST(EditorialCityText, FoldingAndCountries)
{
    // Folding drops outer whitespace, including the newline, as well as case and accents.
    EXPECT_EQ(editorialFolded(QStringLiteral("  Zürich\n")), editorialFolded(QStringLiteral("zurich")));
    EXPECT_EQ(editorialFolded(QStringLiteral("SÃO PAULO")), editorialFolded(QStringLiteral("sao paulo")));
    // Inner spaces count: "Pari s" must not fold to the same text as "Paris".
    EXPECT_NE(editorialFolded(QStringLiteral("Paris")), editorialFolded(QStringLiteral("Pari s")));

    const QLocale german(QStringLiteral("de_DE"));
    // A region is recognised by its code in either case, by its English name, and by its name in
    // the given locale, here "Frankreich" for German.
    for (const char *text : {"fr", "FR", "France", " france ", "Frankreich"})
        EXPECT_TRUE(countryMatchesRegion(QString::fromUtf8(text), QStringLiteral("FR"), german)) << text;
    // The same word fails under English, because a translated country name counts only for the
    // locale passed in.
    EXPECT_FALSE(countryMatchesRegion(QStringLiteral("Frankreich"), QStringLiteral("FR"), kEnglish));
    EXPECT_FALSE(countryMatchesRegion(QStringLiteral("Spain"), QStringLiteral("FR"), kEnglish));
    EXPECT_TRUE(countryMatchesRegion(QStringLiteral("xk1"), QStringLiteral("XK1"), kEnglish)); // the code itself
}

TEST(EditorialCityChoices, NothingGivesNothing)
{
    EXPECT_TRUE(editorialCityChoices({}, {}, kEnglish).isEmpty());
    // An identity with no city at all still passes "All cities", even when the city list is empty.
    EXPECT_TRUE(identityMatchesCityChoice(typed(std::nullopt), QStringLiteral("All cities"), {}, kEnglish));
}

TEST(EditorialCityChoices, TwoParisesAndTypedCities)
{
    // The American city is listed first, so the expected order below, France before United States,
    // can only come from sorting by label and not from the order of the list.
    const QList<EditorialCity> cities{city("paris-us", "Paris", "US"), city("paris", "Paris", "FR")};

    // "Paris" without a country fits both listed cities, so neither is chosen for it and the typed
    // text gets a choice of its own.
    const QList<EditorialCityChoice> noCountry = editorialCityChoices(cities, {typed(QStringLiteral("Paris"))}, kEnglish);
    EXPECT_EQ(noCountry, (QList<EditorialCityChoice>{{QStringLiteral("legacy:Paris"), QStringLiteral("Paris")},
                                                     {QStringLiteral("slug:paris"), QStringLiteral("Paris · France")},
                                                     {QStringLiteral("slug:paris-us"), QStringLiteral("Paris · United States")}}));
    const EditorialIdentity bare = typed(QStringLiteral("Paris"));
    // Matching follows the same rule: the ambiguous identity is found under its typed choice and
    // under neither of the two slugs, so it is not filed under a guessed country.
    EXPECT_TRUE(identityMatchesCityChoice(bare, QStringLiteral("legacy:Paris"), cities, kEnglish));
    EXPECT_FALSE(identityMatchesCityChoice(bare, QStringLiteral("slug:paris"), cities, kEnglish));
    EXPECT_FALSE(identityMatchesCityChoice(bare, QStringLiteral("slug:paris-us"), cities, kEnglish));

    // With "France" typed the text resolves to one listed city, so no "legacy:" choice is made.
    // The American Paris is still offered, although no identity here belongs to it.
    const EditorialIdentity french = typed(QStringLiteral("Paris"), QStringLiteral("France"));
    EXPECT_EQ(ids(editorialCityChoices(cities, {french}, kEnglish)),
              (QStringList{QStringLiteral("slug:paris"), QStringLiteral("slug:paris-us")}));
    EXPECT_TRUE(identityMatchesCityChoice(french, QStringLiteral("slug:paris"), cities, kEnglish));
    EXPECT_FALSE(identityMatchesCityChoice(french, QStringLiteral("slug:paris-us"), cities, kEnglish));
}

TEST(EditorialCityChoices, DuplicateCitiesKeepTheSmallestSlug)
{
    // The two entries differ only in slug and in the case of the country code, so they count as
    // one city. The larger slug comes first, which shows that "zurich" is kept for its slug and
    // not for its position.
    const QList<EditorialCity> cities{city("zurich-2", "Zürich", "ch"), city("zurich", "Zürich", "CH")};
    const QList<EditorialCityChoice> choices = editorialCityChoices(cities, {}, kEnglish);
    EXPECT_EQ(choices, (QList<EditorialCityChoice>{{QStringLiteral("slug:zurich"), QStringLiteral("Zürich · Switzerland")}}));

    // The set is both read and filled by the calls. The first call keeps one city and records its
    // key, so the second finds both entries already taken. Start with an empty set unless earlier
    // cities are meant to be left out.
    QSet<QString> keys;
    EXPECT_EQ(uniqueEditorialCities(cities, keys).size(), 1);
    EXPECT_EQ(uniqueEditorialCities(cities, keys).size(), 0); // the keys were kept
}

TEST(EditorialCityChoices, TypedCitiesFoldTogetherFirstSpellingWins)
{
    // Five identities give one choice. The first three fold to the same text and the first
    // spelling is shown, trimmed from " lyon" to "lyon". The blank one gives nothing, and neither
    // does the last, because it carries a slug.
    const QList<EditorialIdentity> identities{typed(QStringLiteral(" lyon")), typed(QStringLiteral("Lyon")),
                                              typed(QStringLiteral("LYON ")), typed(QStringLiteral("   ")),
                                              typed(QStringLiteral("Paris"), {}, QStringLiteral("gone"))};
    EXPECT_EQ(editorialCityChoices({}, identities, kEnglish),
              (QList<EditorialCityChoice>{{QStringLiteral("legacy:lyon"), QStringLiteral("lyon")}}));

    // A blank city matches only "All cities"; "legacy:" alone matches it too.
    const EditorialIdentity blank = typed(QStringLiteral("   "));
    EXPECT_FALSE(identityMatchesCityChoice(blank, QStringLiteral("legacy:lyon"), {}, kEnglish));
    EXPECT_TRUE(identityMatchesCityChoice(blank, QStringLiteral("legacy:"), {}, kEnglish));
    // An absent city is treated here like a blank one, although the optional tells them apart.
    EXPECT_TRUE(identityMatchesCityChoice(typed(std::nullopt), QStringLiteral("legacy:"), {}, kEnglish));
}

TEST(EditorialCityChoices, SlugsAndLists)
{
    const QList<EditorialCity> cities{city("rome", "Rome", "IT")};
    // A slug missing from the list: no typed choice, still matches the named city.
    const EditorialIdentity stray = typed(QStringLiteral("Rome"), std::nullopt, QStringLiteral("rome-old"));
    EXPECT_EQ(ids(editorialCityChoices(cities, {stray}, kEnglish)), QStringList{QStringLiteral("slug:rome")});
    EXPECT_TRUE(identityMatchesCityChoice(stray, QStringLiteral("slug:rome"), cities, kEnglish));
    // A slug and a city text match that text's typed choice.
    EXPECT_TRUE(identityMatchesCityChoice(stray, QStringLiteral("legacy:ROME"), cities, kEnglish));
    // The slug decides when present.
    EXPECT_TRUE(identityMatchesCityChoice(typed(QStringLiteral("Roma"), std::nullopt, QStringLiteral("rome")),
                                          QStringLiteral("slug:rome"), cities, kEnglish));
    // A city that left the list, or no list: no match.
    EXPECT_FALSE(identityMatchesCityChoice(typed(QStringLiteral("Oslo"), {}, QStringLiteral("oslo")),
                                           QStringLiteral("slug:oslo"), cities, kEnglish));
    // This identity matched the same choice above. Only the list is empty now, so a "slug:" choice
    // needs its city to be listed.
    EXPECT_FALSE(identityMatchesCityChoice(stray, QStringLiteral("slug:rome"), {}, kEnglish));
    // A typed country that is another region.
    EXPECT_FALSE(identityMatchesCityChoice(typed(QStringLiteral("Rome"), QStringLiteral("US")), QStringLiteral("slug:rome"),
                                           cities, kEnglish));
}

TEST(EditorialCityChoices, LabelsSortAsAFileBrowserDoes)
{
    const QList<EditorialIdentity> identities{typed(QStringLiteral("zone 10")), typed(QStringLiteral("Zone 9")),
                                              typed(QStringLiteral("alpha"))};
    // Numbers inside a label compare by value, so 9 comes before 10, and case is ignored. A plain
    // character comparison would put "Zone 9" ahead of "alpha".
    EXPECT_EQ(ids(editorialCityChoices({}, identities, kEnglish)),
              (QStringList{QStringLiteral("legacy:alpha"), QStringLiteral("legacy:Zone 9"), QStringLiteral("legacy:zone 10")}));
    // A machine without LANG orders as the console's English.
    const QList<EditorialIdentity> accented{typed(QStringLiteral("zone 10")), typed(QStringLiteral("Zone 9")),
                                            typed(QStringLiteral("Évian")), typed(QStringLiteral("alpha"))};
    // Comparing by character code would put "Évian" last, since its first letter lies beyond the
    // ASCII range. Here it has to sort among the words in E.
    EXPECT_EQ(ids(editorialCityChoices({}, accented, QLocale::c())),
              (QStringList{QStringLiteral("legacy:alpha"), QStringLiteral("legacy:Évian"), QStringLiteral("legacy:Zone 9"),
                           QStringLiteral("legacy:zone 10")}));
}

} // namespace
} // namespace orvo
