/*
 * Checks the geometry behind dragging seating rows with elements built in memory, so no backend or
 * fixture is involved. proposedDragPoint turns a drag's translation into a layout point, and
 * snappedDragPosition takes such a point, draws it to neighbouring rows and keeps it inside the
 * world. isSnapCandidate and linkedRowsOf decide which rows may attract the dragged one and which
 * belong with it. The tests share one constant and can run in any order.
 */
#include "events/seating/SeatingTestElements.h"

#include "events/seating/transform/SeatingSnap.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvo::test {
namespace {

using namespace seating;

// Puts a row in section B through its metadata, for a row whose label, Row 7, carries no section
// letter.
const QMap<QString, OrvoAnyCodable> kSectionB{{QStringLiteral("section_letter"), OrvoAnyCodable(QStringLiteral("B"))}};

TEST(SeatingSnapTest, RowOrientationFollowsTheRotation)
{
    // Angles are brought into one turn first, and each vertical band includes its lower edge but
    // not its upper: from 45 to just under 135, and from 225 to just under 315. So 405 counts as
    // 45 and is vertical, -90 as 270 and is vertical, and -45 as 315 and is not. No rotation and
    // NaN both give a horizontal row.
    const struct
    {
        std::optional<double> rotation;
        bool vertical;
    } cases[] = {
        {90, true},     {270, true},   {-90, true},   {45, true},    {134.9, true},  {405, true},
        {44.9, false},  {135, false},  {180, false},  {315, false},  {-45, false},   {std::nullopt, false},
        {0, false},     {224.9, false}, {225, true},  {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation ? std::to_string(*c.rotation) : std::string("none"));
        EXPECT_EQ(isVerticalRow(c.rotation), c.vertical);
    }
}

// A dragged row proposed at a point beside the rows of a layout.
TEST(SeatingSnapTest, RowsSnapToAWholeNumberOfPitchesFromANeighbour)
{
    const SeatingElement horizontal = seatingRow(QStringLiteral("theater_row"), QStringLiteral("Row 9"), 300, 300);
    const SeatingElement vertical = seatingRow(QStringLiteral("runway_row"), QStringLiteral("A-D"), 300, 300, 90);
    const SeatingElement table = seatingElement(QStringLiteral("round_table"), 8, QStringLiteral("Table 1"));
    const SeatingElement anchor = seatingRow(QStringLiteral("row"), QStringLiteral("Row 1"), 1000, 1000);
    // A candidate of another kind or rotation counts all the same.
    const SeatingElement turnedAnchor = seatingRow(QStringLiteral("runway_row"), QStringLiteral("B-A"), 1000, 1000, 90);
    const SeatingElement unplaced = seatingRow(QStringLiteral("theater_row"), QStringLiteral("Row 2"), {}, {});
    // Its x is 2 away from the snapped 1000, less than the 3 between the anchor and the proposed
    // 1003, so it takes over. From 1088 the gap to 1500 is 412, nearest to nine pitches, and 1500
    // - 9 × 44 gives the expected 1104.
    const SeatingElement farBelow = seatingRow(QStringLiteral("theater_row"), QStringLiteral("Row 5"), 1002, 1500);
    // Its x is 6 away from the snapped 1000, no better than the anchor's 3, so the anchor's snap
    // stands.
    const SeatingElement nearTwin = seatingRow(QStringLiteral("theater_row"), QStringLiteral("Row 6"), 1006, 1000);
    const SeatingElement stage = seatingElement(QStringLiteral("stage"), 0, QStringLiteral("STAGE"));

    // The expected points rest on a pitch of 44. From an anchor at y 1000, a proposed 1090 goes to
    // 1000 + 2 × 44 = 1088 and 950 goes to 1000 - 44 = 956, while x becomes the anchor's own. 1066
    // is 22 from both 1044 and 1088 and stays put.
    const struct
    {
        const char *what;
        SeatingElement dragged;
        QList<SeatingElement> others;
        QPointF proposed;
        QPointF expected;
    } cases[] = {
        {"two pitches below", horizontal, {anchor}, {1003, 1090}, {1000, 1088}},
        {"one pitch above", horizontal, {anchor}, {990, 950}, {1000, 956}},
        {"the same line is never taken", horizontal, {anchor}, {1003, 1010}, {1003, 1010}},
        {"too far across", horizontal, {anchor}, {1025, 1090}, {1025, 1090}},
        {"between pitches", horizontal, {anchor}, {1003, 1066}, {1003, 1066}},
        {"a candidate's own kind and turn do not matter", horizontal, {turnedAnchor}, {1003, 1090}, {1000, 1088}},
        {"a candidate without a place stands at 400, 400", horizontal, {unplaced}, {403, 488}, {400, 488}},
        {"a vertical row stacks along x", vertical, {anchor}, {1090, 1003}, {1088, 1000}},
        {"a vertical row ignores a row beside it on y", vertical, {anchor}, {1003, 1090}, {1003, 1090}},
        {"a table does not snap", table, {anchor}, {1003, 1090}, {1003, 1090}},
        {"a stage does not snap", stage, {anchor}, {1003, 1090}, {1003, 1090}},
        {"later candidates measure from the snapped point", horizontal, {anchor, farBelow}, {1003, 1090}, {1002, 1104}},
        {"an equal or farther candidate leaves the earlier one", horizontal, {anchor, nearTwin}, {1003, 1090}, {1000, 1088}},
        {"outside the world any element is kept in", table, {}, {6000, -10}, {5200, 0}},
        {"a row snapped outside the world is kept in", horizontal, {seatingRow(QStringLiteral("row"), QStringLiteral("Row 1"), 5190, 3880)}, {5192, 3924}, {5190, 3900}},
    };
    // Keeping inside the world comes after snapping: the last case first reaches 3880 + 44 = 3924
    // and is then cut back to 3900.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<SeatingElement> elements = c.others;
        // The dragged row is in the list as well, as it would be in a full layout, so the function
        // has to pass over it.
        elements.prepend(c.dragged);
        EXPECT_EQ(snappedDragPosition(c.dragged, c.proposed, elements, {}), c.expected);
    }
}

