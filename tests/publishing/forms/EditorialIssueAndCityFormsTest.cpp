// The Issue form and the shortlist's city filter against the stand-in's desk.
#include "publishing/EditorialDeskFixture.h"
#include "publishing/shared/EditorialBasedInRules.h"
#include "publishing/forms/EditorialCityFilter.h"
#include "publishing/forms/EditorialIssueForm.h"

#include <QSignalSpy>

namespace orvo::test {
namespace {

using EditorialIssueFormTest = EditorialDeskTest;

TEST_F(EditorialIssueFormTest, RenamesWithTheNameAsTypedAndTheRevision)
{
    loaded();
    EditorialIssueForm form(desk(), desk().selectedIssueRecord());
    form.prepare();
    // The title depends on the record: with one the form renames, with std::nullopt it creates.
    EXPECT_EQ(form.title(), QStringLiteral("Rename Issue"));
    EXPECT_EQ(form.name(), QStringLiteral("Issue A"));
    EXPECT_TRUE(form.savable()) << "an unchanged name may be saved";
    form.setName(QStringLiteral("  Spring  "));
    // Connected before the save, because the form asks to be closed while the save is running.
    QSignalSpy closed(&form, &EditorialIssueForm::closeRequested);
    ASSERT_TRUE(await(form.save(), kStandInFinishes));
    EXPECT_EQ(closed.size(), 1);

    const QJsonObject call = lastCall(EditorialDeskState::kMutateProcedure);
    EXPECT_EQ(call.value(QStringLiteral("p_action")).toString(), "rename_issue");
    const QJsonObject sent = call.value(QStringLiteral("p_payload")).toObject();
    // Surrounding spaces count only when deciding whether a name is blank. The name itself is sent
    // untouched, so "  Spring  " arrives with all four spaces.
    EXPECT_EQ(sent.value(QStringLiteral("name")).toString(), "  Spring  ") << "spaces kept";
    EXPECT_EQ(sent.value(QStringLiteral("id")).toString(), kDeskIssueA) << "lower-case id";
    // isDouble() is true for any JSON number, so this checks that a numeric revision is sent
    // without fixing its value.
    EXPECT_TRUE(sent.value(QStringLiteral("revision")).isDouble());
    EXPECT_EQ(data->issues[0].value(QStringLiteral("name")).toString(), "  Spring  ");
    EXPECT_EQ(desk().selectedIssueRecord()->name, QStringLiteral("  Spring  ")) << "the desk shows the new name";
}

TEST_F(EditorialIssueFormTest, CreatesAnIssueAndRefusesABlankName)
{
    loaded();
    EditorialIssueForm form(desk(), std::nullopt);
    form.prepare();
    EXPECT_EQ(form.title(), QStringLiteral("Create Issue"));
    // Nothing, spaces alone, and spaces around a line break all count as blank.
    for (const char *blank : {"", "   ", " \n "}) {
        form.setName(QString::fromLatin1(blank));
        EXPECT_FALSE(form.savable()) << '"' << blank << '"';
    }
    // The last blank of the loop, " \n ", is still in the form here. save() must refuse it by
    // itself, since Return can reach it without the disabled button.
    const qsizetype before = calls(EditorialDeskState::kMutateProcedure);
    EXPECT_FALSE(await(form.save(), kStandInFinishes));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), before) << "Return with a blank name sends nothing";

    form.setName(QStringLiteral("Summer"));
    ASSERT_TRUE(await(form.save(), kStandInFinishes));
    EXPECT_EQ(lastCall(EditorialDeskState::kMutateProcedure).value(QStringLiteral("p_action")).toString(), "create_issue");
    EXPECT_EQ(data->issues.size(), 3);
}

