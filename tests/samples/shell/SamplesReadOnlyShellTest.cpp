// The Samples frame, its areas and every sheet over it, in the console's shell
// under a read-only workspace and a paused session: nothing on them writes,
// and they say why.
#include "support/ReadOnlyTable.h"

#include "app/shell/TovelShellView.h"
#include "design/composer/TovelMessageComposer.h"
#include "samples/SamplesLoanRows.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesAccessSheet.h"
#include "samples/views/SamplesCollectionSheet.h"
#include "samples/views/SamplesCreateSheet.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesImportSheet.h"
#include "samples/views/SamplesItemSheet.h"
#include "samples/views/SamplesOfferSheet.h"
#include "samples/import/SamplesImport.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "samples/views/requests/SamplesFulfilmentReplies.h"
#include "samples/views/requests/SamplesRequestsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Waits for the session, the stock and the loans before it looks for the frame, so callers may
// read the loans at once. Null means that the wait ran out, the shell has no workspace column or
// no frame sits under it; the openers below pass that null on as their own result.
SamplesFrame *openFrame(ReadOnlyShell &console)
{
    SamplesState &desk = console.session().samplesState();
    if (!waitUntil([&] { return desk.session().isReady() && desk.stock().value() && desk.loans().value(); },
                   kStandInFinishes))
        return nullptr;
    QWidget *column = console.shell().workspaceColumn();
    return column ? column->findChild<SamplesFrame *>() : nullptr;
}

// The requests area on a submitted request whose thread has loaded; where
// writes still pass when it opens (a session paused later), a line's choice
// is staged and the decision review opened over it.
QWidget *openRequests(ReadOnlyShell &console, bool review)
{
    SamplesFrame *frame = openFrame(console);
    if (!frame)
        return nullptr;
    SamplesState &desk = console.session().samplesState();
    desk.setArea(SamplesArea::requests);
    auto *view = frame->findChild<SamplesRequestsView *>();
    // Walks its own copy of the list: the await inside the loop runs while the desk loads, and a
    // reload of the requests in that time must not pull the rows from under the iteration.
    for (const SamplesRequestSummary &row : QList<SamplesRequestSummary>(*desk.requests().value())) {
        if (row.status != u"submitted")
            continue;
        // Only the first submitted request is taken. Given the statuses approved, submitted,
        // submitted, the second row is selected and the third is never looked at.
        await(desk.selectRequest(row.requestId), kStandInFinishes);
        break;
    }
    // The end of the selection alone is not enough. The lines come from the progress, so it must
    // have a value, belong to the current context and have no command running before a line is
    // read from it.
    if (!waitUntil([&] { return desk.progress().value() && desk.context().isCurrent() && !desk.busy(); },
                   kStandInFinishes))
        return nullptr;
    // Queued updates are delivered here so that the view has caught up with the loaded request
    // before a choice is made on it.
    QCoreApplication::processEvents();
    // The same opener serves both kinds of block. Where the request can't be edited, nothing is
    // staged and the plain area comes back, which is why the DecisionReview row asks whether a
    // review is open before it checks one.
    if (review && desk.canEditRequest()) {
        view->choose(desk.progress().value()->lines.first(), QStringLiteral("approve"));
        view->openReview();
    }
    QCoreApplication::processEvents();
    return view;
}

// The loans area on a loan to prepare; where writes still pass when it
// opens, its units are ticked and, with `review`, its dispatch reviewed.
QWidget *openLoans(ReadOnlyShell &console, bool review)
{
    SamplesFrame *frame = openFrame(console);
    if (!frame)
        return nullptr;
    SamplesState &desk = console.session().samplesState();
    desk.setArea(SamplesArea::loans);
    // A loan counts as one to prepare by the phase of its first unit alone; the phases of its
    // other units are not looked at.
    for (const SamplesLoan &loan : *desk.loans().value()) {
        if (loan.units.first().phase != u"to_prepare")
            continue;
        desk.selectLoan(loan.loanId);
        if (desk.loansEditable()) {
            // Every unit of the loan is toggled before the movement begins, so the dispatch under
            // review covers the whole loan and not a part of it.
            for (const SamplesLoanUnit &unit : loan.units)
                desk.toggleLoanUnit(unit.unitId);
            if (review)
                desk.beginMovement(QStringLiteral("dispatch"));
        }
        break;
    }
    QCoreApplication::processEvents();
    // The area is returned even if no loan matched. The LoansArea row notices that case itself, by
    // asserting that a loan record is selected.
    return frame->findChild<SamplesLoansView *>();
}

