// The Samples frame in the console's shell over the demo supplier: the three
// areas in place, and the inventory's sheets presented in the console's window
// through the frame's one sheet, behind the application's session gate.
#include "support/DemoWorkspaceTest.h"
#include "support/ShellSheetStage.h"
#include "support/ThemeScreenshots.h"

#include "design/sheet/SheetHost.h"
#include "design/table/PaintedTable.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesLiveSettled.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesSheetFrame.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/requests/SamplesRequestsView.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QTest>

namespace orvo::test {
namespace {

// Each test drives the Samples frame inside a real shell window and then compares three things:
// the widgets, the inventory's own record of its open sheet, and the desk state behind both. The
// base class supplies the demo session, the stage builds the shell over it, and loadedFrame()
// holds a test back until the demo's records have arrived. From there a click or a menu action
// opens a sheet, the frame's single SheetHost shows it, and closing it has to clear the host, the
// inventory and the desk alike.
class SamplesFrameAreasShellTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        // The stage is built on the session, so the base SetUp has to have made that session
        // first.
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::samples);
    }

    void TearDown() override
    {
        // The reverse of SetUp: the stage goes while the session it was built on still stands.
        // Left to the fixture's destructor, it would go only after the base TearDown had run.
        stage.reset();
        DemoWorkspaceTest::TearDown();
    }

    SamplesState &desk() { return session->samplesState(); }

    // The shell's frame once the demo's stock, requests and loans are in.
    SamplesFrame *loadedFrame()
    {
        // A missing frame and a wait that runs out both give null, so every test asserts the
        // result before using it. The three values are asked for beside the settled check because
        // the tests dereference them directly, as in stock().value()->first().
        SamplesFrame *frame = stage->moduleView<SamplesFrame>();
        if (!frame || !waitUntil(
                          [&] {
                              return samplesLiveSettled(desk()) && desk().stock().value() && desk().requests().value() &&
                                     desk().loans().value();
                          },
                          kStandInFinishes))
            return nullptr;
        QCoreApplication::processEvents();
        return frame;
    }

    // Clicks the first tile of the inventory, which opens its unit.
    static void openFirstUnit(SamplesInventoryView &inventory)
    {
        QListView *grid = inventory.grid();
        // visualRect() answers in the viewport's coordinates, so the click is sent to the viewport
        // and not to the list itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(inventory.model()->index(0)).center());
    }

    static void trigger(QMenu *menu, const QString &text)
    {
        // ASSERT_TRUE returns from this helper alone; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(menu);
        // The text must match exactly, down to the "…" character. The loop is left straight after
        // the trigger, so reaching its end means that no action matched.
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no action " << text.toStdString();
    }

    std::unique_ptr<ShellSheetStage> stage;
};

TEST_F(SamplesFrameAreasShellTest, EachAreaShowsTheDemoSuppliersRecords)
{
    SamplesFrame *frame = loadedFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->areaView());
    EXPECT_EQ(frame->areaView()->objectName(), "samplesAreaInventory");
    SamplesInventoryView *inventory = frame->inventory();
    EXPECT_TRUE(inventory->isVisible());
    EXPECT_EQ(inventory->model()->rowCount(), 50) << "the demo's stock";
    // The model's first row is compared with the desk's first unit, so this also fails if the
    // model reorders the head of the stock.
    EXPECT_EQ(inventory->model()->unit(0).unitId, desk().stock().value()->first().unitId);
    // In the console's default window the grid's area holds two columns.
    QListView *grid = inventory->grid();
    QCoreApplication::processEvents();
    const QRect first = grid->visualRect(inventory->model()->index(0));
    const QRect second = grid->visualRect(inventory->model()->index(1));
    // Equal tops mean that both tiles lie in one row. With a single column the second tile would
    // start lower than the first, and the widths in the message help to tell why.
    EXPECT_EQ(first.top(), second.top()) << "two tiles side by side: grid " << grid->width() << ", viewport "
                                         << grid->viewport()->width() << ", cell " << grid->gridSize().width();

    // The other areas: their list shows the view's listed records, in order.
    struct ListedArea
    {
        SamplesArea area;
        const char *holder;
        // The area's list and the ids it should show, read from the view.
        std::function<std::pair<PaintedTable *, QStringList>(QWidget &area)> listed;
    };
    // Each reader looks for its view below the area it is handed. If the view is not there it
    // returns an empty pair, whose null list is caught by the assertion in the loop.
    const ListedArea areas[] = {
        {SamplesArea::requests, "samplesAreaRequests",
         [](QWidget &area) -> std::pair<PaintedTable *, QStringList> {
             auto *view = area.findChild<SamplesRequestsView *>();
             if (!view)
                 return {};
             QStringList ids;
             for (const SamplesRequestSummary &request : view->visibleRequests())
                 ids.append(uuidText(request.requestId));
             return {view->requestList(), ids};
         }},
        {SamplesArea::loans, "samplesAreaLoans",
         [](QWidget &area) -> std::pair<PaintedTable *, QStringList> {
             auto *view = area.findChild<SamplesLoansView *>();
             if (!view)
                 return {};
             QStringList ids;
             for (const SamplesLoan &loan : view->filteredLoans())
                 ids.append(uuidText(loan.loanId));
             return {view->loanList(), ids};
         }},
    };
    for (const ListedArea &area : areas) {
        SCOPED_TRACE(area.holder);
        // The area is switched through the desk state, not by a click, so this also proves that
        // the frame follows the state. areaView() is read again after each switch because it
        // stands for the area now in place.
        desk().setArea(area.area);
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame->areaView());
        EXPECT_EQ(frame->areaView()->objectName(), QLatin1String(area.holder));
        const auto [list, ids] = area.listed(*frame->areaView());
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->isVisible());
        // Without this an empty list would pass, since the loop over the rows would have nothing
        // to compare. The equal count asserted next rules out extra rows that the loop would not
        // visit.
        ASSERT_FALSE(ids.isEmpty()) << "the demo's records";
        ASSERT_EQ(list->model()->rowCount(), ids.size());
        for (int row = 0; row < ids.size(); ++row)
            EXPECT_EQ(list->rowId(row), ids.at(row)) << "row " << row;
    }
}

