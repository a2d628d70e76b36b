// The painted tiles: clicks and columns, folder tiles, screen readers, and
// deleting a reference from its tile.
#include "MoodboardViewFixture.h"

namespace orvo::test {
namespace {

// One folder and five references give six tiles. Tile indices count the folder tile first, so
// clicks use `f + n` while `grid->references()` is indexed with plain `n`; mixing the two picks
// the neighbouring tile.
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
    ASSERT_TRUE(grid && grid->tileCount() == 6);
    // Reference n is tile f + n, after the folder's tile.
    const int f = grid->folderCount();
    ASSERT_EQ(f, 1);
    // The column layout depends on the grid's width, so the tile rectangles used below mean
    // nothing until the layout has given the grid one.
    ASSERT_TRUE(waitUntil([&] { return grid->width() > 0; }, kStandInFinishes));
    // At 900 four columns fit (4 * 190 + 3 * 14 = 802, a fifth would need 1006), so six tiles take
    // two rows. At 400 two fit (2 * 190 + 14 = 394), which makes three rows.
    const int wide = grid->heightForWidth(900);
    EXPECT_LT(wide, grid->heightForWidth(400)) << "two columns take more rows than four";
    EXPECT_EQ(grid->tileAt(grid->tileRect(3).center()), 3);
    // `QRect::bottomRight()` is the last pixel inside the rectangle, so four more pixels land in
    // the 14 wide gap between the columns.
    EXPECT_FALSE(grid->tileAt(grid->tileRect(0).bottomRight() + QPoint(4, 4)).has_value()) << "the gap is no tile";

    {
        // In a scrolling page the grid is as tall as its rows at its width, no taller.
        QScrollArea page;
        // Lets the scroll area size the view to its viewport. Without this the view would keep a
        // size of its own and the height checks below would not test the page's layout.
        page.setWidgetResizable(true);
        page.resize(900, 300);
        // The scroll area takes ownership, so this second view on the same state goes away with
        // `page` at the end of the block.
        page.setWidget(new EditorialMoodboardView(*state));
        page.show();
        QCoreApplication::processEvents();
        auto *inPage = page.widget()->findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        ASSERT_TRUE(inPage);
        // Needed for the last check of this block: with a single column the grid's proper height
        // and the one-column height would be close to the same, and the comparison would say
        // nothing.
        EXPECT_GT(EditorialReferenceGrid::columnsFor(inPage->width()).count, 1);
        EXPECT_EQ(inPage->height(), inPage->heightForWidth(inPage->width()));
        EXPECT_LT(page.widget()->height(), inPage->heightForWidth(EditorialReferenceGrid::kMinimumColumn))
            << "the page is not held at the one-column height";
    }
    // The click has to return while the menu is still open, since the menu is then looked up as a
    // child of the grid. A menu that ran its own event loop here would hold the test up.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->menuButtonRect(f + 1).center());
    QMenu *menu = grid->findChild<QMenu *>();
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction *action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Move to"), QStringLiteral("Reload preview")}));
    // The submenu holds the main collection first and then the one folder. The entry for the place
    // the reference is already in stays listed but is off.
    QMenu *move = menu->actions().first()->menu();
    ASSERT_TRUE(move && move->actions().size() == 2);
    EXPECT_FALSE(move->actions().at(0)->isEnabled()) << "already in the main collection";
    // Qt reads a single "&" in a menu text as a shortcut mark, so the folder's name has to be
    // doubled here to show as typed.
    EXPECT_EQ(move->actions().at(1)->text(), QStringLiteral("Salt && Cedar"));
    EXPECT_TRUE(move->actions().at(1)->isEnabled());
    menu->close();