TEST(SeatingSnapTest, LinkedRowsAreNeverSnapTargets)
{
    const SeatingElement dragged = seatingRow(QStringLiteral("row"), QStringLiteral("A-2"), 300, 300);
    const SeatingElement linked = seatingRow(QStringLiteral("row"), QStringLiteral("A-1"), 1000, 1000);
    const QList<SeatingElement> elements{dragged, linked};
    // This proposed point snaps to 1000, 1088 beside an unlinked row at 1000, 1000. A linked row
    // would be a moving target, so the point comes back as given.
    EXPECT_EQ(snappedDragPosition(dragged, {1003, 1090}, elements, {LinkedRow{linked.id, {700, 700}}}), QPointF(1003, 1090));
    EXPECT_FALSE(isSnapCandidate(dragged, dragged, {}));
    // The link is matched by the row's id; an empty offset makes no difference.
    EXPECT_FALSE(isSnapCandidate(linked, dragged, {LinkedRow{linked.id, {}}}));
    EXPECT_TRUE(isSnapCandidate(linked, dragged, {}));
    EXPECT_FALSE(isSnapCandidate(seatingElement(QStringLiteral("rect_table"), 4), dragged, {}));
    EXPECT_FALSE(isSnapCandidate(seatingElement(std::nullopt, 4), dragged, {}));
}

TEST(SeatingSnapTest, ShiftLinksTheOtherRowsOfTheSection)
{
    const SeatingElement b3 = seatingRow(QStringLiteral("runway_row"), QStringLiteral("B-3"), 500, 600);
    const SeatingElement b1 = seatingRow(QStringLiteral("runway_row"), QStringLiteral("B-1"), 500, 512);
    const SeatingElement bByMetadata = seatingRow(QStringLiteral("theater_row"), QStringLiteral("Row 7"), 450, 700, {}, kSectionB);
    // Metadata wins over the label.
    const SeatingElement cByMetadata =
        seatingRow(QStringLiteral("row"), QStringLiteral("B-9"), 10, 10, {},
                   {{QStringLiteral("section_letter"), OrvoAnyCodable(QStringLiteral("C"))}});
    const SeatingElement c1 = seatingRow(QStringLiteral("runway_row"), QStringLiteral("C-1"), 900, 600);
    const SeatingElement tableB = seatingElement(QStringLiteral("rect_table"), 4, QStringLiteral("B-2"));
    const SeatingElement unplacedB = seatingRow(QStringLiteral("row"), QStringLiteral("B-4"), {}, {});
    // Both rows are labelled 12, but a label without a section letter forms no section, so equal
    // labels do not link them.
    const SeatingElement twelve = seatingRow(QStringLiteral("theater_row"), QStringLiteral("12"), 500, 600);
    const SeatingElement otherTwelve = seatingRow(QStringLiteral("theater_row"), QStringLiteral("12"), 500, 700);
    const QList<SeatingElement> layout{b1, b3, bByMetadata, cByMetadata, c1, tableB, unplacedB, twelve, otherTwelve};

    // Each offset is the linked row's place minus the dragged row's: b1 gives 512 - 600 = -88 on
    // y. The unplaced row counts as standing at 400, 400, hence 400 - 500 and 400 - 600.
    EXPECT_EQ(linkedRowsOf(b3, layout), (LinkedRows{{b1.id, {0, -88}}, {bByMetadata.id, {-50, 100}},
                                                    {unplacedB.id, {-100, -200}}}));
    EXPECT_TRUE(linkedRowsOf(twelve, layout).isEmpty()) << "no section, nothing linked";
    EXPECT_TRUE(linkedRowsOf(tableB, layout).isEmpty()) << "only rows link";
    EXPECT_TRUE(linkedRowsOf(seatingElement(QStringLiteral("stage"), 0, QStringLiteral("B-1")), layout).isEmpty());
}

TEST(SeatingSnapTest, TheProposedPointIsTheTranslationAtTheZoom)
{
    const SeatingElement placed = seatingRow(QStringLiteral("row"), QStringLiteral("Row 1"), 1000, 800);
    const SeatingElement unplaced = seatingRow(QStringLiteral("row"), QStringLiteral("Row 2"), {}, 900);
    // The translation is divided by the zoom before it is added: at 2.0, 100 becomes 50 and -50
    // becomes -25, and at 0.25, 30 becomes 120.
    EXPECT_EQ(proposedDragPoint(placed, QSizeF(100, -50), 1.0), QPointF(1100, 750));
    EXPECT_EQ(proposedDragPoint(placed, QSizeF(100, -50), 2.0), QPointF(1050, 775));
    EXPECT_EQ(proposedDragPoint(placed, QSizeF(30, 30), 0.25), QPointF(1120, 920));
    // The fallback of 400 applies to each coordinate by itself: x is missing and gives 400 + 10,
    // while y keeps its own 900.
    EXPECT_EQ(proposedDragPoint(unplaced, QSizeF(10, 10), 1.0), QPointF(410, 910));
}

} // namespace
} // namespace orvo::test
