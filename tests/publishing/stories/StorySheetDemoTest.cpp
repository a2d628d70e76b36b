// The demo workspace's first Story in its sheet: what it shows, and an
// edit, a pause and a selection the demo's stand-in applies.
#include "publishing/stories/DemoStoryTest.h"
#include "publishing/stories/StorySheetState.h"

#include <algorithm>

namespace orvo::test {
namespace {

// Works one EditorialStorySheet over the demo desk with no view. It first reads what the sheet
// reports about an uncommissioned Story, then makes three changes through it: a new title, the
// format's defaults and a pause. Each change is awaited before its result is read, and their order
// matters, because the history count at the end takes in all three.
class StorySheetDemoTest : public DemoStoryTest
{
};

TEST_F(StorySheetDemoTest, TheDemoStoryShowsItsWorkAndTakesChanges)
{
    const std::optional<QUuid> opened = openDemoStory(QStringLiteral("The Northern Coast"));
    ASSERT_TRUE(opened);
    const QUuid id = *opened;
    EditorialDeskState &desk = this->desk();
    EditorialStorySheet sheet(desk, id, [] {}, QSize(1440, 900));
    sheet.appear();

    EXPECT_FALSE(sheet.currentStory()->conceptText.isEmpty());
    EXPECT_EQ(sheet.formatDefaultsNotice(), QStringLiteral("Format requirements are available."));
    ASSERT_EQ(sheet.storyOutputs().size(), 1);
    EXPECT_EQ(sheet.storyOutputs()[0].title, QStringLiteral("Coast film"));
    EXPECT_EQ(sheet.history().size(), 3);
    EXPECT_FALSE(sheet.visibleCandidates().isEmpty());
    // The service says whether a Story can be commissioned: the demo's can.
    EXPECT_EQ(sheet.currentStory()->commissioningAvailable, std::optional<bool>(true));
    // Available is not the same as commissioned: the Story may be commissioned but is not yet, so
    // the sheet still gives its dormant message.
    EXPECT_EQ(sheet.dormantMessage(), QStringLiteral("Commission this Story first."));
    const QList<StorySheetStatusChoice> choices = sheet.storyStatusChoices(*sheet.currentStory());
    ASSERT_FALSE(choices.isEmpty());
    EXPECT_EQ(choices.first().label, QStringLiteral("Commission Story\u2026"));

    sheet.beginEdit(QStringLiteral("title"), sheet.currentStory()->title);
    sheet.setText(QStringLiteral("The Northern Coast in Winter"));
    await(sheet.commitEdit(), kStandInFinishes);
    // A closed edit is the sign that the commit went through; if it is still open, the desk's
    // notice is printed as the reason.
    ASSERT_FALSE(sheet.editing()) << desk.notice().value_or(QString()).toStdString();
    EXPECT_EQ(sheet.currentStory()->title, QStringLiteral("The Northern Coast in Winter"));

    await(sheet.adoptFormatDefaults(), kStandInFinishes);
    EXPECT_FALSE(sheet.formatDefaultsNotice()) << "the Story took its format's defaults";

    await(sheet.chooseStatus(StorySheetStatusChoice::Kind::pause, *sheet.currentStory()), kStandInFinishes);
    EXPECT_EQ(sheet.currentStory()->stage, QStringLiteral("paused"));
    // 3 entries at the start and 6 now, which fits one each for the title, the defaults and the
    // pause.
    EXPECT_EQ(sheet.history().size(), 6);
}

} // namespace
} // namespace orvo::test
