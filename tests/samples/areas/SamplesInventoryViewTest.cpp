#include "samples/state/SamplesDeskFixture.h"

#include "design/table/PaintedTable.h"
#include "localbackend/Fault.h"
#include "platform/json/UuidText.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryReorder.h"
#include "samples/views/inventory/SamplesInventoryTiles.h"
#include "samples/views/inventory/SamplesInventoryView.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>


namespace orvo::test {
namespace {

using localbackend::Fault;

const QString kStockList = QStringLiteral("orvo_sample_list_stock_ordered");
const QString kMovePiece = QStringLiteral("orvo_sample_move_piece");

class SamplesInventoryViewTest : public SamplesDeskFixture
{
protected:
    // The view is made here and not in a SetUp, so a test decides whether the desk is loaded
    // before or after it. Events are processed before returning, because the geometry checks need
    // a laid-out window.
    void show()
    {
        view = std::make_unique<SamplesInventoryView>(*desk);
        view->resize(1400, 900);
        view->show();
        QCoreApplication::processEvents();
    }

    // The view was given the desk by reference, so it is destroyed before the base fixture takes
    // its own state down.
    void TearDown() override
    {
        view.reset();
        SamplesDeskFixture::TearDown();
    }

    // The name must belong to a QLabel inside the view: the label found is read directly.
    QString text(const char *name) const { return view->findChild<QLabel *>(QLatin1String(name))->text(); }
    QAbstractButton *button(const char *name) const
    {
        return view->findChild<QAbstractButton *>(QLatin1String(name));
    }
    // Gives one "title | description" string for each row. A row without a description keeps the
    // separator, so the first entry reads "All collections | " with nothing after it.
    QStringList collectionDetails() const
    {
        QStringList out;
        const QAbstractItemModel *rows = view->collectionList()->model();
        for (int i = 0; i < rows->rowCount(); ++i)
            out.append(rows->index(i, 0).data(Qt::DisplayRole).toString() + " | " + rows->index(i, 0).data(Qt::AccessibleDescriptionRole).toString());
        return out;
    }

    // Two rows of one collection showing different pieces, both orderable.
    std::pair<int, int> neighbours() const
    {
        // Pairs are tried in row order with b always after a, so the first row returned stands
        // above the second. The menu test relies on this when it treats the pair as an earlier and
        // a later piece. Rows of the same piece are passed over, since several units can share one
        // piece and moving it before itself means nothing.
        const QList<SamplesStockUnit> &units = view->model()->units();
        for (int a = 0; a < units.size(); ++a) {
            for (int b = a + 1; b < units.size(); ++b) {
                if (units[a].collectionId == units[b].collectionId && units[a].pieceId != units[b].pieceId
                    && units[a].orderRevision && units[b].orderRevision)
                    return {a, b};
            }
        }
        // The failure is recorded without ending the test, so a pair is still returned for the
        // caller's structured binding.
        ADD_FAILURE() << "no two pieces in one collection";
        return {0, 0};
    }

    // Drops `mime` on the table's row at `fraction` of its height.
    bool dropOnTableRow(int row, double fraction, QMimeData *mime)
    {
        // visualRect() answers in viewport coordinates and the events go to the viewport, so the
        // point needs no mapping. On a row 40 points high, a fraction of 0.25 lands 10 points
        // below its top and 0.75 lands 30 below.
        QListView *list = view->table()->listView();
        const QRect rect = list->visualRect(view->model()->index(row));
        const QPointF at(rect.center().x(), rect.top() + rect.height() * fraction);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        // Read between the two events: the marked row exists only while the drag is over the
        // table, and the drop takes it away again.
        hovered = view->dropTargetRow();
        QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &drop);
        // Only the drop's own answer is returned; what the drag's entry was told shows in
        // `hovered`.
        return drop.isAccepted();
    }