    // Tile `f + 2` is tile 3, which is reference 2. The centre of the tile lies on the picture,
    // away from the menu button.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(f + 2).center());
    ASSERT_TRUE(waitUntil([&] { return state->preview().has_value(); }, kStandInFinishes));
    EXPECT_EQ(state->preview()->reference, grid->references().at(2).id);
    EXPECT_FALSE(state->opening());
}

// The main collection shows a tile per folder before its references: the
// cover is the folder's first active reference, an empty folder says so, the
// count is the service's; a click opens the folder (no folder tiles inside),
// the folder menu offers its actions, and a tile's drag text dropped on a
// folder tile lights it and moves the reference there, text that reads as no
// reference lights it but is refused. Screen readers read the folder tiles too.
TEST_F(MoodboardViewTest, FolderTilesLeadTheMainCollection)
{
    const QString story = storyText();
    const QString salt = assets->addFolder(story, QStringLiteral("Salt & Cedar")).value(QStringLiteral("id")).toString();
    assets->addFolder(story, QStringLiteral("Empty"));
    // Added to the folder ahead of inside.png and then detached, so a cover picked without looking
    // at deletion would be gone.png.
    const QJsonObject gone = assets->addReference(standIn.backend(), story, QStringLiteral("gone.png"),
                                                  QStringLiteral("image/png"), referencePng(30, 30, Qt::red), salt);
    assets->detach(story, gone.value(QStringLiteral("id")).toString(), 20);
    assets->addReference(standIn.backend(), story, QStringLiteral("inside.png"), QStringLiteral("image/png"),
                         referencePng(30, 30, Qt::darkCyan), salt);
    assets->addReference(standIn.backend(), story, QStringLiteral("loose.png"), QStringLiteral("image/png"),
                         referencePng(30, 30, Qt::darkYellow));
    opened();
    EditorialMoodboardView view(*state);
    view.resize(900, 700);
    view.show();
    auto *grid = named<EditorialReferenceGrid>(view, "referenceGrid");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->folderCount(), 2);
    ASSERT_EQ(grid->references().size(), 1);
    EXPECT_EQ(grid->references().first().selectedVersion->originalName, QStringLiteral("loose.png"));
    // A copy, because its name, count and id are read again further down, after the grid's folder
    // tiles have changed and finally gone.
    const EditorialReferenceGrid::FolderTile tile = grid->folders().first();
    EXPECT_EQ(tile.folder.name, QStringLiteral("Salt & Cedar"));
    ASSERT_TRUE(tile.cover) << "the deleted reference is no cover";
    EXPECT_EQ(tile.cover->selectedVersion->originalName, QStringLiteral("inside.png"));
    EXPECT_FALSE(grid->folders().last().cover);
    ASSERT_TRUE(waitUntil([&] { return state->thumbnails().contains(tile.cover->id); }, kStandInFinishes))
        << "the cover's picture is asked for";
    // The count must be exactly two: the folder's cover and loose.png. A picture loaded for the
    // deleted reference would make it three and let the wait run out.
    ASSERT_TRUE(waitUntil([&] {
        int settled = 0;
        for (const auto &entry : state->thumbnails())
            settled += entry.content == EditorialMoodboardState::Thumbnail::Content::ready;
        return settled == 2;
    }, kStandInFinishes)) << "the cover and the loose reference";
    // Dark and light, a drag of text lighting the empty folder.
    QMimeData dragged;
    dragged.setText(QStringLiteral("just text"));
    saveThemeScreenshots(screenshots(), QStringLiteral("folder-tiles"), [&](QWidget &window) {
        return new EditorialMoodboardView(*state, &window);
    }, QSize(900, 420), [&](QWidget &window) -> QWidget * {
        auto *shown = window.findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        if (shown) {
            // Tile 1 is the folder "Empty". No leave or drop follows, so the highlight is still on
            // when the callback hands the window back.
            QDragEnterEvent enter(shown->tileRect(1).center(), Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(shown, &enter);
            EXPECT_TRUE(shown->targetedFolder());
        }
        return &window;
    });

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    // Two folders and one loose reference. The accessible children follow the tile order, so child
    // 2 is loose.png.
    ASSERT_TRUE(list && list->childCount() == 3);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("Salt & Cedar"));
    // The count comes from the folder's own `itemCount`, not from the references that the grid
    // happens to hold. The name is plain text here, so its "&" is not doubled.
    EXPECT_EQ(list->child(0)->child(0)->text(QAccessible::Name),
              QStringLiteral("Open folder: Salt & Cedar, %1 references").arg(tile.folder.itemCount));
    EXPECT_EQ(list->child(0)->child(1)->text(QAccessible::Name), QStringLiteral("Folder actions: Salt & Cedar"));
    // Folder tiles keep the same three child positions as reference tiles (open, menu, delete), so
    // the delete position exists and is reported as disabled instead of being left out.
    EXPECT_TRUE(list->child(0)->child(2)->state().disabled) << "a folder tile has no delete button";
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), QStringLiteral("loose.png"));

    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->menuButtonRect(0).center());
    QMenu *menu = grid->findChild<QMenu *>();
    ASSERT_TRUE(menu);
    QStringList items;
    // Separators are actions too. Writing them as "-" lets the comparison below check the grouping
    // as well as the order.
    for (QAction *action : menu->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        EXPECT_TRUE(action->isSeparator() || action->isEnabled());
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("Add images\u2026"), QStringLiteral("-"),
                                  QStringLiteral("Rename folder\u2026"), QStringLiteral("Delete folder\u2026")}));
    // `trigger()` runs the action without a click in the menu, so the menu does not close by
    // itself and is closed by hand after the sheet has been cancelled.
    menu->actions().last()->trigger();
    ASSERT_TRUE(view.deletionSheet()->isShown());
    EXPECT_EQ(named<QLabel>(*view.deletionSheet()->content(), "deletionSubject")->text(), QStringLiteral("Salt & Cedar"));
    named<QAbstractButton>(*view.deletionSheet()->content(), "cancelDeletion")->click();
    menu->close();

    // Drops, as the window system delivers them.
    const std::optional<QString> text = state->dragText(grid->references().first());
    ASSERT_TRUE(text);
    // Entered, then moved over tile `index`: whether the drop would be taken there.
    QMimeData data;
    // Returns the answer to the move, not to the enter. Qt creates drag events unaccepted, so true
    // means the grid accepted the move at that tile. The text stays in `data` for a drop that
    // follows.
    const auto over = [&](int index, const QString &dropped) {
        data.setText(dropped);
        const QPoint at = grid->tileRect(index).center();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &enter);
        // A widget that refuses the enter event gets no moves from Qt. The grid therefore has to
        // accept text wherever it enters, even over a reference tile, and decide tile by tile
        // afterwards.
        EXPECT_TRUE(enter.isAccepted()) << "text is taken in for the moves to come";
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &move);
        return move.isAccepted();
    };
    EXPECT_FALSE(over(1, QStringLiteral("just text"))) << "text that reads as no reference is refused";
    EXPECT_EQ(grid->targetedFolder(), grid->folders().at(1).folder.id) << "but lights a folder that may change";
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(grid, &leave);
    EXPECT_FALSE(grid->targetedFolder()) << "the drag went away";
    // The drag text has to match exactly; one trailing space is enough for it to be refused.
    EXPECT_FALSE(over(0, *text + QLatin1Char(' ')));
    EXPECT_FALSE(over(2, *text)) << "a reference tile takes no drop";
    // The drag before this one was over folder tile 0, so moving on to a reference tile must also
    // clear the target.
    EXPECT_FALSE(grid->targetedFolder());
    // The drop below relies on this call: it leaves the reference's text in `data` and the grid
    // with folder tile 1 under the drag.
    ASSERT_TRUE(over(1, *text));
    {
        QDropEvent drop(QPointF(grid->tileRect(1).center()), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_FALSE(grid->targetedFolder()) << "no highlight after the drop";
    }
    // An accepted drop only starts the move. The folders and references are read once the state is
    // neither busy nor holding a pending change.
    ASSERT_TRUE(waitUntil([&] { return !state->busy() && !state->pending(); }, kStandInFinishes));
    const std::optional<QUuid> empty = state->folders().last().id;
    // The active references include those inside folders, so the moved one is picked out by its
    // file name and not by position.
    for (const EditorialAssetReference &reference : state->activeReferences()) {
        if (reference.selectedVersion->originalName == QStringLiteral("loose.png")) {
            EXPECT_EQ(reference.folderId, empty);
        }
    }
    EXPECT_TRUE(grid->references().isEmpty()) << "nothing loose is left";
    ASSERT_TRUE(grid->folders().last().cover) << "the moved reference covers its new folder";

    // The grid pointer from the start of the test is still in use, so the view has to refill this
    // same grid when the folder changes and not replace it.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(0).center());
    EXPECT_EQ(state->selectedFolder(), tile.folder.id);
    EXPECT_EQ(grid->folderCount(), 0) << "no folder tiles inside a folder";
    ASSERT_EQ(grid->references().size(), 1);
    EXPECT_EQ(grid->references().first().selectedVersion->originalName, QStringLiteral("inside.png"));
}

