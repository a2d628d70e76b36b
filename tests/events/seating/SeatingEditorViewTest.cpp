#include "events/views/EventsViewsTestSupport.h"

#include "design/sheet/SheetHost.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "events/seating/SeatingDemoDinner.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/SeatingGeometry.h"
#include "events/views/seating/SeatingAddRowSheet.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/SeatingToolkitBar.h"
#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "support/ScreenRefresh.h"

#include <QAbstractButton>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QScopeGuard>
#include <QDialog>
#include <QScrollBar>
#include <QTest>

namespace orvo::test {
namespace {

// Finds a button by object name anywhere below root and returns the first one that would be
// visible with root shown. Null means no such button is on offer, which several tests check for on
// purpose, so a hidden button counts as absent.
QAbstractButton *seatingButton(QWidget &root, const QString &name)
{
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>(name)) {
        // Uses isVisibleTo rather than isVisible, so the answer depends on the widgets between the
        // button and root and not on whether root itself is on screen.
        if (button->isVisibleTo(&root))
            return button;
    }
    return nullptr;
}

// The editor over an event of its own on the stand-in.
class SeatingEditorViewTest : public EventsStateTest
{
protected:
    QUuid seatedEvent(const QString &type, std::optional<QString> layoutType)
    {
        const QUuid id = addEvent(QStringLiteral("Patrons' Evening"), type);
        if (layoutType)
            events->layouts.insert(localbackend::EventsStandIn::key(uuidText(id)),
                                   QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                                               {"layout_type", *layoutType},
                                               {"layout_version", 1},
                                               {"transform_version", 1},
                                               {"is_locked", false},
                                               {"published_at", QJsonValue()},
                                               {"elements", QJsonArray()},
                                               {"assignments", QJsonArray()}});
        // Comes after the insert, because the load must find the seeded layout.
        openAndLoad(id);
        return id;
    }
};

TEST_F(SeatingEditorViewTest, EmptyStateCreatesTheLayoutAfterConfirming)
{
    seatedEvent(QStringLiteral("screening"), std::nullopt);
    SeatingEditorView view(*store, *store->selectedEvent);
    view.resize(1200, 760);
    view.show();
    EXPECT_EQ(view.mainArea(), QStringLiteral("empty"));
    EXPECT_EQ(view.textOf(QStringLiteral("seatingEmptyText")),
              QStringLiteral("// NO_ELEMENTS \u2014 Use toolkit to add tables or rows"));
    EXPECT_EQ(view.textOf(QStringLiteral("seatingCaption")), QStringLiteral("SEAT ASSIGNMENTS"));
    EXPECT_FALSE(seatingButton(view, QStringLiteral("seatingShare"))) << "no layout, no sharing";
    // The click only raises the confirm sheet. The layout is asked for by the sheet's own button
    // below.
    seatingButton(view, QStringLiteral("seatingCreateLayout"))->click();
    ASSERT_TRUE(view.confirmSheet()->isShown());
    auto *confirm = view.confirmSheet()->dialog()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->text(), QStringLiteral("[ CREATE LAYOUT ]"));
    confirm->click();
    // The pending confirmation is cleared as soon as the button is pressed, while the new layout
    // arrives later and has to be waited for.
    EXPECT_FALSE(view.model().confirm());
    ASSERT_TRUE(waitUntil([&] { return view.mainArea() == QStringLiteral("canvas"); }, kStandInFinishes));
    // The type was never passed in: the screening event leads to a theater layout, and with it to
    // a toolkit that offers rows.
    EXPECT_EQ(view.model().layoutType(), QStringLiteral("theater"));
    EXPECT_TRUE(view.toolkitBar()->findChild<QAbstractButton *>(QStringLiteral("tool:ADD ROW")));
}

