#include "events/views/EventsViewsTestSupport.h"
#include "events/seating/SeatingDemoDinner.h"

#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/SeatingGeometry.h"
#include "events/seating/transform/SeatingLayoutSaves.h"
#include "localbackend/RequestMatch.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/SeatingToolkitBar.h"

#include <QAbstractButton>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QTest>

namespace orvo::test {
namespace {

// Builds one row as the backend's layout JSON. The capacity equals the number of seats listed;
// seat names count from 1 and position_index from 0, so the first seat of A-1 is "A-1-1" at index
// 0.
QJsonObject seatingViewRow(const QUuid &id, const QString &label, double x, double y, int seats)
{
    QJsonArray seatList;
    for (int i = 0; i < seats; ++i)
        seatList.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                    {"seat_identifier", QStringLiteral("%1-%2").arg(label).arg(i + 1)},
                                    {"position_index", i}});
    return {{"id", uuidText(id)},   {"element_type", "theater_row"}, {"label", label},       {"capacity", seats},
            {"position_x", x},      {"position_y", y},               {"rotation", 0},        {"seats", seatList}};
}

// A theatre plan on the stand-in: section A's two rows, a row of section B
// off to the side and the stage, in the real editor offscreen.
class SeatingDragViewTest : public EventsStateTest
{
protected:
    // The numbers in the tests rest on this plan: A-1 and A-2 share x 1000 and stand 44 apart, B-1
    // starts at (1400, 1300), and the transform version is 4. A changed place here changes the
    // expected snaps and drops below.
    QUuid openPlan(bool locked = false)
    {
        // Element ids are the stand-in's keys across events: new ones each time.
        rowA1 = QUuid::createUuid();
        rowA2 = QUuid::createUuid();
        rowB1 = QUuid::createUuid();
        eventId = addEvent(QStringLiteral("Premiere Screening"), QStringLiteral("screening"));
        events->layouts.insert(
            localbackend::EventsStandIn::key(uuidText(eventId)),
            QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                        {"layout_type", "theater"},
                        {"layout_version", 2},
                        {"transform_version", 4},
                        {"is_locked", locked},
                        {"published_at", QJsonValue()},
                        {"elements", QJsonArray{QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                                            {"element_type", "stage"},
                                                            {"label", "STAGE"},
                                                            {"capacity", 0},
                                                            {"position_x", 900},
                                                            {"position_y", 820},
                                                            {"width", 320},
                                                            {"height", 70}},
                                                seatingViewRow(rowA1, "A-1", 1000, 1000, 8),
                                                seatingViewRow(rowA2, "A-2", 1000, 1044, 8),
                                                seatingViewRow(rowB1, "B-1", 1400, 1300, 6)}},
                        {"assignments", QJsonArray()}});
        openAndLoad(eventId);
        return eventId;
    }

    // The editor on screen at zoom 1 with the canvas scrolled to `origin`.
    std::unique_ptr<SeatingEditorView> showEditor(QPointF origin)
    {
        // Dereferences the selected event, so a plan must have been opened before.
        auto view = std::make_unique<SeatingEditorView>(*store, *store->selectedEvent);
        EXPECT_TRUE(showSeatingEditor(*view));
        // At zoom 1 a mouse movement in screen points is the same distance in layout units, which
        // lets the tests add the two directly.
        view->model().setZoom(1.0);
        view->canvas()->scrollToOrigin(origin, false);
        QCoreApplication::processEvents();
        return view;
    }

    // Gives the viewport point of the element's drawn centre, which follows the scroll. An element
    // that is not drawn falls back to the scene's origin, so the press would then miss it.
    QPoint onScreen(SeatingEditorView &view, const QUuid &id) const
    {
        return view.canvas()->mapFromScene(view.canvas()->drawnCentre(id).value_or(QPointF()));
    }

    // Sends the event straight to the viewport, where a graphics view takes its mouse input. As in
    // Qt's own events, a move names no button but reports the left one as held, and a release
    // names the left button with none held any more.
    static void mouse(SeatingEditorView &view, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *viewport = view.canvas()->viewport();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, held, modifiers);
        QApplication::sendEvent(viewport, &event);
    }

    // Presses on the element and moves in steps by `by` (screen points).
    void pressAndMove(SeatingEditorView &view, const QUuid &id, QPoint by)
    {
        const QPoint start = onScreen(view, id);
        mouse(view, QEvent::MouseButtonPress, start);
        // Four steps make the gesture pass the drag threshold and then go on moving. The last step
        // is by * 4 / 4, exactly the whole distance, so it ends on dropAt.
        for (int step = 1; step <= 4; ++step)
            mouse(view, QEvent::MouseMove, start + by * step / 4);
        dropAt = start + by;
    }

    // Reads the store, not the canvas, so during a drag it still gives the old place. An id that
    // is not in the layout gives (0, 0).
    QPointF storedPlace(const QUuid &id) const
    {
        for (const SeatingElement &element : *store->seatingLayout->elements) {
            if (element.id == id)
                return seating::elementOrigin(element);
        }
        return {};
    }

    // The middle of a row's label pill: a press there is on the row itself,
    // not on one of its seats.
    QPoint rowLabelOnScreen(SeatingEditorView &view, const QUuid &id) const
    {
        for (const SeatingElement &element : *store->seatingLayout->elements) {
            if (element.id != id)
                continue;
            // The row layout is relative to the row's origin, so the origin is added before the
            // point is mapped to the viewport.
            const seating::RowLayout row = seating::rowLayout(element, false);
            const QPointF label = seating::elementOrigin(element) + QPointF(row.left + row.pillWidth / 2, 0);
            return view.canvas()->mapFromScene(label);
        }
        return {};
    }

    // The ids are null until openPlan() fills them; a test that inserts a layout of its own keeps
    // its own ids.
    QUuid eventId;
    QUuid rowA1;
    QUuid rowA2;
    QUuid rowB1;
    // Where pressAndMove() left the pointer, in viewport points. It does not release the button,
    // so a test can look at the running drag and then release here.
    QPoint dropAt;
};

