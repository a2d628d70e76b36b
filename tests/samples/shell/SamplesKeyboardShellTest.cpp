// The Samples areas, their panes and every sheet over them, in the console's
// shell, as the keyboard and a screen reader meet them.
#include "design/kit/AccessibleControl.h"
#include "support/KeyboardTable.h"

#include "design/controls/DeskSearchToolbar.h"
#include "design/sheet/SheetHost.h"
#include "samples/SamplesAnotherOperator.h"
#include "samples/SamplesState.h"
#include "samples/import/SamplesImport.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesImportSheet.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "samples/views/requests/SamplesRequestsView.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace orvo::test {
namespace {

// The Samples frame in the shell once the desk has read its stock and loans.
SamplesFrame *openFrame(KeyboardConsole &console)
{
    // Stock and loans are waited for here, but requests are not; openRequest() has a wait of its
    // own for those. Null comes back if the wait runs out or the shell has no column or no frame,
    // and the helpers below pass that null on until the row fails.
    TovelShellView &shell = console.shell(TovelModule::samples);
    SamplesState &desk = console.session().samplesState();
    if (!waitUntil([&] { return desk.session().isReady() && desk.stock().value() && desk.loans().value(); },
                   kStandInFinishes))
        return nullptr;
    QWidget *column = shell.workspaceColumn();
    SamplesFrame *frame = column ? column->findChild<SamplesFrame *>() : nullptr;
    QCoreApplication::processEvents();
    return frame;
}

// The dialog of the frame's sheet once it shows, its reads answered.
QWidget *shownSheet(KeyboardConsole &console, const std::function<bool()> &ready = {})
{
    SamplesState &desk = console.session().samplesState();
    SheetHost *sheet = nullptr;
    if (!waitUntil(
            [&] {
                // `sheet` is assigned inside the condition, so after a successful wait it is the
                // very host that met all the tests. `ready` is called only when it holds a
                // function, since calling an empty std::function throws.
                sheet = shownSheetUnder(console.shell(TovelModule::samples));
                return sheet && sheet->dialog()->isVisible() && !desk.busy() && (!ready || ready());
            },
            kStandInFinishes))
        return nullptr;
    pauseFor(std::chrono::milliseconds(200));
    return sheet->dialog();
}

// A sheet of the inventory opened as the operator opens it: a unit's tile,
// a collection's menu, the heading's and toolbar's buttons.
QWidget *openInventorySheet(KeyboardConsole &console, SamplesInventorySheet which)
{
    SamplesFrame *frame = openFrame(console);
    if (!frame)
        return nullptr;
    SamplesState &desk = console.session().samplesState();
    SamplesInventoryView *inventory = frame->inventory();
    const auto menuItem = [&](const QString &text) {
        // The menu is owned here and lives until the lambda returns. If no action has this text
        // nothing happens, and the failure appears later, when shownSheet() finds no sheet and
        // returns null.
        std::unique_ptr<QMenu> menu = inventory->collectionMenu(1);
        for (QAction *action : menu->actions())
            if (action->text() == text) {
                // Triggering may rebuild the menu: its other actions are gone.
                action->trigger();
                break;
            }
    };
    // A button that is not found is passed over in the same way and ends in the same null from
    // shownSheet().
    const auto press = [&](const char *name) {
        if (auto *button = inventory->findChild<QAbstractButton *>(QLatin1String(name)))
            button->click();
    };
    // This stays empty for the access, create and import sheets, which need only be visible with
    // the desk idle. The item, collection and brand sheets also wait for the desk's detail to hold
    // a value, because a visible sheet does not yet mean that it was read.
    std::function<bool()> ready;
    switch (which) {
    case SamplesInventorySheet::item: {
        QListView *grid = inventory->grid();
        // The click goes to the viewport because visualRect() gives viewport coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(inventory->model()->index(0)).center());
        ready = [&desk] { return desk.detail().value().has_value(); };
        break;
    }
    case SamplesInventorySheet::collection:
        menuItem(QStringLiteral("Collection settings…"));
        ready = [&desk] { return desk.detail().value().has_value(); };
        break;
    case SamplesInventorySheet::brand:
        menuItem(QStringLiteral("Rename brand…"));
        ready = [&desk] { return desk.detail().value().has_value(); };
        break;
    case SamplesInventorySheet::access:
        press("memberAccess");
        break;
    case SamplesInventorySheet::create:
        press("addItem");
        break;
    case SamplesInventorySheet::importer:
        press("importInventory");
        break;
    }
    return shownSheet(console, ready);
}

// The item sheet in its edit form, from its own EDIT DETAILS.
QWidget *openItemEditForm(KeyboardConsole &console)
{
    QWidget *dialog = openInventorySheet(console, SamplesInventorySheet::item);
    // A null dialog is carried through the conditional, so one check covers both a sheet that
    // never showed and a missing button.
    auto *edit = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("samplesItemEdit")) : nullptr;
    if (!edit)
        return nullptr;
    // The edit form opens within the same dialog, so the pointer already held is still the right
    // one to return.
    edit->click();
    QCoreApplication::processEvents();
    return dialog;
}