// A screen reader lists the painted tiles: one item per tile, named as it
// reads, with its open, organise and delete buttons named after the reference
// ("Unavailable reference" and "Reference" without a version), off when they
// cannot act; pressing the open button opens the viewer.
TEST_F(MoodboardViewTest, ScreenReadersListThePaintedTiles)
{
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("Cliffs & caves.png"), QStringLiteral("image/png"),
                         referencePng(40, 30, Qt::green));
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("Harbour.png"), QStringLiteral("image/png"),
                         referencePng(40, 30, Qt::blue));
    opened();
    EditorialMoodboardView view(*state);
    view.resize(900, 600);
    view.show();
    auto *grid = named<EditorialReferenceGrid>(view, "referenceGrid");
    ASSERT_TRUE(grid && grid->tileCount() == 2);
    QList<EditorialAssetReference> shown = grid->references();
    // A copy of Harbour.png without its version, keeping the same id. Rows 1 and 2 can therefore
    // be told apart by position alone, which the `indexOfChild` check in the loop depends on.
    EditorialAssetReference unnamed = shown.last();
    unnamed.selectedVersion.reset();
    shown.append(unnamed);
    // Put straight into the grid, past the state, so the third tile lasts only until the grid is
    // next filled from the state. After the loop just the first two tiles are used.
    grid->setReferences(shown);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3);
    struct Row
    {
        QString tile, open, organise, remove;
        bool opens;
    };
    const QList<Row> rows{
        {QStringLiteral("Cliffs & caves.png"), QStringLiteral("Open reference: Cliffs & caves.png"),
         QStringLiteral("Organise reference: Cliffs & caves.png"), QStringLiteral("Delete reference: Cliffs & caves.png"),
         true},
        {QStringLiteral("Harbour.png"), QStringLiteral("Open reference: Harbour.png"),
         QStringLiteral("Organise reference: Harbour.png"), QStringLiteral("Delete reference: Harbour.png"), true},
        {QStringLiteral("Unavailable reference"), QStringLiteral("Open reference: Unavailable reference"),
         QStringLiteral("Organise reference: Reference"), QStringLiteral("Delete reference: Reference"), false},
    };
    for (int n = 0; n < rows.size(); ++n) {
        SCOPED_TRACE(n);
        QAccessibleInterface *tile = list->child(n);
        ASSERT_TRUE(tile && tile->isValid());
        EXPECT_EQ(list->indexOfChild(tile), n);
        EXPECT_EQ(tile->parent(), list);
        EXPECT_EQ(tile->role(), QAccessible::ListItem);
        EXPECT_EQ(tile->text(QAccessible::Name), rows[n].tile);
        // Accessible rectangles are in screen coordinates: the corner is mapped to the screen and
        // the size stays as it is.
        EXPECT_EQ(tile->rect(), QRect(grid->mapToGlobal(grid->tileRect(n).topLeft()), grid->tileRect(n).size()));
        ASSERT_EQ(tile->childCount(), 3);
        EXPECT_EQ(tile->child(0)->text(QAccessible::Name), rows[n].open);
        EXPECT_EQ(tile->child(1)->text(QAccessible::Name), rows[n].organise);
        EXPECT_EQ(tile->child(1)->role(), QAccessible::ButtonMenu);
        EXPECT_EQ(tile->child(2)->text(QAccessible::Name), rows[n].remove);
        EXPECT_EQ(tile->child(2)->role(), QAccessible::Button);
        // Opening needs a version, deleting does not: the last row has its open button off and its
        // delete button on.
        EXPECT_EQ(tile->child(0)->state().disabled, !rows[n].opens);
        EXPECT_FALSE(tile->child(2)->state().disabled);
        const QPoint plate = grid->mapToGlobal(grid->deleteButtonRect(n).center());
        // `childAt` goes down one level at a time: the list answers with the tile, and the tile
        // with its button. The delete button lies over the picture, so it has to win over the open
        // button there.
        EXPECT_EQ(list->childAt(plate.x(), plate.y()), tile);
        EXPECT_EQ(tile->childAt(plate.x(), plate.y()), tile->child(2)) << "the plate's button over the picture";
    }

    state->setWritable(false);
    // Asked through the `list` interface fetched earlier, so the buttons must work out their state
    // when asked and not keep what held when the tiles were made.
    EXPECT_TRUE(list->child(0)->child(2)->state().disabled) << "no deletion while the collection cannot change";
    EXPECT_TRUE(list->child(0)->child(2)->actionInterface()->actionNames().isEmpty());
    // Child 1 is Harbour.png. Opening changes nothing in the collection, so it still works while
    // the state is not writable.
    QAccessibleActionInterface *open = list->child(1)->child(0)->actionInterface();
    ASSERT_TRUE(open);
    open->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return state->preview().has_value(); }, kStandInFinishes));
    EXPECT_EQ(state->preview()->reference, shown.at(1).id);
}

