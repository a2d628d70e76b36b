/*
 * Runs the dietary and seating helpers as plain functions: stored JSON or text goes in, and the
 * result is compared, with no store or server behind it. Chips and the editor's selection read the
 * stored object by one rule, that a known key counts only when its value is the JSON boolean true.
 * The merge goes the other way, from a selection back to the object to save.
 */
#include "events/views/guestdetail/DietaryPreferences.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Keeps the order of the chips, since list equality compares position by position; colours are
// left out and checked on their own.
QStringList chipLabels(const QJsonObject &object)
{
    QStringList labels;
    for (const GuestDietaryChip &chip : dietaryChips(object))
        labels.append(chip.label);
    return labels;
}

TEST(DietaryPreferencesTest, ChipsFollowTheFixedOrderAndOnlyTrueAnswers)
{
    struct Case
    {
        const char *name;
        QJsonObject stored;
        QStringList chips;
    };
    const Case cases[] = {
        {"order of the table, not of the object",
         QJsonObject{{"vegan", true}, {"notes", "no coriander"}, {"nut_allergy", true}},
         {QStringLiteral("\u26A0 NUT"), QStringLiteral("VEGAN")}},
        {"false answers", QJsonObject{{"vegan", false}, {"halal", false}}, {}},
        {"unknown keys only", QJsonObject{{"paleo", true}}, {}},
        {"text and numbers are no answers", QJsonObject{{"kosher", "true"}, {"halal", 1}}, {}},
        {"every short label", QJsonObject{{"gluten_free", true}, {"dairy_free", true}, {"vegetarian", true}},
         {QStringLiteral("VEG"), QStringLiteral("GF"), QStringLiteral("DF")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chipLabels(c.stored), c.chips) << c.name;
    // A single true answer yields one chip, so first() has an element to return.
    EXPECT_EQ(dietaryChips(QJsonObject{{"nut_allergy", true}}).first().color, palette::entry(palette::Name::warning));
    EXPECT_EQ(dietaryChips(QJsonObject{{"vegan", true}}).first().color, palette::entry(palette::Name::accent));
}

TEST(DietaryPreferencesTest, TheEditorOpensOnTheTrueAnswersOnly)
{
    EXPECT_TRUE(dietarySelection(std::nullopt).isEmpty());
    // Only halal passes: paleo is true but unknown, vegan is known but holds text.
    EXPECT_EQ(dietarySelection(QJsonObject{{"halal", true}, {"paleo", true}, {"vegan", "true"}}),
              QSet<QString>{QStringLiteral("halal")});
    EXPECT_FALSE(dietaryObject(OrvoAnyCodable::fromJson(QJsonArray{1, 2})));
    EXPECT_FALSE(dietaryObject(OrvoAnyCodable(QStringLiteral("vegan"))));
}

// Saving replaces the answers and nothing else: notes and keys the console
// does not know stay as they were stored.
TEST(DietaryPreferencesTest, TheSaveKeepsEveryOtherKeyOfTheStoredObject)
{
    const QJsonObject stored{{"vegan", true}, {"halal", false}, {"notes", "seat near the door"}, {"paleo", true}};
    // Unselected answers are removed, not written as false: vegan and halal both go, kosher comes
    // in as true.
    EXPECT_EQ(mergedDietary(stored, {QStringLiteral("kosher")}),
              (QJsonObject{{"kosher", true}, {"notes", "seat near the door"}, {"paleo", true}}));
    // An empty selection clears the known answers; it does not mean "leave unchanged".
    EXPECT_EQ(mergedDietary(stored, {}), (QJsonObject{{"notes", "seat near the door"}, {"paleo", true}}));
    EXPECT_EQ(mergedDietary(std::nullopt, {QStringLiteral("vegan")}), (QJsonObject{{"vegan", true}}));
}

TEST(DietaryPreferencesTest, SeatingLabels)
{
    struct Case
    {
        std::optional<QString> stored;
        QString label;
    };
    // Known values have fixed labels with one capital, as in "Quiet corner"; other text is split
    // at underscores and each word capitalised, so near_the_BAR gives "Near The Bar".
    const Case cases[] = {
        {std::nullopt, QStringLiteral("No preference")},
        {QString(), QStringLiteral("No preference")},
        {QStringLiteral("no_preference"), QStringLiteral("No preference")},
        {QStringLiteral("closer_to_stage"), QStringLiteral("Closer to stage")},
        {QStringLiteral("quiet_corner"), QStringLiteral("Quiet corner")},
        {QStringLiteral("Aisle"), QStringLiteral("Aisle")},
        {QStringLiteral("near_the_BAR"), QStringLiteral("Near The Bar")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(seatingPreferenceLabel(c.stored), c.label) << c.stored.value_or(QStringLiteral("<none>")).toStdString();
}

} // namespace
} // namespace orvo::test
