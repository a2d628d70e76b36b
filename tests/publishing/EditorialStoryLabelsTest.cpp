/*
 * Pins the wording and counting rules for stories: stage labels, stage totals, history and role
 * labels, the role catalogue, and the role suggested for a person. The tests need no service or
 * desk; they fill in plain records and call the rules directly. Most rules match stored keys
 * exactly and answer unknown input with a fixed fallback text, whereas the role suggestion
 * tolerates differences in case and spacing.
 */
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/EditorialStoryLabels.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

// Without a state the story has no commission at all, which is not the same as a commission in an
// unknown state. The last argument has three values: yes, no and not told.
EditorialStory labelStory(const char *stage, bool archived, std::optional<QString> state,
                          std::optional<bool> available = true)
{
    EditorialStory story;
    story.stage = QString::fromLatin1(stage);
    story.archived = archived;
    story.commissioningAvailable = available;
    if (state) {
        story.commission = EditorialCommission();
        story.commission->state = *state;
    }
    return story;
}

TEST(EditorialStoryLabels, StageLabel)
{
    // Paused wins over any commission, and the archived flag does not affect the label. After that
    // the commission state decides, and any state other than "commissioned" or "reversed" reads
    // "In development". Matching is exact, so "Paused" and "Commissioned" with capitals are
    // treated as unknown.
    const struct {
        EditorialStory story;
        const char *expected;
    } cases[] = {
        {labelStory("paused", false, QStringLiteral("commissioned")), "Paused"},
        {labelStory("development", true, QStringLiteral("commissioned")), "Commissioned"},
        {labelStory("development", false, QStringLiteral("reversed")), "Commission reversed"},
        {labelStory("development", false, std::nullopt), "In development"},
        {labelStory("development", false, QStringLiteral("pending")), "In development"},
        {labelStory("development", false, QStringLiteral("Commissioned")), "In development"},
        {labelStory("Paused", false, std::nullopt), "In development"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.story.stageLabel(), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(EditorialStoryLabels, StageSummary)
{
    // No stories means nothing is missing, so the details count as available. One story whose
    // availability is false or unknown is enough to turn that off.
    EXPECT_EQ(storyStageSummary({}), (EditorialStageSummary{true, 0, 0, 0, 0}));
    EXPECT_FALSE(storyStageSummary({labelStory("development", false, std::nullopt, std::nullopt)}).commitmentDetailsAvailable);
    EXPECT_FALSE(storyStageSummary({labelStory("development", false, std::nullopt, false)}).commitmentDetailsAvailable);

    // The totals do not follow the labels. An archived commissioned story is labelled
    // "Commissioned" and a pending one "In development", yet neither is counted. Paused stories
    // count whether or not they are archived or commissioned.
    const QList<EditorialStory> stories{
        labelStory("development", true, QStringLiteral("commissioned")), // in no count
        labelStory("development", true, QStringLiteral("reversed")),     // reversed
        labelStory("development", true, std::nullopt),                   // in development
        labelStory("development", false, QStringLiteral("pending")),     // in no count
        labelStory("development", false, QStringLiteral("commissioned")),
        labelStory("paused", false, QStringLiteral("commissioned")),
        labelStory("paused", true, std::nullopt),
    };
    // The last number, 2, is the paused count. Together the counts make 5 of the 7 stories,
    // leaving out the two marked above.
    EXPECT_EQ(storyStageSummary(stories), (EditorialStageSummary{true, 1, 1, 1, 2}));
}

TEST(EditorialStoryLabels, HistoryAndRoleLabels)
{
    const auto history = [](const char *action) {
        EditorialStoryHistory entry;
        entry.action = QString::fromLatin1(action);
        return storyHistoryLabel(entry);
    };
    EXPECT_EQ(history("story_create"), QStringLiteral("Story created"));
    EXPECT_EQ(history("board_cover"), QStringLiteral("Cover intention updated"));
    EXPECT_EQ(history("candidate_identity_link"), QStringLiteral("Candidate linked to a Directory identity"));
    // Actions are compared with their case, so "Story_Create" gets the general text just like an
    // action nobody has named.
    for (const char *other : {"Story_Create", "", "story_delete"})
        EXPECT_EQ(history(other), QStringLiteral("Story record updated")) << other;

    // Labels come from the catalogue and not from reshaping the key: "make_up" becomes "Makeup
    // Artist". Unknown, empty or differently cased keys give the prompt to choose a role.
    EXPECT_EQ(storyRoleLabel(QStringLiteral("make_up")), QStringLiteral("Makeup Artist"));
    EXPECT_EQ(storyRoleLabel(QStringLiteral("custom")), QStringLiteral("Custom"));
    EXPECT_EQ(storyRoleLabel(QStringLiteral("editor_in_chief")), QStringLiteral("Editor-In-Chief"));
    for (const char *other : {"Make_Up", "CUSTOM", ""})
        EXPECT_EQ(storyRoleLabel(QString::fromLatin1(other)), QStringLiteral("Choose Story role")) << other;
}

TEST(EditorialStoryLabels, RoleCatalogue)
{
    const QList<CallSheetCatalogRole> &roles = CallSheetCatalogRole::all();
    // Adding or removing a role means changing this count. "custom" closes the list and is the one
    // role without a department.
    ASSERT_EQ(roles.size(), 39);
    EXPECT_EQ(roles.first().key, QStringLiteral("photographer"));
    EXPECT_EQ(roles.last().key, QStringLiteral("custom"));
    EXPECT_FALSE(roles.last().department);
    for (const CallSheetCatalogRole &role : roles) {
        // A role may be filled more than once if its key ends in "_assistant" or it is "custom".
        // The loop holds each entry to that rule, so a new role with the wrong flag fails here
        // under its key.
        EXPECT_EQ(role.repeatable, role.key.endsWith(QStringLiteral("_assistant")) || role.key == QStringLiteral("custom"))
            << role.key.toStdString();
        EXPECT_EQ(role.department.has_value(), role.key != QStringLiteral("custom"));
    }
}

TEST(EditorialStoryLabels, SuggestedRole)
{
    // A role is suggested when the person's disciplines come down to one known value. Case does
    // not matter and a space between words counts as an underscore, so "Hair Stylist" and
    // "HAIR_STYLIST" both give "hair". A leading space is not trimmed, and " Photographer" finds
    // nothing. Two different disciplines are ambiguous and give no suggestion, while a repeated
    // one counts once.
    const struct {
        QStringList disciplines;
        std::optional<QString> legacy;
        std::optional<QString> expected;
    } cases[] = {
        {{"creative_director"}, {}, QStringLiteral("creative_director")},
        {{"Creative Director"}, {}, QStringLiteral("creative_director")},
        {{"Hair Stylist"}, {}, QStringLiteral("hair")},
        {{"hair_stylist"}, {}, QStringLiteral("hair")},
        {{"HAIR_STYLIST"}, {}, QStringLiteral("hair")},
        {{"model"}, {}, QStringLiteral("talent")},
        {{"writer"}, {}, QStringLiteral("custom")},
        {{"set_designer"}, {}, QStringLiteral("set_designer")},
        {{"producer"}, {}, QStringLiteral("producer")},
        {{"editor"}, {}, std::nullopt},
        {{"hmu_artist"}, {}, std::nullopt},
        {{" Photographer"}, {}, std::nullopt},
        {{"model", "stylist"}, {}, std::nullopt},
        {{}, {}, std::nullopt},
        {{}, QStringLiteral("PHOTOGRAPHER"), QStringLiteral("photographer")}, // a legacy talent counts
        {{"stylist", "stylist"}, {}, QStringLiteral("stylist")},           // distinct values
    };
    for (const auto &c : cases) {
        EditorialIdentity person;
        person.disciplines = c.disciplines;
        person.legacyTalent = c.legacy;
        EXPECT_EQ(suggestedStoryRole(person), c.expected) << c.disciplines.join(u',').toStdString();
    }
}

} // namespace
} // namespace orvo
