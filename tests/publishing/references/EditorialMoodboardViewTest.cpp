#include "MoodboardFixture.h"
#include "ReferenceFiles.h"

#include "localbackend/demo/DemoAreas.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "design/sheet/SheetHost.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include <QMimeData>
#include <QDropEvent>
#include "platform/json/UuidText.h"
#include <QScrollArea>
#include <QTest>

namespace orvo::test {
namespace {

class MoodboardViewTest : public MoodboardTest
{
protected:
    QString screenshots() const
    {
        return QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/references"));
    }

    // Pictures, a PDF, a folder named with "&" and one recently deleted.
    void seedCollection()
    {
        const QString story = storyText();
        assets->addReference(standIn.backend(), story, QStringLiteral("Cliffs & caves.png"), QStringLiteral("image/png"),
                             referencePng(640, 420, Qt::darkCyan));
        assets->addReference(standIn.backend(), story, QStringLiteral("Shot list.pdf"), QStringLiteral("application/pdf"),
                             localbackend::demo::demoReferencePdfBytes("Shot list"));
        assets->addReference(standIn.backend(), story, QStringLiteral("Harbour.png"), QStringLiteral("image/png"),
                             referencePng(300, 500, Qt::darkYellow));
        assets->addFolder(story, QStringLiteral("Salt & Cedar"));
        const QJsonObject old = assets->addReference(standIn.backend(), story, QStringLiteral("Old mood.png"),
                                                     QStringLiteral("image/png"), QByteArray("c"));
        assets->detach(story, old.value(QStringLiteral("id")).toString(), 20);
    }


    template <typename T>
    static T *named(QWidget &root, const char *name)
    {
        return root.findChild<T *>(QLatin1String(name));
    }
};

// The collection, its folders and Recently deleted, dark and light; the
// folder named with "&" shows as typed in its chip and in the Move menu.
TEST_F(MoodboardViewTest, CollectionGridAndRecentlyDeleted)
{
    seedCollection();
    opened();
    {
        // The thumbnails load once, asked for by the tiles painted, and are
        // kept for the screenshots.
        EditorialMoodboardView loading(*state);
        QCoreApplication::processEvents();
        EXPECT_TRUE(state->thumbnails().isEmpty()) << "a view not on screen asks for no picture";
        loading.resize(900, 620);
        loading.show();
        ASSERT_TRUE(waitUntil([&] {
            int settled = 0;
            for (const auto &entry : state->thumbnails())
                settled += entry.content != EditorialMoodboardState::Thumbnail::Content::loading;
            return settled == 3;
        }, kStandInFinishes));
        for (const auto &entry : state->thumbnails())
            EXPECT_EQ(entry.content, EditorialMoodboardState::Thumbnail::Content::ready);
    }
    saveThemeScreenshots(screenshots(), QStringLiteral("collection"), [&](QWidget &window) {
        auto *view = new EditorialMoodboardView(*state, &window);
        auto *grid = view->findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        EXPECT_TRUE(grid && grid->tileCount() == 3);
        EXPECT_EQ(view->findChildren<QAbstractButton *>(QStringLiteral("restoreReference")).size(), 1);
        auto *origin = view->findChild<QLabel *>(QStringLiteral("deletedOrigin"));
        EXPECT_TRUE(origin && origin->text() == QStringLiteral("Main collection"));
        auto *until = view->findChild<QLabel *>(QStringLiteral("deletedUntil"));
        EXPECT_TRUE(until && until->text().startsWith(QStringLiteral("Restore before ")));
        return view;
    }, QSize(900, 620));
}

// Queued uploads whose first could not be sent: the status area names the
// file, how many more are selected, and offers to continue, choose the
// original again, skip the file or cancel the rest.
TEST_F(MoodboardViewTest, StatusAreaWithQueuedUploads)
{
    opened();
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/operations/"),
                                                        QStringLiteral("POST")),
                     localbackend::Fault::status(503, "down", "text/plain").persistent());
    await(state->attach({png(QStringLiteral("one.png"), 20, 20), png(QStringLiteral("two.png"), 20, 20),
                         png(QStringLiteral("three.png"), 20, 20)},
                        std::nullopt),
          kStandInFinishes);
    standIn.clearFaults();
    ASSERT_TRUE(state->pending());
    saveThemeScreenshots(screenshots(), QStringLiteral("status-queued"), [&](QWidget &window) {
        auto *view = new EditorialMoodboardView(*state, &window);
        QLabel *summary = named<QLabel>(*view, "pendingSummary");
        EXPECT_TRUE(summary && summary->text().contains(QStringLiteral("2 more selected")));
        QStringList captions;
        for (QAbstractButton *button : view->findChildren<QAbstractButton *>())
            captions << button->text();
        EXPECT_TRUE(captions.contains(QStringLiteral("[ SKIP FILE ]")));
        EXPECT_TRUE(captions.contains(QStringLiteral("[ CANCEL REMAINING ]")));
        return view;
    }, QSize(900, 360));
}