    std::unique_ptr<SamplesInventoryView> view;
    // The row marked as drop target after the last simulated drag entered, or nothing if that drag
    // was not welcome there. It is overwritten by each drop.
    std::optional<int> hovered;
};

// Sets the grid to several exact widths and measures the first row of tiles at each: number of
// columns, tile width within the limits, gaps, side padding and centring.
TEST_F(SamplesInventoryViewTest, TheGridFillsItsAreaWithCentredColumnsOfTheirOwnWidth)
{
    open();
    show();
    QListView *grid = view->grid();
    ASSERT_TRUE(grid->isVisible());
    // One measured case: the width the grid itself gets, not the window, and the number of tiles
    // expected side by side in it.
    struct Row
    {
        int area;
        int columns;
    };
    // 790 is the grid's area in the console's default 1280-point window,
    // 520 in its smallest.
    const Row rows[] = {{790, 3}, {1100, 4}, {1200, 4}, {1500, 6}, {520, 2}, {700, 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.area);
        // The rest of the view is taken to keep its width, so the view changes by what the grid
        // lacks or has too much. With a view of 1400 and a grid of 1100, an area of 790 asks for
        // 1400 + 790 - 1100 = 1090.
        view->resize(view->width() + row.area - grid->width(), 900);
        QCoreApplication::processEvents();
        // Stops here if the grid did not get the wanted width, as the column counts below hold for
        // that width alone.
        ASSERT_EQ(grid->width(), row.area);
        // The tiles of the first row, as painted: their cell less half a gap on each side.
        QList<QRect> tiles;
        const int top = grid->visualRect(view->model()->index(0)).top();
        for (int i = 0; i < view->model()->rowCount(); ++i) {
            // A cell belongs to the first row as long as its top equals that of cell 0; the first
            // cell with another top ends the collection.
            const QRect cell = grid->visualRect(view->model()->index(i));
            if (cell.top() != top)
                break;
            // Nine points come off each side, so a cell 318 wide holds a tile of 300 and two
            // neighbouring tiles stand 9 + 9 = 18 apart. The move from viewport to grid
            // coordinates makes the edges comparable with the grid's width.
            tiles.append(cell.adjusted(9, 0, -9, 0).translated(grid->viewport()->mapTo(grid, QPoint(0, 0))));
        }
        ASSERT_EQ(tiles.size(), row.columns);
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            EXPECT_GE(tiles[i].width(), samples_tiles::kMinimum);
            EXPECT_LE(tiles[i].width(), samples_tiles::kMaximum);
            if (i > 0) {
                // QRect::right() is the last column inside the rectangle, hence the extra 1: a
                // tile whose right() is 325 and a next one starting at 344 leave 344 - 325 - 1 =
                // 18 points.
                EXPECT_EQ(tiles[i].left() - tiles[i - 1].right() - 1, 18) << "18 points apart";
            }
        }
        const int left = tiles.first().left();
        // The space right of the last tile, without the scroll bar: its width is multiplied by its
        // visibility, so a hidden bar takes nothing. In a grid of 790 with a last right() of 763
        // and no bar, 790 - 763 - 1 = 26 remain.
        const int right = grid->width() - tiles.last().right() - 1 - grid->verticalScrollBar()->width() * grid->verticalScrollBar()->isVisible();
        EXPECT_GE(left, 26) << "side padding";
        // An odd remainder cannot be halved into whole points, so the two sides may differ by one.
        EXPECT_LE(std::abs(left - right), 1) << "centred: " << left << " and " << right;
    }
}

