/*
 * Checks how the scope form fills itself, notices changes, decides whether it may be saved and
 * builds its payload. The plain tests need no desk: they make a workspace and a form by hand, call
 * load(), then set the form's public fields directly. load() comes first each time, because it
 * supplies both the values and the state that later changes are measured against. The fixture
 * tests send the form through a real desk object and read the result from the stored rows.
 */
#include "publishing/EditorialDeskFixture.h"
#include "publishing/production/EditorialScopeForm.h"
#include "publishing/records/EditorialContentRules.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// scopeWorkspace() and scopeForm() share this id, which is how a form finds its Story after
// load().
const QUuid kScopeStory{QStringLiteral("75000000-0000-4000-8000-0000000000c1")};
const QUuid kScopeFormat{QStringLiteral("f0000000-0000-4000-8000-0000000000c1")};

// Makes a workspace of one Story that uses one format. Passing nullopt leaves the Story without a
// scope of its own, or the format without content, so a test can choose which source load() finds.
EditorialStoryWorkspace scopeWorkspace(std::optional<EditorialContent> own, std::optional<EditorialContent> formatContent)
{
    EditorialStory story;
    story.id = kScopeStory;
    story.revision = 7;
    story.formatId = kScopeFormat;
    story.contentScope = own;
    EditorialStoryWorkspace workspace;
    workspace.stories = {story};
    workspace.formats = {EditorialFormat{kScopeFormat, QStringLiteral("Portfolio"), formatContent, 3}};
    return workspace;
}

// The starter names a ready-made format to begin from, and the tests here pass one only with
// Mode::newFormat.
EditorialScopeForm scopeForm(EditorialScopeIntent::Mode mode, std::optional<QString> starter = std::nullopt)
{
    EditorialScopeIntent intent;
    intent.mode = mode;
    intent.starter = std::move(starter);
    return EditorialScopeForm(kScopeStory, intent);
}

using Mode = EditorialScopeIntent::Mode;
// The fields are text, images, text route and image route. With images off it differs from the
// default content, so a check can tell a loaded scope from a fallback.
const EditorialContent kScopeInterview{true, false, QStringLiteral("interview"), QStringLiteral("sourced")};

TEST(EditorialScopeForm, LoadingByMode)
{
    const std::optional<EditorialStoryWorkspace> workspace = scopeWorkspace(kScopeInterview, std::nullopt);
    EditorialScopeForm essay = scopeForm(Mode::newFormat, QStringLiteral("Essay"));
    essay.load(workspace);
    EXPECT_EQ(essay.name, QStringLiteral("Essay"));
    EXPECT_EQ(essay.content, (EditorialContent{true, false, QStringLiteral("writing"), QStringLiteral("shoot")}));
    EXPECT_EQ(essay.reason, QStringLiteral("Create this format"));
    EXPECT_TRUE(essay.apply);
    // The starter's values already count as a change, so closing an untouched new format still
    // asks first.
    EXPECT_EQ(essay.cancel(false, false), EditorialScopeForm::Cancel::confirmDiscard) << "changed from the start";

    // A starter that is not known still supplies the name, while the content falls back to the
    // default.
    EditorialScopeForm unknown = scopeForm(Mode::newFormat, QStringLiteral("Haiku"));
    unknown.load(workspace);
    EXPECT_EQ(unknown.name, QStringLiteral("Haiku"));
    EXPECT_EQ(unknown.content, editorialDefaultContent());

    EditorialScopeForm edit = scopeForm(Mode::editFormat);
    edit.load(workspace);
    // The Story in this workspace has its own scope, yet editing a format ignores it and looks
    // only at the format.
    EXPECT_EQ(edit.content, editorialDefaultContent()) << "a format without content";
    EXPECT_EQ(edit.name, QStringLiteral("Portfolio"));
    EXPECT_FALSE(edit.hasChanges());

    // The next three forms walk the order of sources for a Story: its own scope, then its format's
    // content, then the default when there is no workspace at all.
    EditorialScopeForm own = scopeForm(Mode::story);
    own.load(workspace);
    EXPECT_EQ(own.content, kScopeInterview) << "the Story's own scope wins";
    EditorialScopeForm fromFormat = scopeForm(Mode::story);
    fromFormat.load(scopeWorkspace(std::nullopt, kScopeInterview));
    EXPECT_EQ(fromFormat.content, kScopeInterview);
    EditorialScopeForm none = scopeForm(Mode::story);
    none.load(std::nullopt);
    EXPECT_EQ(none.content, editorialDefaultContent());
    EXPECT_FALSE(none.canSave(std::nullopt));
}

