// Edit mode on the demo workspace's own Overview screen: the Escape ladder,
// the 6-point drag threshold, Done saving the arranged field to the
// stand-in, and the picker sheet's focus and scroll.
#include "overview/views/OverviewScreenFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "design/sheet/SheetHost.h"
#include "events/EventsState.h"
#include "localbackend/events/EventsStandIn.h"
#include "overview/views/OverviewEditBarView.h"
#include "overview/views/OverviewEditSheets.h"
#include "overview/views/OverviewPickers.h"
#include "events/records/EventRow.h"
#include "platform/json/UuidText.h"
#include "publishing/records/CallSheetRead.h"
#include "overview/views/OverviewWidgetChrome.h"
#include "publishing/callsheets/CallSheetState.h"
#include "support/GroundClicks.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QGridLayout>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTest>
#include <QTimeZone>

namespace orvo::test {
namespace {

class OverviewEditModeTest : public OverviewScreenTest
{
protected:
    // Enters edit mode by the bar's own button, not by calling the session. The ASSERT_ macros
    // need a void function and return from this one alone, so the caller runs on after a failure
    // here.
    void edit()
    {
        openScreen();
        ASSERT_TRUE(view->canEdit()) << "the demo layout is loaded and the workspace writable";
        auto *button = find<QAbstractButton>(QStringLiteral("editWidgets"), console());
        ASSERT_TRUE(button);
        button->click();
        // Tests look up the edit bar's buttons and the cards' controls as soon as edit() returns,
        // so the view is brought up to edit mode here.
        view->refresh();
        ASSERT_TRUE(state->editSession().isEditing());
    }
    // Sends the key to the view itself, whichever widget holds the focus.
    void escape() { QTest::keyClick(view.get(), Qt::Key_Escape); }
    // Takes the first visible card in child order, which need not be its order on the screen, and
    // answers null when none is visible.
    OverviewWidgetChrome *firstWidget() const
    {
        const QList<OverviewWidgetChrome *> chromes = view->field()->findChildren<OverviewWidgetChrome *>();
        for (OverviewWidgetChrome *chrome : chromes) {
            if (chrome->isVisible())
                return chrome;
        }
        return nullptr;
    }
};

// A drag, a sheet and edit mode are stacked up, and each Escape may take away just the topmost one
// still there.
TEST_F(OverviewEditModeTest, EscapeEndsADragThenClosesTheSheetThenLeavesEditMode)
{
    edit();
    OverviewEditSession &session = state->editSession();
    // first() below needs a non-empty list, so an empty draft has to stop the test here.
    ASSERT_FALSE(session.draft().isEmpty()) << "the demo's starter layout has widgets";
    session.presentAdd(std::nullopt, std::nullopt);
    // The lift is put straight into the session, with no mouse press, so this test does not depend
    // on the drag threshold.
    session.beginDrag({session.draft().first().instanceID, QSizeF(100, 88), QPointF(32, 32), QSizeF(), QPointF(40, 40)});
    escape();
    EXPECT_FALSE(session.lift());
    // The sheet outlives the first Escape: had one key press ended both drag and sheet, this would
    // fail.
    EXPECT_TRUE(session.sheet());
    escape();
    EXPECT_FALSE(session.sheet());
    EXPECT_TRUE(session.isEditing());
    escape();
    EXPECT_FALSE(session.isEditing());
}

// A click on a card's size button (which takes no focus from a click)
// leaves the keys on the control that held them; a click on the page's
// ground (its scroll area's) still takes the keys, so Escape reaches the page.
TEST_F(OverviewEditModeTest, AClickOnACardsButtonLeavesTheKeysAndTheGroundTakesThem)
{
    edit();
    // A widget gains the keyboard focus only in the active window, so without this the hasFocus()
    // checks would fail whatever the clicks did.
    QApplication::setActiveWindow(view.get());
    auto *done = find<QAbstractButton>(QStringLiteral("done"), view.get());
    ASSERT_TRUE(done && done->isVisible());
    done->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(done->hasFocus());
    int clicked = 0;
    for (OverviewWidgetChrome *chrome : view->field()->findChildren<OverviewWidgetChrome *>()) {
        for (QAbstractButton *size : chrome->findChildren<QAbstractButton *>()) {
            // Clicks a size that is already checked, so the click asks for no other size and the
            // card stays as it is while the focus is checked.
            if (!size->objectName().startsWith(QLatin1String("widgetSize-")) || !size->isChecked() || !size->isVisible())
                continue;
            QTest::mouseClick(size, Qt::LeftButton);
            // Lets queued events run first, so a focus change that comes late is still seen by the
            // check.
            QCoreApplication::processEvents();
            EXPECT_TRUE(done->hasFocus()) << chrome->objectName().toStdString() << " gave the keys to " << keysHolder();
            ++clicked;
        }
        // One card that offers its sizes is enough; cards without a visible checked size are
        // passed over until one is found.
        if (clicked)
            break;
    }
    ASSERT_GT(clicked, 0) << "a card offers its sizes";

    auto *scroll = find<QScrollArea>(QStringLiteral("overviewScroll"), view.get());
    ASSERT_TRUE(scroll);
    // The scroll bar belongs to the scroll area and not to a card, so a click on it counts as a
    // click on the ground.
    QTest::mouseClick(scroll->verticalScrollBar(), Qt::LeftButton);
    // Any widget inside the view may take the keys as long as it is not Done; no focus at all
    // fails too, since a null widget has no ancestor.
    EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()) && !done->hasFocus())
        << "a click on the page's ground gave the keys to " << keysHolder();
    // The key goes to the widget that now has the focus, not to the view, so it has to travel up
    // from there for edit mode to end.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(state->editSession().isEditing()) << "Escape left edit mode";
}