// A refused rename keeps the form open with the name as typed; a stale one
// is held for review.
TEST_F(EditorialIssueFormTest, RefusedRenameKeepsTheName)
{
    loaded();
    data->issues[0].insert(QStringLiteral("revision"), 2); // renamed elsewhere meanwhile
    EditorialIssueForm form(desk(), desk().selectedIssueRecord());
    form.prepare();
    form.setName(QStringLiteral("Autumn"));
    QSignalSpy closed(&form, &EditorialIssueForm::closeRequested);
    EXPECT_FALSE(await(form.save(), kStandInFinishes));
    EXPECT_EQ(closed.size(), 0);
    EXPECT_EQ(form.name(), QStringLiteral("Autumn"));
    // The refused rename is kept by the desk as a held change, and that is what blocks further
    // saves from this form.
    EXPECT_TRUE(desk().conflict());
    EXPECT_FALSE(form.savable()) << "nothing more while the change is held";
    // With the change held, cancel closes without asking.
    form.requestClose();
    // The name still differs from the stored one, which would normally bring up the question, as
    // CancelAsksOnlyForAChangedName shows. The held change takes precedence.
    EXPECT_FALSE(form.discardAsked());
    EXPECT_EQ(closed.size(), 1);
}

// What counts is whether the text differs from the stored name now, not whether it was ever
// edited.
TEST_F(EditorialIssueFormTest, CancelAsksOnlyForAChangedName)
{
    loaded();
    EditorialIssueForm form(desk(), desk().selectedIssueRecord());
    form.prepare();
    QSignalSpy closed(&form, &EditorialIssueForm::closeRequested);
    form.setName(QStringLiteral("Issue AB"));
    EXPECT_TRUE(form.refusesDismissal());
    form.requestClose();
    EXPECT_TRUE(form.discardAsked());
    EXPECT_EQ(closed.size(), 0);
    // Withdraws the question, so the second requestClose() below is judged afresh.
    form.keepEditing();
    form.setName(QStringLiteral("Issue A")); // typed back
    EXPECT_FALSE(form.refusesDismissal());
    form.requestClose();
    // One signal in total: the first request only asked, and the second closed.
    EXPECT_EQ(closed.size(), 1);
}

class EditorialCityFilterTest : public EditorialDeskTest
{
protected:
    static QJsonObject city(const QString &slug, const QString &name, const QString &country)
    {
        return {{"slug", slug}, {"name", name}, {"country_code", country}};
    }
    void withTypedCity(const QString &entryId, const QString &typed)
    {
        for (QJsonObject &row : data->entries) {
            if (row.value(QStringLiteral("id")).toString() != entryId)
                continue;
            // toObject() returns a copy, so the changed identity must be inserted into the row
            // again or the new city would be lost.
            QJsonObject identity = row.value(QStringLiteral("identity")).toObject();
            identity.insert(QStringLiteral("city"), typed);
            row.insert(QStringLiteral("identity"), identity);
        }
    }
    static QStringList ids(const QList<EditorialCityChoice> &choices)
    {
        QStringList out;
        for (const EditorialCityChoice &choice : choices)
            out.append(choice.id);
        return out;
    }
};

