// The output form against the stand-in's desk: primary and additional
// outputs, the destination, the payload and the close decision.
#include "publishing/stories/StoriesFixture.h"

#include "publishing/stories/EditorialOutputForm.h"

#include <QSignalSpy>

namespace orvo::test {
namespace {

using EditorialOutputFormTest = StoriesTest;

TEST_F(EditorialOutputFormTest, ShowsPrimaryAndAdditionalOutputs)
{
    loaded();
    struct Case
    {
        const char *name;
        // No value means a new output is being planned; a value means that one is being edited.
        std::optional<EditorialOutput> output;
        bool primary;
        QString line; // the destination line or the menu's value
    };
    // The role must equal "primary" exactly: "Primary" is treated as an additional output and gets
    // the Issue menu. An Issue the desk does not know is worded by kind, "Issue not decided" in
    // the primary's fixed line and "Destination not decided" in the menu.
    const std::vector<Case> cases{
        {"adding", std::nullopt, false, "Destination not decided"},
        {"primary", storiesOutput(QStringLiteral("primary"), QUuid(kDeskIssueA)), true,
         "Primary magazine appearance \u00b7 Issue A"},
        {"primary, Issue unknown", storiesOutput(QStringLiteral("primary"), QUuid::createUuid()), true,
         "Primary magazine appearance \u00b7 Issue not decided"},
        {"role in another case", storiesOutput(QStringLiteral("Primary"), QUuid(kDeskIssueB)), false, "Issue B"},
        {"destination off the desk", storiesOutput(std::nullopt, QUuid::createUuid()), false,
         "Destination not decided"},
    };
    for (const Case &c : cases) {
        EditorialOutputForm form(desk(), QUuid(kDeskStory), c.output);
        form.prepare();
        EXPECT_EQ(form.heading(), c.output ? "Edit output" : "Plan an output") << c.name;
        EXPECT_EQ(form.editsPrimary(), c.primary) << c.name;
        // A primary output shows its destination as text and the others show it as a menu value,
        // so each case reads the one that applies to it.
        EXPECT_EQ(c.primary ? form.destinationLine() : form.menuValue(), c.line) << c.name;
        // Holds for the unknown destinations too: showing one as undecided must not alter the
        // draft.
        EXPECT_FALSE(form.changed()) << c.name;
    }
}

TEST_F(EditorialOutputFormTest, AddsAnOutputAsTyped)
{
    loaded();
    EditorialOutputForm form(desk(), QUuid(kDeskStory), std::nullopt);
    form.prepare();
    for (const char *blank : {"", "  "}) {
        form.setTitle(QString::fromLatin1(blank));
        EXPECT_FALSE(form.canSave()) << '"' << blank << '"';
    }
    // The spaces are for the payload check below. Blank titles are refused, but an accepted one is
    // sent exactly as typed.
    form.setTitle(QStringLiteral(" Podcast "));
    QSignalSpy closed(&form, &EditorialOutputForm::closeRequested);
    ASSERT_TRUE(await(form.save(), kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();
    EXPECT_EQ(closed.size(), 1);
    const QJsonObject sent = sentPayload("output_add");
    EXPECT_EQ(sent.value(QStringLiteral("title")).toString(), QStringLiteral(" Podcast "));
    EXPECT_EQ(sent.value(QStringLiteral("purpose")).toString(), QString());
    EXPECT_TRUE(sent.value(QStringLiteral("destination_issue_id")).isNull());
    // A new output has no revision of its own, so the Story's revision 4 is sent for the server to
    // check against. For the same reason id and revision are left out entirely.
    EXPECT_EQ(sent.value(QStringLiteral("story_revision")).toInteger(), 4);
    EXPECT_FALSE(sent.contains(QStringLiteral("id")));
    EXPECT_FALSE(sent.contains(QStringLiteral("revision")));
    EXPECT_EQ(desk().storyData()->outputs.size(), 2) << "the desk shows the new output";
}

TEST_F(EditorialOutputFormTest, EditsAnOutputAtItsRevision)
{
    loaded();
    // The helper's output carries the id and revision 2 that the payload must repeat.
    EditorialOutputForm form(desk(), QUuid(kDeskStory), storiesOutput(QStringLiteral("primary"), QUuid(kDeskIssueA)));
    form.prepare();
    // Only the purpose changes, yet the payload still carries the destination, so an edit sends
    // the untouched fields as well.
    form.setPurpose(QStringLiteral("Spring print"));
    ASSERT_TRUE(await(form.save(), kStandInFinishes));
    const QJsonObject sent = sentPayload("output_edit");
    EXPECT_EQ(sent.value(QStringLiteral("id")).toString(), kStoriesOutput);
    EXPECT_EQ(sent.value(QStringLiteral("revision")).toInteger(), 2);
    EXPECT_EQ(sent.value(QStringLiteral("destination_issue_id")).toString(), kDeskIssueA) << "kept unchanged";
    EXPECT_EQ(data->outputs[0].value(QStringLiteral("purpose")).toString(), QStringLiteral("Spring print"));

    // The same form again is stale now: the desk holds the change for review.
    form.setPurpose(QStringLiteral("Summer print"));
    // The form still holds revision 2, which the first save has used up, so the server no longer
    // accepts it.
    EXPECT_FALSE(await(form.save(), kStandInFinishes));
    EXPECT_EQ(form.purpose(), QStringLiteral("Summer print"));
    EXPECT_TRUE(desk().pending());
    QSignalSpy closed(&form, &EditorialOutputForm::closeRequested);
    // The purpose differs from what was loaded, which would normally raise the question. It is
    // skipped because the desk's pending change already holds the text.
    form.requestClose();
    EXPECT_FALSE(form.discardAsked()) << "the desk keeps the input";
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(EditorialOutputFormTest, SavesNothingForAStoryTheDeskLacks)
{
    loaded();
    // The Story id is random and the title below is valid, so the unknown Story is the only thing
    // that can stop the save.
    EditorialOutputForm form(desk(), QUuid::createUuid(), std::nullopt);
    form.prepare();
    form.setTitle(QStringLiteral("Podcast"));
    // An unchanged count shows that the save failed before any call was made.
    const qsizetype before = calls(EditorialDeskState::kMutateProcedure);
    EXPECT_FALSE(await(form.save(), kStandInFinishes));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), before);
}

TEST_F(EditorialOutputFormTest, CloseAsksOnlyForUnsavedChanges)
{
    loaded();
    EditorialOutputForm form(desk(), QUuid(kDeskStory), storiesOutput(std::nullopt, QUuid(kDeskIssueA)));
    form.prepare();
    // Away to Issue B and back to A: the form compares values with those loaded and does not
    // remember that something was touched.
    form.setIssue(QUuid(kDeskIssueB));
    form.setIssue(QUuid(kDeskIssueA));
    QSignalSpy closed(&form, &EditorialOutputForm::closeRequested);
    form.requestClose();
    EXPECT_EQ(closed.size(), 1) << "back as loaded";

    form.setTitle(QStringLiteral("Print 2"));
    form.requestClose();
    EXPECT_TRUE(form.discardAsked());
    form.keepEditing();
    EXPECT_EQ(form.title(), QStringLiteral("Print 2"));
    form.confirmDiscard();
    // The same spy has been counting since the first close, so two means one signal for each of
    // the closes.
    EXPECT_EQ(closed.size(), 2);
}

} // namespace
} // namespace orvo::test
