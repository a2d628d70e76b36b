// The demo's first Story in its sheet shows its creative references end to
// end: the Files page and the Overview's Creative section list what the
// stand-in's asset-files function keeps, and an unfinished change counts as
// the sheet's pending work.
#include "publishing/stories/DemoStoryTest.h"
#include "design/sheet/SheetHost.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "publishing/screens/story-sheet/StorySheetItemSheets.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/stories/StorySheetState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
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

// The collection's folder editor keeps what was typed while the sheet shows
// a body without the collection (another page, or the Story not read yet
// after signing in again) and once it is back.
TEST_F(StorySheetReferencesTest, TheFolderEditorKeepsItsTextAcrossABodyWithoutTheCollection)
{
    const std::optional<QUuid> coast = openDemoStory(QStringLiteral("The Northern Coast"));
    ASSERT_TRUE(coast);
    QWidget window;
    StorySheetItemParts parts;
    parts.gate = desk().appState();
    EditorialStorySheetView *view = makeStorySheetView(desk(), *coast, [] {}, QSize(1440, 900), &window, parts);
    window.resize(1440, 900);
    window.show();
    EditorialMoodboardState *references = view->findChild<EditorialMoodboardState *>();
    ASSERT_TRUE(references);
    ASSERT_TRUE(waitUntil([&] { return references->phase() == EditorialMoodboardState::Phase::loaded; },
                          kStandInFinishes));
    QPointer<EditorialMoodboardView> board = view->findChild<EditorialMoodboardView *>();
    ASSERT_TRUE(board);
    board->openFolderEditor(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return board->folderSheet()->isShown(); }));
    QPointer<SheetHost> sheet = board->folderSheet();
    QPointer<QLineEdit> name = sheet->content()->findChild<QLineEdit *>(QStringLiteral("folderName"));
    ASSERT_TRUE(name);
    QTest::keyClicks(name, QStringLiteral("Dune light"));

    for (const QString &page : {QStringLiteral("Team"), QStringLiteral("Overview")}) {
        SCOPED_TRACE(page.toStdString());
        view->sheet().setTab(page);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(board) << "the collection went with the body";
        ASSERT_TRUE(sheet) << "its folder editor went with it";
        ASSERT_TRUE(name) << "the folder editor was built again";
        EXPECT_TRUE(sheet->isShown());
        EXPECT_EQ(name->text(), QStringLiteral("Dune light"));
    }
    EXPECT_TRUE(board->isVisibleTo(view)) << "the Overview shows the collection again";
}

} // namespace
} // namespace orvo::test