TEST_F(SeatingDragViewTest, DraggingARowOnTheCanvasSnapsItIntoLineAndSavesIt)
{
    // Each pass opens a new plan, so B-1 starts from (1400, 1300) again. The view is declared
    // after the theme and is therefore destroyed before it.
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        SCOPED_TRACE(mode.toStdString());
        EventsThemeScope theme(mode);
        openPlan();
        std::unique_ptr<SeatingEditorView> view = showEditor(QPointF(700, 750));
        const QPointF drawnBefore = view->canvas()->drawnCentre(rowB1).value_or(QPointF());

        // B-1 brought 3 points right of A's rows and 2 short of three pitches below A-1.
        pressAndMove(*view, rowB1, QPoint(-397, -170));
        ASSERT_TRUE(view->canvas()->isDraggingElement());
        EXPECT_EQ(view->model().selectedElementId(), rowB1) << "the drag selects the row";
        // The pointer alone would bring B-1 to (1400 - 397, 1300 - 170) = (1003, 1130). Snapping
        // pulls x to the 1000 of A's rows and y to 1000 + 3 * 44 = 1132.
        EXPECT_EQ(view->model().drag().snappedWorldPos(), QPointF(1000, 1132));
        EXPECT_EQ(view->canvas()->drawnCentre(rowB1).value_or(QPointF()), drawnBefore + QPointF(-400, -168)) << "drawn where it snaps";
        EXPECT_EQ(storedPlace(rowB1), QPointF(1400, 1300)) << "the store changes only at the drop";
        auto *turn = view->toolkitBar()->findChild<QAbstractButton *>(QStringLiteral("tool:turn"));
        ASSERT_TRUE(turn);
        EXPECT_TRUE(turn->isEnabled());
        EXPECT_TRUE(saveEventsScreenshot(*view, QStringLiteral("seating-drag-row-") + mode));

        mouse(*view, QEvent::MouseButtonRelease, dropAt);
        EXPECT_FALSE(view->canvas()->isDraggingElement());
        // The stored place can change before the save has finished, so the pending transforms are
        // awaited as well; the call list and the version are read only after that.
        ASSERT_TRUE(waitUntil([&] { return storedPlace(rowB1) == QPointF(1000, 1132); }, kStandInFinishes));
        ASSERT_TRUE(waitUntil([&] { return !SeatingLayoutSaves::of(*store).hasPendingTransforms(eventId); },
                              kStandInFinishes));
        const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_console_update_element_transform"));
        ASSERT_FALSE(calls.isEmpty());
        // Looks at the last call, so calls recorded by an earlier pass do not matter.
        EXPECT_EQ(calls.last().value("p_element_id").toString(), uuidText(rowB1));
        EXPECT_EQ(calls.last().value("p_position_y").toDouble(), 1132);
        // The save carries the version the plan was loaded with, 4, and the store stands at 5 once
        // it is done.
        EXPECT_EQ(calls.last().value("p_transform_version").toInteger(), 4);
        EXPECT_EQ(store->seatingLayout->transformVersion, 5);
        EXPECT_FALSE(store->seatingError);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->canvas()->drawnCentre(rowB1).value_or(QPointF()),
                  seating::elementCentre(view->model().selectedElement().value()))
            << "redrawn at its new stored place";
    }
}