// Follows the demo stock of 36 + 14 = 50 units through a change of access, a search without
// matches, a collection filter and the switch between grid and table. The steps build on one
// another, so each starts from the desk the previous one left.
TEST_F(SamplesInventoryViewTest, TheDemoStockShowsCollectionsCountsAndBothPresentations)
{
    open();
    show();
    EXPECT_EQ(text("inventoryTitle"), "All inventory");
    EXPECT_EQ(text("inventoryCount"), "50 physical units in the loaded stock");

    EXPECT_EQ(collectionDetails(), (QStringList{"All collections | ", "Archive | 36 units loaded · Shared",
                                                "Pre-Fall | 14 units loaded · Shared"}));
    EXPECT_FALSE(view->findChild<QLabel *>("collectionsNote")->isHidden());

    // Counts ignore the search; a collection made private says so.
    const QList<SamplesStockUnit> collections = desk->collections();
    ASSERT_EQ(collections.size(), 2);
    // Each collection is represented by a stock unit carrying its id, name and revision. Entry 1
    // here is row 2 of the list, because row 0 there is "All collections".
    const SamplesStockUnit shared = collections.at(1);
    await(desk->applyAccessPlan(QList<SamplesExposureReview>{
              {shared.collectionId, shared.collectionName, false, shared.collectionRevision}}),
          kStandInFinishes);
    desk->setInventorySearch(QStringLiteral("no piece is called this"));
    QCoreApplication::processEvents();
    // The search matches nothing, yet the row still says 14 units: the list counts the loaded
    // stock, while the count line below follows the search and drops to 0.
    EXPECT_EQ(collectionDetails().value(2), "Pre-Fall | 14 units loaded · Private");
    EXPECT_EQ(text("inventoryCount"), "0 physical units in the loaded stock");
    EXPECT_TRUE(view->findChild<QWidget *>("noMatch")->isVisible());
    EXPECT_TRUE(button("loadMoreInventory")->isVisible()) << "the next page is still offered";
    desk->setInventorySearch(QString());
    // The expected row counts are taken from the desk's whole stock, not from the view's model, so
    // the comparison after filtering is made against an independent number.
    QHash<QUuid, int> counts;
    for (const SamplesStockUnit &unit : *desk->stock().value())
        ++counts[unit.collectionId];

    // Picking a collection narrows the list and names it; the table shows the same rows.
    desk->setCollectionFilter(collections.first().collectionId);
    QCoreApplication::processEvents();
    EXPECT_EQ(text("inventoryTitle"), collections.first().collectionName);
    EXPECT_EQ(view->model()->rowCount(), counts.value(collections.first().collectionId));
    // shownRows() returns the widget currently presenting the rows, so comparing pointers tells
    // which of the two presentations is in use.
    EXPECT_EQ(view->shownRows(), view->grid());
    desk->setPresentation(SamplesPresentation::table);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->shownRows(), view->table());
    EXPECT_EQ(view->model()->rowCount(), counts.value(collections.first().collectionId))
        << "the switch keeps the collection";
}