// The folder editor, a sheet, keeps the typed name while the store announces
// changes (a refresh rebuilds the view), takes no name of white space only,
// sends it as typed and closes only once the folder is saved.
TEST_F(MoodboardViewTest, FolderEditorKeepsTheTypedNameUntilSaved)
{
    opened();
    EditorialMoodboardView view(*state);
    view.show();
    view.openFolderEditor(std::nullopt);
    ASSERT_TRUE(view.folderSheet()->isShown()) << "a sheet over the collection";
    auto *field = named<QLineEdit>(view, "folderName");
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral(" \t "));
    EXPECT_FALSE(named<QAbstractButton>(view, "saveFolder")->isEnabled()) << "white space only";
    field->clear();
    QTest::keyClicks(field, QStringLiteral("Sea & sky"));
    await(state->refresh(), kStandInFinishes);
    state->selectFolder(std::nullopt);
    emit state->changed();
    ASSERT_EQ(named<QLineEdit>(view, "folderName"), field) << "the same field across the rebuild";
    EXPECT_EQ(field->text(), QStringLiteral("Sea & sky"));
    auto *save = named<QAbstractButton>(view, "saveFolder");
    ASSERT_TRUE(save && save->isEnabled());
    save->click();
    ASSERT_TRUE(waitUntil([&] { return !view.folderEditorOpen(); }, kStandInFinishes));
    ASSERT_EQ(state->folders().size(), 1);
    EXPECT_EQ(state->folders().first().name, QStringLiteral("Sea & sky"));
}

// A tile's drag text dropped on a folder chip as the window system delivers
// it moves the reference there; the same text where the reference is now,
// text of another Story, or the text with a trailing space move nothing.
TEST_F(MoodboardViewTest, DropsOnAFolderMoveTheReference)
{
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("r.png"), QStringLiteral("image/png"),
                         referencePng(20, 20, Qt::red));
    assets->addFolder(storyText(), QStringLiteral("Into"));
    opened();
    EditorialMoodboardView view(*state);
    view.show();
    const std::optional<QString> text = state->dragText(state->activeReferences().first());
    ASSERT_TRUE(text);
    const auto deliver = [&](const char *target, const QString &dropped) {
        QWidget *chip = named<QWidget>(view, target);
        EXPECT_TRUE(chip);
        if (!chip)
            return false;
        QMimeData data;
        data.setText(dropped);
        const QPoint at = chip->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chip, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chip, &drop);
        return drop.isAccepted();
    };
    QString otherStory = *text;
    otherStory.replace(uuidText(context.storyId), uuidText(QUuid::createUuid()));
    EXPECT_FALSE(deliver("allReferences", *text)) << "already in the main collection";
    EXPECT_FALSE(deliver("folderChip", otherStory));
    EXPECT_FALSE(deliver("folderChip", *text + QLatin1Char(' ')));
    EXPECT_TRUE(deliver("folderChip", *text));
    ASSERT_TRUE(waitUntil([&] { return !state->busy() && !state->pending(); }, kStandInFinishes));
    EXPECT_EQ(state->activeReferences().first().folderId, state->folders().first().id);
}

// Columns adapt to the width: as many as fit at 190 points or more with 14
// between them, sharing the width up to 420 each.
TEST(ReferenceGridColumns, FitTheWidth)
{
    struct Row
    {
        int width;
        int count;
        int columnWidth;
    };
    for (const Row &row : {Row{100, 1, 190}, Row{190, 1, 190}, Row{393, 1, 393}, Row{394, 2, 190},
                           Row{430, 2, 208}, Row{900, 4, 214}, Row{1000, 4, 239}, Row{1020, 5, 192},
                           Row{2000, 9, 209}}) {
        const EditorialReferenceGrid::Columns columns = EditorialReferenceGrid::columnsFor(row.width);
        EXPECT_EQ(columns.count, row.count) << row.width;
        EXPECT_EQ(columns.width, row.columnWidth) << row.width;
    }
}