// What the refused controls the caption rule cannot read look like: off,
// saying why.
void expectRefused(QWidget &control, WriteBlock block, const char *what)
{
    // Many rows share this helper, so a failure would carry the same line number for all of them.
    // The trace adds which control was being checked.
    SCOPED_TRACE(what);
    EXPECT_FALSE(control.isEnabled()) << "off";
    EXPECT_TRUE(controlSaysWriteBlock(control, block))
        << "it says why itself (tooltip: \"" << shownToolTip(control).toStdString() << "\")";
}

// A sheet of the inventory over the frame, opened as the operator opens it:
// a unit's tile, a collection's menu, the heading's buttons. A sheet whose
// opener is off (no new item in a read-only workspace) leaves the frame as
// the screen, its opener refused.
ReadOnlyRow inventorySheetRow(ReadOnlyShell &console, SamplesInventorySheet which)
{
    // Nothing is opened while the row is built; the work sits in a callback run later. It holds
    // the console by reference, so the console must outlive the row, and the sheet's kind by
    // value, since the parameter is gone by then.
    ReadOnlyRow row;
    row.sheet = true;
    row.open = [&console, which]() -> QWidget * {
        SamplesFrame *frame = openFrame(console);
        if (!frame)
            return nullptr;
        auto *inventory = frame->findChild<SamplesInventoryView *>();
        QCoreApplication::processEvents();
        // Looks the entry up by its exact text, ellipsis included, in the menu for collection 1.
        // The menu is owned here and destroyed on return; text that matches no entry triggers
        // nothing.
        const auto menuItem = [&](const QString &text) {
            std::unique_ptr<QMenu> menu = inventory->collectionMenu(1);
            for (QAction *action : menu->actions())
                if (action->text() == text) {
                    // Triggering may rebuild the menu: its other actions are gone.
                    action->trigger();
                    break;
                }
        };
        // Answers false, without a click, both for a disabled button and for a name that finds no
        // button. The create and import cases then hand back the frame as the screen.
        const auto press = [&](const char *name) {
            auto *button = inventory->findChild<QAbstractButton *>(QLatin1String(name));
            if (!button || !button->isEnabled())
                return false;
            button->click();
            return true;
        };
        switch (which) {
        case SamplesInventorySheet::item: {
            QListView *grid = inventory->grid();
            // The tiles are cells of a list view, not widgets, so the click goes to the viewport
            // at the centre of the first index's rectangle. That rectangle is in viewport
            // coordinates, hence the viewport and not the grid as the target.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(inventory->model()->index(0)).center());
            break;
        }
        case SamplesInventorySheet::collection:
            menuItem(QStringLiteral("Collection settings…"));
            break;
        case SamplesInventorySheet::brand:
            menuItem(QStringLiteral("Rename brand…"));
            break;
        case SamplesInventorySheet::access:
            menuItem(QStringLiteral("Manage member access…"));
            break;
        case SamplesInventorySheet::create:
            if (!press("addItem"))
                return frame;
            break;
        case SamplesInventorySheet::importer:
            if (!press("importInventory"))
                return frame;
            break;
        }
        return readOnlySheet(console);
    };
    return row;
}

class SamplesReadOnlyShellTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    // Static and public because the suite's instantiation, outside the class, needs the table
    // before any fixture object exists.
    static const std::vector<ReadOnlyRowEntry> &rows();
};