TEST_F(EditorialCityFilterTest, ListsTenMatchesWithTypedCitiesBeside)
{
    // Starts from an empty catalogue, so the cities added below are all it holds.
    data->cities.clear();
    // The slugs are padded to two digits, par-01 to par-12, while the names run plainly from
    // "Parma 1" to "Parma 12".
    for (int i = 1; i <= 12; ++i)
        data->cities.append(city(QStringLiteral("par-%1").arg(i, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("Parma %1").arg(i), QStringLiteral("IT")));
    // Two Parises: a typed "Paris " with no country matches neither for sure.
    data->cities.append(city("paris", "Paris", "FR"));
    data->cities.append(city("paris-tx", "Paris", "US"));
    // The same city under two slugs is one choice, the smaller slug's.
    data->cities.append(city("oslo-b", "Oslo", "NO"));
    // Differs from the entry before it in the case of the name too, so merging has to ignore case.
    // Of the two slugs "oslo-a" sorts first and is kept.
    data->cities.append(city("oslo-a", "oslo", "NO"));
    withTypedCity(kDeskEntryAda, QStringLiteral("Paris "));
    // With Ada's "Paris " this makes two spellings of one typed city, one with a trailing space
    // and one in capitals. They end up as the single choice "legacy:Paris".
    withTypedCity(kDeskEntryCy, QStringLiteral("PARIS"));
    withTypedCity(kDeskEntryBo, QStringLiteral("Oslo"));
    loaded();

    // Country names in the labels follow the locale. A fixed one keeps "Italy" and "United States"
    // the same on a machine set to another language.
    EditorialCityFilter filter(desk(), nullptr, QLocale(QLocale::English, QLocale::UnitedStates));
    filter.appear();
    ASSERT_TRUE(waitUntil([&] { return desk().citiesPhase() == EditorialLoad::loaded && filter.isCurrent(); },
                          kStandInFinishes));
    const QList<EditorialCityChoice> all = filter.choices();
    EXPECT_TRUE(ids(all).contains(QStringLiteral("legacy:Paris"))) << "trimmed, once for both spellings";
    EXPECT_EQ(ids(all).count(QStringLiteral("legacy:PARIS")), 0);
    EXPECT_TRUE(ids(all).contains(QStringLiteral("slug:oslo-a")));
    EXPECT_FALSE(ids(all).contains(QStringLiteral("slug:oslo-b")));
    EXPECT_FALSE(ids(all).contains(QStringLiteral("legacy:Oslo"))) << "one catalogue city covers it";

    // The catalogue alone gives 12 Parmas, two Parises and one Oslo, 15 choices, so the list is
    // cut even with no query.
    EXPECT_EQ(filter.visibleChoices().size(), kCityFilterVisibleChoices);
    filter.setQuery(QStringLiteral("parma"));
    EXPECT_EQ(filter.visibleChoices().size(), 10) << "12 match, 10 are listed";
    // No city name contains "Italy", so the matches come from the country part of the labels:
    // again the 12 Parmas, cut to 10.
    filter.setQuery(QStringLiteral("Italy"));
    EXPECT_EQ(filter.visibleChoices().size(), 10) << "the country name is in the label";
    filter.setQuery(QStringLiteral("US"));
    EXPECT_TRUE(filter.visibleChoices().isEmpty()) << "a country code is not in \"Paris · United States\"";
    filter.setQuery(QStringLiteral(" Paris"));
    EXPECT_TRUE(filter.visibleChoices().isEmpty()) << "a leading space is matched as typed";

    filter.setQuery(QStringLiteral("Paris"));
    const QList<EditorialCityChoice> paris = filter.visibleChoices();
    ASSERT_FALSE(paris.isEmpty());
    QSignalSpy closed(&filter, &EditorialCityFilter::closeRequested);
    // The id is taken from the list and not written out, so the test does not depend on which
    // Paris comes first.
    filter.choose(paris.first().id);
    EXPECT_EQ(desk().filters().shortlistCity, paris.first().id);
    filter.chooseAll();
    EXPECT_EQ(desk().filters().shortlistCity, QStringLiteral("All cities"));
    // One request to close from choose() and one from chooseAll().
    EXPECT_EQ(closed.size(), 2);

    const qsizetype reads = calls(EditorialDeskState::kCitiesProcedure);
    // A second filter on the same desk. The loaded cities belong to the desk, so a new filter
    // finds them there.
    EditorialCityFilter again(desk());
    again.appear();
    EXPECT_EQ(calls(EditorialDeskState::kCitiesProcedure), reads) << "a loaded list is not read again";
}

TEST_F(EditorialCityFilterTest, FailedLoadKeepsTypedCitiesAndRetries)
{
    withTypedCity(kDeskEntryAda, QStringLiteral("Reykjavík"));
    loaded();
    // Queued after loaded() and before appear(), which starts reading the cities. It answers one
    // call, so the retry() further down succeeds with nothing to undo.
    standIn.addFault(rpc(EditorialDeskState::kCitiesProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         400, QJsonObject{{"code", "XX000"}, {"message", "refused"}})));
    EditorialCityFilter filter(desk());
    filter.appear();
    ASSERT_TRUE(waitUntil([&] { return desk().citiesPhase() == EditorialLoad::failed && filter.isCurrent(); },
                          kStandInFinishes));
    EXPECT_TRUE(filter.showsLoadFailure());
    // Without a catalogue no typed city can be matched to a slug, so even Oslo and Paris are
    // listed as typed. The comparison also fixes their order.
    EXPECT_EQ(ids(filter.visibleChoices()), (QStringList{"legacy:Oslo", "legacy:Paris", "legacy:Reykjavík"}));
    filter.retry();
    ASSERT_TRUE(waitUntil([&] { return desk().citiesPhase() == EditorialLoad::loaded; }, kStandInFinishes));
    EXPECT_FALSE(filter.showsLoadFailure());
}