// In edit mode no card's controls (sizes, settings, removal) lie over a text
// of the card: a title the controls would cover shows in full beside them.
TEST_F(OverviewEditModeTest, TheEditControlsCoverNoTextOfTheCard)
{
    edit();
    int cards = 0;
    for (OverviewWidgetChrome *chrome : view->field()->findChildren<OverviewWidgetChrome *>()) {
        if (!chrome->isVisible())
            continue;
        ++cards;
        // The controls are direct children of the card, so the search stays on that level; the
        // labels below are sought at every depth.
        QList<QWidget *> controls;
        for (QWidget *control : chrome->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QString name = control->objectName();
            if (control->isVisible()
                && (name.startsWith(QStringLiteral("widgetSize-")) || name == QStringLiteral("removeWidget")
                    || name == QStringLiteral("widgetTarget")))
                controls.append(control);
        }
        for (const QLabel *label : chrome->findChildren<QLabel *>()) {
            // Leaves out labels hidden within the card, empty ones, and those sitting inside a
            // control, whose text is the control's own and would overlap it by nature.
            if (!label->isVisibleTo(chrome) || label->text().isEmpty() || controls.contains(label->parentWidget()))
                continue;
            // The part of the label its text takes.
            const QRect textRect(label->mapTo(chrome, QPoint(0, 0)),
                                 QSize(std::min(label->width(), label->sizeHint().width()), label->height()));
            for (const QWidget *control : std::as_const(controls)) {
                // Both rectangles are mapped to the card's coordinates, as a label may be nested
                // deeper than the control. A label 300 wide whose text needs 120 counts as 120
                // wide from its left edge, so a control over its blank end is allowed.
                const QRect controlRect(control->mapTo(chrome, QPoint(0, 0)), control->size());
                EXPECT_FALSE(controlRect.intersects(textRect))
                    << chrome->objectName().toStdString() << ": " << control->objectName().toStdString()
                    << " over \"" << label->text().toStdString() << "\"";
            }
        }
    }
    // Without a visible card the loops would check nothing and the test would pass emptily.
    EXPECT_GT(cards, 0);
}