// The import sheet with the demo inventory file read and reviewed.
QWidget *openImportReview(KeyboardConsole &console)
{
    QWidget *dialog = openInventorySheet(console, SamplesInventorySheet::importer);
    auto *sheet = dialog ? dialog->findChild<SamplesImportSheet *>() : nullptr;
    if (!sheet)
        return nullptr;
    // The path is handed straight to the sheet, so no file dialog has to be driven. The path
    // itself is a macro set by the build.
    sheet->fileChosen(QStringLiteral(ORVO_SAMPLE_INVENTORY_CSV));
    // Not loading is no proof of success, as it is also true of an import that has read nothing.
    // At least one ready unit is therefore required too.
    if (!waitUntil([&] { return !sheet->import().loading() && sheet->import().readyCount() > 0; }, kStandInFinishes))
        return nullptr;
    pauseFor(std::chrono::milliseconds(200));
    return dialog;
}

// The demo request the requests rows open: a member's, with three lines.
const QString kRequestBrief = QStringLiteral("Capsule campaign");

// The pickers of that request's lines, named as the desk names them, read
// from the stand-in's own record.
QStringList decisionPickerNames(KeyboardConsole &console)
{
    QStringList names;
    for (const QJsonObject &request : another_operator::desk(console.standIn().backend())->requests) {
        if (request.value(QStringLiteral("brief")).toString() != kRequestBrief)
            continue;
        for (const QJsonValue &line : request.value(QStringLiteral("lines")).toArray())
        {
            // The size is added only when there is one: a piece "Coat" with size "38" gives
            // "Decision for Coat, size 38", and with no size it gives "Decision for Coat".
            const QString size = line.toObject().value(QStringLiteral("requested_size")).toString();
            names.append(QStringLiteral("Decision for ")
                         + line.toObject().value(QStringLiteral("requested_piece_name")).toString()
                         + (size.isEmpty() ? QString() : QStringLiteral(", size ") + size));
        }
    }
    return names;
}

// The requests area on that request, its reply thread loaded.
SamplesRequestsView *openRequest(KeyboardConsole &console)
{
    SamplesFrame *frame = openFrame(console);
    if (!frame)
        return nullptr;
    SamplesState &desk = console.session().samplesState();
    // The area is switched before the request is selected, so the requests area is already in
    // place when the reply thread comes in.
    desk.setArea(SamplesArea::requests);
    for (const QJsonObject &request : another_operator::desk(console.standIn().backend())->requests) {
        if (request.value(QStringLiteral("brief")).toString() == kRequestBrief)
            await(desk.selectRequest(QUuid(request.value(QStringLiteral("request_id")).toString())), kStandInFinishes);
    }
    if (!waitUntil(
            [&] {
                // The brief is compared again because a progress value alone could belong to
                // another request. The context must also be current and the desk idle before the
                // view is handed out.
                return desk.progress().value() && desk.progress().value()->brief == kRequestBrief
                    && desk.context().isCurrent() && !desk.busy();
            },
            kStandInFinishes))
        return nullptr;
    pauseFor(std::chrono::milliseconds(300));
    return frame->findChild<SamplesRequestsView *>();
}