// These rules are plain functions of their arguments, so no desk or fixture is needed.
TEST(EditorialBasedInRules, MatchesSlugAndHeight)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QList<EditorialCity> cities{{"zurich", "Zürich", "CH"}, {"paris", "Paris", "FR"}, {"lyon", "Lyon", "FR"}};
    // Ten more French cities bring the list to 13, 12 of them in France. Both the empty text and
    // "france" therefore match more than the eight that are listed.
    for (int i = 0; i < 10; ++i)
        cities.append({QStringLiteral("n%1").arg(i), QStringLiteral("Nice %1").arg(i), QStringLiteral("FR")});
    const auto slugs = [&](const QString &text) {
        QStringList out;
        for (const EditorialCity &city : editorialBasedInMatches(cities, text, english))
            out.append(city.slug);
        return out;
    };
    EXPECT_EQ(slugs(QString()).size(), 8) << "an empty field lists the first eight";
    EXPECT_EQ(slugs(QStringLiteral("zurich")), QStringList()) << "accents count";
    // Case is ignored although accents are not: "zür" finds "Zürich", while "zurich" finds
    // nothing, even though it is that city's slug.
    EXPECT_EQ(slugs(QStringLiteral("zür")), QStringList{"zurich"});
    EXPECT_EQ(slugs(QStringLiteral("switzerland")), QStringList{"zurich"}) << "the country matches too";
    EXPECT_EQ(slugs(QStringLiteral("france")).size(), 8);
    EXPECT_EQ(slugs(QStringLiteral(" ")).size(), 8) << "blanks are matched as typed";

    // The slug held before an edit, the text after it, and the slug that should remain. A slug
    // survives only while the text is exactly its city's name: "Pari" and "paris" both drop it,
    // and so does a slug missing from the list. Typing "Paris" with no slug held does not pick
    // one, since a name alone may fit several cities.
    struct Case
    {
        std::optional<QString> slug;
        const char *text;
        std::optional<QString> after;
    } edits[] = {
        {QStringLiteral("paris"), "Paris", QStringLiteral("paris")},
        {QStringLiteral("paris"), "Pari", std::nullopt},
        {QStringLiteral("paris"), "paris", std::nullopt},
        {QStringLiteral("gone"), "Paris", std::nullopt},
        {std::nullopt, "Paris", std::nullopt},
    };
    for (const Case &e : edits)
        EXPECT_EQ(editorialBasedInSlugAfterEdit(cities, e.slug, QString::fromUtf8(e.text)), e.after) << e.text;

    // An empty list still takes 48. Three rows take 132, which is 44 each; eight at that rate
    // would need 352, but the height stops at 200. A failed load gets 140 with no rows at all, so
    // the phase matters as well as the count.
    EXPECT_EQ(editorialBasedInListHeight(EditorialLoad::loaded, 0), 48);
    EXPECT_EQ(editorialBasedInListHeight(EditorialLoad::loaded, 3), 132);
    EXPECT_EQ(editorialBasedInListHeight(EditorialLoad::loaded, 8), 200);
    EXPECT_EQ(editorialBasedInListHeight(EditorialLoad::failed, 0), 140);
}

} // namespace
} // namespace orvo::test