TEST(EditorialScopeForm, ChangesAndSaveRules)
{
    const std::optional<EditorialStoryWorkspace> workspace = scopeWorkspace(std::nullopt, std::nullopt);
    EditorialScopeForm form = scopeForm(Mode::editFormat);
    form.load(workspace);
    form.reason = QStringLiteral("Tighter brief");
    EXPECT_TRUE(form.canSave(workspace));
    form.content.text = false;
    form.content.images = false;
    EXPECT_FALSE(form.canSave(workspace)) << "both media off";
    // Each rule is broken alone: images come back before the name is blanked, and the name comes
    // back before the reason is. Text stays off until near the end, since one medium is enough.
    form.content.images = true;
    form.name = QStringLiteral("   ");
    EXPECT_FALSE(form.canSave(workspace)) << "a name of spaces";
    form.name = QStringLiteral("Portfolio");
    form.reason = QStringLiteral("  ");
    EXPECT_FALSE(form.canSave(workspace));
    EXPECT_TRUE(form.hasChanges()) << "a reason of spaces is still a change";
    form.reason.clear();
    form.apply = true;
    // apply, the image route and text all end on their loaded values. hasChanges() compares values
    // and does not remember that a field was touched.
    form.apply = false;
    form.content.imageRoute = QStringLiteral("mixed");
    form.content.imageRoute = QStringLiteral("shoot");
    form.content.text = true;
    EXPECT_FALSE(form.hasChanges()) << "values put back are no change";
    EXPECT_EQ(form.cancel(false, false), EditorialScopeForm::Cancel::close);
    form.reason = QStringLiteral("x");
    // The form has a change here, and with both flags false that would ask for confirmation. The
    // first flag makes cancel() answer ignore, the second lets it close without asking.
    EXPECT_EQ(form.cancel(true, false), EditorialScopeForm::Cancel::ignore);
    EXPECT_EQ(form.cancel(false, true), EditorialScopeForm::Cancel::close) << "a pending change stays with the desk";
    // A route that is not known still gets a readable label instead of an empty one.
    EXPECT_EQ(editorialImageRouteLabel(QStringLiteral("other")), QStringLiteral("Sourced / archive images"));
    EXPECT_EQ(editorialTextRouteLabel(QStringLiteral("other")), QStringLiteral("Writing & copy"));
}

TEST(EditorialScopeForm, PayloadKeysByMode)
{
    const std::optional<EditorialStoryWorkspace> workspace = scopeWorkspace(std::nullopt, std::nullopt);
    EditorialScopeForm story = scopeForm(Mode::story);
    story.load(workspace);
    story.reason = QStringLiteral(" typed ");
    EXPECT_EQ(story.action(), QStringLiteral("story_scope_override"));
    const QJsonObject storyPayload = EditorialJSON::toJsonObject(story.payload());
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and also proves
    // that nothing else is sent.
    EXPECT_EQ(storyPayload.keys(), (QStringList{"content", "id", "reason", "revision"}));
    // Spaces around the reason are kept in the payload, although a reason of nothing but spaces
    // blocks saving.
    EXPECT_EQ(storyPayload.value("reason").toString(), QStringLiteral(" typed ")) << "as typed";
    EXPECT_EQ(storyPayload.value("revision").toInteger(), 7);

    EditorialScopeForm created = scopeForm(Mode::newFormat, QStringLiteral("Essay"));
    created.load(workspace);
    EXPECT_EQ(created.action(), QStringLiteral("story_format_save"));
    const QJsonObject formatPayload = EditorialJSON::toJsonObject(created.payload());
    EXPECT_EQ(formatPayload.size(), 8);
    // A missing key reads as undefined, not null, so these two checks also prove that a new format
    // sends both keys explicitly.
    EXPECT_TRUE(formatPayload.value("format_id").isNull());
    EXPECT_TRUE(formatPayload.value("format_revision").isNull());
    EXPECT_TRUE(formatPayload.value("apply_to_story").toBool());
    // The image route is sent even though the "Essay" starter has images switched off.
    EXPECT_EQ(formatPayload.value("content").toObject().value("image_route").toString(), QStringLiteral("shoot"));
}