// Tries both sides of the threshold from the same press point: a move of (3, 4) is √(9 + 16) = 5
// points and lifts nothing, a move of (6, 0) is exactly 6 and does.
TEST_F(OverviewEditModeTest, ADragUnderSixPointsStartsNothing)
{
    edit();
    OverviewEditSession &session = state->editSession();
    const QList<OverviewWidgetInstance> before = session.draft();
    OverviewWidgetChrome *chrome = firstWidget();
    ASSERT_TRUE(chrome);
    auto *remove = chrome->findChild<QAbstractButton *>(QStringLiteral("removeWidget"));
    ASSERT_TRUE(remove);
    EXPECT_TRUE(remove->isVisible());
    EXPECT_GT(remove->geometry().left(), chrome->width() / 2) << "the remove button keeps clear of the title";
    // QRect::right() is left + width - 1, so on a card 200 wide the button's last pixel column may
    // be 192 at most.
    EXPECT_LE(remove->geometry().right(), chrome->width() - 8) << "the remove button is inside the widget";
    const QPoint start(40, 40);
    QTest::mousePress(chrome, Qt::LeftButton, {}, start);
    // The move event is built by hand to say that the left button is held during the move: no
    // button caused the event, but LeftButton is among those pressed.
    QMouseEvent small(QEvent::MouseMove, QPointF(start + QPoint(3, 4)), chrome->mapToGlobal(QPointF(start + QPoint(3, 4))),
                      Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(chrome, &small);
    EXPECT_FALSE(session.lift()) << "5 points is no drag";
    // Releasing after a press that lifted nothing must leave the draft as it was, in content and
    // order.
    QTest::mouseRelease(chrome, Qt::LeftButton, {}, start + QPoint(3, 4));
    EXPECT_EQ(session.draft(), before);

    QTest::mousePress(chrome, Qt::LeftButton, {}, start);
    QMouseEvent far(QEvent::MouseMove, QPointF(start + QPoint(6, 0)), chrome->mapToGlobal(QPointF(start + QPoint(6, 0))),
                    Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(chrome, &far);
    ASSERT_TRUE(session.lift()) << "6 points lifts the widget";
    EXPECT_EQ(session.lift()->instanceID, chrome->instance().instanceID);
    // The translation counts from the press point, not from where the threshold was passed: (46,
    // 40) less (40, 40) gives (6, 0).
    EXPECT_EQ(session.lift()->translation, QSizeF(6, 0));
    // The button is still down here; Escape alone has to drop the lift.
    escape();
    EXPECT_FALSE(session.lift());
}

// Follows one widget from the add sheet through Done to the stored layout, then resets. The
// workspace begins on the starter layout, so the count taken at the start is also the count the
// reset must bring back.
TEST_F(OverviewEditModeTest, AddedWidgetIsSavedByDoneAndTheResetSheetRestoresTheStarter)
{
    edit();
    OverviewEditSession &session = state->editSession();
    const qsizetype before = session.draft().size();
    find<QAbstractButton>(QStringLiteral("addWidget"), console())->click();
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return view->sheet()->isShown(); }, kStandInFinishes)) << "the add sheet opens";
    // The sheet is a child of the host's dialog and not of the view, so it is looked up there,
    // once the dialog is shown.
    auto *sheet = view->sheet()->dialog()->findChild<OverviewAddWidgetSheet *>();
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->findChild<QWidget *>(QStringLiteral("add-publishing.lor")), Qt::LeftButton);
    ASSERT_EQ(session.draft().size(), before + 1);
    // Picking an entry both adds the widget and closes the sheet in the session; the refresh that
    // follows carries this to the view.
    EXPECT_FALSE(session.sheet());
    view->refresh();

    // Counted just before Done, so the difference of one below is the save's alone: adding the
    // widget sends nothing by itself.
    const int writes = serverWrites();
    find<QAbstractButton>(QStringLiteral("done"), console())->click();
    // The save is answered later, and edit mode ends with the answer rather than with the click.
    ASSERT_TRUE(waitUntil([&] { return !session.isEditing(); }, kStandInFinishes)) << "Done saves and leaves edit mode";
    EXPECT_EQ(serverWrites(), writes + 1);
    const std::optional<OverviewLayoutDocument> stored = serverLayout();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->widgets.size(), before + 1);

    // The reset sheet: confirm brings back the starter, still editing.
    view->refresh();
    find<QAbstractButton>(QStringLiteral("editWidgets"), console())->click();
    view->refresh();
    // This button opens the sheet that asks first; the reset itself starts at confirmReset.
    find<QAbstractButton>(QStringLiteral("reset"), console())->click();
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return view->sheet()->isShown(); }, kStandInFinishes));
    auto *reset = view->sheet()->dialog()->findChild<OverviewResetWidgetsSheet *>();
    ASSERT_TRUE(reset);
    reset->findChild<QAbstractButton *>(QStringLiteral("confirmReset"))->click();
    // Waits for both conditions, since the checks after it need the write finished and the sheet
    // gone.
    ASSERT_TRUE(waitUntil([&] { return !session.isSaving() && !session.sheet(); }, kStandInFinishes));
    EXPECT_TRUE(session.isEditing()) << "a reset keeps edit mode";
    EXPECT_EQ(session.draft().size(), before);
}