// "All collections" has neither kicker nor detail: its title stands in the
// middle of its row, not at the top over an empty band.
TEST_F(SamplesInventoryViewTest, ATitleAloneStandsInTheMiddleOfItsCollectionRow)
{
    open();
    show();
    QListView *list = view->collectionList()->listView();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    ASSERT_TRUE(row.isValid());
    const QImage shot = list->viewport()->grab().toImage();
    // Where the row's ground gives way to ink, inside its padding.
    const QRgb ground = shot.pixel(row.left() + 12, row.top() + 6);
    // The value -1 means that no line with ink has been found yet.
    int top = -1;
    int bottom = -1;
    for (int y = row.top() + 6; y < row.bottom() - 6; ++y) {
        for (int x = row.left() + 12; x < row.right() - 12; ++x) {
            if (shot.pixel(x, y) != ground) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    ASSERT_GE(top, 0) << "the row draws its title";
    // For a row spanning 0 to 43 with ink from 16 to 28, there are 16 lines above and 43 - 28 = 15
    // below, a difference of 1. Up to 4 is allowed, as letters do not fill their line evenly.
    const int above = top - row.top();
    const int below = row.bottom() - bottom;
    EXPECT_LE(std::abs(above - below), 4) << above << " above the title, " << below << " below";
}

// Keystrokes while the grid shows leave the hidden table unmeasured (20,000
// rows cost a frame each time); it lays its rows out when shown, and a table
// hidden after it was scrolled comes back at the row it showed at the top.
TEST_F(SamplesInventoryViewTest, AHiddenTableIsLaidOutOnlyWhenShownAndKeepsItsTopRow)
{
    open();
    show();
    PaintedTable *table = view->table();
    QScrollBar *bar = table->listView()->verticalScrollBar();
    ASSERT_FALSE(table->isVisible());
    // The three searches narrow the rows, empty them and fill them again, so the hidden table sees
    // each kind of change before its layout is checked.
    for (const QString &typed : {QStringLiteral("o"), QStringLiteral("no piece is called this"), QString()}) {
        desk->setInventorySearch(typed);
        QCoreApplication::processEvents();
    }
    // The scroll range stands for the layout: a list that has not placed its rows has nothing to
    // scroll, so a maximum of 0 shows that no work was done for them.
    EXPECT_EQ(bar->maximum(), 0) << "the hidden rows were laid out";

    desk->setPresentation(SamplesPresentation::table);
    QCoreApplication::processEvents();
    ASSERT_TRUE(table->isVisible());
    EXPECT_GT(bar->maximum(), 0) << "shown, the rows are laid out";
    // Row 20 is remembered by its id, because the row numbers vanish when the search empties the
    // list further down.
    const QString top = table->rowId(20);
    ASSERT_TRUE(table->scrollRowToTop(top));

    desk->setPresentation(SamplesPresentation::grid);
    QCoreApplication::processEvents();
    // Emptied and filled again while hidden: the row at the top is kept by id.
    desk->setInventorySearch(QStringLiteral("no piece is called this"));
    QCoreApplication::processEvents();
    desk->setInventorySearch(QString());
    QCoreApplication::processEvents();
    desk->setPresentation(SamplesPresentation::table);
    QCoreApplication::processEvents();
    EXPECT_EQ(table->topRowId(), top);
}

// A failed reload after a good one must leave the rows readable but not editable: buttons and
// dragging go off, while opening a unit still works.
TEST_F(SamplesInventoryViewTest, AStaleStockKeepsItsRowsWithTheNoticeAndEditingOff)
{
    open();
    show();
    // The fault is added after open() has loaded the stock. The order matters: the desk can only
    // turn stale if it already holds rows to keep.
    standIn.addFault(StandIn::rpcMatch(kStockList), Fault::status(503).persistent());
    await(desk->loadStock(true, false), kStandInFinishes);
    QCoreApplication::processEvents();
    ASSERT_EQ(desk->stock().kind(), SamplesState::StockLoad::Case::stale);
    EXPECT_TRUE(view->findChild<QLabel *>("staleLine")->isVisible());
    EXPECT_EQ(text("inventoryCount"), "50 physical units · last loaded");
    EXPECT_EQ(view->model()->rowCount(), 50);
    for (const char *name : {"addItem", "importInventory", "memberAccess", "loadMoreInventory"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(button(name)->isEnabled());
    }
    EXPECT_FALSE(samples_reorder::gateOpen(*desk)) << "no row can be dragged";

    // Units still open: the item sheet shows and the store reads the unit.
    QSignalSpy sheets(view.get(), &SamplesInventoryView::sheetChanged);
    QListView *grid = view->grid();
    const QRect first = grid->visualRect(view->model()->index(0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(view->sheet(), SamplesInventorySheet::item);
    EXPECT_TRUE(desk->inventorySheetOpen());
    // The sheet is open right after the click, but the selected unit is waited for, since the desk
    // may still be reading it.
    EXPECT_TRUE(waitUntil([&] { return desk->selectedUnit() == view->model()->unit(0).unitId; }, kStandInFinishes));
    view->closeSheet();
    EXPECT_FALSE(desk->inventorySheetOpen());
    EXPECT_FALSE(desk->selectedUnit()) << "closing the sheet forgets the unit";
    // One signal for the opening and one for the closing; the unit arriving in between must not
    // add a third.
    EXPECT_EQ(sheets.size(), 2);
}

TEST_F(SamplesInventoryViewTest, AnEmptyStockInvitesTheFirstCollectionWithItsButtonsOn)
{
    // Replaces the demo desk before anything is loaded, so that the stock read by open() comes
    // back empty.
    freshDesk();
    open();
    show();
    ASSERT_EQ(desk->stock().kind(), SamplesState::StockLoad::Case::empty);
    EXPECT_EQ(text("statusTitle"), "Make room for your first collection");
    EXPECT_EQ(text("statusDetail"), "Add an item or review an inventory file. New collections start private.");
    EXPECT_EQ(text("inventoryCount"), "0 physical units");
    for (const char *name : {"addItem", "importInventory", "memberAccess"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(button(name)->isEnabled());
    }
    EXPECT_EQ(button("addItem")->text(), "[ + ADD ITEM ]");
    // The click starts a draft that outlives its sheet. While the draft exists, the same button
    // offers to resume it and the import is off.
    button("addItem")->click();
    EXPECT_EQ(view->sheet(), SamplesInventorySheet::create);
    view->closeSheet();
    EXPECT_TRUE(desk->creator()) << "closing the sheet keeps the draft";
    EXPECT_EQ(button("addItem")->text(), "[ RESUME ITEM ]");
    EXPECT_FALSE(button("importInventory")->isEnabled());
}

// One drop to try. `arrange` first puts the desk in the wanted state, then `texts` builds what is
// dropped from the rows that this state shows.
struct DropCase
{
    const char *name;
    // The dropped texts, given the dragged and the target row's units.
    std::function<QStringList(const SamplesState &, const SamplesStockUnit &dragged, const SamplesStockUnit &target)>
        texts;
    // Where on the target row the drop lands, from 0 at its top to 1 at its bottom.
    double fraction;
    std::function<void(SamplesState &)> arrange;
    // Whether the drop is taken; this also decides if a row is marked and if a move request is
    // expected.
    bool accepted;
    // The `p_after` expected in the request. It is compared for accepted drops only, so refused
    // cases just carry false.
    bool after;
};

// The text a genuine drag from this desk would carry. The desk must have an actor, so it is called
// after open().
QString payload(const SamplesState &desk, const QUuid &piece)
{
    return samples_reorder::dragText(desk.tenantId(), *desk.actorId(), piece);
}

TEST_F(SamplesInventoryViewTest, ADropOnARowHalfPlacesThePieceAndForeignDropsAreRefused)
{
    const auto ours = [](const SamplesState &d, const SamplesStockUnit &dragged, const SamplesStockUnit &) {
        return QStringList{payload(d, dragged.pieceId)};
    };
    const auto none = [](SamplesState &) {};
    // Accepted cases vary the height, the letter case and a search of blanks. Refused ones keep
    // the drop otherwise plausible and change one thing, such as the workspace, the operator, the
    // spelling of the id or a filter, so a refusal points at that one check.
    const QList<DropCase> cases{
        {"upper half", ours, 0.25, none, true, false},
        {"exact middle", ours, 0.5, none, true, false},
        {"lower half", ours, 0.75, none, true, true},
        {"upper-case piece as written", ours, 0.75, none, true, true},
        {"lower-case piece",
         [](const SamplesState &d, const SamplesStockUnit &dragged, const SamplesStockUnit &) {
             // The payload ends in the piece's id, which takes 36 characters without braces: 32
             // hex digits and 4 hyphens. Only that tail is lowered, leaving the prefix and the
             // other ids as written.
             const QString text = payload(d, dragged.pieceId);
             return QStringList{text.left(text.size() - 36) + text.right(36).toLower()};
         },
         0.75, none, true, true},
        {"its own row",
         [](const SamplesState &d, const SamplesStockUnit &, const SamplesStockUnit &target) {
             return QStringList{payload(d, target.pieceId)};
         },
         0.75, none, false, false},
        {"another collection's piece",
         [](const SamplesState &d, const SamplesStockUnit &, const SamplesStockUnit &target) {
             for (const SamplesStockUnit &unit : *d.stock().value()) {
                 if (unit.collectionId != target.collectionId)
                     return QStringList{payload(d, unit.pieceId)};
             }
             return QStringList{};
         },
         0.75, none, false, false},
        {"braced piece",
         [](const SamplesState &d, const SamplesStockUnit &dragged, const SamplesStockUnit &) {
             // Prefix, workspace and operator are right; only the piece is spelled with braces, 38
             // characters instead of 36.
             return QStringList{samples_reorder::kDragPrefix + uuidText(d.tenantId()) + ":"
                                + uuidText(*d.actorId()) + ":" + dragged.pieceId.toString(QUuid::WithBraces)};
         },
         0.75, none, false, false},
        {"another workspace",
         [](const SamplesState &d, const SamplesStockUnit &dragged, const SamplesStockUnit &) {
             return QStringList{samples_reorder::dragText(QUuid::createUuid(), *d.actorId(), dragged.pieceId)};
         },
         0.75, none, false, false},
        {"another operator",
         [](const SamplesState &d, const SamplesStockUnit &dragged, const SamplesStockUnit &) {
             return QStringList{samples_reorder::dragText(d.tenantId(), QUuid::createUuid(), dragged.pieceId)};
         },
         0.75, none, false, false},
        {"bare piece id",
         [](const SamplesState &, const SamplesStockUnit &dragged, const SamplesStockUnit &) {
             return QStringList{samples_reorder::kDragPrefix + uuidText(dragged.pieceId)};
         },
         0.75, none, false, false},
        {"two items", [](const SamplesState &d, const SamplesStockUnit &dragged,
                         const SamplesStockUnit &) { return QStringList{payload(d, dragged.pieceId), "x"}; },
         0.75, none, false, false},
        {"search of spaces only", ours, 0.75, [](SamplesState &d) { d.setInventorySearch(QStringLiteral(" \n")); }, true, true},
        {"search typed", ours, 0.75, [](SamplesState &d) { d.setInventorySearch(QStringLiteral("o")); },
         false, false},
        {"status filtered", ours, 0.75, [](SamplesState &d) { d.setInventoryStatus(QStringLiteral("stock")); }, false,
         false},
    };
    open();
    show();
    desk->setPresentation(SamplesPresentation::table);
    for (const DropCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The desk lives through all cases, so the search and status of the previous one are
        // undone before the next state is arranged.
        desk->setInventorySearch(QString());
        desk->setInventoryStatus(QStringLiteral("all"));
        c.arrange(*desk);
        QCoreApplication::processEvents();
        // Looked up anew for each case: filters change which rows are shown, and an accepted move
        // may have changed their order.
        const auto [draggedRow, targetRow] = neighbours();
        const SamplesStockUnit dragged = view->model()->unit(draggedRow);
        const SamplesStockUnit target = view->model()->unit(targetRow);
        // Forgets earlier requests, so that the moves counted below can only come from this drop.
        standIn.clearRequests();
        auto *mime = new QMimeData;
        // The first text becomes the plain text and any further one a URL, which is how the "two
        // items" case carries more than a single thing.
        const QStringList texts = c.texts(*desk, dragged, target);
        mime->setText(texts.value(0));
        QList<QUrl> urls;
        for (qsizetype i = 1; i < texts.size(); ++i)
            urls.append(QUrl(texts.at(i)));
        mime->setUrls(urls);
        if (texts.size() == 1)
            mime->setUrls({});
        // The events only point to the mime data, so it is owned here and lives until the case is
        // over.
        const std::unique_ptr<QMimeData> owned(mime);
        EXPECT_EQ(dropOnTableRow(targetRow, c.fraction, mime), c.accepted);
        EXPECT_EQ(hovered, c.accepted ? std::optional<int>(targetRow) : std::nullopt) << "the bar marks a taking row";
        EXPECT_FALSE(view->dropTargetRow()) << "the bar goes with the drop";
        // Refused drops wait here too, so a request sent in spite of the refusal would be among
        // those counted.
        ASSERT_TRUE(waitUntil([&] { return !desk->busy(); }, kStandInFinishes));
        const QList<localbackend::HttpRequest> moves = standIn.rpcRequests(kMovePiece);
        ASSERT_EQ(moves.size(), c.accepted ? 1 : 0);
        if (c.accepted) {
            const QJsonObject sent = QJsonDocument::fromJson(moves.first().body).object();
            // Upper half and exact middle place the piece before the target, the lower half after
            // it: 0.25 and 0.5 send false, 0.75 sends true. Both ids go out in lower case, however
            // the drag spelled them.
            EXPECT_EQ(sent.value("p_after").toBool(), c.after);
            EXPECT_EQ(sent.value("p_piece").toString(), lowerUuidText(dragged.pieceId));
            EXPECT_EQ(sent.value("p_before").toString(), lowerUuidText(target.pieceId));
        }
        EXPECT_FALSE(desk->orderDraft());
    }
}

// The menu offers the same move as a drag, one step up. It must therefore send the piece above as
// `p_before` with `p_after` false, and offer nothing where no piece stands above.
TEST_F(SamplesInventoryViewTest, MoveEarlierIsOfferedFromTheSecondPieceOfACollection)
{
    open();
    show();
    const auto [first, second] = neighbours();
    std::unique_ptr<QMenu> menu = view->unitMenu(first);
    EXPECT_TRUE(menu->actions().isEmpty()) << "the collection's first piece has nowhere to go";
    menu = view->unitMenu(second);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "Move earlier in collection");
    const SamplesStockUnit moved = view->model()->unit(second);
    // The expected neighbour is read before the action runs, since the move itself changes which
    // piece comes before this one.
    const SamplesStockUnit before = *samples_reorder::previousPiece(*desk, moved);
    standIn.clearRequests();
    menu->actions().first()->trigger();
    // Both must settle: the request has to end and the draft order kept meanwhile has to be gone.
    ASSERT_TRUE(waitUntil([&] { return !desk->busy() && !desk->orderDraft(); }, kStandInFinishes));
    const QList<localbackend::HttpRequest> moves = standIn.rpcRequests(kMovePiece);
    ASSERT_EQ(moves.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(moves.first().body).object();
    EXPECT_EQ(sent.value("p_before").toString(), lowerUuidText(before.pieceId));
    EXPECT_FALSE(sent.value("p_after").toBool());

    view->findChild<QAbstractButton *>("addItem")->click();
    EXPECT_TRUE(view->unitMenu(second)->actions().isEmpty()) << "an open sheet closes the reorder gate";
}

// The store decodes a thumbnail once, when it arrives, to check it: the
// tiles draw that picture, so painting a row never decodes.
// The table finds a row again (its top row across a filter keystroke, the
// selection) by the id text the row answers, exactly as written.
TEST(SamplesInventoryModelTest, ARowIsFoundByTheIdTextItAnswersAndNothingElse)
{
    // The model is given a function returning a reference to this hash, so the hash is declared
    // first and outlives it.
    const QHash<QUuid, SamplesImageState> none;
    SamplesInventoryModel model([&none]() -> const QHash<QUuid, SamplesImageState> & { return none; },
                                [](const QUuid &) { return QImage(); });
    QList<SamplesStockUnit> units(3);
    // Only the ids matter for the lookup; everything else in the units stays at its default.
    for (SamplesStockUnit &unit : units)
        unit.unitId = QUuid::createUuid();
    model.setUnits(units);
    for (int row = 0; row < 3; ++row) {
        const QString id = model.index(row).data(kTableRowIdRole).toString();
        EXPECT_EQ(model.rowOfId(id), row) << row;
        // Turns the id into the letter case it is not written in, whichever that is, so the check
        // does not depend on the spelling the model uses.
        const QString respelled = id == id.toUpper() ? id.toLower() : id.toUpper();
        EXPECT_FALSE(model.rowOfId(respelled)) << "another spelling is another id";
        EXPECT_FALSE(model.rowOfId(QLatin1Char('{') + id + QLatin1Char('}')));
    }
    for (const QString &other : {QString(), QStringLiteral("not an id"), uuidText(QUuid::createUuid()),
                                 uuidText(QUuid())})
        EXPECT_FALSE(model.rowOfId(other)) << other.toStdString();
    // Dropping the first unit moves the last one from row 2 to row 1. A lookup that kept the old
    // positions would still answer 2, or find the removed unit.
    model.setUnits(units.mid(1));
    EXPECT_EQ(model.rowOfId(uuidText(units.at(2).unitId)), 1) << "rows are found where the new list has them";
    EXPECT_FALSE(model.rowOfId(uuidText(units.at(0).unitId)));
}

TEST_F(SamplesInventoryViewTest, TilesDrawThePictureTheStoreDecoded)
{
    open();
    show();
    // One ready picture is enough to go on. Others may still be loading, and the loop below checks
    // those for showing none.
    ASSERT_TRUE(waitUntil(
        [&] {
            int ready = 0;
            for (const SamplesImageState &image : desk->thumbnails())
                ready += image.kind == SamplesImageState::Case::ready;
            return ready > 0;
        },
        kStandInFinishes));
    int checked = 0;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QUuid piece = view->model()->unit(row).pieceId;
        const QImage shown = view->model()->thumbnail(row);
        if (desk->thumbnails().value(piece).kind != SamplesImageState::Case::ready) {
            EXPECT_TRUE(shown.isNull()) << "no picture before its thumbnail is ready";
            continue;
        }
        ASSERT_FALSE(shown.isNull());
        // Copies of a QImage share their data and its cache key until one is changed, while a
        // picture decoded again would have a key of its own. Equal keys therefore mean the very
        // same picture.
        EXPECT_EQ(shown.cacheKey(), desk->thumbnailPicture(piece).cacheKey()) << "the store's picture, not a copy";
        ++checked;
    }
    // Keeps the test from passing when each row was skipped as not ready.
    EXPECT_GT(checked, 0);
}

// Every change of the store reaches the view; only a new picture repaints
// its rows (the grid measures each tile again when they change).
TEST_F(SamplesInventoryViewTest, OnlyANewPictureRepaintsTheRows)
{
    // Shown before the desk is loaded, so the spy is already listening when the first pictures
    // come in.
    show();
    QSignalSpy repaints(view->model(), &QAbstractItemModel::dataChanged);
    open();
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const SamplesImageState &image : desk->thumbnails()) {
                if (image.kind == SamplesImageState::Case::loading || image.kind == SamplesImageState::Case::idle)
                    return false;
            }
            // An empty set of thumbnails would pass the loop above without a single picture, so it
            // is ruled out here.
            return !desk->thumbnails().isEmpty() && !desk->busy();
        },
        kStandInFinishes));
    ASSERT_GT(view->model()->rowCount(), 0);
    EXPECT_GT(repaints.count(), 0) << "the pictures as they arrive repaint the rows";
    // Counting starts over only after all pictures have settled; a late one would otherwise look
    // like a repaint caused by the flags below.
    repaints.clear();
    desk->setBusy(true);
    desk->setBusy(false);
    desk->setInventorySheetOpen(true);
    desk->setInventorySheetOpen(false);
    EXPECT_EQ(repaints.count(), 0) << "a flag of the store is no new picture";
}

} // namespace
} // namespace orvo::test
