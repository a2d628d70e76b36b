// The demo workspace's first Story in its sheet: what it shows, and an
// edit, a pause and a selection the demo's stand-in applies.
#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "app/session/WorkspaceSession.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/stories/StorySheetState.h"

#include <algorithm>

namespace orvo::test {
namespace {

class StorySheetDemoTest : public DemoWorkspaceTest
{
};

TEST_F(StorySheetDemoTest, TheDemoStoryShowsItsWorkAndTakesChanges)
{
    EditorialDeskState &desk = session->publishingState().editorialDesk();
    desk.adoptTenant(localbackend::demo::tenantId());
    desk.storyReadsRequested = true;
    ASSERT_NO_THROW(await(desk.load(false, false, false), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return desk.canWrite(); }, kStandInFinishes));
    const auto &stories = desk.storyData()->stories;
    const auto coast = std::find_if(stories.begin(), stories.end(),
                                    [](const EditorialStory &s) { return s.title == QStringLiteral("The Northern Coast"); });
    ASSERT_NE(coast, stories.end());
    const QUuid id = coast->id;
    desk.openStory(id);
    EditorialStorySheet sheet(desk, id, [] {}, QSize(1440, 900));
    sheet.appear();

    EXPECT_FALSE(sheet.currentStory()->conceptText.isEmpty());
    EXPECT_EQ(sheet.formatDefaultsNotice(), QStringLiteral("Format requirements are available."));
    ASSERT_EQ(sheet.storyOutputs().size(), 1);
    EXPECT_EQ(sheet.storyOutputs()[0].title, QStringLiteral("Coast film"));
    EXPECT_EQ(sheet.history().size(), 3);
    EXPECT_FALSE(sheet.visibleCandidates().isEmpty());

    sheet.beginEdit(QStringLiteral("title"), sheet.currentStory()->title);
    sheet.setText(QStringLiteral("The Northern Coast in Winter"));
    await(sheet.commitEdit(), kStandInFinishes);
    ASSERT_FALSE(sheet.editing()) << desk.notice().value_or(QString()).toStdString();
    EXPECT_EQ(sheet.currentStory()->title, QStringLiteral("The Northern Coast in Winter"));

    await(sheet.adoptFormatDefaults(), kStandInFinishes);
    EXPECT_FALSE(sheet.formatDefaultsNotice()) << "the Story took its format's defaults";

    await(sheet.chooseStatus(StorySheetStatusChoice::Kind::pause, *sheet.currentStory()), kStandInFinishes);
    EXPECT_EQ(sheet.currentStory()->stage, QStringLiteral("paused"));
    EXPECT_EQ(sheet.history().size(), 6);
}

} // namespace
} // namespace orvo::test