TEST_F(SeatingEditorViewTest, ErrorStateAndErrorRow)
{
    // Placed before seatedEvent because that helper already does the first read, which is the one
    // meant to fail. The retry further down succeeds without the fault being cleared, so the test
    // counts on it answering one read only.
    standIn.backend().addFault(
        localbackend::RequestMatch::exact("POST", QStringLiteral("/rest/v1/rpc/") + EventsService::kSeatingLayoutProcedure),
        localbackend::Fault::status(400, R"({"code":"22023","message":"bad layout"})"));
    seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    SeatingEditorView view(*store, *store->selectedEvent);
    view.show();
    EXPECT_EQ(view.mainArea(), QStringLiteral("error"));
    EXPECT_FALSE(view.textOf(QStringLiteral("seatingErrorMessage")).isEmpty());
    seatingButton(view, QStringLiteral("seatingRetry"))->click();
    ASSERT_TRUE(waitUntil([&] { return view.mainArea() == QStringLiteral("canvas"); }, kStandInFinishes));

    // With a layout on screen a failure shows above the canvas.
    events->layouts[localbackend::EventsStandIn::key(uuidText(store->selectedEvent->id))].insert("is_locked", true);
    // Starts the task without waiting for it. The empty callback is tied to the view, and the
    // result is watched through the error text instead.
    QCoro::connect(view.model().addElement(QStringLiteral("round_table")), &view, [] {});
    ASSERT_TRUE(waitUntil([&] { return !view.textOf(QStringLiteral("seatingErrorText")).isEmpty(); }, kStandInFinishes));
    EXPECT_EQ(view.mainArea(), QStringLiteral("canvas"));
    EXPECT_TRUE(seatingButton(view, QStringLiteral("seatingErrorRetry")));
}

// A table placed while its answer is lost, another desk placing one equal in
// every field sent as the check reads: the error row asks, keep that one
// offered beside one equal table only, and the answer pressed is taken.
TEST_F(SeatingEditorViewTest, ALostPlaceBesideAnEqualTableAsksAndTheAnswerIsTaken)
{
    // Worked counts: in the first case the operator's table was not made, so the other desk's is
    // the only one, and keeping it leaves 1 table after 1 create. In the second the layout holds
    // both tables, and making another gives 3 tables after 2 creates.
    const struct
    {
        const char *what;
        bool applied; // the operator's table was made before its answer was lost
        const char *pressed;
        qsizetype tablesAfter;
        qsizetype createsSent;
    } cases[] = {
        {"never made: kept", false, "seatingCreateKeepFound", 1, 1},
        {"made beside the other desk's: another", true, "seatingCreateMakeAnother", 3, 2},
    };
    const QString create = QString::fromLatin1(EventsService::kCreateElementProcedure);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QUuid eventId = seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
        SeatingEditorView view(*store, *store->selectedEvent);
        view.resize(1200, 760);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return view.mainArea() == QStringLiteral("canvas"); }, kStandInFinishes));
        const qsizetype sentBefore = standIn.rpcRequests(create).size();
        standIn.addFault(StandIn::rpcMatch(create),
                         c.applied ? localbackend::Fault::applyThenRespond(localbackend::Fault::status(504).response)
                                   : localbackend::Fault::status(504));
        // Holds the layout read that follows the lost answer, which gives the test time to slip
        // the other desk's table in before that read is answered.
        standIn.suspendNext(QString::fromLatin1(EventsService::kSeatingLayoutProcedure));
        QCoro::connect(view.model().addElement(QStringLiteral("round_table")), &view, [] {});
        ASSERT_TRUE(standIn.waitForSuspended());
        // The other desk's table, equal to the one sent.
        const QJsonObject sent = standIn.rpcRequests(create).last().jsonBody().toObject();
        QJsonObject &layout = events->layouts[localbackend::EventsStandIn::key(uuidText(eventId))];
        QJsonArray elements = layout.value(QStringLiteral("elements")).toArray();
        const QJsonObject at = sent.value(QStringLiteral("p_position")).toObject();
        elements.append(QJsonObject{{"id", uuidText(QUuid::createUuid()).toLower()},
                                    {"element_type", sent.value(QStringLiteral("p_element_type"))},
                                    {"label", sent.value(QStringLiteral("p_label"))},
                                    {"capacity", sent.value(QStringLiteral("p_capacity"))},
                                    {"position_x", at.value(QStringLiteral("x"))},
                                    {"position_y", at.value(QStringLiteral("y"))},
                                    {"rotation", 0.0},
                                    {"seats", QJsonArray()}});
        layout.insert(QStringLiteral("elements"), elements);
        // Raises the version by one along with the new element, as a change from another desk
        // would.
        layout.insert(QStringLiteral("layout_version"), layout.value(QStringLiteral("layout_version")).toInteger() + 1);
        standIn.releaseSuspended();
        // Waits on this button because it is offered in both cases, while the keep button appears
        // in only one of them.
        ASSERT_TRUE(waitUntil([&] { return seatingButton(view, QStringLiteral("seatingCreateMakeAnother")); }, kStandInFinishes));
        // Must come before the answer is pressed, or the create sent by making another could meet
        // the 504 again.
        standIn.clearFaults();
        // The failed call can leave the session gate recovering. Recovery is finished here, before
        // the wait for the answer button to become enabled.
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
        EXPECT_EQ(view.textOf(QStringLiteral("seatingErrorText")), EventsState::equalFoundText(c.applied ? 2 : 1));
        // Compares two booleans: with one equal table the keep button must exist, with two it must
        // not, as there would be no single table to keep.
        EXPECT_EQ(seatingButton(view, QStringLiteral("seatingCreateKeepFound")) != nullptr, !c.applied)
            << "keep is offered beside one equal table only";
        // Looks the button up again on every pass instead of holding a pointer, and tests it for
        // null before asking whether it is enabled.
        ASSERT_TRUE(waitUntil([&] { return seatingButton(view, QString::fromLatin1(c.pressed))
                                        && seatingButton(view, QString::fromLatin1(c.pressed))->isEnabled(); },
                              kStandInFinishes));
        QAbstractButton *answer = seatingButton(view, QString::fromLatin1(c.pressed));
        EXPECT_FALSE(answer->accessibleName().isEmpty());
        answer->click();
        // Waits for both signs of the end: the question has left the error row and no create is
        // still running. Checking the counts on the first alone could catch a create halfway.
        ASSERT_TRUE(waitUntil([&] { return !seatingButton(view, QStringLiteral("seatingCreateMakeAnother"))
                                        && !store->isCreatingSeatingElement; },
                              kStandInFinishes));
        EXPECT_FALSE(store->seatingError) << store->seatingError.value_or(QString()).toStdString();
        EXPECT_EQ(events->layouts[localbackend::EventsStandIn::key(uuidText(eventId))]
                      .value(QStringLiteral("elements"))
                      .toArray()
                      .size(),
                  c.tablesAfter);
        EXPECT_EQ(standIn.rpcRequests(create).size() - sentBefore, c.createsSent);
    }
}

