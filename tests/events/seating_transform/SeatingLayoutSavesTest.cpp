#include "events/seating_transform/SeatingLayoutSavesFixture.h"

namespace orvo::test {
namespace {

using localbackend::EventsStandIn;
using localbackend::Fault;
using localbackend::RequestMatch;

// The second drag ends while the first one's save is still on its way: the
// second waits and is sent with the version the first answered.
TEST_F(SeatingLayoutSavesTest, TwoQuickDragsAreSavedInOrderWithTheirVersions)
{
    const qsizetype reads = layoutReads();
    suspendNext(kTransformProcedure);
    dragBy(round, QSizeF(100, 0));
    EXPECT_EQ(model->selectedElementId(), round) << "a drag selects its element";
    EXPECT_FALSE(model->drag().isDragging());
    EXPECT_EQ(shownPlace(round), QPointF(600, 500)) << "shown where it was dropped at once";
    // The first save has to be on its way before the next drag starts; otherwise the test would
    // not show that later drags wait behind it.
    ASSERT_TRUE(standIn.waitForSuspended());

    dragBy(round, QSizeF(0, 100));
    // A drag of another element waits in the same queue, since both need the layout's one
    // transform version.
    dragBy(rect, QSizeF(-40, 20));
    EXPECT_EQ(shownPlace(round), QPointF(600, 600));
    EXPECT_TRUE(saves().hasPendingTransforms(eventId));
    // Counts the held request too, so 1 means that neither of the later drags has gone out.
    EXPECT_EQ(sent(kTransformProcedure), 1) << "the second waits for the first";
    standIn.backend().releaseSuspended();
    ASSERT_TRUE(savesFinish());

    // The seeded transform version is 5 and each save raises it by one, so the three calls carry
    // 5, 6 and 7 and the store ends at 8. Two drags of the same table stay two saves, each with
    // the place where its own drag ended.
    const QList<QJsonObject> calls = standIn.callsOf(QString::fromLatin1(kTransformProcedure));
    ASSERT_EQ(calls.size(), 3);
    const struct
    {
        QUuid id;
        qint64 version;
        QPointF at;
    } expected[] = {{round, 5, {600, 500}}, {round, 6, {600, 600}}, {rect, 7, {860, 520}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].value("p_element_id").toString(), uuidText(expected[i].id));
        EXPECT_EQ(calls[i].value("p_transform_version").toInteger(), expected[i].version);
        EXPECT_EQ(QPointF(calls[i].value("p_position_x").toDouble(), calls[i].value("p_position_y").toDouble()),
                  expected[i].at);
        // The fallback of -1 makes a missing rotation fail here; the usual fallback of 0 would
        // pass for the right value.
        EXPECT_EQ(calls[i].value("p_rotation").toDouble(-1), 0);
    }
    EXPECT_EQ(store->seatingLayout->transformVersion, 8);
    EXPECT_EQ(standInPlace(round), QPointF(600, 600));
    EXPECT_EQ(standInPlace(rect), QPointF(860, 520));
    EXPECT_EQ(shownPlace(round), QPointF(600, 600));
    EXPECT_FALSE(store->seatingError);
    EXPECT_EQ(layoutReads(), reads) << "a saved drag reloads nothing";
}

// A read of the layout pressed before a drag whose save was made, failing
// after it: its failure is no word on the drag the line now belongs to.
TEST_F(SeatingLayoutSavesTest, AnOlderReadFailingLateLeavesALaterSavesLine)
{
    suspendNext(EventsService::kSeatingLayoutProcedure);
    // A QCoro task starts running when it is called, so the read goes out here, before the drag,
    // and is awaited further down.
    QCoro::Task<void> reading = store->loadSeatingLayout(eventId);
    ASSERT_TRUE(standIn.waitForSuspended());
    dragBy(round, QSizeF(100, 0));
    ASSERT_TRUE(savesFinish());
    ASSERT_EQ(standInPlace(round), QPointF(600, 500));
    EXPECT_FALSE(store->seatingError);
    // Set while the read is held, so that it fails on release, after the drag's save has already
    // succeeded.
    standIn.fail(QString::fromLatin1(EventsService::kSeatingLayoutProcedure), QStringLiteral("XX000"),
                 QStringLiteral("the read failed"));
    standIn.backend().releaseSuspended();
    run(std::move(reading));
    EXPECT_FALSE(store->seatingError) << store->seatingError.value_or(QString()).toStdString();
}

// A save that fails puts back what the operator moved, drops what waited
// behind it, reloads the layout and shows the failure.
TEST_F(SeatingLayoutSavesTest, ADragWhoseSaveFailsReloadsTheLayout)
{
    const struct
    {
        const char *what;
        std::function<void()> arrange;
        bool readsAgain;
    } cases[] = {
        {"another editor moved the layout on",
         [this] {
             // The store still holds version 5, so the first save is sent with a number that no
             // longer matches.
             standInLayout().insert("transform_version", 6);
         },
         true},
        {"the layout was locked meanwhile",
         [this] {
             standInLayout().insert("is_locked", true);
         },
         true},
        {"the answer was lost at a gateway",
         [this] {
             standIn.backend().addFault(
                 RequestMatch::exact("POST", QStringLiteral("/rest/v1/rpc/") + kTransformProcedure),
                 Fault::status(502, "bad gateway", "text/plain"));
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        standInLayout().insert("is_locked", false);
        run(store->loadSeatingLayout(eventId));
        // Read anew for each case, because a case that reads again ends with a drag that moves the
        // table 20 to the left: it starts at 500, then 480, then 460.
        const QPointF roundBefore = shownPlace(round);
        const QPointF rectBefore = shownPlace(rect);
        const qsizetype sentBefore = sent(kTransformProcedure);
        const qsizetype reads = layoutReads();
        // Has to come after the load, or the store would know of the change and the save would not
        // conflict.
        c.arrange();
        // All three end before the first answer can arrive.
        dragBy(round, QSizeF(100, 0));
        // These two wait behind a save that will fail. They are dropped with it, since they were
        // made on a layout that turned out to be out of date.
        dragBy(rect, QSizeF(0, 70));
        dragBy(round, QSizeF(0, 30));
        EXPECT_EQ(shownPlace(rect), rectBefore + QPointF(0, 70));
        ASSERT_TRUE(savesFinish());

        // Three drags but one request: sending the others after the failure would save moves the
        // operator no longer sees.
        EXPECT_EQ(sent(kTransformProcedure), sentBefore + 1) << "what waited is not sent";
        EXPECT_EQ(shownPlace(round), roundBefore) << "never shown where it was not saved";
        EXPECT_EQ(shownPlace(rect), rectBefore);
        EXPECT_EQ(standInPlace(round), roundBefore);
        EXPECT_TRUE(store->seatingError) << "the failure is shown";
        if (c.readsAgain) {
            EXPECT_EQ(layoutReads(), reads + 1);
        }
        // The next drag is sent with the version the layout has now.
        if (c.readsAgain) {
            // Unlocks for the case that locked the layout; the load then brings the version that
            // the next save must carry.
            standInLayout().insert("is_locked", false);
            run(store->loadSeatingLayout(eventId));
            dragBy(round, QSizeF(-20, 0));
            ASSERT_TRUE(savesFinish());
            EXPECT_FALSE(store->seatingError) << store->seatingError.value_or("").toStdString();
            EXPECT_EQ(standInPlace(round), roundBefore + QPointF(-20, 0));
        }
    }
}

// A move's save refused after a later seating press ended: the line keeps
// what the later press said, whether it failed or was made.
TEST_F(SeatingLayoutSavesTest, AMoveRefusedLateSaysNothingOverALaterPress)
{
    const struct
    {
        const char *what;
        bool laterRefused;
    } cases[] = {{"the later press was made", false}, {"the later press was refused", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left the layout changed, so each one starts unlocked and
        // freshly loaded.
        standInLayout().insert("is_locked", false);
        run(store->loadSeatingLayout(eventId));
        suspendNext(kTransformProcedure);
        dragBy(round, QSizeF(100, 0));
        ASSERT_TRUE(standIn.waitForSuspended());

        // The later press: a capacity change, refused on a locked layout.
        standInLayout().insert("is_locked", c.laterRefused);
        // The press goes through while the move is still held: a capacity change does not wait in
        // the queue of transforms.
        model->selectElement(rect);
        run(model->adjustSelectedCapacity(1));
        // What the line says once the later press has ended: nothing if it was made, its refusal
        // if not. The late refusal of the move must leave either one as it is.
        const std::optional<QString> later = store->seatingError;
        ASSERT_EQ(later.has_value(), c.laterRefused);

        // Another editor moved the layout on: the held move is refused.
        standInLayout().insert("is_locked", false);
        // The held move was sent with the older number and is judged when it is released, so
        // raising the version now is enough to have it refused.
        standInLayout().insert("transform_version", standInLayout().value("transform_version").toInteger() + 1);
        standIn.backend().releaseSuspended();
        ASSERT_TRUE(savesFinish());
        // The refused move also reloads the layout. The line and the places are compared after
        // that read has ended, because the read could change them too.
        ASSERT_TRUE(waitUntil([this] { return !store->isLoadingSeating; }, kStandInFinishes));
        EXPECT_EQ(store->seatingError, later) << store->seatingError.value_or("(none)").toStdString();
        EXPECT_EQ(standInPlace(round), shownPlace(round)) << "the refused move is put back";
    }
}

TEST_F(SeatingLayoutSavesTest, ShiftMovesTheSectionAndSavesItAsAChain)
{
    // Row A-2 dragged with Shift: A-1 shares its section; Row 3 has none
    // and stays.
    dragBy(rowA2, QSizeF(200, 300), true);
    // Both rows move by the same (200, 300): A-2 from (1000, 1044) and A-1 from (1000, 1000),
    // which keeps them 44 apart.
    EXPECT_EQ(shownPlace(rowA2), QPointF(1200, 1344));
    EXPECT_EQ(shownPlace(rowA1), QPointF(1200, 1300));
    EXPECT_EQ(shownPlace(rowA3), QPointF(1000, 1088));
    ASSERT_TRUE(savesFinish());
    const QList<QJsonObject> calls = standIn.callsOf(QString::fromLatin1(kTransformProcedure));
    // One save for each row moved. The second carries the version answered to the first, 6, and
    // the store ends at 7.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].value("p_element_id").toString(), uuidText(rowA2)) << "the dragged row first";
    EXPECT_EQ(calls[0].value("p_transform_version").toInteger(), 5);
    EXPECT_EQ(calls[1].value("p_element_id").toString(), uuidText(rowA1));
    EXPECT_EQ(calls[1].value("p_transform_version").toInteger(), 6);
    EXPECT_EQ(standInPlace(rowA1), QPointF(1200, 1300));
    EXPECT_EQ(store->seatingLayout->transformVersion, 7);

    // Without Shift the row snaps back into line two pitches below A-1.
    dragBy(rowA3, QSizeF(203, 298));
    // The drop itself would be at (1203, 1386). It snaps by 3 and 2 units to A-1's x of 1200 and
    // to 1300 + 2 * 44 = 1388, although Row 3 has no section.
    EXPECT_EQ(shownPlace(rowA3), QPointF(1200, 1388));
    ASSERT_TRUE(savesFinish());
    EXPECT_EQ(standInPlace(rowA3), QPointF(1200, 1388));
}

TEST_F(SeatingLayoutSavesTest, DragsThatChangeNothing)
{
    const QPointF before = shownPlace(round);
    store->seatingLayout->isLocked = true;
    model->elementDragChanged(shown(round), QSizeF(300, 0), false);
    EXPECT_FALSE(model->drag().isDragging());
    EXPECT_FALSE(model->selectedElementId()) << "a locked layout selects nothing by dragging";
    store->seatingLayout->isLocked = false;

    // Moves of one unit each way count as no move, so a click with a slight slip saves nothing.
    dragBy(round, QSizeF(1, -1));
    EXPECT_EQ(shownPlace(round), before) << "within a unit of the start";

    // A transform save has to name the version it was made on. Without one the drag cannot be
    // saved, so the table is not shown moved either.
    store->seatingLayout->transformVersion.reset();
    dragBy(round, QSizeF(300, 0));
    EXPECT_EQ(shownPlace(round), before) << "without a transform version";
    EXPECT_FALSE(model->drag().isDragging());
    EXPECT_FALSE(saves().hasPendingTransforms(eventId));
    EXPECT_EQ(callCount(kTransformProcedure), 0);
}

TEST_F(SeatingLayoutSavesTest, CapacityEditsAreSentOnceAndReloaded)
{
    model->selectElement(round);
    EXPECT_TRUE(model->capacityButtonsEnabled());
    suspendNext(kCapacityProcedure);
    // Kept running instead of awaited, so that the second press can be made while the first call
    // is held.
    RunningTask first(model->adjustSelectedCapacity(1));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(model->capacityButtonsEnabled()) << "off while the call runs";
    EXPECT_FALSE(model->endSeatsEnabled());
    // Returns although the first call is still held, so the second press ends at once and does not
    // queue up.
    run(model->adjustSelectedCapacity(1));
    EXPECT_EQ(sent(kCapacityProcedure), 1) << "a second press sends nothing";
    standIn.backend().releaseSuspended();
    ASSERT_TRUE(first.finish());

    const QList<QJsonObject> calls = standIn.callsOf(QString::fromLatin1(kCapacityProcedure));
    ASSERT_EQ(calls.size(), 1);
    // The seeded layout version 3 and 8 + 1 seats. The whole object is compared, so an extra or
    // missing argument fails as well.
    EXPECT_EQ(calls[0], (QJsonObject{{"p_element_id", uuidText(round)}, {"p_layout_version", 3}, {"p_new_capacity", 9}}));
    EXPECT_EQ(shown(round).capacity, 9);
    EXPECT_EQ(shown(round).seats->size(), 9) << "reloaded";
    EXPECT_EQ(store->seatingLayout->layoutVersion, 4);
    EXPECT_TRUE(model->capacityButtonsEnabled());

    run(model->adjustSelectedCapacity(-1));
    // The second change goes out with version 4, which the store took over from the reload; with 3
    // it would be refused as stale.
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(kCapacityProcedure)).last().value("p_layout_version").toInteger(), 4);
    EXPECT_EQ(shown(round).capacity, 8);

    // A stage has no seats to change.
    model->selectElement(stage);
    EXPECT_FALSE(model->capacityButtonsEnabled());
    run(model->adjustSelectedCapacity(1));
    // Still the two calls made for the round table: the press on the stage ends without a request
    // and without an error.
    EXPECT_EQ(callCount(kCapacityProcedure), 2);
    EXPECT_FALSE(store->seatingError);
}

// Another editor changed the layout: the edit is refused, the operator is
// told so in plain words and sees the layout as it is now.
TEST_F(SeatingLayoutSavesTest, AStaleLayoutVersionIsRefusedShownAndReloaded)
{
    const QString told = QStringLiteral(
        "Someone else changed this seating layout meanwhile. The latest layout is shown: make your change again.");
    model->selectElement(rect);
    standInLayout().insert("layout_version", 9); // another editor's change
    const qsizetype reads = layoutReads();
    run(model->adjustSelectedCapacity(1));
    EXPECT_EQ(store->seatingError, told);
    EXPECT_EQ(shown(rect).capacity, 6);
    EXPECT_EQ(store->seatingLayout->layoutVersion, 9) << "the layout as it is now";
    EXPECT_EQ(layoutReads(), reads + 1);
    EXPECT_EQ(standInElement(rect).value("capacity").toInteger(), 6);
    EXPECT_TRUE(model->capacityButtonsEnabled()) << "free again after the failure";

    // Raised again, because the reload has caught up with 9 and the next edit would otherwise be
    // accepted.
    standInLayout().insert("layout_version", 12);
    run(model->cycleSelectedEndSeats());
    // The table was seeded without metadata, so an end-seat value that was never written reads as
    // the fallback 0.
    EXPECT_EQ(standInElement(rect).value("metadata").toObject().value("end_seats").toInteger(0), 0);
    EXPECT_EQ(store->seatingError, told);
    EXPECT_EQ(store->seatingLayout->layoutVersion, 12);
}

// A save the backend made whose answer was lost (the connection dropped
// after it) is settled by reading the layout back: no failure is shown, the
// change stays on screen and is not sent again.
TEST_F(SeatingLayoutSavesTest, ALostSaveAnswerIsCheckedOnTheLayout)
{
    const QPointF roundBefore = shownPlace(round);
    struct Case
    {
        const char *what;
        const char *procedure;
        std::function<void()> edit;
        std::function<bool()> shows;
    };
    // The cases share one layout and follow one another: the capacity change takes the rectangular
    // table from 6 to 7, and the end-seat change then takes that same table from 0 to 1.
    const Case cases[] = {
        {"a move", kTransformProcedure, [&] { dragBy(round, QSizeF(100, 0)); },
         [&] { return standInPlace(round) == roundBefore + QPointF(100, 0) && shownPlace(round) == standInPlace(round); }},
        {"a capacity change", kCapacityProcedure,
         [&] {
             model->selectElement(rect);
             run(model->adjustSelectedCapacity(1));
         },
         [&] { return standInElement(rect).value("capacity").toInteger() == 7 && shown(rect).capacity == 7; }},
        {"an end-seat change", kEndSeatsProcedure,
         [&] {
             model->selectElement(rect);
             run(model->cycleSelectedEndSeats());
         },
         [&] { return shown(rect).endSeats() == 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        standIn.backend().addFault(RequestMatch::exact("POST", QStringLiteral("/rest/v1/rpc/") + c.procedure),
                                   Fault::applyThenDrop());
        const qsizetype before = sent(c.procedure);
        c.edit();
        // Matters for the move, whose save runs in the queue; the other two edits were already
        // awaited to their end.
        ASSERT_TRUE(savesFinish());
        EXPECT_EQ(sent(c.procedure), before + 1) << "sent once";
        EXPECT_TRUE(c.shows());
        EXPECT_FALSE(store->seatingError) << store->seatingError.value_or("").toStdString();
    }
}

TEST_F(SeatingLayoutSavesTest, EndSeatsCycleThroughZeroOneTwo)
{
    model->selectElement(rect);
    // A table without end-seat metadata counts as 0.
    ASSERT_EQ(model->endSeatsButtonLabel(), QStringLiteral("ENDS 0"));
    for (const qint64 expected : {1, 2, 0}) {
        SCOPED_TRACE(expected);
        run(model->cycleSelectedEndSeats());
        const QJsonObject call = standIn.callsOf(QString::fromLatin1(kEndSeatsProcedure)).last();
        EXPECT_EQ(call.value("p_end_seats").toInteger(), expected);
        EXPECT_EQ(model->endSeatsButtonLabel(), QStringLiteral("ENDS %1").arg(expected)) << "reloaded";
    }
    // The three changes go out with layout versions 3, 4 and 5, each taken from the reload after
    // the one before.
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(kEndSeatsProcedure)).last().value("p_layout_version").toInteger(), 5);

    model->selectElement(round);
    EXPECT_FALSE(model->endSeatsButtonLabel());
    run(model->cycleSelectedEndSeats());
    EXPECT_EQ(callCount(kEndSeatsProcedure), 3) << "a round table has no end seats";
}

TEST_F(SeatingLayoutSavesTest, AQuarterTurnIsSavedAsATransformAndReloaded)
{
    // The stage by the top right corner: turned to 90 and 180 it reaches
    // left of and above its origin and stays; at 270 it reaches above and is
    // moved down; back at 0 it reaches right and is moved left.
    model->selectElement(stage);
    suspendNext(kTransformProcedure);
    model->rotateSelectedElement();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(model->quarterTurnEnabled()) << "off while the turn is saved";
    EXPECT_EQ(shown(stage).rotation, 0) << "nothing turns before the answer";
    // Pressed while the first turn is held: it is ignored, not queued, so releasing the request
    // leaves the stage at 90 and not at 180.
    model->rotateSelectedElement();
    standIn.backend().releaseSuspended();
    ASSERT_TRUE(savesFinish());
    EXPECT_TRUE(model->quarterTurnEnabled());
    ASSERT_EQ(sent(kTransformProcedure), 1) << "a second press sends nothing";
    EXPECT_EQ(shown(stage).rotation, 90) << "reloaded";
    EXPECT_EQ(store->seatingLayout->transformVersion, 6);

    for (int turn = 0; turn < 3; ++turn) {
        model->rotateSelectedElement();
        // Each turn has to be saved before the next press, since a press during a save does
        // nothing.
        ASSERT_TRUE(savesFinish());
    }
    // The four turns go out with versions 5 to 8 and the angles 90, 180, 270 and 0.
    const QJsonObject last = standIn.callsOf(QString::fromLatin1(kTransformProcedure)).last();
    EXPECT_EQ(last.value("p_rotation").toDouble(), 0);
    EXPECT_EQ(last.value("p_transform_version").toInteger(), 8);
    EXPECT_EQ(shown(stage).rotation, 0);
    // At 270 the stage reaches 200 up, so y moves from 100 to 200; back at 0 it reaches 200 right,
    // so x moves from 5100 to 5000. Turning back does not undo the earlier shift, which is why y
    // stays 200.
    EXPECT_EQ(shownPlace(stage), QPointF(5000, 200)) << "kept inside the world";
    EXPECT_FALSE(store->seatingError);
}

// A drag that ends while a turn of the same element is being saved moves it
// without undoing the turn.
TEST_F(SeatingLayoutSavesTest, AMoveAfterATurnKeepsTheTurn)
{
    model->selectElement(round);
    suspendNext(kTransformProcedure);
    model->rotateSelectedElement();
    ASSERT_TRUE(standIn.waitForSuspended());
    // The table still shows rotation 0 here, because the turn is unanswered. The move's save must
    // take its rotation when it is sent, not when the drag ends, or it would write 0 over the
    // saved 90.
    dragBy(round, QSizeF(50, 0));
    standIn.backend().releaseSuspended();
    ASSERT_TRUE(savesFinish());
    const QList<QJsonObject> calls = standIn.callsOf(QString::fromLatin1(kTransformProcedure));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].value("p_rotation").toDouble(), 90);
    EXPECT_EQ(standInElement(round).value("rotation").toDouble(), 90);
    EXPECT_EQ(standInPlace(round), QPointF(550, 500));
    EXPECT_EQ(shownPlace(round), QPointF(550, 500));
    EXPECT_EQ(shown(round).rotation, 90);
}