struct SheetCloseRow
{
    const char *name;
    std::function<void(SheetHost &sheet)> close;
};

TEST_F(SamplesFrameAreasShellTest, AnOpenedUnitShowsItsSheetInTheConsoleAndClosingItClearsTheInventorysSheet)
{
    SamplesFrame *frame = loadedFrame();
    ASSERT_TRUE(frame);
    SamplesInventoryView &inventory = *frame->inventory();
    // The three ways out enter at different points: the content's own close, a key event sent to
    // the dialog, and a direct reject(). All of them must leave the same cleared state.
    const SheetCloseRow rows[] = {
        {"the sheet's own close", [](SheetHost &sheet) { qobject_cast<SamplesGuardedSheet *>(sheet.content())->close(); }},
        {"Escape on the dialog",
         [](SheetHost &sheet) { QTest::keyClick(sheet.dialog(), Qt::Key_Escape); }},
        {"the dialog rejected", [](SheetHost &sheet) { sheet.dialog()->reject(); }},
    };
    for (const SheetCloseRow &row : rows) {
        SCOPED_TRACE(row.name);
        // The same unit is opened afresh on each pass, with the same frame and host, so anything
        // left behind by the previous way of closing would show up here.
        openFirstUnit(inventory);
        EXPECT_EQ(inventory.sheet(), SamplesInventorySheet::item);
        SheetHost &sheet = *frame->sheet();
        ASSERT_TRUE(sheet.isShown());
        EXPECT_EQ(sheet.content()->objectName(), "samplesItemSheet");
        EXPECT_EQ(sheet.dialog()->parentWidget(), &stage->shell()) << "presented over the console's window";
        EXPECT_TRUE(sheet.dialog()->isModal());
        // The sheet shows at once, but the unit's detail arrives later. The wait also makes sure
        // that selectedUnit() holds a value before the next line dereferences it.
        ASSERT_TRUE(waitUntil([&] { return desk().detail().value() && desk().selectedUnit(); }, kStandInFinishes));
        EXPECT_EQ(*desk().selectedUnit(), inventory.model()->unit(0).unitId);

        row.close(sheet);
        QCoreApplication::processEvents();
        EXPECT_FALSE(inventory.sheet()) << "the inventory's sheet is cleared";
        EXPECT_FALSE(desk().inventorySheetOpen());
        EXPECT_FALSE(desk().selectedUnit()) << "closing forgets the unit";
        // Requested and shown are separate facts, and behind a session gate a sheet can be the
        // first without the second. Both must be false for the sheet to be really gone.
        EXPECT_FALSE(sheet.isRequested());
        EXPECT_FALSE(sheet.isShown());
    }
    EXPECT_TRUE(stage->shell().switchToModule(TovelModule::settings)) << "nothing held, the shell leaves";
}