// Goes through the card's target button, the picker and a click on a row, then reads the id that
// the pick left in the widget's config.
TEST_F(OverviewEditModeTest, ACallSheetPickedOnScreenIsWrittenAsUpperCaseText)
{
    edit();
    OverviewEditSession &session = state->editSession();
    const OverviewWidgetDefinition *callSheet = overviewWidgetDefinition(QStringLiteral("publishing.callSheet"));
    session.addWidget(*callSheet, state->availableWidgetDefinitions());
    ASSERT_FALSE(session.draft().isEmpty());
    // A new widget goes to the end of the draft, so last() is the one just added; the type check
    // on the next line confirms it.
    const QUuid added = session.draft().last().instanceID;
    ASSERT_EQ(session.draft().last().typeID, QStringLiteral("publishing.callSheet"));
    view->refresh();
    // The card is found by instance id, because other cards on the field have a target button of
    // the same name.
    OverviewWidgetChrome *chrome = view->field()->chromeOf(added);
    ASSERT_TRUE(chrome);
    chrome->findChild<QAbstractButton *>(QStringLiteral("widgetTarget"))->click();
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return view->sheet()->isShown(); }, kStandInFinishes));
    auto *sheets = session.sheet() ? view->sheet()->content() : nullptr;
    ASSERT_TRUE(sheets);
    QWidget *row = nullptr;
    // The rows appear when the call sheets have loaded, so each turn refreshes the view. Rows
    // given up with deleteLater() stay findable until their deletion event runs; sending those
    // events first keeps the pointer from naming a row about to go.
    ASSERT_TRUE(waitUntil([&] {
        view->refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        row = sheets->findChild<QWidget *>(QStringLiteral("pickerRow"));
        return row != nullptr;
    }, kStandInFinishes)) << "the demo's call sheets are listed";
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_FALSE(session.sheet()) << "a pick closes the picker";
    const QString written = session.draft().last().config.value(QStringLiteral("call_sheet_id"));
    // Digits and hyphens have no case, so the comparison tests the hex letters. An empty text
    // would also equal its own upper case, which is why the parse below is needed as well.
    EXPECT_EQ(written, written.toUpper());
    EXPECT_TRUE(parseUuidText(written).has_value());
}

