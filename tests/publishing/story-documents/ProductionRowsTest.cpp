/*
 * Checks which Stories the production list shows, in what order, and which group a card opens.
 * ProductionRowRules holds the filters and the sort, and rows() applies them to a list of Stories
 * without changing the rules. select() does change them, so the order of those calls matters in
 * these tests: choosing the same key again turns the direction, and a new key starts ascending.
 */
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/production/ProductionRows.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

const QUuid kRowsIssue{QStringLiteral("7a000000-0000-4000-8000-0000000000f1")};
const QUuid kRowsOwner{QStringLiteral("0a000000-0000-4000-8000-0000000000f1")};

// The number is padded to two digits to fill the id, so 3 becomes 03 and ids sort as their numbers
// do. The Story gets an owner name but no owner id.
EditorialStory rowsStory(int n, const char *title, const char *stage = "planning", const char *owner = "Demo")
{
    EditorialStory story;
    story.id = QUuid(QStringLiteral("75000000-0000-4000-8000-0000000000%1").arg(n, 2, 10, QLatin1Char('0')));
    story.title = QString::fromUtf8(title);
    story.stage = QString::fromLatin1(stage);
    story.ownerName = QString::fromUtf8(owner);
    story.issueId = kRowsIssue;
    story.commissioningAvailable = true;
    story.shoots = QList<SharedShoot>{};
    return story;
}

QStringList rowsTitles(const QList<EditorialStory> &rows)
{
    QStringList titles;
    for (const EditorialStory &story : rows)
        titles.append(story.title);
    return titles;
}

TEST(ProductionRows, FiltersAndDefaults)
{
    ProductionRowRules rules;
    EXPECT_EQ(rules.sort, ProductionSort::stage);
    EXPECT_TRUE(rules.ascending);
    // Unknown text falls back to the stage sort instead of failing.
    EXPECT_EQ(productionSortFromText(QStringLiteral("Sideways")), ProductionSort::stage);
    EXPECT_EQ(productionSortFromText(QStringLiteral("Owner")), ProductionSort::owner);
    rules.selectedIssue = kRowsIssue;

    EditorialStory archived = rowsStory(1, "Archived");
    archived.archived = true;
    EditorialStory elsewhere = rowsStory(2, "Elsewhere");
    elsewhere.issueId.reset();
    EditorialStory owned = rowsStory(3, "Owned");
    owned.ownerId = kRowsOwner;
    // Archived and Elsewhere stay out of every result below: one is archived, the other belongs to
    // no issue. Paused is held back only until includePaused is set.
    const QList<EditorialStory> stories{archived, elsewhere, rowsStory(4, "Paused", "paused"), owned, rowsStory(5, "Plain")};
    EXPECT_EQ(rowsTitles(rules.rows(stories)), (QStringList{"Owned", "Plain"}));
    rules.includePaused = true;
    EXPECT_EQ(rowsTitles(rules.rows(stories)), (QStringList{"Owned", "Plain", "Paused"})) << "paused sorts after";
    // The id is given in capitals and without braces and must still match. The other Stories have
    // the owner name "Demo" but no id, so the filter goes by id.
    rules.owner = kRowsOwner.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(rowsTitles(rules.rows(stories)), QStringList{"Owned"}) << "no owner: hidden by an owner filter";
}

TEST(ProductionRows, OrderIsTotalAndDigitRunsCompareByValue)
{
    ProductionRowRules rules;
    rules.selectedIssue = kRowsIssue;
    EditorialStory commissioned = rowsStory(1, "Zeta");
    commissioned.commission = EditorialCommission{};
    commissioned.commission->state = QStringLiteral("commissioned");
    // Three Stories share a title, and number 5 stands before number 4. Keeping the input order
    // for ties would give 3, 5, 4, while ordering by id gives 3, 4, 5.
    const QList<EditorialStory> stories{commissioned, rowsStory(2, "Beta"), rowsStory(3, "Alpha"),
                                        rowsStory(5, "Alpha"), rowsStory(4, "Alpha")};
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(rowsTitles(rules.rows(stories, c)), (QStringList{"Alpha", "Alpha", "Alpha", "Beta", "Zeta"}));
    rules.select(ProductionSort::stage);
    EXPECT_FALSE(rules.ascending) << "the same key turns the direction";
    const QList<EditorialStory> descending = rules.rows(stories, c);
    EXPECT_EQ(rowsTitles(descending), (QStringList{"Zeta", "Alpha", "Alpha", "Alpha", "Beta"}))
        << "ties keep titles ascending";
    EXPECT_EQ(descending[1].id, stories[2].id) << "equal titles order by id text";
    EXPECT_EQ(descending[2].id, stories[4].id);

    rules.select(ProductionSort::owner);
    EXPECT_TRUE(rules.ascending) << "a new key sorts ascending";
    rules.select(ProductionSort::story);
    // Compared character by character, "Look 10" would come first because 1 is less than 9. As
    // numbers, 9 comes before 10.
    const QList<EditorialStory> numbered{rowsStory(6, "Look 9"), rowsStory(7, "Look 10")};
    EXPECT_EQ(rowsTitles(rules.rows(numbered, c)), (QStringList{"Look 9", "Look 10"}));
    rules.select(ProductionSort::story);
    EXPECT_EQ(rowsTitles(rules.rows(numbered, c)), (QStringList{"Look 10", "Look 9"}));
    EXPECT_EQ(rowsTitles(rules.rows(numbered, QLocale::c())), (QStringList{"Look 10", "Look 9"}))
        << "digit runs by value without a locale too";
}

TEST(ProductionRows, WhereACardOpens)
{
    // The projection starts without groups. Commissioned and shootInProgress name their group
    // themselves, while preparation takes it from the projection and so has none until Team is
    // added.
    EditorialProductionProjection projection;
    EXPECT_EQ(productionCardGroup(EditorialProductionStage::commissioned, projection), QStringLiteral("Team"));
    EXPECT_EQ(productionCardGroup(EditorialProductionStage::shootInProgress, projection), QStringLiteral("Shoot"));
    EXPECT_FALSE(productionCardGroup(EditorialProductionStage::preparation, projection));
    projection.groups.append({QStringLiteral("Team"), QStringLiteral("person.2"), {}});
    EXPECT_EQ(productionCardGroup(EditorialProductionStage::preparation, projection), QStringLiteral("Team"));
    EXPECT_FALSE(productionStageGroup(EditorialProductionStage::paused));
}

} // namespace
} // namespace orvo
