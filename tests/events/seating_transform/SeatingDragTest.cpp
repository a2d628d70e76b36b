/*
 * Runs the drag state on plain elements, without a window or an event loop. Each call of change()
 * passes the whole translation since the gesture began, the zoom and whether Shift is held. The
 * first accepted call fixes the dragged element and its linked rows, and later calls for the same
 * element only move them. In between, the places to draw can be read back. end() turns the state
 * into moves, each with the new place, the old place and the rotation, and leaves the drag idle.
 */
#include "events/seating/SeatingTestElements.h"

#include "events/seating/transform/SeatingDrag.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using namespace seating;

using Change = SeatingDrag::Change;

TEST(SeatingDragTest, ALockedLayoutIgnoresTheGesture)
{
    const SeatingElement table = seatingElement(QStringLiteral("round_table"), 8);
    SeatingDrag drag;
    EXPECT_EQ(drag.change(table, QSizeF(50, 50), 1.0, false, {table}, true), Change::ignored);
    EXPECT_FALSE(drag.isDragging());
    EXPECT_FALSE(drag.snappedWorldPos());
    EXPECT_TRUE(drag.end(table, {table}).isEmpty());
}

TEST(SeatingDragTest, TheFirstMovementStartsTheDragAndLaterOnesMoveIt)
{
    SeatingElement table = seatingElement(QStringLiteral("round_table"), 8);
    table.positionX = 1000;
    table.positionY = 1000;
    SeatingDrag drag;
    // The translation is in screen points and is divided by the zoom: 4 points at zoom 2 are 2
    // units, so x goes from 1000 to 1002.
    EXPECT_EQ(drag.change(table, QSizeF(4, 0), 2.0, false, {table}, false), Change::started);
    EXPECT_EQ(drag.elementId(), table.id);
    EXPECT_EQ(drag.snappedWorldPos(), QPointF(1002, 1000));
    // The translation counts from the start of the gesture, not from the last call: 200 / 2 gives
    // 1100, where adding up the steps would give 1102.
    EXPECT_EQ(drag.change(table, QSizeF(200, -100), 2.0, false, {table}, false), Change::moved);
    EXPECT_EQ(drag.snappedWorldPos(), QPointF(1100, 950));
    EXPECT_EQ(drag.displayOrigins(), (QHash<QUuid, QPointF>{{table.id, QPointF(1100, 950)}}));

    const QList<ElementMove> moves = drag.end(table, {table});
    EXPECT_FALSE(drag.isDragging()) << "cleared before anything else";
    EXPECT_TRUE(drag.displayOrigins().isEmpty());
    EXPECT_EQ(moves, (QList<ElementMove>{{table.id, {1100, 950}, {1000, 1000}, 0}}));
}

TEST(SeatingDragTest, OnlyADragOfMoreThanOneUnitMovesAnything)
{
    SeatingElement turned = seatingElement(QStringLiteral("rect_table"), 6);
    turned.positionX = 500;
    turned.positionY = 500;
    turned.rotation = 90;
    // The limit applies to each axis, not to the length: (1, -1) is about 1.41 long and still
    // moves nothing, while 1.5 on one axis is enough.
    const struct
    {
        QSizeF translation;
        bool moves;
    } cases[] = {
        {{0, 0}, false}, {{1, -1}, false}, {{-1, 1}, false}, {{1.5, 0}, true}, {{0, -1.5}, true}, {{300, 300}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.translation.width() << ", " << c.translation.height());
        SeatingDrag drag;
        drag.change(turned, c.translation, 1.0, false, {turned}, false);
        const QList<ElementMove> moves = drag.end(turned, {turned});
        ASSERT_EQ(moves.size(), c.moves ? 1 : 0);
        if (c.moves) {
            EXPECT_EQ(moves.first().rotation, 90) << "the element keeps its turn";
        }
    }
    SeatingDrag untouched;
    EXPECT_TRUE(untouched.end(turned, {turned}).isEmpty()) << "an end without a movement";
}

TEST(SeatingDragTest, LinkedRowsKeepTheirOffsetsUnclamped)
{
    const SeatingElement a2 = seatingRow(QStringLiteral("theater_row"), QStringLiteral("A-2"), 100, 100);
    const SeatingElement a1 = seatingRow(QStringLiteral("theater_row"), QStringLiteral("A-1"), 100, 56, 0);
    const SeatingElement a3 = seatingRow(QStringLiteral("theater_row"), QStringLiteral("A-3"), 120, 144, 180);
    const SeatingElement b1 = seatingRow(QStringLiteral("theater_row"), QStringLiteral("B-1"), 2000, 2000);
    const QList<SeatingElement> layout{a1, a2, a3, b1};

    SeatingDrag drag;
    ASSERT_EQ(drag.change(a2, QSizeF(0, -80), 1.0, true, layout, false), Change::started);
    // The links are A-1 and A-3, the other rows of section A; B-1 is in the layout but stays out.
    EXPECT_EQ(drag.linkedRows().size(), 2);
    EXPECT_EQ(drag.snappedWorldPos(), QPointF(100, 20));
    EXPECT_EQ(drag.displayOrigins().value(a1.id), QPointF(100, -24)) << "drawn unclamped";

    // A row that leaves the layout during the drag is not moved.
    const QList<ElementMove> moves = drag.end(a2, {a2, a3, b1});
    // Both rows get the same shift of -80, so A-3 goes from 144 to 64 and keeps its own rotation
    // of 180.
    EXPECT_EQ(moves, (QList<ElementMove>{{a2.id, {100, 20}, {100, 100}, 0}, {a3.id, {120, 64}, {120, 144}, 180}}));
}

TEST(SeatingDragTest, ShiftCountsOnlyAtTheStart)
{
    const SeatingElement a2 = seatingRow(QStringLiteral("runway_row"), QStringLiteral("A-2"), 100, 100);
    const SeatingElement a1 = seatingRow(QStringLiteral("runway_row"), QStringLiteral("A-1"), 100, 56);
    const QList<SeatingElement> layout{a1, a2};
    SeatingDrag drag;
    drag.change(a2, QSizeF(300, 0), 1.0, false, layout, false);
    drag.change(a2, QSizeF(400, 0), 1.0, true, layout, false);
    EXPECT_TRUE(drag.linkedRows().isEmpty());
    EXPECT_EQ(drag.end(a2, layout).size(), 1);

    // A new gesture on another element starts a new drag with its own links.
    drag.change(a2, QSizeF(10, 0), 1.0, true, layout, false);
    ASSERT_EQ(drag.linkedRows().size(), 1);
    // No end() comes before this call: the change of element alone replaces the running drag and
    // drops its link.
    EXPECT_EQ(drag.change(a1, QSizeF(10, 0), 1.0, false, layout, false), Change::started);
    EXPECT_TRUE(drag.linkedRows().isEmpty());
}

} // namespace
} // namespace orvo::test