// A Done whose answer is lost, the backend away: the arrangement is kept
// on this computer, and the screen shows what will be sent. Edit mode ends
// with the draft as the layout and the note beside the edit control; an edit
// cancelled meanwhile takes nothing of it away; back online, the next load
// sends it and the note goes.
TEST_F(OverviewEditModeTest, ASaveKeptOnThisComputerIsWhatTheScreenShows)
{
    edit();
    OverviewEditSession &edits = state->editSession();
    edits.addWidget(*overviewWidgetDefinition(QStringLiteral("utility.worldClocks")), state->availableWidgetDefinitions());
    // This id is followed through the whole test: on the field after the failed save, after Edit
    // and Cancel, in the stored layout and on the field again.
    const QUuid clock = edits.draft().last().instanceID;
    const int writes = serverWrites();
    // Refreshes before it reads, so every call sees the present state. A missing label gives the
    // same empty text as no note.
    const auto noteText = [&] {
        view->refresh();
        auto *note = console()->findChild<QLabel *>(QStringLiteral("layoutNotice"));
        return note ? note->text() : QString();
    };
    const QString kept = QString::fromUtf8(OverviewLayoutState::kKeptLocallyText);
    // Both the write and the read of the layout are dropped, and persistently: the faults stay
    // until clearFaults(), so a repeated request meets them too.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kSetProcedure)),
                     localbackend::Fault::drop().persistent());
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kGetProcedure)),
                     localbackend::Fault::drop().persistent());
    view->refresh();
    find<QAbstractButton>(QStringLiteral("done"), console())->click();
    // Waits for the saving to end, not for edit mode to end, so a save that failed and stayed in
    // edit mode shows up in the next check and not as a timeout.
    ASSERT_TRUE(waitUntil([&] { return !edits.isSaving(); }, kStandInFinishes));
    EXPECT_FALSE(edits.isEditing()) << "kept, as good as saved until it is sent";
    view->refresh();
    EXPECT_TRUE(view->field()->chromeOf(clock)) << "the field shows the arrangement that will be sent";
    EXPECT_EQ(noteText(), kept);

    // The connection back, the copy not sent yet: Edit and Cancel leave the
    // kept arrangement the layout.
    standIn.clearFaults();
    // The dropped requests may have moved the session to recovering; the recovery is run only in
    // that case.
    if (session->appState().sessionGate() == TovelSessionGate::recovering)
        await(session->appState().handleRecovered(), kStandInFinishes);
    view->refresh();
    if (edits.isEditing() || !find<QAbstractButton>(QStringLiteral("editWidgets"), console())) {
        // Records the failure without ending the test, so the checks on the kept arrangement below
        // still run.
        ADD_FAILURE() << "the edit control is there again";
    } else {
        find<QAbstractButton>(QStringLiteral("editWidgets"), console())->click();
        view->refresh();
        find<QAbstractButton>(QStringLiteral("cancel"), console())->click();
        view->refresh();
    }
    EXPECT_TRUE(view->field()->chromeOf(clock));
    EXPECT_EQ(noteText(), kept);
    // Neither the dropped save, the recovery nor the cancelled edit has added to the count of
    // writes.
    EXPECT_EQ(serverWrites(), writes);
    // Leaving for another module and coming back makes the Overview load again, and that load
    // sends the kept copy.
    ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::settings)));
    ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
    // The notice goes when the copy is sent, so the wait covers both the end of the load and the
    // send.
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading() && !state->layout()->layoutNotice(); }, kStandInFinishes));
    EXPECT_EQ(serverWrites(), writes + 1) << "the next load sent it, once";
    const std::optional<OverviewLayoutDocument> stored = serverLayout();
    ASSERT_TRUE(stored);
    // Compared by instance id, so another widget of the same type would not pass for the one added
    // here.
    EXPECT_TRUE(std::any_of(stored->widgets.begin(), stored->widgets.end(),
                            [&](const OverviewLayoutWidget &w) { return w.instance == clock; }));
    view->refresh();
    EXPECT_TRUE(view->field()->chromeOf(clock));
    EXPECT_EQ(noteText(), QString()) << "sent: the note goes";
}