// One way of opening a sheet and what must then be seen. The widget's name alone does not tell the
// kinds apart: collection settings and brand rename both show "samplesCollectionSheet" and differ
// in kind and heading.
struct SheetKindRow
{
    const char *name;
    std::function<void(SamplesInventoryView &inventory)> open;
    SamplesInventorySheet kind;
    const char *content;
    const char *title;
};

TEST_F(SamplesFrameAreasShellTest, EveryInventorySheetOpensItsOwnWidgetAndASecondReplacesTheFirst)
{
    SamplesFrame *frame = loadedFrame();
    ASSERT_TRUE(frame);
    SamplesInventoryView &inventory = *frame->inventory();
    // The button is looked up when the row runs, not when the table is built. The closure keeps
    // only the pointer, which is fine for the string literals passed here.
    const auto click = [](const char *button) {
        return [button](SamplesInventoryView &view) {
            view.findChild<QAbstractButton *>(QLatin1String(button))->click();
        };
    };
    // Row 1 of the collections panel is the first collection (row 0 is "all").
    const auto fromCollection = [](const char *action) {
        // The temporary that owns the menu lives until the end of the full expression, so the menu
        // still exists while its action is triggered. The text goes through fromUtf8 because "…"
        // takes several bytes.
        return [action](SamplesInventoryView &view) {
            trigger(view.collectionMenu(1).get(), QString::fromUtf8(action));
        };
    };
    const SheetKindRow rows[] = {
        {"a unit", [](SamplesInventoryView &view) { openFirstUnit(view); }, SamplesInventorySheet::item,
         "samplesItemSheet", "Item details"},
        {"member access", click("memberAccess"), SamplesInventorySheet::access, "samplesAccessSheet", "Member access"},
        {"import", click("importInventory"), SamplesInventorySheet::importer, "samplesImportSheet", "Import inventory"},
        {"collection settings", fromCollection("Collection settings…"), SamplesInventorySheet::collection,
         "samplesCollectionSheet", "Collection settings"},
        {"brand rename", fromCollection("Rename brand…"), SamplesInventorySheet::brand, "samplesCollectionSheet",
         "Brand settings"},
        {"add item", click("addItem"), SamplesInventorySheet::create, "samplesCreateSheet", "Add a catalogue item"},
    };
    SheetHost &sheet = *frame->sheet();
    for (const SheetKindRow &row : rows) {
        SCOPED_TRACE(row.name);
        row.open(inventory);
        QCoreApplication::processEvents();
        EXPECT_EQ(inventory.sheet(), row.kind);
        ASSERT_TRUE(sheet.isShown());
        ASSERT_TRUE(sheet.content());
        EXPECT_EQ(sheet.content()->objectName(), QLatin1String(row.content));
        bool titled = false;
        // The heading is found by its words among all labels in the content, so one label with
        // exactly this text is enough.
        for (const QLabel *label : sheet.content()->findChildren<QLabel *>())
            titled = titled || label->text() == QLatin1String(row.title);
        EXPECT_TRUE(titled) << "the heading reads " << row.title;
        // Opening a sheet can start work on the desk. Waiting for it to end keeps one row's work
        // from running into the next.
        ASSERT_TRUE(waitUntil([&] { return !desk().busy(); }, kStandInFinishes));
        sheet.dialog()->reject();
        QCoreApplication::processEvents();
        EXPECT_FALSE(inventory.sheet());
        EXPECT_FALSE(sheet.isRequested());
    }
    // The table's last row opened the create sheet, so its creator is cancelled on the desk before
    // another unit is opened.
    desk().cancelCreator();

    // The inventory naming another kind while one is shown: the new one
    // replaces it in the same host, the request standing.
    openFirstUnit(inventory);
    ASSERT_TRUE(sheet.isShown());
    ASSERT_TRUE(waitUntil([&] { return desk().detail().value() && !desk().busy(); }, kStandInFinishes));
    // A QPointer turns null when its widget is deleted, which lets the check below ask whether the
    // sheet is gone without touching freed memory.
    const QPointer<QWidget> item = sheet.content();
    trigger(inventory.collectionMenu(1).get(), QStringLiteral("Collection settings…"));
    QCoreApplication::processEvents();
    EXPECT_EQ(inventory.sheet(), SamplesInventorySheet::collection);
    ASSERT_TRUE(sheet.isShown());
    EXPECT_EQ(sheet.content()->objectName(), "samplesCollectionSheet");
    // processEvents() does not by itself carry out a deleteLater() made at this level, so the
    // deferred deletions are sent explicitly. Without this line the old sheet could still exist
    // when it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(item) << "the item sheet went";
    sheet.dialog()->reject();
    QCoreApplication::processEvents();
    EXPECT_FALSE(inventory.sheet());
}