// Deleting from a tile's delete button or the folder menu asks on a sheet:
// cancelling sends nothing; confirming closes the sheet at once and detaches
// the reference into Recently deleted or deletes the folder. A question about
// a folder and a reference is the folder's; a reference without a version is
// "Reference".
TEST_F(MoodboardViewTest, DeletingAsksOnASheetFirst)
{
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("r.png"), QStringLiteral("image/png"),
                         referencePng(20, 20, Qt::blue));
    assets->addFolder(storyText(), QStringLiteral("Salt & Cedar"));
    opened();
    EditorialMoodboardView view(*state);
    view.resize(800, 500);
    view.show();
    // Looks the label up in the sheet's present content at each call, as a new question may bring
    // new labels. A missing label gives an empty string, which fails the comparison instead of
    // crashing.
    const auto text = [&](const char *name) {
        auto *label = named<QLabel>(*view.deletionSheet()->content(), name);
        return label ? label->text() : QString();
    };
    const auto askToDelete = [&] {
        auto *grid = named<EditorialReferenceGrid>(view, "referenceGrid");
        ASSERT_TRUE(grid && grid->references().size() == 1);
        // The index of the first reference equals the folder count: with one folder it is tile 1.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->deleteButtonRect(grid->folderCount()).center());
        ASSERT_TRUE(view.deletionSheet()->isShown());
    };
    askToDelete();
    EXPECT_EQ(text("deletionTitle"), QStringLiteral("Delete reference?"));
    EXPECT_EQ(text("deletionSubject"), QStringLiteral("r.png"));
    EXPECT_EQ(text("deletionLine"), QStringLiteral("It will leave this Story\u2019s collection. You can restore it "
                                                   "from Recently deleted for 30 days."));
    named<QAbstractButton>(*view.deletionSheet()->content(), "cancelDeletion")->click();
    EXPECT_FALSE(view.deletionSheet()->isRequested());
    // The reference and folder set up at the start are not counted in `applied`, so zero means
    // that neither opening nor cancelling the question sent a change.
    EXPECT_EQ(assets->applied.size(), 0) << "nothing sent";

    askToDelete();
    auto *remove = named<QAbstractButton>(*view.deletionSheet()->content(), "confirmDeletion");
    ASSERT_TRUE(remove && remove->isEnabled());
    EXPECT_EQ(remove->text(), QStringLiteral("[ DELETE REFERENCE ]"));
    remove->click();
    // Checked directly after the click, before the event loop runs again, so the sheet cannot have
    // waited for the service's reply.
    EXPECT_FALSE(view.deletionSheet()->isRequested()) << "closed before the answer";
    ASSERT_TRUE(waitUntil([&] { return state->recentlyDeleted().size() == 1 && !state->busy(); }, kStandInFinishes));
    EXPECT_TRUE(state->activeReferences().isEmpty());

    // No active reference is left, so the deleted one serves as the subject. The copy loses its
    // version to bring out the fallback name.
    EditorialAssetReference unnamed = state->recentlyDeleted().first();
    unnamed.selectedVersion.reset();
    view.askToDelete({unnamed, std::nullopt});
    EXPECT_EQ(text("deletionSubject"), QStringLiteral("Reference"));
    const EditorialAssetFolder folder = state->folders().first();
    // Asked while the question about the reference is still open: the new question has to replace
    // the old title, subject and line.
    view.askToDelete({unnamed, folder});
    EXPECT_EQ(text("deletionTitle"), QStringLiteral("Delete folder?"));
    EXPECT_EQ(text("deletionSubject"), QStringLiteral("Salt & Cedar"));
    EXPECT_EQ(text("deletionLine"),
              QStringLiteral("Its references will return to the main collection. No files will be deleted."));
    // Looked up again because the earlier pointer belongs to the first question's button, which
    // need not exist any more.
    remove = named<QAbstractButton>(*view.deletionSheet()->content(), "confirmDeletion");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), QStringLiteral("[ DELETE FOLDER ]"));
    remove->click();
    ASSERT_TRUE(waitUntil([&] { return state->folders().isEmpty() && !state->busy(); }, kStandInFinishes));
    EXPECT_EQ(state->recentlyDeleted().size(), 1) << "the reference in the question was left alone";
}

// The deletion question, dark and light.
TEST_F(MoodboardViewTest, DeletionSheetScreenshots)
{
    seedCollection();
    opened();
    // Set by the first callback and read by the second, so each window's question is asked of the
    // view built for that window.
    EditorialMoodboardView *shown = nullptr;
    saveThemeScreenshots(screenshots(), QStringLiteral("deletion-sheet"), [&](QWidget &window) {
        shown = new EditorialMoodboardView(*state, &window);
        return shown;
    }, QSize(900, 620), [&](QWidget &) -> QWidget * {
        // Asked in the second callback, once the view is in its window. The sheet has a dialog of
        // its own, so that dialog is returned and not the window.
        shown->askToDelete({state->activeReferences().first(), std::nullopt});
        QDialog *dialog = shown->deletionSheet()->dialog();
        EXPECT_TRUE(dialog);
        if (dialog)
            QCoreApplication::processEvents();
        return dialog;
    });
}

} // namespace
} // namespace orvo::test