// The share badge's capsule follows a theme chosen while the editor is open.
TEST_F(SeatingEditorViewTest, TheShareBadgeFollowsAThemeChosenWhileOpen)
{
    seatedEvent(QStringLiteral("screening"), QStringLiteral("theater"));
    // The theme manager is shared by the whole process, so the old mode is saved before the first
    // change and put back on scope exit, including when an ASSERT returns early.
    const auto restore = qScopeGuard([previous = ThemeManager::shared().mode()] { ThemeManager::shared().setMode(previous); });
    // Starts in dark so that light, the first look in the loop, is a real change made while the
    // view is open. The second look then checks the way back.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    SeatingEditorView view(*store, *store->selectedEvent);
    view.resize(1300, 800);
    view.show();
    auto *badge = view.findChild<QLabel *>(QStringLiteral("seatingShareBadge"));
    ASSERT_NE(badge, nullptr);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        ThemeManager::shared().setMode(look == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        const QImage capsule = badge->grab().toImage();
        // Samples one pixel, four in from the left edge at half height, where the capsule's fill
        // is expected rather than the text.
        EXPECT_EQ(capsule.pixelColor(4, capsule.height() / 2), palette::surfaceInset(look)) << int(look);
    }
}

TEST_F(SeatingEditorViewTest, ToolkitHeaderAndAddRowSheet)
{
    seatedEvent(QStringLiteral("screening"), QStringLiteral("theater"));
    SeatingEditorView view(*store, *store->selectedEvent);
    view.resize(1300, 800);
    view.show();
    EXPECT_EQ(view.textOf(QStringLiteral("seatingShareBadge")), QStringLiteral("NOT SHARED"));
    EXPECT_EQ(seatingButton(view, QStringLiteral("seatingLock"))->text(), QStringLiteral("[ LOCK LAYOUT ]"));
    EXPECT_EQ(seatingButton(view, QStringLiteral("seatingShare"))->text(), QStringLiteral("[ SHARE SEATING ]"));
    EXPECT_FALSE(view.toolkitBar()->isStacked());
    EXPECT_FALSE(seatingButton(view, QStringLiteral("tool:DELETE"))->isEnabled()) << "nothing selected";
    EXPECT_EQ(seatingButton(view, QStringLiteral("tool:zoomPercent"))->text(), QStringLiteral("100%"));
    // The bar's symbol buttons say in words what they do to a screen reader.
    for (const auto &[tool, spoken] : {std::pair{"tool:zoomOut", "Zoom out"}, std::pair{"tool:zoomIn", "Zoom in"},
                                       std::pair{"tool:fullscreen", "Full screen"}})
        EXPECT_EQ(seatingButton(view, QLatin1String(tool))->accessibleName(), QLatin1String(spoken)) << tool;
    seatingButton(view, QStringLiteral("tool:zoomOut"))->click();
    EXPECT_EQ(seatingButton(view, QStringLiteral("tool:zoomPercent"))->text(), QStringLiteral("90%"));
    // The canvas has to follow the model's zoom, which the button changed.
    EXPECT_DOUBLE_EQ(view.canvas()->zoom(), view.model().zoomLevel());
    // Zooming keeps the canvas point at the middle of the view where it was.
    view.canvas()->scrollToOrigin(QPointF(900, 700), false);
    const QSizeF seen(view.canvas()->viewport()->size());
    // The scroll origin is in zoomed pixels, so adding half the viewport and dividing by the zoom
    // gives the canvas point in the middle. With an 800 by 600 viewport, (900, 700) at 0.9 gives
    // about (1444, 1111). At 2.0 the origin must then be near (2489, 1922) to show the same point.
    const QPointF middle = (view.canvas()->scrollOrigin() + QPointF(seen.width() / 2, seen.height() / 2)) / 0.9;
    view.model().setZoom(2.0);
    const QPointF after = (view.canvas()->scrollOrigin() + QPointF(seen.width() / 2, seen.height() / 2)) / 2.0;
    // One unit of slack, since scroll bars hold whole numbers and the origin is rounded.
    EXPECT_NEAR(after.x(), middle.x(), 1.0);
    EXPECT_NEAR(after.y(), middle.y(), 1.0);
    view.model().setZoom(0.9);

    seatingButton(view, QStringLiteral("tool:ADD ROW"))->click();
    ASSERT_TRUE(view.addRowSheet()->isShown());
    auto *sheet = qobject_cast<SeatingAddRowSheet *>(view.addRowSheet()->content());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("addRowTitle"))->text(), QStringLiteral("ADD THEATER ROW"));
    // 51 seats must disable the create button and 8 must enable it again, so the sheet rechecks
    // the count on each of these edits.
    sheet->setSeatCountText(QStringLiteral("51"));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    sheet->setSeatCountText(QStringLiteral("8"));
    ASSERT_TRUE(sheet->createButton()->isEnabled());
    sheet->createButton()->click();
    EXPECT_FALSE(store->showCreateElementSheet);
    ASSERT_TRUE(waitUntil([&] { return view.canvas()->elementItemCount() == 1; }, kStandInFinishes));

    // Clicking the row selects it; the inspector's DELETE asks first.
    const SeatingElement row = view.model().elements().first();
    // Selects through the model, so no mouse event or hit test on the canvas is involved.
    view.model().selectElement(row.id);
    ASSERT_TRUE(seatingButton(view, QStringLiteral("tool:DELETE"))->isEnabled());
    EXPECT_EQ(seatingButton(view, QStringLiteral("tool:turn"))->accessibleName(), QStringLiteral("Turn a quarter"));
    seatingButton(view, QStringLiteral("tool:DELETE"))->click();
    ASSERT_TRUE(view.confirmSheet()->isShown());
    auto *back = view.confirmSheet()->dialog()->findChild<QAbstractButton *>(QStringLiteral("confirmBack"));
    back->click();
    EXPECT_FALSE(view.model().confirm());
    // Backing out of the sheet must leave the backend untouched, so the calls are counted and not
    // just the elements on screen.
    EXPECT_EQ(callCount("orvo_console_delete_element"), 0);

    // Locked: the toolkit and inspector are off, the view controls stay on.
    seatingButton(view, QStringLiteral("seatingLock"))->click();
    ASSERT_TRUE(waitUntil([&] { return view.model().isLayoutLocked(); }, kStandInFinishes));
    EXPECT_EQ(seatingButton(view, QStringLiteral("seatingLock"))->text(), QStringLiteral("[ UNLOCK LAYOUT ]"));
    EXPECT_FALSE(seatingButton(view, QStringLiteral("tool:ADD ROW"))->isEnabled());
    EXPECT_FALSE(seatingButton(view, QStringLiteral("tool:DELETE"))->isEnabled());
    EXPECT_TRUE(seatingButton(view, QStringLiteral("tool:FIT"))->isEnabled());

    // A narrow canvas stacks the bar's groups.
    view.resize(640, 800);
    EXPECT_TRUE(waitUntil([&] { return view.toolkitBar()->isStacked(); }));
}