// The loans area on the first loan whose units stand in `phase`, its units
// ticked; with a `movement`, that movement under review.
QWidget *openLoan(KeyboardConsole &console, const QString &phase, const QString &movement = {})
{
    SamplesFrame *frame = openFrame(console);
    if (!frame)
        return nullptr;
    SamplesState &desk = console.session().samplesState();
    desk.setArea(SamplesArea::loans);
    for (const SamplesLoan &loan : *desk.loans().value()) {
        // The first unit's phase stands for the whole loan, so units in other phases further down
        // do not matter to the choice.
        if (loan.units.first().phase != phase)
            continue;
        desk.selectLoan(loan.loanId);
        // This is a toggle, so it ticks the units only if the newly selected loan starts with none
        // ticked.
        for (const SamplesLoanUnit &unit : loan.units)
            desk.toggleLoanUnit(unit.unitId);
        // The movement is begun after the units are ticked. If the desk refuses it, the row has no
        // review to show, so null is returned at once.
        if (!movement.isEmpty() && !desk.beginMovement(movement))
            return nullptr;
        break;
    }
    // This stops the row if the loop found no loan in `phase` and nothing is selected.
    if (!desk.selectedLoan())
        return nullptr;
    pauseFor(std::chrono::milliseconds(300));
    // Without a movement the row is about the loans area itself, so the shell's whole window is
    // returned and not a dialog.
    if (movement.isEmpty())
        return console.shell(TovelModule::samples).window();
    // The movement's review is a sheet over the loans: its dialog.
    auto *loans = frame->findChild<SamplesLoansView *>();
    // The order of the tests matters: the view is checked before the lambda uses it, and the
    // review before its visibility is asked.
    if (!loans || !waitUntil([loans] { return loans->review() && loans->review()->isVisible(); }, kStandInFinishes))
        return nullptr;
    return loans->review()->window();
}

// The inventory with a search typed, a notice of something the desk could
// not reach and its live updates delayed: the clear, dismiss and reconnect
// buttons show.
QWidget *openInventoryWithNotices(KeyboardConsole &console)
{
    SamplesFrame *frame = openFrame(console);
    if (!frame)
        return nullptr;
    SamplesState &desk = console.session().samplesState();
    auto *search = frame->inventory()->findChild<DeskSearchToolbar *>(QStringLiteral("inventorySearch"));
    if (!search)
        return nullptr;
    // The search is typed as key presses into the field, so the toolbar reacts as it would to an
    // operator and its clear button has something to clear.
    QTest::keyClicks(search->field(), QStringLiteral("Knit"));
    // The failure is put on the desk directly, which gives the notice to dismiss without making a
    // real request fail.
    desk.applyFailure(SamplesFailure(QStringLiteral("unreachable"), false), std::nullopt);
    // The feed, once it stood, reported lost.
    if (!waitUntil([&] { return desk.liveConnected(); }, kStandInFinishes))
        return nullptr;
    // The report carries the generation that is current at this moment, so it speaks of the
    // connection just waited for and not of an earlier one.
    desk.handleLiveStatus(false, desk.liveGeneration());
    // The search reads the rest of the stock: [ LOAD MORE INVENTORY ] goes once it is read.
    if (!waitUntil([&] { return desk.liveRecoveryNeeded() && !desk.busy() && !desk.stockCompleting(); },
                   kStandInFinishes))
        return nullptr;
    pauseFor(std::chrono::milliseconds(200));
    return console.shell(TovelModule::samples).window();
}

// The item sheet's edit form with a new unit's fields open.
QWidget *openNewUnit(KeyboardConsole &console)
{
    QWidget *dialog = openItemEditForm(console);
    auto *more = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("samplesItemMoreUnits")) : nullptr;
    if (!more)
        return nullptr;
    more->click();
    // The add button is looked up only after the click on the one before it, so it is found even
    // if that click is what creates it.
    auto *add = dialog->findChild<QAbstractButton *>(QStringLiteral("samplesItemAddUnit"));
    if (!add)
        return nullptr;
    add->click();
    QCoreApplication::processEvents();
    return dialog;
}