// The workspace turns read-only while the operator edits: Done and the reset
// (in the bar and in its sheet) are off and say why, a press sends nothing
// and keeps the draft. A paused session turns only the reset off: Done keeps
// the layout on this computer until it can be sent.
TEST_F(OverviewEditModeTest, WhileChangesCannotBeSentTheDraftWaits)
{
    // The read-only state is set through a static call and is not tied to this test's session. The
    // destructor takes it back at the end of the block, also when an ASSERT_ returns early, so it
    // does not leak into later tests.
    struct ReadOnlyWhileHere
    {
        ReadOnlyWhileHere() { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true); }
        ~ReadOnlyWhileHere() { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false); }
    };
    edit();
    OverviewEditSession &edits = state->editSession();
    edits.addWidget(*overviewWidgetDefinition(QStringLiteral("utility.worldClocks")), state->availableWidgetDefinitions());
    const QList<OverviewLayoutWidget> draft = edits.makeDocument().widgets;
    const int writes = serverWrites();
    // Looks the button up anew at each call, so no pointer is held across a refresh that may
    // replace the bar's buttons.
    const auto button = [this](const char *name) { return find<QAbstractButton>(QString::fromLatin1(name), console()); };
    {
        ReadOnlyWhileHere readOnly;
        view->refresh();
        for (const char *name : {"done", "reset"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(button(name));
            EXPECT_FALSE(button(name)->isEnabled());
            EXPECT_TRUE(button(name)->toolTip().contains(QStringLiteral("read-only"))) << button(name)->toolTip().toStdString();
        }
        for (const char *name : {"addWidget", "cancel"})
            EXPECT_TRUE(button(name)->isEnabled()) << name << " changes nothing on the server";
        // The bar's reset button is off, so the sheet is set in the session directly to check its
        // confirm button by itself.
        edits.setSheet(OverviewEditSheet{OverviewEditSheet::Kind::reset, std::nullopt, std::nullopt, QUuid()});
        view->refresh();
        ASSERT_TRUE(waitUntil([&] { return view->sheet()->isShown(); }, kStandInFinishes));
        auto *confirm = view->sheet()->dialog()->findChild<QAbstractButton *>(QStringLiteral("confirmReset"));
        ASSERT_TRUE(confirm);
        EXPECT_FALSE(confirm->isEnabled());
        EXPECT_TRUE(confirm->toolTip().contains(QStringLiteral("read-only")));
        edits.setSheet(std::nullopt);

        // Calls the state directly, past the disabled buttons: the refusal has to hold there too,
        // and not just in the controls.
        EXPECT_FALSE(await(state->saveEdits(), kStandInFinishes));
        EXPECT_FALSE(await(state->resetEdits(), kStandInFinishes));
        EXPECT_TRUE(edits.isEditing());
        // Compares the document that would be sent, taken before the workspace turned read-only,
        // so a changed order, size or config would show as well.
        EXPECT_EQ(edits.makeDocument().widgets, draft) << "the draft waits";
        EXPECT_TRUE(edits.saveError().value_or(QString()).contains(QStringLiteral("read-only")));
        EXPECT_EQ(serverWrites(), writes) << "nothing was sent";
    }
    // The block above has ended and the workspace is writable again, so what turns the reset off
    // here is the gate alone.
    session->appState().setSessionGate(TovelSessionGate::recovering);
    view->refresh();
    EXPECT_FALSE(button("reset")->isEnabled());
    EXPECT_FALSE(button("reset")->toolTip().isEmpty());
    EXPECT_TRUE(button("done")->isEnabled()) << "kept on this computer until the session is back";
    await(session->appState().handleRecovered(), kStandInFinishes);
    // Under the sign-in's cover the shell takes no input: the bar's and the
    // desk's controls are off, each saying why itself.
    session->appState().setSessionGate(TovelSessionGate::signInRequired);
    view->refresh();
    for (const char *name : {"done", "cancel", "chooser"}) {
        ASSERT_TRUE(button(name)) << name;
        EXPECT_FALSE(button(name)->isEnabled()) << name;
        EXPECT_EQ(button(name)->toolTip(), workspaceWriteRefusalText(WorkspaceWriteRefusal::sessionPaused)) << name;
    }
    session->appState().setSessionGate(TovelSessionGate::open);
}