// The canvas stays where the operator put it: a read of the layout whose
// answer was held while they scrolled on, and a moment the canvas grew (the
// scroll bars clamped to the larger size) and shrank back.
TEST_F(SeatingEditorViewTest, TheCanvasKeepsTheOperatorsScroll)
{
    const QUuid id = seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    SeatingEditorView view(*store, *store->selectedEvent);
    ASSERT_TRUE(showSeatingEditor(view));
    ASSERT_EQ(view.mainArea(), QStringLiteral("canvas"));
    SeatingCanvas &canvas = *view.canvas();
    // True when the canvas stays at the given point for 600 ms. A passing call takes the full
    // time, because it waits for a move that must not happen.
    const auto stays = [&](QPointF at) {
        // Anything meant to put a scroll back would have done so by then.
        return !waitUntil([&] { return canvas.scrollOrigin() != at; }, std::chrono::milliseconds(600));
    };

    canvas.scrollToOrigin(QPointF(900, 700), false);
    // Another desk changed the layout: the read's answer is told by its version.
    QJsonObject &held = events->layouts[localbackend::EventsStandIn::key(uuidText(id))];
    // The seeded layout is at version 1, so seeing 2 in the store later proves that the held
    // answer, and not the first read, has been taken in.
    held.insert(QStringLiteral("layout_version"), 2);
    standIn.backend().addFault(
        localbackend::RequestMatch::exact("POST", "/rest/v1/rpc/orvo_console_get_seating_layout"),
        localbackend::Fault::suspend());
    seatingButton(view, QStringLiteral("seatingRefresh"))->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    // Scrolls on while the read is held. An editor that saved the position when the read began
    // would go back to (900, 700) once the answer arrives.
    canvas.scrollToOrigin(QPointF(1500, 1100), false);
    standIn.backend().releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return store->seatingLayout->layoutVersion == 2; }, kStandInFinishes));
    EXPECT_EQ(canvas.scrollOrigin(), QPointF(1500, 1100));
    EXPECT_TRUE(stays(QPointF(1500, 1100))) << "the answer never takes the canvas back to where the read began";

    // At the document's bottom right, the farthest the scroll bars allow.
    canvas.scrollToOrigin(QPointF(1e6, 1e6), false);
    const QPointF corner = canvas.scrollOrigin();
    const QSize size = canvas.viewport()->size();
    // Without room to scroll down, the corner would be at 0 and the resize check would prove
    // nothing.
    ASSERT_GT(corner.y(), 0);
    view.resize(view.width() + 200, view.height() + 200);
    // The larger size must have taken effect before the window shrinks again, or the scroll bars
    // might never be clamped. For a document 3000 high, a viewport growing from 700 to 900 lowers
    // the maximum scroll from 2300 to 2100, and shrinking back does not by itself return the bar
    // to 2300.
    ASSERT_TRUE(waitUntil([&] { return canvas.viewport()->height() > size.height(); }));
    view.resize(view.width() - 200, view.height() - 200);
    ASSERT_TRUE(waitUntil([&] { return canvas.viewport()->size() == size; }));
    EXPECT_EQ(canvas.scrollOrigin(), corner) << "back to its size, the canvas is where it was";
}