TEST_F(SeatingDragViewTest, ShiftDragMovesTheSectionAndAShortPressOnlySelects)
{
    openPlan();
    std::unique_ptr<SeatingEditorView> view = showEditor(QPointF(700, 750));
    const QPoint start = onScreen(*view, rowA2);
    mouse(*view, QEvent::MouseButtonPress, start);
    mouse(*view, QEvent::MouseMove, start + QPoint(2, 0), Qt::ShiftModifier);
    EXPECT_FALSE(view->canvas()->isDraggingElement()) << "under 3 points";
    mouse(*view, QEvent::MouseMove, start + QPoint(200, 300), Qt::ShiftModifier);
    ASSERT_TRUE(view->canvas()->isDraggingElement());
    // Only A-1 is linked: the dragged row itself is not counted, and B-1 belongs to another
    // section.
    EXPECT_EQ(view->model().drag().linkedRows().size(), 1);
    mouse(*view, QEvent::MouseButtonRelease, start + QPoint(200, 300));
    ASSERT_TRUE(waitUntil([&] { return storedPlace(rowA2) != QPointF(1000, 1044); }, kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return !SeatingLayoutSaves::of(*store).hasPendingTransforms(eventId); },
                          kStandInFinishes));
    // The distance counts from the press, so the first 2 points are not lost: A-2 goes from (1000,
    // 1044) to (1200, 1344), and A-1 keeps its place 44 above.
    EXPECT_EQ(storedPlace(rowA2), QPointF(1200, 1344));
    EXPECT_EQ(storedPlace(rowA1), QPointF(1200, 1300));
    EXPECT_EQ(storedPlace(rowB1), QPointF(1400, 1300));

    // A click without movement selects and saves nothing.
    const qsizetype saves = standIn.callsOf(QStringLiteral("orvo_console_update_element_transform")).size();
    const QPoint b1 = rowLabelOnScreen(*view, rowB1);
    mouse(*view, QEvent::MouseButtonPress, b1);
    mouse(*view, QEvent::MouseButtonRelease, b1);
    EXPECT_EQ(view->model().selectedElementId(), rowB1);
    QTest::qWait(50);
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_console_update_element_transform")).size(), saves);
}

TEST_F(SeatingDragViewTest, ADragThatLosesTheMouseMovesNothing)
{
    openPlan();
    std::unique_ptr<SeatingEditorView> view = showEditor(QPointF(700, 750));
    const QPointF drawn = view->canvas()->drawnCentre(rowB1).value_or(QPointF());
    pressAndMove(*view, rowB1, QPoint(-300, -100));
    ASSERT_TRUE(view->canvas()->isDraggingElement());
    // Meanwhile another change of the layout arrives; its items wait for the drag.
    store->seatingLayout->elements->first().positionX = 960;
    // Tells the views about the stage's new x while the drag runs. The canvas must not rebuild its
    // items now, as the one being dragged holds the mouse.
    store->publish();
    QGraphicsItem *grabber = view->canvas()->scene()->mouseGrabberItem();
    ASSERT_TRUE(grabber);
    // Takes the mouse from the item without a release event, so the drag ends with no drop.
    grabber->ungrabMouse();
    EXPECT_FALSE(view->canvas()->isDraggingElement());
    // The canvas reports the end at once, but the model's drag is given time to clear through the
    // event loop.
    ASSERT_TRUE(waitUntil([&] { return !view->model().drag().isDragging(); }));
    // Compares the optional itself, so a row that is no longer drawn fails here too.
    EXPECT_EQ(view->canvas()->drawnCentre(rowB1), drawn) << "back at its stored place";
    EXPECT_EQ(storedPlace(rowB1), QPointF(1400, 1300));
    EXPECT_EQ(view->canvas()->drawnCentre(view->model().elements().first().id),
              seating::elementCentre(view->model().elements().first()))
        << "the change held back is drawn";
    QTest::qWait(50);
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_console_update_element_transform")).isEmpty());
}