// The painted tiles answer clicks by position: the menu button opens the
// organise menu ("Main collection" off in the main collection, the other
// folder on, "Reload preview"), the picture opens the viewer; a narrower
// grid takes fewer columns and grows taller.
TEST_F(MoodboardViewTest, PaintedTilesAnswerClicksAndAdaptTheirColumns)
{
    for (int n = 0; n < 5; ++n)
        assets->addReference(standIn.backend(), storyText(), QStringLiteral("r%1.png").arg(n), QStringLiteral("image/png"),
                             referencePng(40, 30, Qt::green));
    assets->addFolder(storyText(), QStringLiteral("Salt & Cedar"));
    opened();
    EditorialMoodboardView view(*state);
    view.resize(900, 700);
    view.show();
    auto *grid = named<EditorialReferenceGrid>(view, "referenceGrid");
    ASSERT_TRUE(grid && grid->tileCount() == 5);
    ASSERT_TRUE(waitUntil([&] { return grid->width() > 0; }, kStandInFinishes));
    const int wide = grid->heightForWidth(900);
    EXPECT_LT(wide, grid->heightForWidth(400)) << "two columns take more rows than four";
    EXPECT_EQ(grid->tileAt(grid->tileRect(3).center()), 3);
    EXPECT_FALSE(grid->tileAt(grid->tileRect(0).bottomRight() + QPoint(4, 4)).has_value()) << "the gap is no tile";

    {
        // In a scrolling page the grid is as tall as its rows at its width, no taller.
        QScrollArea page;
        page.setWidgetResizable(true);
        page.resize(900, 300);
        page.setWidget(new EditorialMoodboardView(*state));
        page.show();
        QCoreApplication::processEvents();
        auto *inPage = page.widget()->findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        ASSERT_TRUE(inPage);
        EXPECT_GT(EditorialReferenceGrid::columnsFor(inPage->width()).count, 1);
        EXPECT_EQ(inPage->height(), inPage->heightForWidth(inPage->width()));
        EXPECT_LT(page.widget()->height(), inPage->heightForWidth(EditorialReferenceGrid::kMinimumColumn))
            << "the page is not held at the one-column height";
    }
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->menuButtonRect(1).center());
    QMenu *menu = grid->findChild<QMenu *>();
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction *action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Move to"), QStringLiteral("Reload preview")}));
    QMenu *move = menu->actions().first()->menu();
    ASSERT_TRUE(move && move->actions().size() == 2);
    EXPECT_FALSE(move->actions().at(0)->isEnabled()) << "already in the main collection";
    EXPECT_EQ(move->actions().at(1)->text(), QStringLiteral("Salt && Cedar"));
    EXPECT_TRUE(move->actions().at(1)->isEnabled());
    menu->close();

    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(2).center());
    ASSERT_TRUE(waitUntil([&] { return state->preview().has_value(); }, kStandInFinishes));
    EXPECT_EQ(state->preview()->reference, grid->references().at(2).id);
    EXPECT_FALSE(state->opening());
}

// Deleting a reference from its tile's delete button asks first: cancelling sends
// nothing, confirming detaches it into Recently deleted.
TEST_F(MoodboardViewTest, DeletingAReferenceAsksFirst)
{
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("r.png"), QStringLiteral("image/png"),
                         referencePng(20, 20, Qt::blue));
    opened();
    EditorialMoodboardView view(*state);
    view.resize(800, 500);
    view.show();
    const auto askToDelete = [&] {
        auto *grid = named<EditorialReferenceGrid>(view, "referenceGrid");
        ASSERT_TRUE(grid && grid->tileCount() == 1);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->deleteButtonRect(0).center());
        ASSERT_TRUE(waitUntil([&] { return view.confirmation()->sheet() != nullptr; }, kStandInFinishes));
    };
    askToDelete();
    view.confirmation()->sheet()->card()->cancelButton()->click();
    EXPECT_TRUE(state->recentlyDeleted().isEmpty());
    EXPECT_EQ(assets->applied.size(), 0) << "nothing sent";
    askToDelete();
    view.confirmation()->sheet()->card()->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return state->recentlyDeleted().size() == 1 && !state->busy(); }, kStandInFinishes));
    EXPECT_TRUE(state->activeReferences().isEmpty());
}

} // namespace
} // namespace orvo::test