// The demo workspace's dinner: tables, a stage and rows, some guests seated.
class SeatingDemoDinnerTest : public EventsStateTest
{
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, so the flag is already in
    // place when the fixture is prepared.
    SeatingDemoDinnerTest() { ownEventsArea = false; }
};

TEST_F(SeatingDemoDinnerTest, Screenshots)
{
    ASSERT_TRUE(openSeatingDemoDinner(*store));
    ASSERT_TRUE(store->seatingLayout);
    const qsizetype elementCount = store->seatingLayout->elements->size();
    EXPECT_GE(elementCount, 12);

    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        // The pass before ends at zoom 1.8 and scrolled. Clearing the kept canvas state lets the
        // next view open fitted again, which the zoom check below needs.
        store->canvasStateCache.clear();
        SeatingEditorView view(*store, *store->selectedEvent);
        ASSERT_TRUE(showSeatingEditor(view));
        QTest::qWait(400); // the fit's animated scroll
        EXPECT_EQ(view.canvas()->elementItemCount(), elementCount);
        EXPECT_EQ(view.textOf(QStringLiteral("seatingShareBadge")), QStringLiteral("SHARED"));
        EXPECT_EQ(seatingButton(view, QStringLiteral("seatingShare"))->text(), QStringLiteral("[ STOP SHARING ]"));
        EXPECT_LT(view.model().zoomLevel(), 1.0) << "the whole room fits";
        EXPECT_TRUE(saveEventsScreenshot(view, QStringLiteral("seating-dinner-fit-") + mode));

        view.model().setZoom(1.8);
        // The canvas point (560, 180) times 1.8 gives the scroll origin (1008, 324) checked below.
        view.canvas()->scrollToOrigin(QPointF(560 * 1.8, 180 * 1.8), false);
        view.model().selectElement(store->seatingLayout->elements->at(3).id);
        QCoreApplication::processEvents();
        EXPECT_EQ(view.canvas()->scrollOrigin(), QPointF(1008, 324));
        EXPECT_EQ(seatingButton(view, QStringLiteral("tool:zoomPercent"))->text(), QStringLiteral("180%"));
        EXPECT_TRUE(saveEventsScreenshot(view, QStringLiteral("seating-dinner-zoomed-") + mode));
    }
}