TEST_F(SamplesFrameAreasShellTest, TheSheetWaitsBehindTheSessionGateWithItsRequestStanding)
{
    SamplesFrame *frame = loadedFrame();
    ASSERT_TRUE(frame);
    openFirstUnit(*frame->inventory());
    SheetHost &sheet = *frame->sheet();
    ASSERT_TRUE(sheet.isShown());
    // Held as a QPointer so that a sheet destroyed behind the gate reads as null. A plain address
    // could match a new widget that was given the same memory.
    const QPointer<QWidget> content = sheet.content();
    stage->app().setSessionGate(TovelSessionGate::recovering);
    // No events are processed between setting the gate and this check, so the host has to hide the
    // sheet, and later show it again, within the call itself.
    EXPECT_FALSE(sheet.isShown()) << "nothing is shown over a recovering session";
    EXPECT_TRUE(sheet.isRequested());
    EXPECT_EQ(frame->inventory()->sheet(), SamplesInventorySheet::item);
    stage->app().setSessionGate(TovelSessionGate::open);
    EXPECT_TRUE(sheet.isShown());
    EXPECT_EQ(sheet.content(), content.data()) << "the same sheet comes back";
    sheet.dialog()->reject();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->inventory()->sheet());
}

// The window with the shown sheet painted over it where it stands.
QPixmap windowWithSheet(QWidget &window, const SheetHost &sheet)
{
    // Grabbing the window leaves the dialog out, as that is a top-level window of its own, so the
    // two pictures are joined by hand. With no dialog the plain grab is returned.
    QPixmap shot = window.grab();
    if (QDialog *dialog = sheet.dialog()) {
        // The dialog is a window of its own: it takes the console's style here.
        static OrvoProxyStyle style;
        // setStyle() neither takes ownership nor reaches a widget's children. So the style is
        // static, to outlive the widgets that use it, and it is set on each descendant in turn.
        for (QWidget *w : dialog->findChildren<QWidget *>())
            w->setStyle(&style);
        QApplication::processEvents();
        QPainter painter(&shot);
        const QPixmap over = dialog->grab();
        // Black at alpha 90 of 255 darkens the window by about 35 percent. It is painted before
        // the dialog, which therefore keeps its full brightness.
        painter.fillRect(shot.rect(), QColor(0, 0, 0, 90));
        painter.drawPixmap((shot.width() - over.width()) / 2, (shot.height() - over.height()) / 2, over);
    }
    return shot;
}

TEST_F(SamplesFrameAreasShellTest, Screenshots)
{
    // This frame serves only to wait for the demo's records; the pictures are taken of new frames
    // made below.
    ASSERT_TRUE(loadedFrame());
    ASSERT_TRUE(waitUntil(
        [&] {
            // Only a thumbnail still loading holds the wait back. One that ended in another state
            // counts as done, and an empty set passes at once.
            for (const SamplesImageState &image : desk().thumbnails())
                if (image.kind == SamplesImageState::Case::loading)
                    return false;
            return true;
        },
        kStandInFinishes));
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/samples-frame"));
    SamplesFrame *frame = nullptr;
    const auto make = [&](QWidget &window) -> QWidget * {
        // The window given as parent owns the frame. The outer `frame` variable is how withItem
        // reaches it, so make has to have run before withItem does.
        frame = new SamplesFrame(desk(), &stage->app(), &window);
        frame->setMinimumSize(1360, 860);
        return frame;
    };
    saveThemeScreenshots(dir, QStringLiteral("frame-inventory"), make, QSize(1360, 860));
    // Declared outside the lambda because withItem returns its address, which must stay valid
    // after the lambda has ended.
    QLabel composite;
    const auto withItem = [&](QWidget &window) -> QWidget * {
        openFirstUnit(*frame->inventory());
        EXPECT_TRUE(waitUntil([&] { return desk().detail().value() && !desk().busy(); }, kStandInFinishes));
        QApplication::processEvents();
        const QPixmap shot = windowWithSheet(window, *frame->sheet());
        composite.setPixmap(shot);
        // The label is sized in logical pixels: a grab of 2720 by 1720 at a device pixel ratio of
        // 2 gives 1360 by 860.
        composite.resize(shot.deviceIndependentSize().toSize());
        // The sheet is dismissed only after it has been painted into the picture, so no modal
        // dialog is left open when the next one is made.
        frame->sheet()->dialog()->reject();
        QApplication::processEvents();
        return &composite;
    };
    saveThemeScreenshots(dir, QStringLiteral("frame-item-sheet"), make, QSize(1360, 860), withItem);
}

} // namespace
} // namespace orvo::test