// The edit mode with a widget of the type added and its picker open, its
// rows listed; answers the picker's sheet.
class OverviewPickerSheetTest : public OverviewEditModeTest
{
protected:
    // Adds a widget, binds it if asked, and opens its picker from the card. Answers null when the
    // card or the sheet does not appear, so callers check the pointer first. A picker found before
    // the last wait runs out is returned with the rows it has.
    OverviewPickerSheet *openPicker(const char *type, std::optional<QString> boundID = std::nullopt)
    {
        edit();
        OverviewEditSession &session = state->editSession();
        session.addWidget(*overviewWidgetDefinition(QString::fromLatin1(type)), state->availableWidgetDefinitions());
        added = session.draft().last().instanceID;
        // Bound before the picker opens, so that its rows are built with this event as the chosen
        // one.
        if (boundID)
            session.setWidgetConfig(QStringLiteral("event_id"), *boundID, added);
        view->refresh();
        OverviewWidgetChrome *chrome = view->field()->chromeOf(added);
        if (!chrome)
            return nullptr;
        chrome->findChild<QAbstractButton *>(QStringLiteral("widgetTarget"))->click();
        view->refresh();
        if (!waitUntil([&] { return view->sheet()->isShown(); }, kStandInFinishes))
            return nullptr;
        OverviewPickerSheet *picker = nullptr;
        waitUntil([&] {
            view->refresh();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Fetched again on each turn, as a refresh may replace the picker; a pointer kept from
            // an earlier turn could be dangling.
            picker = view->sheet()->content()->findChild<OverviewPickerSheet *>();
            // More than one row is asked for because the events list starts with a FOCUS row that
            // is there without any event, so a single row does not show that the records have
            // loaded.
            return picker && picker->findChildren<QWidget *>(QStringLiteral("pickerRow")).size() > 1;
        }, kStandInFinishes);
        return picker;
    }

    QUuid added;
};

// The open picker stays as the operator left it while notices that change
// none of its rows arrive: the standing watch's availability re-read and the
// listed store's own reload keep the focused row (it is not made again).
TEST_F(OverviewPickerSheetTest, NoticesThatChangeNoRowKeepTheFocusedRow)
{
    for (const char *type : {"events.rsvp", "publishing.callSheet", "publishing.lor"}) {
        SCOPED_TRACE(type);
        OverviewPickerSheet *picker = openPicker(type);
        ASSERT_TRUE(picker);
        // The second row exists because openPicker waits for more than one. QPointer turns null
        // when its widget is destroyed, which is how a rebuilt row is noticed even if a new one
        // looks the same.
        QPointer<QWidget> row = picker->findChildren<QWidget *>(QStringLiteral("pickerRow")).at(1);
        // The sheet is a window of its own, so the dialog and not the view must be active for the
        // row to hold the focus.
        QApplication::setActiveWindow(view->sheet()->dialog());
        row->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(row->hasFocus());
        await(session->appState().loadModuleAvailability(), kStandInFinishes);
        // This store feeds the call sheet picker alone; the other two types get just the
        // availability read.
        if (QString::fromLatin1(type) == QLatin1String("publishing.callSheet"))
            await(session->callSheetState().reload(), kStandInFinishes);
        view->refresh();
        QCoreApplication::processEvents();
        // Runs pending deletions now, so a row that was replaced is really gone and the pointer
        // null before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(row) << "the focused row was made again";
        EXPECT_TRUE(row->hasFocus());
        state->editSession().setSheet(std::nullopt);
        view->refresh();
        ASSERT_TRUE(waitUntil([&] { return !view->sheet()->isShown(); }, kStandInFinishes));
        // Drops the added widget, and resetting the view lets the next type begin with edit() on a
        // newly opened screen.
        state->editSession().cancel();
        view.reset();
    }
}