// A row of the refresh table: the editor zoomed in, scrolled both ways and a
// table selected, the canvas focused, through a read of the layout that
// changes nothing, another table's capacity and a seated guest's seat changed
// from another device, and the operator's own drag of the selected table (the
// zoom and the selection stay through all three).
TEST_F(SeatingDemoDinnerTest, TheEditorIsARowOfTheRefreshTable)
{
    ASSERT_TRUE(openSeatingDemoDinner(*store));
    ASSERT_TRUE(store->seatingLayout);
    store->canvasStateCache.clear();
    const QUuid eventId = store->selectedEvent->id;
    const QUuid layoutId = *store->seatingLayout->layoutId;
    // A copy, so the elements picked from it keep their first values while the store's layout is
    // read again in later steps.
    const QList<SeatingElement> elements = *store->seatingLayout->elements;
    QHash<QUuid, QUuid> seated; // seat → guest
    for (const SeatingAssignment &assignment : store->seatingLayout->assignments.value_or(QList<SeatingAssignment>()))
        seated.insert(assignment.seatId, assignment.guestId);
    const QUuid selected = elements.at(3).id;
    // Another table with a capacity, and a free seat at a third element for the move.
    std::optional<SeatingElement> other;
    std::optional<QUuid> freeSeat;
    std::optional<QUuid> movedGuest;
    // Picks what the other device will change, leaving the selected table out. The first other
    // table with a capacity is taken for the capacity change and its seats are skipped, so the
    // seat move cannot involve it. The free seat and the guest come from the remaining elements,
    // the first of each found.
    for (const SeatingElement &element : elements) {
        if (element.id == selected)
            continue;
        const bool table = element.elementType && element.elementType->endsWith(QStringLiteral("_table"));
        if (!other && table && element.capacity) {
            other = element;
            continue;
        }
        for (const SeatingSeat &seat : element.seats.value_or(QList<SeatingSeat>())) {
            if (!freeSeat && !seated.contains(seat.id))
                freeSeat = seat.id;
            if (!movedGuest && seated.contains(seat.id))
                movedGuest = seated.value(seat.id);
        }
    }
    ASSERT_TRUE(other && freeSeat && movedGuest) << "the demo dinner has a second table, a free seat and a seated guest";
    // Declared out here because the first step creates the view and the later steps share it. The
    // helpers below dereference it, so they may run only after that step.
    std::unique_ptr<SeatingEditorView> view;
    // Reads the element from what the canvas was given to draw, not from the store, so the checks
    // notice a change that reached the store but not the screen.
    const auto shownElement = [&](const QUuid &id) -> std::optional<SeatingElement> {
        for (const SeatingElement &element : view->canvas()->content().elements)
            if (element.id == id)
                return element;
        return std::nullopt;
    };
    // Filled in by the drag step and read by the last check, which fails if the drag never got as
    // far as noting the start.
    std::optional<double> draggedFrom;
    const auto keptViewport = [&] {
        EXPECT_DOUBLE_EQ(view->model().zoomLevel(), 1.8) << "the zoom stays";
        EXPECT_EQ(view->model().selectedElementId(), selected) << "the table stays selected";
        EXPECT_EQ(view->canvas()->content().selectedElementId, selected) << "the canvas draws it selected";
    };
    // The steps go by position: build the view, put it to work, the three changes, then two checks
    // that the other device's change and the drag have reached the canvas.
    runScreenRefreshRow({
        "Seating editor",
        [&]() -> QWidget * {
            view = std::make_unique<SeatingEditorView>(*store, *store->selectedEvent);
            EXPECT_TRUE(showSeatingEditor(*view));
            QTest::qWait(400); // the fit's animated scroll
            // Qt gives keyboard focus only inside the active window, and the next step focuses the
            // canvas.
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            view->model().setZoom(1.8);
            // Lands at (1015, 329), seven and five pixels off the zoomed point (1008, 324).
            view->canvas()->scrollToOrigin(QPointF(560 * 1.8 + 7, 180 * 1.8 + 5), false);
            view->model().selectElement(selected);
            view->canvas()->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            return ScreenWork{nullptr, nullptr, view->canvas(), {}};
        },
        [&] {
            await(store->loadSeatingLayout(eventId), kStandInFinishes);
            QCoreApplication::processEvents();
            keptViewport();
        },
        [&] {
            // Another device changes the other table and moves a guest; this
            // console reads the layout.
            const qint64 version = store->seatingLayout->layoutVersion.value_or(0);
            await(store->service().updateElementCapacity(other->id, version, *other->capacity + 1), kStandInFinishes);
            await(store->service().moveSeat(layoutId, *movedGuest, *freeSeat), kStandInFinishes);
            await(store->loadSeatingLayout(eventId), kStandInFinishes);
            QCoreApplication::processEvents();
            // processEvents does not carry out deferred deletes posted at this loop level, so they
            // are sent explicitly. Widgets already replaced are then really gone before the
            // checks.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            keptViewport();
        },
        [&] {
            const std::optional<SeatingElement> table = shownElement(selected);
            ASSERT_TRUE(table);
            draggedFrom = table->positionX;
            // Noted before the drag, because a higher transform version is how the test recognises
            // that the move was saved.
            const qint64 transforms = store->seatingLayout->transformVersion.value_or(0);
            // Reports a drag of 72 to the right and 0 down straight to the model, followed by its
            // end. The last check asks only that x has grown, not by how much.
            view->model().elementDragChanged(*table, QSizeF(72, 0), false);
            view->model().elementDragEnded(*table);
            EXPECT_TRUE(waitUntil([&] { return store->seatingLayout->transformVersion.value_or(0) > transforms; },
                                  kStandInFinishes))
                << "the move is saved";
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            keptViewport();
        },
        [&](QWidget &) {
            // Both remote changes must show: the table's capacity is one higher, say 9 after 8,
            // and the seat that was free now holds the moved guest. A missing element or
            // assignment gives false rather than a crash.
            const std::optional<SeatingElement> shown = shownElement(other->id);
            const auto seat = view->canvas()->content().assignmentsBySeat.constFind(*freeSeat);
            return shown && shown->capacity == *other->capacity + 1
                   && seat != view->canvas()->content().assignmentsBySeat.cend() && seat->guestId == *movedGuest;
        },
        [&](QWidget &) {
            const std::optional<SeatingElement> shown = shownElement(selected);
            return shown && shown->positionX && draggedFrom && *shown->positionX > *draggedFrom;
        },
    });
}

} // namespace
} // namespace orvo::test