TEST_F(SeatingLayoutSavesTest, AFailedQuarterTurnLeavesTheElementAndShowsWhy)
{
    model->selectElement(round);
    standInLayout().insert("is_locked", true);
    model->rotateSelectedElement();
    ASSERT_TRUE(savesFinish());
    EXPECT_TRUE(store->seatingError);
    EXPECT_EQ(shown(round).rotation, 0);
    EXPECT_EQ(standInElement(round).value("rotation").toDouble(), 0);
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// The demo workspace's dinner as the operator meets it in the demo run.
class SeatingDemoEditsTest : public EventsStateTest
{
protected:
    // Set in the constructor because gtest runs that before SetUp.
    SeatingDemoEditsTest() { ownEventsArea = false; }
};

TEST_F(SeatingDemoEditsTest, TheDemoDinnerTakesDragsAndCapacityChanges)
{
    const std::optional<EventRow> dinner = openSeatingDemoDinner(*store);
    ASSERT_TRUE(dinner);
    ASSERT_TRUE(store->seatingLayout);
    SeatingEditorModel model(*store, *dinner);
    // Kept to compare at the end: adding a seat must leave the existing assignment as it was.
    const SeatingAssignment seated = store->seatingLayout->assignments.value_or(QList<SeatingAssignment>()).value(0);
    std::optional<SeatingElement> table;
    // The loop does not stop at the first match, so the last round table in the layout is used.
    for (const SeatingElement &element : model.elements()) {
        if (element.elementType == QStringLiteral("round_table"))
            table = element;
    }
    ASSERT_TRUE(table);
    const QPointF before = seating::elementOrigin(*table);

    model.elementDragChanged(*table, QSizeF(120, 40), false);
    model.elementDragEnded(*table);
    ASSERT_TRUE(waitUntil([&] { return !SeatingLayoutSaves::of(*store).hasPendingTransforms(dinner->id); },
                          kStandInFinishes));
    EXPECT_FALSE(store->seatingError) << store->seatingError.value_or("").toStdString();
    await(store->loadSeatingLayout(dinner->id), kStandInFinishes);
    ASSERT_TRUE(model.selectedElement());
    // The drag selected the table, so the selected element is the one that was moved.
    EXPECT_EQ(seating::elementOrigin(*model.selectedElement()), before + QPointF(120, 40)) << "kept by the demo";

    const qint64 capacity = seating::elementCapacity(*model.selectedElement());
    await(model.adjustSelectedCapacity(1), kStandInFinishes);
    EXPECT_FALSE(store->seatingError) << store->seatingError.value_or("").toStdString();
    EXPECT_EQ(seating::elementCapacity(*model.selectedElement()), capacity + 1);
    // The new capacity must come with a seat of its own, not just a higher number.
    EXPECT_EQ(model.selectedElement()->seats->size(), capacity + 1);
    EXPECT_EQ(store->seatingLayout->assignments.value_or(QList<SeatingAssignment>()).value(0), seated);
}

} // namespace
} // namespace orvo::test