const std::vector<ReadOnlyRowEntry> &SamplesReadOnlyShellTest::rows()
{
    // Built on the first call and kept for the whole run, so the instantiation, the test names and
    // the test body all read the same entries in the same order. An entry holds a function and not
    // a finished row, since a row is tied to the console of one test.
    static const std::vector<ReadOnlyRowEntry> table = {
        {"Frame", TovelModule::samples,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * { return openFrame(console); };
             return row;
         }},
        {"RequestsArea", TovelModule::samples,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return openRequests(console, false); };
             row.writeControls = {QStringLiteral("reviewDecisions")};
             row.notWrites = {QStringLiteral("requestStatus")};
             // The line pickers and the reply composer.
             row.paintedControls = [](QWidget &screen, WriteBlock block) {
                 const QList<QComboBox *> pickers = screen.findChildren<QComboBox *>(QStringLiteral("decisionPicker"));
                 // Without this check an area that lost its pickers would pass, as the loop below
                 // would simply run zero times.
                 EXPECT_FALSE(pickers.isEmpty()) << "a pending line offers its decision";
                 for (QComboBox *picker : pickers)
                     expectRefused(*picker, block, "a line's decision picker");
                 auto *thread = screen.findChild<SamplesFulfilmentReplies *>();
                 // A failed assertion leaves only this callback, before the null pointer is used;
                 // it does not end the calling code.
                 ASSERT_TRUE(thread);
                 EXPECT_TRUE(thread->composer()->composerDisabled()) << "the reply composer is off";
                 expectRefused(*thread->composer()->sendButton(), block, "the reply's send");
             };
             return row;
         }},
        {"DecisionReview", TovelModule::samples,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return openRequests(console, true); };
             row.notWrites = {QStringLiteral("reviewClose"), QStringLiteral("requestStatus")};
             row.paintedControls = [](QWidget &screen, WriteBlock block) {
                 // The cast holds because this row's opener returns the requests view itself as
                 // the screen. An opener that returned a wrapper or a parent would break it.
                 auto *view = static_cast<SamplesRequestsView *>(&screen);
                 // On a desk that could not be edited no decision was staged, so there is no
                 // review and no send button to look for.
                 if (view->reviewing()) {
                     auto *send = screen.findChild<QAbstractButton *>(QStringLiteral("reviewSend"));
                     ASSERT_TRUE(send);
                     expectRefused(*send, block, "the review's send");
                 }
             };
             return row;
         }},
        // The alternative offer, the frame's own sheet; a read-only desk has no
        // way to it (its picker is off), so the requests area is the screen.
        {"OfferSheet", TovelModule::samples,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.sheet = true;
             row.notWrites = {QStringLiteral("requestStatus")};
             row.open = [&console]() -> QWidget * {
                 QWidget *requests = openRequests(console, false);
                 SamplesState &desk = console.session().samplesState();
                 // A failed opening gives null here and an uneditable desk gives the requests
                 // area, both through the same return. Only an editable desk goes on to prepare
                 // the offer and look for its sheet.
                 if (!requests || !desk.canEditRequest())
                     return requests;
                 desk.prepareDecision(QStringLiteral("offer"), desk.progress().value()->lines.first());
                 return readOnlySheet(console);
             };
             return row;
         }},
        {"LoansArea", TovelModule::samples,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return openLoans(console, false); };
             row.paintedControls = [&console](QWidget &screen, WriteBlock block) {
                 const SamplesState &desk = console.session().samplesState();
                 // The record is kept in a local, so its units stay valid through the loop. An
                 // empty optional stops the check before it is dereferenced.
                 const std::optional<SamplesLoan> loan = desk.selectedLoanRecord();
                 ASSERT_TRUE(loan);
                 for (const SamplesLoanUnit &unit : loan->units) {
                     SamplesLoanUnitRow *tick = unitRow(screen, unit.unitId);
                     ASSERT_TRUE(tick);
                     expectRefused(*tick, block, "a unit's tick");
                 }
                 // A read-only desk offers no movement at all; a paused one its
                 // movement, refused.
                 const QList<QAbstractButton *> movements = screen.findChild<QWidget *>(QStringLiteral("movementChoices"))
                                                                ->findChildren<QAbstractButton *>();
                 // No minimum count is asserted, unlike for the decision pickers, because an empty
                 // list is a right answer for one of the two blocks.
                 for (QAbstractButton *movement : movements)
                     expectRefused(*movement, block, "a movement button");
             };
             return row;
         }},
        {"MovementReview", TovelModule::samples,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             // The review is a sheet over the loans (none on a read-only
             // desk, which offers no movement: the loans are the screen).
             row.sheet = true;
             row.open = [&console]() -> QWidget * {
                 auto *loans = qobject_cast<SamplesLoansView *>(openLoans(console, true));
                 // Without a movement there will be no review to wait for, so the loans come back
                 // at once; waiting would only run into the time limit and report a failed
                 // opening.
                 if (!loans || !console.session().samplesState().movement())
                     return loans;
                 // The review is asked for afresh on every poll, since it may not exist yet when
                 // the wait starts. Existing is not enough: it must also be visible.
                 if (!waitUntil([loans] { return loans->review() && loans->review()->isVisible(); }, kStandInFinishes))
                     return nullptr;
                 // The review itself, so the census names it by its class.
                 return loans->review();
             };
             row.notWrites = {QStringLiteral("cancelMovement")};
             row.paintedControls = [&console](QWidget &screen, WriteBlock block) {
                 // Mirrors the opener's own test. When the loans themselves are the screen there
                 // is no confirm button, and the assertion below would fail for no reason.
                 if (!console.session().samplesState().movement())
                     return;
                 auto *confirm = screen.findChild<QAbstractButton *>(QStringLiteral("confirmMovement"));
                 ASSERT_TRUE(confirm);
                 expectRefused(*confirm, block, "the review's confirm");
             };
             return row;
         }},
        {"ItemSheet", TovelModule::samples,
         [](ReadOnlyShell &console) { return inventorySheetRow(console, SamplesInventorySheet::item); }},
        {"CreateSheet", TovelModule::samples,
         [](ReadOnlyShell &console) { return inventorySheetRow(console, SamplesInventorySheet::create); }},
        {"AccessSheet", TovelModule::samples,
         [](ReadOnlyShell &console) { return inventorySheetRow(console, SamplesInventorySheet::access); }},
        {"CollectionSheet", TovelModule::samples,
         [](ReadOnlyShell &console) { return inventorySheetRow(console, SamplesInventorySheet::collection); }},
        {"BrandSheet", TovelModule::samples,
         [](ReadOnlyShell &console) { return inventorySheetRow(console, SamplesInventorySheet::brand); }},
        {"ImportSheet", TovelModule::samples,
         [](ReadOnlyShell &console) { return inventorySheetRow(console, SamplesInventorySheet::importer); }},
    };
    return table;
}

