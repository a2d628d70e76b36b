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
#include "support/ThemeScreenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace orvo::test {
namespace {

class StorySheetReferencesTest : public DemoStoryTest
{
};

// How many pixels from `from` along `step` have its colour: the run of the
// well before the picture starts.
int sameColourRun(const QImage &image, QPoint from, QPoint step, int limit)
{
    const QRgb start = image.pixel(from);
    int run = 0;
    for (QPoint at = from; run < limit && image.pixel(at) == start; at += step)
        ++run;
    return run;
}

// How much more of the well shows on one side of the picture drawn in
// `frame` than on the other, across and down, in device pixels (at most 1
// when centred: an odd leftover cannot be split). The
// well's colour is read inside the rounded top-leading corner, where a
// picture scaled to fit leaves it; an axis the picture fills counts as
// centred.
QPoint pictureOffCentre(const QImage &grid, const QRect &frame)
{
    const QRgb well = grid.pixel(frame.topLeft() + QPoint(4, 4));
    const QPoint middle = frame.center();
    const QPoint left(frame.left() + 1, middle.y());
    const QPoint right(frame.right() - 1, middle.y());
    const QPoint top(middle.x(), frame.top() + 1);
    const QPoint bottom(middle.x(), frame.bottom() - 1);
    QPoint off;
    if (grid.pixel(left) == well && grid.pixel(right) == well)
        off.setX(sameColourRun(grid, left, {1, 0}, frame.width()) - sameColourRun(grid, right, {-1, 0}, frame.width()));
    if (grid.pixel(top) == well && grid.pixel(bottom) == well)
        off.setY(sameColourRun(grid, top, {0, 1}, frame.height()) - sameColourRun(grid, bottom, {0, -1}, frame.height()));
    return off;
}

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

// The Overview's collection at the smallest, the default and a large window:
// every picture sits in the middle of its frame, whatever its shape, with the
// tile's buttons over its top-trailing corner.
TEST_F(StorySheetReferencesTest, EveryPictureIsCentredInItsTileAtEveryWindowSize)
{
    const std::optional<QUuid> coast = openDemoStory(QStringLiteral("The Northern Coast"));
    ASSERT_TRUE(coast);
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/story-sheet"));
    for (const QSize size : {QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        EditorialStorySheetView *view = nullptr;
        saveThemeScreenshots(
            dir, QStringLiteral("references-%1x%2").arg(size.width()).arg(size.height()),
            [&](QWidget &window) {
                StorySheetItemParts parts;
                parts.gate = desk().appState();
                view = makeStorySheetView(desk(), *coast, [] {}, size, &window, parts);
                return view;
            },
            size,
            [&](QWidget &window) -> QWidget * {
                EditorialReferenceGrid *grid = nullptr;
                const bool shown = waitUntil([&] {
                    grid = view->findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
                    return grid && grid->isVisible() && grid->tileCount() == 4;
                }, kStandInFinishes);
                EXPECT_TRUE(shown) << "the folder and the three references";
                if (!shown)
                    return &window;
                QScrollArea *scroll = nullptr;
                for (QWidget *above = grid->parentWidget(); above && !scroll; above = above->parentWidget())
                    scroll = qobject_cast<QScrollArea *>(above);
                auto *references = view->findChild<EditorialMoodboardState *>();
                if (!scroll || !references) {
                    ADD_FAILURE() << "the collection scrolls in the sheet's body";
                    return &window;
                }
                // Each tile in view in turn (only what is painted asks for
                // its picture, and only what is on screen is drawn), then
                // the grid's top for the screenshot.
                for (int index = 0; index < grid->tileCount(); ++index) {
                    const QRect tile = grid->tileRect(index);
                    const QPoint middle = grid->mapTo(scroll->widget(), tile.center());
                    scroll->ensureVisible(middle.x(), middle.y(), tile.width() / 2, tile.height() / 2);
                    const QUuid picture = grid->isFolderTile(index)
                                            ? grid->folders().at(index).cover.value_or(EditorialAssetReference()).id
                                            : grid->references().at(index - grid->folderCount()).id;
                    const QString name = grid->tileName(index);
                    EXPECT_TRUE(waitUntil([&] {
                        const auto entry = references->thumbnails().constFind(picture);
                        return entry != references->thumbnails().cend()
                               && entry->content == EditorialMoodboardState::Thumbnail::Content::ready;
                    }, kStandInFinishes)) << name.toStdString() << " drawn";
                    QCoreApplication::processEvents();
                    const QImage drawn = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    const qreal ratio = drawn.devicePixelRatio();
                    const QRect frame(tile.topLeft() * ratio,
                                      QSize(tile.width(), EditorialReferenceGrid::kPictureHeight) * ratio);
                    const QPoint off = pictureOffCentre(drawn, frame);
                    EXPECT_LE(std::abs(off.x()), 1) << name.toStdString() << " across";
                    EXPECT_LE(std::abs(off.y()), 1) << name.toStdString() << " down";
                }
                scroll->ensureWidgetVisible(grid, 0, 24);
                QCoreApplication::processEvents();
                return &window;
            });
    }
}

} // namespace
} // namespace orvo::test
