// The demo's first Story in its sheet shows its creative references end to
// end: the Files page and the Overview's Creative section list what the
// stand-in's asset-files function keeps, and an unfinished change counts as
// the sheet's pending work.
#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "app/session/WorkspaceSession.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/screens/story-sheet/StorySheetItemSheets.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/stories/StorySheetState.h"

#include <QWidget>

#include <algorithm>

namespace orvo::test {
namespace {

class StorySheetReferencesTest : public DemoWorkspaceTest
{
};

TEST_F(StorySheetReferencesTest, TheFirstStoryShowsItsReferences)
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
    desk.openStory(coast->id);
    QWidget window;
    StorySheetItemParts parts;
    parts.gate = desk.appState();
    EditorialStorySheetView *view = makeStorySheetView(desk, coast->id, [] {}, QSize(1440, 900), &window, parts);
    window.resize(1440, 900);
    window.show();
    EditorialMoodboardState *references = view->findChild<EditorialMoodboardState *>();
    ASSERT_TRUE(references);
    ASSERT_TRUE(waitUntil([&] { return references->phase() == EditorialMoodboardState::Phase::loaded; },
                          kStandInFinishes));
    EXPECT_EQ(references->activeReferences().size(), 4);
    EXPECT_EQ(references->recentlyDeleted().size(), 1);
    EXPECT_EQ(references->folders().size(), 1);
    EXPECT_TRUE(references->writable());
    // The Overview's Creative section.
    ASSERT_TRUE(waitUntil([&] { return view->findChildren<QWidget *>(QStringLiteral("referenceTile")).size() == 3; },
                          kStandInFinishes));
    EXPECT_TRUE(view->findChild<EditorialMoodboardView *>());
    EXPECT_FALSE(references->hasPendingWork());
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("moodboardNotice")));
}

} // namespace
} // namespace orvo::test