TEST_P(SamplesReadOnlyShellTest, EveryWriteControlRefusesAndSaysWhy)
{
    // The parameter picks the case to run out of the shared table, so this one body covers each
    // screen listed there.
    runReadOnlyCase(rows(), GetParam());
}

// Cases and names are both derived from the same table, so an added entry is named and run without
// a second list to keep in step.
INSTANTIATE_TEST_SUITE_P(Samples, SamplesReadOnlyShellTest, readOnlyCases(SamplesReadOnlyShellTest::rows()),
                         readOnlyCaseName(SamplesReadOnlyShellTest::rows()));

// The flip-while-open leg: a sheet or area open with a write ready to go
// while the operator's membership turns read-only and back; each such
// control turns off saying why, and on again.
struct FollowRow
{
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the table
    // and made of ASCII letters, digits and underscores.
    const char *name;
    // Opens the screen with the write ready; answers the control's finder.
    std::function<std::function<QAbstractButton *()>(ReadOnlyShell &console, SamplesFrame &frame)> arrange;
};

// Null whenever no sheet is shown, the sheet has no content or the content lacks that button. It
// looks the button up on every call and keeps no pointer, so it can serve as a wait condition and
// as a finder that survives a rebuilt sheet.
QAbstractButton *sheetButton(SamplesFrame &frame, const char *name)
{
    QWidget *content = frame.sheet() && frame.sheet()->isShown() ? frame.sheet()->content() : nullptr;
    return content ? content->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
}