// The parameter is an index into rows(), not a row, so the table, the test and the test's name all
// have to use the same list. rows() is public because the suite's instantiation and the tab order
// test below read it too.
class SamplesKeyboardShellTest : public ::testing::TestWithParam<std::size_t>
{
public:
    static const std::vector<KeyboardRowEntry> &rows();
};

// A row of a screen in the shell's window, with the names its controls carry.
KeyboardRow screenRow(std::function<QWidget *()> open, QStringList controls)
{
    // Only the opener and the names are filled in; whatever else a KeyboardRow holds keeps its
    // default.
    KeyboardRow row;
    row.open = std::move(open);
    row.controls = std::move(controls);
    return row;
}

// A sheet's row: its dialog, the sheet heading's close named as the desk names it.
KeyboardRow sheetRow(std::function<QWidget *()> open, QStringList controls)
{
    // "Close" comes first in the list, ahead of the names given by the row. A screen that is not a
    // sheet goes through screenRow() and gets no such entry.
    return screenRow(std::move(open), QStringList{QStringLiteral("Close")} + controls);
}

// Buttons drawn "[ CANCEL ]" are read by their words: "Cancel".
QStringList bracketed(std::initializer_list<const char *> captions)
{
    QStringList names;
    // The captions are read as UTF-8 because some of them contain "…". nameFromCaption() then
    // turns the drawn capitals into the name that is expected.
    for (const char *caption : captions)
        names.append(nameFromCaption(QString::fromUtf8(caption)));
    return names;
}

