// The field's geometry and the placement of widgets into the rails and the
// column below the desk.

#include "overview/records/OverviewFieldLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvo {
namespace {

using R = OverviewFieldRegion;

// The number fills the first field of the uuid and the rest stays zero, so different numbers give
// different ids. idOf(0) is Qt's null uuid, and the eight-item row expects it to be placed like
// the others.
QUuid idOf(int n)
{
    return QUuid(static_cast<uint>(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Mind the argument order, which differs from at(): here order and units come before region and
// offset. item(1, 0, 2, R::trail, 2) has order 0, spans 2 units and prefers trail offset 2.
// Without region and offset the item has no preference and goes where there is room.
OverviewFieldItem item(int n, qint64 order, qint64 units = 1, std::optional<R> region = std::nullopt,
                       std::optional<qint64> offset = std::nullopt)
{
    return {idOf(n), order, units, region, offset};
}

// Offset comes before units here, though the struct takes them in the same order: at(1, R::trail,
// 2, 2) covers trail units 2 and 3.
OverviewFieldPlacement at(int n, R region, qint64 offset, qint64 units = 1)
{
    return {idOf(n), region, offset, units};
}

TEST(OverviewFieldLayoutTest, WidthGivesBandCoreAndRails)
{
    struct Row
    {
        double width;
        OverviewFieldBand band;
        double core;
        double rail;
    };
    // The core is the width less 32 on each side, held between 0 and 720: 700 gives 636, 784 just
    // reaches 720, and 60 gives 0 instead of -4. From 1400 on, each rail gets half of what is left
    // after core, padding and two gutters of 24: (1400 - 64 - 720 - 48) / 2 = 284. The fractional
    // widths show that a band starts exactly at its bound.
    const QList<Row> rows{
        {60, OverviewFieldBand::narrow, 0, 0},           {700, OverviewFieldBand::narrow, 636, 0},
        {784, OverviewFieldBand::narrow, 720, 0},        {999.9, OverviewFieldBand::narrow, 720, 0},
        {1000, OverviewFieldBand::medium, 720, 0},       {1399.9, OverviewFieldBand::medium, 720, 0},
        {1400, OverviewFieldBand::wide, 720, 284},       {1600, OverviewFieldBand::wide, 720, 384},
    };
    for (const Row &row : rows) {
        const OverviewFieldLayout layout = computeFieldLayout({}, row.width, 800);
        EXPECT_EQ(layout.band, row.band) << row.width;
        EXPECT_DOUBLE_EQ(layout.coreWidth, row.core) << row.width;
        EXPECT_DOUBLE_EQ(layout.railWidth, row.rail) << row.width;
        EXPECT_EQ(layout.showsRails, row.band == OverviewFieldBand::wide) << row.width;
        // The core stays centred in every band, whether or not rails stand beside it.
        EXPECT_DOUBLE_EQ(layout.coreMidX, row.width / 2);
    }
}

TEST(OverviewFieldLayoutTest, HeightGivesLatticeRows)
{
    // A row takes 88 and a gap of 16 follows it, below a top padding of 32. Nine rows need 32 + 9
    // * 88 + 8 * 16 = 952, so 951 still gives 8, and 1056 is one step of 104 further. Small
    // heights don't follow this sum: up to 120 the answer is 7, and just above it is already 8.
    const QList<std::pair<double, qint64>> rows{{0, 7}, {120, 7}, {121, 8}, {951, 8}, {952, 9}, {1056, 10}};
    for (const auto &[height, expected] : rows)
        EXPECT_EQ(fieldLatticeRows(height), expected) << height;
}

TEST(OverviewFieldLayoutTest, PlacementTable)
{
    struct Row
    {
        const char *name;
        OverviewFieldBand band;
        QList<OverviewFieldItem> items;
        QList<OverviewFieldPlacement> expected;
    };
    QList<OverviewFieldItem> eight;
    QList<OverviewFieldPlacement> eightPlaced;
    for (int i = 0; i < 8; ++i) {
        // Orders run against the ids: id 7 has order 0 and takes lead unit 0, id 1 takes lead unit
        // 6, and id 0 finds the lead rail's seven units full and opens the trail.
        eight.append(item(i, 7 - i));
        // Placed by order: the last item given has the lowest order.
        eightPlaced.append(i < 7 ? at(7 - i, R::lead, i) : at(0, R::trail, 0));
    }
    // Given first but with the highest order, so it is placed after the seven below have taken
    // trail units 0 to 6. Its preferred unit 2 is gone by then and no other is free in the trail,
    // which leaves lead unit 0.
    QList<OverviewFieldItem> fullTrail{item(9, 10, 1, R::trail, 2)};
    QList<OverviewFieldPlacement> fullTrailPlaced;
    for (int i = 0; i < 7; ++i) {
        fullTrail.append(item(i, i, 1, R::trail, i));
        fullTrailPlaced.append(at(i, R::trail, i));
    }
    fullTrailPlaced.append(at(9, R::lead, 0));
    // Expected lists stand in ascending order of the items, not as given. In the taken-place row
    // item 1 comes first and covers trail units 2 and 3, so item 2 falls back to unit 0. In the
    // medium row item 1 holds unit 2, item 2 fits its two units into 0 and 1, and item 3 gets 3.
    // An explicit offset may lie past the seven units that automatic filling uses, as lead 9
    // shows.
    const QList<Row> rows{
        {"eight without preferences fill the lead rail then the trail", OverviewFieldBand::wide, eight, eightPlaced},
        {"a free preferred trail place", OverviewFieldBand::wide, {item(1, 0, 1, R::trail, 2)}, {at(1, R::trail, 2)}},
        {"a taken preferred place defers to the first free trail unit",
         OverviewFieldBand::wide,
         {item(2, 5, 1, R::trail, 2), item(1, 0, 2, R::trail, 2)},
         {at(1, R::trail, 2, 2), at(2, R::trail, 0)}},
        {"a full trail rail sends its item to the lead rail", OverviewFieldBand::wide, fullTrail, fullTrailPlaced},
        {"a preferred place past the rail's capacity", OverviewFieldBand::wide, {item(1, 0, 1, R::lead, 9)},
         {at(1, R::lead, 9)}},
        {"wide: an offset without a region is deferred", OverviewFieldBand::wide, {item(1, 0, 1, std::nullopt, 3)},
         {at(1, R::lead, 0)}},
        {"medium: a lead preference goes below at its offset, others fill around it",
         OverviewFieldBand::medium,
         {item(1, 0, 1, R::lead, 2), item(2, 1, 2), item(3, 2)},
         {at(1, R::below, 2), at(2, R::below, 0, 2), at(3, R::below, 3)}},
        {"narrow: without an offset the column fills from 0", OverviewFieldBand::narrow,
         {item(1, 0, 1, R::trail), item(2, 1)}, {at(1, R::below, 0), at(2, R::below, 1)}},
        {"equal orders keep their given order", OverviewFieldBand::narrow, {item(2, 4), item(1, 4)},
         {at(2, R::below, 0), at(1, R::below, 1)}},
        {"zero or negative units span one", OverviewFieldBand::narrow, {item(1, 0, 0), item(2, 1, -3)},
         {at(1, R::below, 0), at(2, R::below, 1)}},
        {"a negative offset is deferred", OverviewFieldBand::narrow, {item(1, 0, 1, R::below, -1)},
         {at(1, R::below, 0)}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(placeFieldItems(row.items, row.band), row.expected) << row.name;
}

TEST(OverviewFieldLayoutTest, FarOffsetsArePlacedWithoutSizingAnything)
{
    // Three units from here would end at the maximum plus 2, so adding offset and units in qint64
    // would overflow, and a table with a cell per unit couldn't be allocated. The item keeps its
    // offset, and the next one still finds unit 0.
    const qint64 far = std::numeric_limits<qint64>::max() - 1;
    const QList<OverviewFieldPlacement> placed =
        placeFieldItems({item(1, 0, 3, R::below, far), item(2, 1)}, OverviewFieldBand::narrow);
    EXPECT_EQ(placed, (QList<OverviewFieldPlacement>{at(1, R::below, far, 3), at(2, R::below, 0)}));
}

TEST(OverviewFieldLayoutTest, FramesFollowTheLattice)
{
    OverviewFieldLayout wide = computeFieldLayout({}, 1400, 900);
    // Top is 32 + 1 * 104 = 136, and two units with the gap between them are 2 * 88 + 16 = 192
    // high.
    EXPECT_EQ(wide.frame(at(1, R::lead, 1, 2)), QRectF(32, 136, 284, 192));
    EXPECT_EQ(wide.frame(at(1, R::trail, 0)), QRectF(1400 - 32 - 284, 32, 284, 88));
    // The desk occupies the first seven rows of the core, so offset 0 below it is lattice row 7.
    // The rails have no such shift.
    EXPECT_EQ(wide.frame(at(1, R::below, 0)), QRectF(32 + 284 + 24, 32 + 104 * 7, 720, 88));
    // Zero units give height 0, not the -16 that 0 * 104 - 16 would yield.
    EXPECT_EQ(wide.frame(at(1, R::below, 0, 0)).height(), 0);
    OverviewFieldLayout narrow = computeFieldLayout({}, 900, 900);
    EXPECT_EQ(narrow.frame(at(1, R::below, 1)), QRectF(90, 32 + 104 * 8, 720, 88));
}

TEST(OverviewFieldLayoutTest, HitTestAndDropKind)
{
    OverviewFieldLayout layout = computeFieldLayout({item(1, 0, 2, R::lead, 0)}, 1400, 900);
    // Left edge of the core in the wide layout: padding, lead rail, gutter.
    const double core = 32 + 284 + 24;
    struct Row
    {
        const char *name;
        QPointF point;
        std::optional<OverviewVacantSlot> slot;
    };
    // The hit test looks at geometry alone: the point in lead unit 0 yields a slot although item 1
    // lies there. Left and top edges belong to a slot, the right edge doesn't. Core rows 0 to 6
    // belong to the desk and give nothing, while a rail answers as far down as row 20.
    const QList<Row> rows{
        {"above the first row", {100, 31.9}, std::nullopt},
        {"lead rail", {32, 32}, OverviewVacantSlot{R::lead, 0, 1}},
        {"lead rail's right edge is outside", {32 + 284, 40}, std::nullopt},
        {"gutter", {core - 1, 900}, std::nullopt},
        {"desk cards", {core + 10, 32 + 104 * 6 + 50}, std::nullopt},
        {"first row below", {core + 10, 32 + 104 * 7}, OverviewVacantSlot{R::below, 0, 1}},
        {"trail rail far down", {1400 - 33, 32 + 104 * 20}, OverviewVacantSlot{R::trail, 20, 1}},
        {"right padding", {1400 - 32, 100}, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(hitTestDropSlot(layout, row.point), row.slot) << row.name;

    // Row (140 - 32) / 104 is 1, the second unit of item 1, so the drop lands on that widget. When
    // the same widget is the one dragged, its units count as vacant and the slot is returned
    // instead.
    EXPECT_EQ(layout.dropKind({40, 140}, std::nullopt), OverviewDropKind{idOf(1)});
    EXPECT_EQ(layout.dropKind({40, 140}, idOf(1)), (OverviewDropKind{OverviewVacantSlot{R::lead, 1, 1}}));
    EXPECT_EQ(layout.dropKind({core - 1, 900}, std::nullopt), std::nullopt);
    EXPECT_EQ(OverviewVacantSlot({R::trail, 3, 1}).identity(), QStringLiteral("trail-3-1"));
}

TEST(OverviewFieldLayoutTest, VacantOffsetKeepsThePreferredUnitCovered)
{
    OverviewFieldLayout layout;
    layout.placements = {at(1, R::below, 6), at(2, R::lead, 4)};
    // Three units must include unit 5 and avoid unit 6. Starting at 5 or 4 would run into 6, so
    // the span moves up to 3, covering 3 to 5. The lead placement at 4 has no say in this region.
    EXPECT_EQ(layout.vacantOffset(R::below, 5, 3, {}), 3);
    EXPECT_EQ(layout.vacantOffset(R::below, 5, 1, {}), 5);
    EXPECT_EQ(layout.vacantOffset(R::below, 6, 1, {idOf(1)}), 6);
    EXPECT_EQ(layout.vacantOffset(R::below, -1, 1, {}), std::nullopt);
    layout.placements.append(at(3, R::below, 3));
    // With unit 3 taken too, each start from 3 to 5 collides. Units 0 to 2 are free but don't
    // cover unit 5, so there is no answer.
    EXPECT_EQ(layout.vacantOffset(R::below, 5, 3, {}), std::nullopt);
    // The end of the lowest placement, 6 + 1, not the number of covered units, which is 2.
    EXPECT_EQ(layout.usedUnits(R::below), 7);
    EXPECT_EQ(layout.usedUnits(R::trail), 0);
    EXPECT_FALSE(fieldSpanIsFree(0, 0, {}));
    EXPECT_FALSE(fieldSpanIsFree(-1, 1, {}));
}

TEST(OverviewFieldLayoutTest, VacantSlotsTable)
{
    OverviewFieldLayout wide = computeFieldLayout({}, 1400, 900);
    // The loops below count to 8, so the expected slots hold only for this number of rows.
    ASSERT_EQ(wide.latticeRows, 8);
    wide.placements = {at(1, R::lead, 0), at(2, R::lead, 1, 2), at(3, R::below, 2, 2)};
    QList<OverviewVacantSlot> expected;
    for (qint64 o = 3; o < 8; ++o)
        expected.append({R::lead, o, 1});
    for (qint64 o = 0; o < 8; ++o)
        expected.append({R::trail, o, 1});
    // Below: max(8 - 7, 4 + 1) = 5 units, 2 and 3 taken.
    expected += QList<OverviewVacantSlot>{{R::below, 0, 1}, {R::below, 1, 1}, {R::below, 4, 1}};
    EXPECT_EQ(vacantFieldSlots(3, {}, wide), expected);

    // A dragged widget frees its own units; eight widgets with none dragged offer nothing.
    EXPECT_TRUE(vacantFieldSlots(8, {}, wide).isEmpty());
    // The count still includes the dragged widget, so dragging one of eight opens the slots again.
    const QList<OverviewVacantSlot> dragging = vacantFieldSlots(8, {idOf(2)}, wide);
    EXPECT_TRUE(dragging.contains(OverviewVacantSlot{R::lead, 1, 1}));
    EXPECT_TRUE(dragging.contains(OverviewVacantSlot{R::lead, 2, 1}));

    // A height of 100 gives 7 rows, which leaves none below the desk. The region still reaches one
    // unit past its last widget: max(7 - 7, 4 + 1) = 5 units, with unit 3 taken. Without rails no
    // lead or trail slots appear.
    OverviewFieldLayout narrow = computeFieldLayout({}, 900, 100);
    narrow.placements = {at(1, R::below, 3)};
    EXPECT_EQ(vacantFieldSlots(1, {}, narrow),
              (QList<OverviewVacantSlot>{{R::below, 0, 1}, {R::below, 1, 1}, {R::below, 2, 1}, {R::below, 4, 1}}));
    EXPECT_TRUE(regionVacancies(R::below, {}, 2, 1).isEmpty());
}

} // namespace
} // namespace orvo
