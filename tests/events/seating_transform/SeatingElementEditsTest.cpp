/*
 * Checks, without a store or a backend, the functions that work out what an edit of a seating
 * element would send. Tables of cases pair an element and a layout with the edit expected, or with
 * none where a press must send nothing. Capacity and end-seat edits carry the layout version; a
 * turn needs a transform version to be present, but its edit holds just the element, the place and
 * the angle. The next angle and the clamped place are checked apart before they are checked
 * together.
 */
#include "events/seating/SeatingTestElements.h"

#include "events/seating/SeatingGeometry.h"
#include "events/seating/transform/SeatingElementEdits.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using namespace seating;

// Both versions have the same type, so swapped arguments would compile: layout version first,
// transform version second. The tests pass different numbers for the two, so an edit built from
// the wrong one fails its comparison.
SeatingLayout seatingEditLayout(std::optional<qint64> layoutVersion, std::optional<qint64> transformVersion)
{
    SeatingLayout layout;
    layout.layoutVersion = layoutVersion;
    layout.transformVersion = transformVersion;
    return layout;
}

TEST(SeatingElementEditsTest, CapacityEdits)
{
    SeatingElement empty = seatingElement(QStringLiteral("round_table"), 0);
    empty.capacity = 0;
    const SeatingElement eightSeats = seatingElement(QStringLiteral("rect_table"), 8);
    // Four seats but a stated capacity of 10: minus one must give 10 - 1 = 9, where counting the
    // seats would give 3.
    SeatingElement statedTen = seatingElement(QStringLiteral("round_table"), 4);
    statedTen.capacity = 10;
    const SeatingElement stage = seatingElement(QStringLiteral("stage"), 3);
    const SeatingElement untyped = seatingElement(std::nullopt, 2);
    const SeatingLayout versioned = seatingEditLayout(7, 3);

    const struct
    {
        const char *what;
        std::optional<SeatingElement> selected;
        std::optional<SeatingLayout> layout;
        qint64 delta;
        // Empty means that no edit is made, which is not the same as sending 0: one seat minus one
        // sends 0, while 0 minus one would be -1 and sends nothing.
        std::optional<qint64> sent;
    } cases[] = {
        {"capacity 0 and minus", empty, versioned, -1, std::nullopt},
        {"capacity 0 and plus", empty, versioned, 1, 1},
        {"down to 0 is allowed", seatingElement(QStringLiteral("row"), 1), versioned, -1, 0},
        {"no capacity: the seats count", eightSeats, versioned, 1, 9},
        {"the stated capacity wins", statedTen, versioned, -1, 9},
        {"a stage, plus", stage, versioned, 1, std::nullopt},
        {"a stage, minus", stage, versioned, -1, std::nullopt},
        {"an element without a type is no stage", untyped, versioned, 1, 3},
        {"nothing selected", std::nullopt, versioned, 1, std::nullopt},
        {"no layout", eightSeats, std::nullopt, 1, std::nullopt},
        {"no layout version", eightSeats, seatingEditLayout(std::nullopt, 3), 1, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<StructureEdit> edit = capacityEdit(c.selected, c.layout, c.delta);
        // Fatal, because the comparison below reads the expected number without asking again
        // whether there is one.
        ASSERT_EQ(edit.has_value(), c.sent.has_value());
        if (edit) {
            EXPECT_EQ(*edit, (StructureEdit{c.selected->id, 7, *c.sent}));
        }
    }
}

TEST(SeatingElementEditsTest, EndSeatsRunZeroOneTwo)
{
    const SeatingLayout versioned = seatingEditLayout(4, 1);
    SeatingElement textFive = seatingRect(6, 0);
    // The number 5 held as text: it is read as a number and counts as 2, the highest step, so the
    // next press gives 0.
    textFive.metadata = QMap<QString, OrvoAnyCodable>{{QStringLiteral("end_seats"), OrvoAnyCodable(QStringLiteral("5"))}};
    const struct
    {
        const char *what;
        SeatingElement selected;
        std::optional<qint64> sent;
    } cases[] = {
        {"0 to 1", seatingRect(6, 0), 1},
        {"1 to 2", seatingRect(6, 1), 2},
        {"2 to 0", seatingRect(6, 2), 0},
        {"5 counts as 2", seatingRect(6, 5), 0},
        {"a text of digits", textFive, 0},
        {"no metadata", seatingElement(QStringLiteral("rect_table"), 6), 1},
        {"a round table", seatingElement(QStringLiteral("round_table"), 6), std::nullopt},
        {"a type in other letters", seatingElement(QStringLiteral("Rect_Table"), 6), std::nullopt},
        {"no type", seatingElement(std::nullopt, 6), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<StructureEdit> edit = endSeatsEdit(c.selected, versioned);
        ASSERT_EQ(edit.has_value(), c.sent.has_value());
        if (edit) {
            EXPECT_EQ(*edit, (StructureEdit{c.selected.id, 4, *c.sent}));
        }
    }
    EXPECT_FALSE(endSeatsEdit(seatingRect(6, 0), seatingEditLayout(std::nullopt, 1)));
    EXPECT_FALSE(endSeatsEdit(std::nullopt, versioned));
}

TEST(SeatingElementEditsTest, AQuarterTurnEndsOnTheNextQuarter)
{
    // The angle is rounded to the nearest quarter, halves upward, then 90 is added and the sum
    // wrapped to stay below 360. 44 rounds to 0 and gives 90; 45 rounds to 90 and gives 180; 315
    // rounds to a full turn and gives 90; -450 is the same as 270 and gives 0. No rotation counts
    // as 0.
    const struct
    {
        std::optional<double> from;
        double to;
    } cases[] = {{std::nullopt, 90}, {0, 90},    {350, 90}, {44, 90},  {45, 180}, {180, 270},
                 {225, 0},           {270, 0},   {-90, 0},  {315, 90}, {-400, 90}, {-450, 0}, {720, 90}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from ? std::to_string(*c.from) : std::string("none"));
        EXPECT_EQ(quarterTurnAfter(c.from), c.to);
    }
}

TEST(SeatingElementEditsTest, ATurnedElementIsKeptInsideTheWorld)
{
    SeatingElement stage = seatingElement(QStringLiteral("stage"), 0);
    const SeatingElement roundTable = seatingElement(QStringLiteral("round_table"), 4);
    const Extents round = elementExtents(roundTable);
    SeatingElement wide = seatingElement(QStringLiteral("stage"), 0);
    wide.width = 6000;
    wide.height = 4000;
    // The stage is 200 by 60 and turns about its origin, in a world 5200 wide and 3900 high. At 90
    // degrees it reaches 200 down and 60 left: from y 3850 it would end at 4050, so it moves up to
    // 3700, and from x 10 it moves to 60. At 180 it reaches 60 up, so y 10 becomes 60.
    const struct
    {
        const char *what;
        SeatingElement element;
        QPointF at;
        double angle;
        QPointF expected;
    } cases[] = {
        {"well inside stays", stage, {1000, 1000}, 90, {1000, 1000}},
        {"over the right edge moves left", stage, {5100, 100}, 0, {5000, 100}},
        {"turned over the bottom moves up", stage, {1000, 3850}, 90, {1000, 3700}},
        {"turned past the left edge moves right", stage, {10, 1000}, 90, {60, 1000}},
        {"turned past the top moves down", stage, {1000, 10}, 180, {1000, 60}},
        {"a round table by the corner: its footprint touches both edges", roundTable, {10, 3890}, 0,
         {-round.minX, kCanvasHeight - round.maxY}},
        {"larger than the world: pinned left and top", wide, {100, 100}, 0, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QPointF placed = rotationClampedPosition(c.element, c.at, c.angle);
        EXPECT_NEAR(placed.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(placed.y(), c.expected.y(), 1e-9);
    }
}

TEST(SeatingElementEditsTest, TheTurnIsSentWithTheClampedPlace)
{
    SeatingElement stage = seatingElement(QStringLiteral("stage"), 0);
    stage.positionX = 5100;
    stage.positionY = 300;
    // 300 rounds to 270, and the quarter after that, 360, is sent as 0.
    stage.rotation = 300;
    // Turned to 0: 200 wide from its origin.
    EXPECT_EQ(quarterTurnEdit(stage, seatingEditLayout(1, 9)), (TurnEdit{stage.id, {5000, 300}, 0}));
    EXPECT_FALSE(quarterTurnEdit(stage, seatingEditLayout(1, std::nullopt))) << "no transform version";
    EXPECT_FALSE(quarterTurnEdit(std::nullopt, seatingEditLayout(1, 9)));
    EXPECT_FALSE(quarterTurnEdit(stage, std::nullopt));
}

} // namespace
} // namespace orvo::test