// Types into a line of the sheet on screen, as the operator does.
void typeInSheet(SamplesFrame &frame, const char *field, const QString &text)
{
    QWidget *content = frame.sheet()->content();
    auto *edit = content ? content->findChild<QLineEdit *>(QLatin1String(field)) : nullptr;
    // On failure only this helper returns, and the calling arrangement carries on; the field's
    // name in the message tells which line was missing.
    ASSERT_TRUE(edit) << field;
    edit->setFocus();
    // Selecting all and deleting first makes the text replace what stood there: a field holding
    // "Old" ends as "Brand", not "OldBrand". Real key events also make the line edit emit
    // textEdited, which setText would not.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// A unit's item sheet in edit mode, its piece name typed.
void editFirstUnit(ReadOnlyShell &console, SamplesFrame &frame)
{
    SamplesInventoryView *inventory = frame.inventory();
    QListView *grid = inventory->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(inventory->model()->index(0)).center());
    SamplesState &desk = console.session().samplesState();
    // The sheet opens before its detail is loaded, so the wait covers the detail, any running
    // command and the edit button itself. That is what lets the next line click the button without
    // a null check.
    ASSERT_TRUE(waitUntil([&] { return desk.detail().value() && !desk.busy() && sheetButton(frame, "samplesItemEdit"); },
                          kStandInFinishes));
    sheetButton(frame, "samplesItemEdit")->click();
    typeInSheet(frame, "samplesItemField_0", QStringLiteral("Renamed while writable"));
}