// The inspector's buttons reach the saves, and stay off while theirs runs.
TEST_F(SeatingDragViewTest, InspectorButtonsEditTheSelectedTable)
{
    const QUuid id = addEvent(QStringLiteral("Board Dinner"), QStringLiteral("dinner"));
    const QUuid table = QUuid::createUuid();
    events->layouts.insert(localbackend::EventsStandIn::key(uuidText(id)),
                           QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                                       {"layout_type", "dinner"},
                                       {"layout_version", 1},
                                       {"transform_version", 1},
                                       {"is_locked", false},
                                       {"elements", QJsonArray{QJsonObject{{"id", uuidText(table)},
                                                                           {"element_type", "rect_table"},
                                                                           {"label", "Table 1"},
                                                                           {"capacity", 6},
                                                                           {"position_x", 800},
                                                                           {"position_y", 600},
                                                                           {"rotation", 0},
                                                                           {"seats", QJsonArray()}}}},
                                       {"assignments", QJsonArray()}});
    openAndLoad(id);
    std::unique_ptr<SeatingEditorView> view = showEditor(QPointF(400, 300));
    // Looks the button up anew on each use, because the bar's buttons depend on the selection:
    // tool:endSeats is not there until a table is selected, and the lookup then gives null.
    const auto button = [&](const char *name) {
        return view->toolkitBar()->findChild<QAbstractButton *>(QString::fromLatin1(name));
    };
    EXPECT_FALSE(button("tool:capacityUp")->isEnabled()) << "nothing selected";
    EXPECT_FALSE(button("tool:endSeats"));
    view->model().selectElement(table);
    ASSERT_TRUE(button("tool:endSeats"));
    EXPECT_EQ(button("tool:endSeats")->text(), QStringLiteral("[ ENDS 0 ]"));
    EXPECT_EQ(button("tool:capacityDown")->text(), QStringLiteral("[ CAP \u2212 ]"));
    EXPECT_EQ(button("tool:turn")->text(), QStringLiteral("[ \u21BB ]"));

    // Must be set before the click: the held request keeps the capacity save running long enough
    // to check the buttons meanwhile.
    standIn.backend().addFault(
        localbackend::RequestMatch::exact("POST", "/rest/v1/rpc/orvo_console_update_element_capacity"),
        localbackend::Fault::suspend());
    button("tool:capacityUp")->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(button("tool:capacityUp")->isEnabled());
    EXPECT_FALSE(button("tool:endSeats")->isEnabled());
    // Only the two seat controls wait for the capacity save; turning the table stays possible.
    EXPECT_TRUE(button("tool:turn")->isEnabled());
    standIn.backend().releaseSuspended();
    // One click adds one seat to the 6 the table was loaded with.
    ASSERT_TRUE(waitUntil([&] { return view->model().selectedElement()->capacity == 7; }, kStandInFinishes));
    // Awaited apart from the capacity, since the next click does nothing while the button is still
    // off.
    ASSERT_TRUE(waitUntil([&] { return button("tool:endSeats")->isEnabled(); }, kStandInFinishes));

    button("tool:endSeats")->click();
    ASSERT_TRUE(waitUntil([&] { return button("tool:endSeats")->text() == QStringLiteral("[ ENDS 1 ]"); },
                          kStandInFinishes));
    button("tool:turn")->click();
    ASSERT_TRUE(waitUntil([&] { return view->model().selectedElement()->rotation == 90; }, kStandInFinishes));
    EXPECT_FALSE(store->seatingError);
}

TEST_F(SeatingDragViewTest, ALockedPlanCannotBeDragged)
{
    openPlan(true);
    std::unique_ptr<SeatingEditorView> view = showEditor(QPointF(700, 750));
    const QPointF drawn = view->canvas()->drawnCentre(rowB1).value_or(QPointF());
    // The same kind of gesture that starts a drag on an open plan; here neither the canvas nor the
    // model may enter one.
    pressAndMove(*view, rowB1, QPoint(-300, -100));
    EXPECT_FALSE(view->canvas()->isDraggingElement());
    EXPECT_FALSE(view->model().drag().isDragging());
    EXPECT_EQ(view->canvas()->drawnCentre(rowB1).value_or(QPointF()), drawn);
    // The release is sent as well, so the whole gesture is shown to store and save nothing, not
    // just its movement.
    mouse(*view, QEvent::MouseButtonRelease, dropAt);
    QTest::qWait(50);
    EXPECT_EQ(storedPlace(rowB1), QPointF(1400, 1300));
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_console_update_element_transform")).isEmpty());
}

} // namespace
} // namespace orvo::test
