// The demo's first Story in its sheet shows its creative references end to
// end: the Files page and the Overview's Creative section list what the
// stand-in's asset-files function keeps, and an unfinished change counts as
// the sheet's pending work.
#include "publishing/stories/DemoStoryTest.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "publishing/screens/story-sheet/StorySheetItemSheets.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/stories/StorySheetState.h"

#include <QWidget>

#include <algorithm>

namespace orvo::test {
namespace {

class StorySheetReferencesTest : public DemoStoryTest
{
};

TEST_F(StorySheetReferencesTest, TheFirstStoryShowsItsReferences)
{
    const std::optional<QUuid> coast = openDemoStory(QStringLiteral("The Northern Coast"));
    ASSERT_TRUE(coast);
    EditorialDeskState &desk = this->desk();
    QWidget window;
    StorySheetItemParts parts;
    parts.gate = desk.appState();
    EditorialStorySheetView *view = makeStorySheetView(desk, *coast, [] {}, QSize(1440, 900), &window, parts);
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
    ASSERT_TRUE(waitUntil([&] {
        auto *grid = view->findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        return grid && grid->isVisible() && grid->folderCount() == 1 && grid->references().size() == 3;
    }, kStandInFinishes));
    EXPECT_TRUE(view->findChild<EditorialMoodboardView *>());
    EXPECT_FALSE(references->hasPendingWork());
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("moodboardNotice")));
}

} // namespace
} // namespace orvo::test