// Saved through the desk against the stand-in's desk.
class EditorialScopeFormSaveTest : public EditorialDeskTest
{
protected:
    void loadStories()
    {
        desk().storyReadsRequested = true;
        loaded();
        ASSERT_TRUE(desk().storyData());
    }
    // Looks up the stored row afresh on each call, so it shows the state after the latest save.
    const QJsonObject &storyRow() const { return data->stories.first(); }
};

TEST_F(EditorialScopeFormSaveTest, StoryRequirementsAndANewFormatAreSaved)
{
    loadStories();
    EditorialScopeForm story(QUuid(kDeskStory), EditorialScopeIntent{QUuid::createUuid(), Mode::story, std::nullopt});
    story.load(desk().storyData());
    story.content = kScopeInterview;
    story.reason = QStringLiteral("Interview only");
    ASSERT_TRUE(story.canSave(desk().storyData()));
    // await() gives the outcome of the save, and the stored row is then read to see that the scope
    // itself arrived.
    EXPECT_TRUE(await(story.save(desk()), kStandInFinishes));
    EXPECT_EQ(storyRow().value("content_scope").toObject().value("text_route").toString(), QStringLiteral("interview"));

    // The stand-in's answer moved the Story on; a new format from a starter.
    loadStories();
    EditorialScopeForm created(QUuid(kDeskStory),
                               EditorialScopeIntent{QUuid::createUuid(), Mode::newFormat, QStringLiteral("Essay")});
    created.load(desk().storyData());
    ASSERT_TRUE(created.canSave(desk().storyData()));
    EXPECT_TRUE(await(created.save(desk()), kStandInFinishes));
    ASSERT_EQ(data->formats.size(), 1);
    EXPECT_EQ(data->formats.first().value("name").toString(), QStringLiteral("Essay"));
    // A new format starts with apply on, so the same save also points the Story at the format it
    // created.
    EXPECT_EQ(storyRow().value("format_id").toString(), data->formats.first().value("id").toString());
}

TEST_F(EditorialScopeFormSaveTest, ATakenFormatNameIsRefusedAndTheNameKept)
{
    // The name is taken before the desk reads anything, so the refusal comes when the form is
    // saved.
    data->formats = {{{"id", "f0000000-0000-4000-8000-0000000000c9"}, {"name", "Essay"}, {"revision", 1}}};
    loadStories();
    EditorialScopeForm created(QUuid(kDeskStory),
                               EditorialScopeIntent{QUuid::createUuid(), Mode::newFormat, QStringLiteral("Essay")});
    created.load(desk().storyData());
    EXPECT_FALSE(await(created.save(desk()), kStandInFinishes));
    EXPECT_EQ(created.name, QStringLiteral("Essay"));
    EXPECT_EQ(desk().notice(),
              QStringLiteral("That format name already exists. Choose the existing format or use another name."));
    EXPECT_FALSE(desk().pending()) << "the desk drops it; the form keeps the input";
    // Still one format: the refused save added no second "Essay".
    EXPECT_EQ(data->formats.size(), 1);
}

} // namespace
} // namespace orvo::test