// However many events, the sheet fits the window: its rows scroll in an area
// of bounded height, and the chosen one is in view when the sheet opens.
TEST_F(OverviewPickerSheetTest, ManyRowsScrollAndTheChosenOneIsInView)
{
    std::shared_ptr<localbackend::EventsStandIn> events = localbackend::demo::demoEventsStandIn();
    ASSERT_TRUE(events && !events->events.isEmpty());
    // Each new event is a copy of a demo event, so the fields not set below keep values the store
    // can already read.
    const QJsonObject model = events->events.first();
    QString last;
    for (int i = 0; i < 110; ++i) {
        QJsonObject row = model;
        // After the loop this holds the id of the last event made, the one the widget is bound to.
        last = uuidText(QUuid::createUuid());
        // Stored in lower case while the widget is bound to the text as uuidText gives it, so the
        // match has to work across case.
        row.insert(QStringLiteral("id"), last.toLower());
        row.insert(QStringLiteral("title"), QStringLiteral("Picker event %1").arg(i));
        // The oldest last: the pinned event is at the bottom of the list.
        row.insert(QStringLiteral("starts_at"), QDateTime(QDate(2020, 1, 1), QTime(12, 0), QTimeZone::utc())
                                                     .addDays(-i)
                                                     .toString(Qt::ISODate));
        // Archived events are not listed, so the copy clears the field whatever the demo event
        // holds.
        row.insert(QStringLiteral("archived_at"), QJsonValue::Null);
        events->events.append(row);
    }
    events->publishEvents();
    auto *listed = session->findChild<EventsState *>();
    ASSERT_TRUE(listed);
    await(listed->loadEvents(true), kStandInFinishes);
    OverviewPickerSheet *picker = openPicker("events.rsvp", last);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(waitUntil([&] {
        view->refresh();
        picker = view->sheet()->content()->findChild<OverviewPickerSheet *>();
        // The 110 events added here and the FOCUS row make at least 111, so more than 110 rows
        // means the long list is in.
        return picker && picker->findChildren<QWidget *>(QStringLiteral("pickerRow")).size() > 110;
    }, kStandInFinishes)) << "every event listed";
    QScrollArea *rows = picker->rowsArea();
    ASSERT_TRUE(rows);
    EXPECT_LE(rows->height(), OverviewPickerSheet::kRowsHeight);
    EXPECT_LT(view->sheet()->dialog()->height(), 900) << "the sheet keeps to a 900-point window";
    // A maximum above zero means the rows are taller than the area, so there is something to
    // scroll.
    EXPECT_GT(rows->verticalScrollBar()->maximum(), 0);
    QWidget *chosen = nullptr;
    // The chosen row is told by the child label named "chosen"; the other rows have none.
    for (QWidget *row : picker->findChildren<QWidget *>(QStringLiteral("pickerRow"))) {
        if (row->findChild<QLabel *>(QStringLiteral("chosen")))
            chosen = row;
    }
    ASSERT_TRUE(chosen);
    // Asks for the whole row inside the viewport, not just a part of it. It is a wait because the
    // scroll position can settle only after the rows are laid out.
    ASSERT_TRUE(waitUntil([&] {
        const QRect shown(chosen->mapTo(rows->viewport(), QPoint()), chosen->size());
        return rows->viewport()->rect().contains(shown);
    }, kStandInFinishes)) << "the chosen event is scrolled into view";
}

} // namespace
} // namespace orvo::test