// Each entry pairs a name with a function that makes its row for a given console. The row's opener
// captures that console by reference, so a row must not be used after its console is gone. Nothing
// is opened while the table is built: screens open when a test calls open(), and a null from there
// means that the screen could not be reached.
const std::vector<KeyboardRowEntry> &SamplesKeyboardShellTest::rows()
{
    // A function-local static is built on first use. The instantiation below calls rows() during
    // static initialisation, and this way the table is complete whenever that happens.
    static const std::vector<KeyboardRowEntry> table = {
        {"Inventory",
         [](KeyboardConsole &console) {
             return screenRow([&console] { return openInventoryWithNotices(console); },
                              QStringList{QStringLiteral("Piece, brand or sample reference"),
                                          QStringLiteral("Clear search"), QStringLiteral("Stock status"),
                                          QStringLiteral("Grid view"), QStringLiteral("Table view"),
                                          QStringLiteral("Collections"), QStringLiteral("Dismiss notice"),
                                          QStringLiteral("Reconnect Samples updates")}
                                  + bracketed({"MEMBER ACCESS", "IMPORT INVENTORY", "+ ADD ITEM"}));
         }},
        {"Requests",
         [](KeyboardConsole &console) {
             return screenRow(
                 [&console]() -> QWidget * {
                     SamplesRequestsView *view = openRequest(console);
                     // A null view must not be dereferenced for its window, so it is passed on as
                     // a null screen.
                     return view ? view->window() : nullptr;
                 },
                 QStringList{QStringLiteral("Search projects"), QStringLiteral("Request status"),
                             QStringLiteral("Requested projects"), QStringLiteral("Submitted looks and references"),
                             QStringLiteral("About"), QStringLiteral("Reply to the member…"),
                             QStringLiteral("Send reply")}
                     + decisionPickerNames(console) + bracketed({"REVIEW DECISIONS"}));
         }},
        {"DecisionReview",
         [](KeyboardConsole &console) {
             return screenRow(
                 [&console]() -> QWidget * {
                     SamplesRequestsView *view = openRequest(console);
                     SamplesState &desk = console.session().samplesState();
                     if (!view || !desk.canEditRequest())
                         return nullptr;
                     // One decision is chosen before the review is opened, so the review has
                     // something to send. The first line is approved, after the check that the
                     // request can be edited at all.
                     view->choose(desk.progress().value()->lines.first(), QStringLiteral("approve"));
                     view->openReview();
                     pauseFor(std::chrono::milliseconds(200));
                     return view->window();
                 },
                 bracketed({"CANCEL", "SEND DECISIONS"}));
         }},
        {"OfferSheet",
         [](KeyboardConsole &console) {
             return sheetRow(
                 [&console]() -> QWidget * {
                     SamplesRequestsView *view = openRequest(console);
                     SamplesState &desk = console.session().samplesState();
                     if (!view || !desk.canEditRequest())
                         return nullptr;
                     // The offer is begun on the desk, not through the line's picker, and the
                     // sheet that results is then awaited like any other.
                     desk.prepareDecision(QStringLiteral("offer"), desk.progress().value()->lines.first());
                     return shownSheet(console);
                 },
                 QStringList{QStringLiteral("Unit"), QStringLiteral("Collect YYYY-MM-DD"),
                             QStringLiteral("Return YYYY-MM-DD")}
                     + bracketed({"CANCEL", "CONFIRM"}));
         }},
        {"Loans",
         [](KeyboardConsole &console) {
             // No movement is passed, so this row checks the loans screen with its units ticked.
             // DispatchReview starts from the same phase and goes one step further, into the
             // review's dialog.
             return screenRow([&console] { return openLoan(console, QStringLiteral("to_prepare")); },
                              QStringList{QStringLiteral("Project or piece"), QStringLiteral("Loan status"),
                                          QStringLiteral("Agreed loans")}
                                  + bracketed({"REVIEW DISPATCH"}));
         }},
        {"DispatchReview",
         [](KeyboardConsole &console) {
             return sheetRow(
                 [&console] { return openLoan(console, QStringLiteral("to_prepare"), QStringLiteral("dispatch")); },
                 bracketed({"CANCEL", "CONFIRM"}));
         }},
        {"HoldReview",
         [](KeyboardConsole &console) {
             // A hold asks for both an exception and a note, whereas the loss review below expects
             // only the note.
             return sheetRow(
                 [&console] { return openLoan(console, QStringLiteral("agency_received"), QStringLiteral("hold")); },
                 QStringList{QStringLiteral("Exception"), QStringLiteral("Note")} + bracketed({"CANCEL", "CONFIRM"}));
         }},
        {"LossReview",
         [](KeyboardConsole &console) {
             return sheetRow([&console] { return openLoan(console, QStringLiteral("out"), QStringLiteral("loss")); },
                              QStringList{QStringLiteral("Note")} + bracketed({"CANCEL", "CONFIRM"}));
         }},
        {"ItemSheet",
         [](KeyboardConsole &console) {
             // The sheet as it first opens. The next two rows go deeper into the same sheet, first
             // to its edit form and then to the fields of a new unit.
             return sheetRow([&console] { return openInventorySheet(console, SamplesInventorySheet::item); },
                             bracketed({"EDIT DETAILS", "PRINT UNIT LABEL", "CLOSE"}));
         }},
        {"ItemSheetEdit",
         [](KeyboardConsole &console) {
             return sheetRow([&console] { return openItemEditForm(console); },
                             QStringList{QStringLiteral("Piece name"), QStringLiteral("Description"),
                                         QStringLiteral("Internal agency notes"), QStringLiteral("Size"),
                                         QStringLiteral("Sample reference"), QStringLiteral("Condition"),
                                         QStringLiteral("Scan label"), QStringLiteral("Add another size or copy")}
                                 + bracketed({"REPLACE IMAGE…", "CANCEL EDITING", "SAVE CHANGES"}));
         }},
        {"ItemSheetNewUnit",
         [](KeyboardConsole &console) {
             return sheetRow([&console] { return openNewUnit(console); },
                             QStringList{QStringLiteral("New unit: Size"), QStringLiteral("New unit: Sample reference"),
                                         QStringLiteral("New unit: Unit label")}
                                 + bracketed({"SAVE NEW UNIT"}));
         }},
        {"CreateSheet",
         [](KeyboardConsole &console) {
             return sheetRow([&console] { return openInventorySheet(console, SamplesInventorySheet::create); },
                             QStringList{QStringLiteral("Collection"), QStringLiteral("Brand"),
                                         QStringLiteral("New brand name"), QStringLiteral("New collection"),
                                         QStringLiteral("Piece name"), QStringLiteral("Description"),
                                         QStringLiteral("Size"), QStringLiteral("Sample reference"),
                                         QStringLiteral("Unit label (optional)")}
                                 + bracketed({"CANCEL"}));
         }},
        {"AccessSheet",
         [](KeyboardConsole &console) {
             // These names are built from the demo's own collections, so they change if those
             // collections are renamed.
             return sheetRow([&console] { return openInventorySheet(console, SamplesInventorySheet::access); },
                             QStringList{QStringLiteral("Share Atelier Nord / Archive"),
                                         QStringLiteral("Share Atelier Nord / Pre-Fall")}
                                 + bracketed({"CANCEL", "SAVE ACCESS"}));
         }},
        {"CollectionSheet",
         [](KeyboardConsole &console) {
             return sheetRow([&console] { return openInventorySheet(console, SamplesInventorySheet::collection); },
                             QStringList{QStringLiteral("Collection name"),
                                         QStringLiteral("Require a Letter of Responsibility for requests")}
                                 + bracketed({"CANCEL"}));
         }},
        {"BrandSheet",
         [](KeyboardConsole &console) {
             return sheetRow([&console] { return openInventorySheet(console, SamplesInventorySheet::brand); },
                             QStringList{QStringLiteral("Brand name")} + bracketed({"CANCEL"}));
         }},
        {"ImportSheet",
         [](KeyboardConsole &console) {
             return sheetRow([&console] { return openInventorySheet(console, SamplesInventorySheet::importer); },
                             bracketed({"CHOOSE INVENTORY CSV…", "CANCEL"}));
         }},
        {"ImportSheetReview",
         [](KeyboardConsole &console) {
             // The caption contains the number of ready units, so this row depends on the demo
             // file: with 9 ready units the button would read differently and the row would fail.
             return sheetRow([&console] { return openImportReview(console); },
                             bracketed({"CHOOSE ANOTHER FILE…", "CANCEL", "IMPORT 10 READY UNITS"}));
         }},
    };
    return table;
}