// Each entry returns a finder and not a button, because the control may be replaced while access
// changes. The position in this array is the test's parameter.
const FollowRow kFollowRows[] = {
    {"ItemSheetSave",
     [](ReadOnlyShell &console, SamplesFrame &frame) {
         editFirstUnit(console, frame);
         return std::function<QAbstractButton *()>([&frame] { return sheetButton(frame, "samplesItemSave"); });
     }},
    {"ItemSheetImage",
     [](ReadOnlyShell &console, SamplesFrame &frame) {
         editFirstUnit(console, frame);
         return std::function<QAbstractButton *()>([&frame] { return sheetButton(frame, "samplesItemReplaceImage"); });
     }},
    {"ItemSheetNewUnit",
     [](ReadOnlyShell &console, SamplesFrame &frame) {
         editFirstUnit(console, frame);
         // The name typed by editFirstUnit is dropped first, so this row follows the adding of a
         // unit with no catalogue edit pending beside it.
         console.session().samplesState().discardCatalogueEdits();
         sheetButton(frame, "samplesItemMoreUnits")->click();
         return std::function<QAbstractButton *()>([&frame] { return sheetButton(frame, "samplesItemAddUnit"); });
     }},
    {"ItemSheetSaveUnit",
     [](ReadOnlyShell &console, SamplesFrame &frame) {
         editFirstUnit(console, frame);
         console.session().samplesState().discardCatalogueEdits();
         sheetButton(frame, "samplesItemMoreUnits")->click();
         // Goes one step further than the row above: the new unit is begun, and the control
         // followed is the one that saves it.
         sheetButton(frame, "samplesItemAddUnit")->click();
         return std::function<QAbstractButton *()>([&frame] { return sheetButton(frame, "samplesItemSaveUnit"); });
     }},
    {"CreateSheet",
     [](ReadOnlyShell &, SamplesFrame &frame) {
         frame.inventory()->findChild<QAbstractButton *>(QStringLiteral("addItem"))->click();
         // The sheet has to be on screen before typing, as typeInSheet reads the frame's sheet
         // without checking that there is one.
         QCoreApplication::processEvents();
         typeInSheet(frame, "samplesCreate_Newbrandname", QStringLiteral("Brand"));
         typeInSheet(frame, "samplesCreate_Newcollection", QStringLiteral("Collection"));
         typeInSheet(frame, "samplesCreate_Piecename", QStringLiteral("Piece"));
         return std::function<QAbstractButton *()>([&frame] { return sheetButton(frame, "samplesCreateMain"); });
     }},
    {"CollectionSheet",
     [](ReadOnlyShell &console, SamplesFrame &frame) {
         const std::unique_ptr<QMenu> menu = frame.inventory()->collectionMenu(1);
         for (QAction *action : menu->actions())
             if (action->text() == QStringLiteral("Collection settings…")) {
                 // Triggering may rebuild the menu: its other actions are gone.
                 action->trigger();
                 break;
             }
         SamplesState &desk = console.session().samplesState();
         // An EXPECT and not an ASSERT: this lambda returns a value, and a GoogleTest ASSERT
         // expands to a bare return that would not compile here.
         EXPECT_TRUE(waitUntil([&] { return desk.detail().value() && !desk.busy(); }, kStandInFinishes));
         typeInSheet(frame, "samplesCollectionName", QStringLiteral("Renamed"));
         return std::function<QAbstractButton *()>([&frame] { return sheetButton(frame, "samplesCollectionSave"); });
     }},
    {"AccessSheet",
     [](ReadOnlyShell &, SamplesFrame &frame) {
         frame.inventory()->findChild<QAbstractButton *>(QStringLiteral("memberAccess"))->click();
         QCoreApplication::processEvents();
         // The click flips the share box, which leaves a change of access waiting to be saved.
         frame.sheet()->content()->findChild<QCheckBox *>(QStringLiteral("samplesAccessShare"))->click();
         return std::function<QAbstractButton *()>([&frame] { return sheetButton(frame, "samplesAccessSave"); });
     }},
    {"ImportSheet",
     [](ReadOnlyShell &, SamplesFrame &frame) {
         frame.inventory()->findChild<QAbstractButton *>(QStringLiteral("importInventory"))->click();
         QCoreApplication::processEvents();
         auto *sheet = qobject_cast<SamplesImportSheet *>(frame.sheet()->content());
         // Hands the sheet the sample inventory's path directly, so no file dialog has to be
         // driven.
         sheet->fileChosen(QStringLiteral(ORVO_SAMPLE_INVENTORY_CSV));
         // A finished load is not enough: with zero ready rows there would be nothing to import,
         // so the wait goes on until at least one row is ready or the time limit fails the test.
         EXPECT_TRUE(waitUntil([&] { return !sheet->import().loading() && sheet->import().readyCount() > 0; },
                               kStandInFinishes));
         return std::function<QAbstractButton *()>([&frame] { return sheetButton(frame, "samplesImportRun"); });
     }},
    {"OfferSheet",
     [](ReadOnlyShell &console, SamplesFrame &frame) {
         QWidget *requests = openRequests(console, false);
         SamplesState &desk = console.session().samplesState();
         // Later lines depend on an editable request, so the row records a failure here if the
         // desk did not start out writable.
         EXPECT_TRUE(requests && desk.canEditRequest());
         desk.prepareDecision(QStringLiteral("offer"), desk.progress().value()->lines.first());
         QCoreApplication::processEvents();
         return std::function<QAbstractButton *()>([&frame] { return sheetButton(frame, "samplesOfferConfirm"); });
     }},
    {"ReplySend",
     [](ReadOnlyShell &console, SamplesFrame &frame) {
         openRequests(console, false);
         auto *thread = frame.findChild<SamplesFulfilmentReplies *>();
         EXPECT_TRUE(thread);
         thread->composer()->setText(QStringLiteral("A reply"));
         return std::function<QAbstractButton *()>(
             [thread = QPointer<SamplesFulfilmentReplies>(thread)]() -> QAbstractButton * {
                 return thread ? thread->composer()->sendButton() : nullptr;
             });
     }},
};

class SamplesFollowsAccessShellTest : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(SamplesFollowsAccessShellTest, AWriteReadyWhileOpenFollowsTheWorkspace)
{
    ReadOnlyShell console(WriteBlock::sessionPaused, TovelModule::samples, ReadOnlyShell::ReadOnlyBy::membership);
    SamplesFrame *frame = openFrame(console);
    ASSERT_TRUE(frame);
    // The arrangement must run while writes still pass, before the access check starts, since it
    // types, clicks and stages as an operator with write access would.
    const std::function<QAbstractButton *()> find = kFollowRows[GetParam()].arrange(console, *frame);
    // Lets updates queued by the last click or keystroke arrive, so the control has settled before
    // its state is first read.
    QCoreApplication::processEvents();
    // Receives the finder, so the control can be looked up again after a change of access.
    expectFollowsAccess(console, find, true);
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesFollowsAccessShellTest,
                         ::testing::Range(std::size_t(0), std::size(kFollowRows)),
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             // Turns the index back into a readable name: parameter 0 is reported
                             // as ItemSheetSave and 9 as ReplySend.
                             return std::string(kFollowRows[info.param].name);
                         });

} // namespace
} // namespace orvo::test