TEST_P(SamplesKeyboardShellTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

// The cases and their names both come from rows(), so an index and the name printed for it belong
// to the same row. A new table entry becomes a test with no change here.
INSTANTIATE_TEST_SUITE_P(Samples, SamplesKeyboardShellTest, keyboardCases(SamplesKeyboardShellTest::rows()),
                         keyboardCaseName(SamplesKeyboardShellTest::rows()));

// A sheet is one column: Tab goes down it as it reads, left to right along
// a line, never back up to a control above the one it left (a footer's
// button before the list it closes).
class SamplesSheetTabOrderTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(SamplesSheetTabOrderTest, TabGoesDownTheSheetAsItReads)
{
    using namespace keyboard_detail;
    const std::vector<KeyboardRowEntry> &rows = SamplesKeyboardShellTest::rows();
    // Rows are found by name, compared as C strings and not as pointers. A name in the list below
    // that no longer matches a row fails at the next assertion.
    const auto entry = std::find_if(rows.begin(), rows.end(),
                                    [](const KeyboardRowEntry &row) { return qstrcmp(row.name, GetParam()) == 0; });
    ASSERT_NE(entry, rows.end());
    // Declared before the row so that it is destroyed after it, as the row's opener holds a
    // reference to this console.
    KeyboardConsole console;
    const KeyboardRow row = entry->make(console);
    // A QPointer, because the window could be deleted while events run; the wait below tests it
    // before comparing.
    QPointer<QWidget> window = row.open();
    ASSERT_TRUE(window);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // Keyboard focus needs an active window, and activation may take a while to arrive, so it is
    // awaited before any control is given the focus.
    ASSERT_TRUE(waitUntil([&] { return window && QApplication::activeWindow() == window; }));
    // From the sheet's close, the first control it reads.
    auto *close = window->findChild<QAbstractButton *>(QStringLiteral("samplesSheetClose"));
    ASSERT_TRUE(close);
    close->setFocus(Qt::TabFocusReason);
    QString trap;
    const QList<QPointer<QWidget>> stops = tabRound(*window, true, 60, trap);
    // A round that was trapped gives no full order to judge, so the test ends here and prints the
    // trap's text.
    ASSERT_TRUE(trap.isEmpty()) << trap.toStdString();
    // Where a stop stands as the sheet is laid out, whatever its scroll
    // shows now: the heading over the scrolled content (as it lies
    // unscrolled) over the footer.
    struct Place
    {
        int band; // 0 above the scroll, 1 in it, 2 below it
        QRect rect;
    };
    // The sheet's scroll: the shown one its controls are in.
    QScrollArea *scroll = nullptr;
    // The first visible scroll area that contains at least one of the stops is taken. Areas
    // holding none of them are passed over, and if there is no match `scroll` stays null.
    for (QScrollArea *area : window->findChildren<QScrollArea *>()) {
        if (area->isVisible() && area->widget()
            && std::any_of(stops.cbegin(), stops.cend(),
                           [&](const QPointer<QWidget> &stop) { return stop && area->widget()->isAncestorOf(stop); }))
            scroll = area;
        if (scroll)
            break;
    }
    auto at = [&](QWidget &stop) -> Place {
        // Mapping to the scrolled widget leaves the scroll position out. A control 700 pixels down
        // the content stays at 700 when the content is scrolled by 300, while its position in the
        // window would move by 300.
        if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(&stop))
            return {1, QRect(stop.mapTo(scroll->widget(), QPoint(0, 0)), stop.size())};
        const QRect rect(stop.mapTo(window, QPoint(0, 0)), stop.size());
        // Without a scroll all stops share one band, so their rectangles alone decide the order.
        if (!scroll)
            return {1, rect};
        // Stops inside the content have already returned, so whatever starts at or below the
        // viewport's top belongs to the footer. With the viewport at y 80, a close button at 20
        // gets band 0 and a footer button at 620 gets band 2.
        return {rect.top() >= scroll->viewport()->mapTo(window, QPoint(0, 0)).y() ? 2 : 0, rect};
    };
    // Neighbouring stops are compared in pairs, starting from the second. The last is not compared
    // with the first, so coming round to the top again is not counted as going back. Stops deleted
    // since the round are skipped.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (!stops[i - 1] || !stops[i])
            continue;
        const Place from = at(*stops[i - 1]);
        const Place to = at(*stops[i]);
        // Two stops share a line when their heights overlap, even if they are not level: 100 to
        // 130 and 110 to 140 do, because 110 is less than 130 and 100 less than 140.
        const bool sameLine = to.rect.top() < from.rect.bottom() && from.rect.top() < to.rect.bottom();
        // A step goes back if it enters an earlier band, or if within one band the next stop ends
        // above the current one or ends to its left on the same line. Going from x 200 to 300 to a
        // neighbour at 100 to 180 is back, since 180 is not beyond 200.
        const bool back = to.band < from.band
                          || (to.band == from.band
                              && (to.rect.bottom() <= from.rect.top() || (sameLine && to.rect.right() <= from.rect.left())));
        // An expectation and not an assertion, so one run reports all the backward steps in the
        // sheet.
        EXPECT_FALSE(back) << "Tab goes back from " << describe(*stops[i - 1]).toStdString() << " to "
                           << describe(*stops[i]).toStdString();
    }
}

// The values are names from the table above, each a row that opens a sheet. The name also serves
// as the test's suffix, so it has to keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(Samples, SamplesSheetTabOrderTest,
                         ::testing::Values("OfferSheet", "ItemSheet", "ItemSheetEdit", "ItemSheetNewUnit", "CreateSheet",
                                           "AccessSheet", "CollectionSheet", "BrandSheet", "ImportSheet",
                                           "ImportSheetReview"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
} // namespace orvo::test
