/*
 * Places the Overview's widgets on a lattice of unit rows, turns those placements into pixel
 * frames, and answers which widget or vacant slot lies under a point. computeFieldLayout picks the
 * band from the pane's width and calls placeFieldItems; the layout's own methods and
 * vacantFieldSlots then read the result. Lead and trail are the side rails, used in the wide band
 * only, while below is an open-ended column whose offset 0 lies kDeskRows rows down. Spans are
 * half-open and counted in units, so a widget may start exactly where another ends.
 */
#include "overview/records/OverviewFieldLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvo {

namespace {

using namespace overview_lattice;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// o + n without overflow (a far offset saturates rather than wraps).
qint64 spanEnd(qint64 offset, qint64 units)
{
    // Compares by subtraction, as the sum itself could overflow. `units` must not be negative.
    return offset > kMax - units ? kMax : offset + units;
}

// Half-open spans: [0, 2) and [2, 4) do not overlap, since 2 < 2 is false.
bool overlaps(qint64 start, qint64 end, qint64 otherStart, qint64 otherEnd)
{
    return start < otherEnd && otherStart < end;
}

// The units a region's widgets take, kept as spans: an offset never sizes a
// list, so a far offset costs nothing.
struct Track
{
    qint64 capacity = 0;
    bool unbounded = false;
    QList<std::pair<qint64, qint64>> taken;

    // Tests the taken spans only, not the capacity: that is how a preferred offset beyond a rail's
    // capacity can still be honoured, while firstFit keeps within it.
    bool isFree(qint64 offset, qint64 units) const
    {
        if (offset < 0)
            return false;
        const qint64 end = spanEnd(offset, units);
        return std::none_of(taken.begin(), taken.end(),
                            [&](const auto &span) { return overlaps(offset, end, span.first, span.second); });
    }
    void mark(qint64 offset, qint64 units) { taken.append({offset, spanEnd(offset, units)}); }
    std::optional<qint64> firstFit(qint64 units) const
    {
        if (!unbounded) {
            // With capacity 4 and [0, 1) and [2, 3) taken, two units find nothing: starts 0, 1 and
            // 2 all overlap. A capacity of 0 never enters the loop.
            for (qint64 o = 0; o <= capacity - units; ++o) {
                if (isFree(o, units))
                    return o;
            }
            return std::nullopt;
        }
        // The lowest free start is 0 or the end of a taken span.
        std::optional<qint64> best;
        // With [0, 2) and [5, 6) taken, three units try 0 (overlaps), then 2, which is free as [2,
        // 5), and 6 does not beat it. The furthest end overlaps nothing, so an unbounded track
        // always gives an offset; placeFieldItems relies on that when it dereferences the result.
        const auto consider = [&](qint64 o) {
            if ((!best || o < *best) && isFree(o, units))
                best = o;
        };
        consider(0);
        for (const auto &span : taken)
            consider(span.second);
        return best;
    }
};

// At least one unit, so a widget never takes an empty span that would overlap nothing.
qint64 itemUnits(const OverviewFieldItem &item)
{
    return std::max<qint64>(1, item.units);
}

} // namespace

QString rawValue(OverviewFieldBand band)
{
    switch (band) {
    case OverviewFieldBand::narrow:
        return QStringLiteral("narrow");
    case OverviewFieldBand::medium:
        return QStringLiteral("medium");
    case OverviewFieldBand::wide:
        return QStringLiteral("wide");
    }
    return {};
}

OverviewFieldItem OverviewFieldItem::of(const OverviewWidgetInstance &instance)
{
    return {instance.instanceID, instance.order, widgetUnits(instance.size), instance.preferredRegion,
            instance.preferredOffset};
}

QString OverviewVacantSlot::identity() const
{
    return QStringLiteral("%1-%2-%3").arg(rawValue(region)).arg(unitOffset).arg(units);
}

// With rails the core starts after the left padding, the lead rail and its gutter; without them it
// is centred in the pane.
double OverviewFieldLayout::coreX() const
{
    return showsRails ? horizontalPadding + railWidth + railGutter : (paneWidth - coreWidth) / 2;
}

QRectF OverviewFieldLayout::frame(const OverviewFieldPlacement &placement) const
{
    const double units = static_cast<double>(placement.units);
    // A widget also covers the gaps between its units: three units are three unit heights plus two
    // gaps of 16.
    const double height = placement.units >= 1 ? kUnitHeight * units + 16 * (units - 1) : 0;
    // Offsets below count from the end of the desk rows, rail offsets from the top.
    const double row = static_cast<double>(placement.unitOffset)
                       + (placement.region == OverviewFieldRegion::below ? static_cast<double>(kDeskRows) : 0);
    const double y = kTop + kPitch * row;
    switch (placement.region) {
    case OverviewFieldRegion::lead:
        return {horizontalPadding, y, railWidth, height};
    case OverviewFieldRegion::trail:
        return {paneWidth - horizontalPadding - railWidth, y, railWidth, height};
    case OverviewFieldRegion::below:
        break;
    }
    return {coreX(), y, coreWidth, height};
}

// Widgets are tried before slots, since hitTestDropSlot does not look at what is occupied. Leaving
// out `excluding` lets the ground of that widget answer as a slot.
std::optional<OverviewDropKind> OverviewFieldLayout::dropKind(QPointF point, std::optional<QUuid> excluding) const
{
    for (const OverviewFieldPlacement &placement : placements) {
        if (excluding && placement.id == *excluding)
            continue;
        const QRectF box = frame(placement);
        // Left and top edges inside, right and bottom outside.
        if (point.x() >= box.left() && point.x() < box.left() + box.width() && point.y() >= box.top()
            && point.y() < box.top() + box.height())
            return OverviewDropKind{placement.id};
    }
    if (const std::optional<OverviewVacantSlot> slot = hitTestDropSlot(*this, point))
        return OverviewDropKind{*slot};
    return std::nullopt;
}

// Finds a start for a span that still covers `near`, moving up from it: for near 5 and three units
// it tries 5, 4 and 3. Ground held by the widgets in `excluding` counts as free. No rail capacity
// is checked.
std::optional<qint64> OverviewFieldLayout::vacantOffset(OverviewFieldRegion region, qint64 near, qint64 units,
                                                        const QSet<QUuid> &excluding) const
{
    const qint64 n = std::max<qint64>(1, units);
    if (near < 0)
        return std::nullopt;
    QList<OverviewFieldPlacement> counted;
    for (const OverviewFieldPlacement &placement : placements) {
        if (placement.region == region && !excluding.contains(placement.id))
            counted.append(placement);
    }
    const qint64 lowest = std::max<qint64>(0, near - n + 1);
    for (qint64 o = near; o >= lowest; --o) {
        if (fieldSpanIsFree(o, n, counted))
            return o;
    }
    return std::nullopt;
}

// The furthest end, not a sum: a single two-unit widget at offset 4 gives 6. An empty region gives
// 0.
qint64 OverviewFieldLayout::usedUnits(OverviewFieldRegion region) const
{
    qint64 used = 0;
    for (const OverviewFieldPlacement &placement : placements) {
        if (placement.region == region)
            used = std::max(used, spanEnd(placement.unitOffset, placement.units));
    }
    return used;
}

qint64 fieldLatticeRows(double height)
{
    if (height <= 120)
        return kDeskRows;
    // Counts the rows whose whole unit height fits: the floor is the index of the last such row,
    // and one is added for row 0.
    const double fit = std::floor((height - kTop - kUnitHeight) / kPitch) + 1;
    return std::max<qint64>(8, static_cast<qint64>(fit));
}

// Works in two passes, so that widgets with a preferred offset claim it before the others fill the
// gaps. Each pass follows `order`, and equal orders keep their place in the list; of two widgets
// wanting the same units, the earlier gets them and the later is deferred. The result lists the
// honoured widgets first, so it is not sorted by `order`.
QList<OverviewFieldPlacement> placeFieldItems(const QList<OverviewFieldItem> &items, OverviewFieldBand band)
{
    QList<OverviewFieldItem> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const OverviewFieldItem &a, const OverviewFieldItem &b) { return a.order < b.order; });
    const bool wide = band == OverviewFieldBand::wide;
    // Indexed by the region's enum value, so the three regions must keep the values 0 to 2.
    Track tracks[3];
    tracks[static_cast<int>(OverviewFieldRegion::lead)].capacity = wide ? kRailCapacity : 0;
    tracks[static_cast<int>(OverviewFieldRegion::trail)].capacity = wide ? kRailCapacity : 0;
    tracks[static_cast<int>(OverviewFieldRegion::below)].unbounded = true;
    const auto track = [&tracks](OverviewFieldRegion region) -> Track & { return tracks[static_cast<int>(region)]; };

    QList<OverviewFieldPlacement> placed;
    QList<OverviewFieldItem> deferred;
    const auto place = [&](const OverviewFieldItem &item, OverviewFieldRegion region, qint64 offset, qint64 n) {
        track(region).mark(offset, n);
        placed.append({item.id, region, offset, n});
    };
    for (const OverviewFieldItem &item : sorted) {
        const qint64 n = itemUnits(item);
        if (!item.preferredOffset) {
            deferred.append(item);
            continue;
        }
        const qint64 p = *item.preferredOffset;
        if (wide) {
            // A preferred place further down a rail is honoured when free.
            if (item.preferredRegion && track(*item.preferredRegion).isFree(p, n))
                place(item, *item.preferredRegion, p, n);
            else
                deferred.append(item);
        } else if (track(OverviewFieldRegion::below).isFree(p, n)) {
            // Outside the wide band the preferred region is ignored: widgets preferring offset 0
            // of lead and of trail compete for the same units below, and the second is deferred.
            place(item, OverviewFieldRegion::below, p, n);
        } else {
            deferred.append(item);
        }
    }
    for (const OverviewFieldItem &item : deferred) {
        const qint64 n = itemUnits(item);
        if (!wide) {
            place(item, OverviewFieldRegion::below, *track(OverviewFieldRegion::below).firstFit(n), n);
            continue;
        }
        // A deferred widget tries its preferred region first, then lead, then trail, and goes
        // below when no rail has room, as when it is taller than a rail's capacity.
        if (item.preferredRegion) {
            if (const std::optional<qint64> fit = track(*item.preferredRegion).firstFit(n)) {
                place(item, *item.preferredRegion, *fit, n);
                continue;
            }
        }
        bool done = false;
        for (OverviewFieldRegion region : {OverviewFieldRegion::lead, OverviewFieldRegion::trail}) {
            if (const std::optional<qint64> fit = track(region).firstFit(n)) {
                place(item, region, *fit, n);
                done = true;
                break;
            }
        }
        if (!done)
            place(item, OverviewFieldRegion::below, *track(OverviewFieldRegion::below).firstFit(n), n);
    }
    return placed;
}

// The band is settled first, as the rails and the placements both depend on it: a pane 1400 wide
// has rails, one of 1399 is medium and has none. `paneHeight` only sets the lattice rows and moves
// no widget.
OverviewFieldLayout computeFieldLayout(const QList<OverviewFieldItem> &items, double paneWidth, double paneHeight)
{
    OverviewFieldLayout layout;
    layout.paneWidth = paneWidth;
    layout.band = paneWidth >= 1400   ? OverviewFieldBand::wide
                  : paneWidth >= 1000 ? OverviewFieldBand::medium
                                      : OverviewFieldBand::narrow;
    // A pane narrower than its two paddings gives a core of width 0 rather than a negative one.
    layout.coreWidth = std::clamp(paneWidth - 2 * kPadding, 0.0, kMaxCoreWidth);
    layout.showsRails = layout.band == OverviewFieldBand::wide;
    // The rails share equally what the core, both paddings and both gutters leave.
    layout.railWidth =
        layout.showsRails ? std::max(0.0, (paneWidth - 2 * kPadding - 2 * kGutter - layout.coreWidth) / 2) : 0;
    layout.coreMidX = paneWidth / 2;
    layout.latticeRows = fieldLatticeRows(paneHeight);
    layout.placements = placeFieldItems(items, layout.band);
    return layout;
}

// Gives the one-unit slot under a point whether or not a widget lies there. The gutters, the outer
// padding and the core's desk rows give none.
std::optional<OverviewVacantSlot> hitTestDropSlot(const OverviewFieldLayout &layout, QPointF point)
{
    if (point.y() < kTop)
        return std::nullopt;
    // Rows are a full pitch high, so the gap under a unit belongs to the row above it: a point 2.5
    // pitches below kTop is in row 2.
    const qint64 row = static_cast<qint64>(std::floor((point.y() - kTop) / kPitch));
    const double x = point.x();
    if (layout.showsRails) {
        const double lead = layout.horizontalPadding;
        if (x >= lead && x < lead + layout.railWidth)
            return OverviewVacantSlot{OverviewFieldRegion::lead, row, 1};
        const double trail = layout.paneWidth - layout.horizontalPadding - layout.railWidth;
        if (x >= trail && x < layout.paneWidth - layout.horizontalPadding)
            return OverviewVacantSlot{OverviewFieldRegion::trail, row, 1};
    }
    const double core = layout.coreX();
    if (x >= core && x < core + layout.coreWidth && row >= kDeskRows)
        return OverviewVacantSlot{OverviewFieldRegion::below, row - kDeskRows, 1};
    return std::nullopt;
}

// Compares offsets only, so the caller must pass the placements of a single region, as
// vacantOffset does.
bool fieldSpanIsFree(qint64 offset, qint64 units, const QList<OverviewFieldPlacement> &placements)
{
    if (offset < 0 || units < 1)
        return false;
    const qint64 end = spanEnd(offset, units);
    return std::none_of(placements.begin(), placements.end(), [&](const OverviewFieldPlacement &q) {
        return overlaps(offset, end, q.unitOffset, spanEnd(q.unitOffset, q.units));
    });
}

// Offers every free start, so the slots may overlap each other: two units in five rows with [1, 2)
// taken are offered at 2 and at 3.
QList<OverviewVacantSlot> regionVacancies(OverviewFieldRegion region, const QList<OverviewFieldPlacement> &placements,
                                          qint64 units, qint64 rows)
{
    QList<OverviewVacantSlot> offered;
    if (rows < units)
        return offered;
    QList<std::pair<qint64, qint64>> taken;
    for (const OverviewFieldPlacement &placement : placements) {
        if (placement.region != region)
            continue;
        const qint64 first = std::max<qint64>(0, placement.unitOffset);
        taken.append({first, std::min(spanEnd(first, placement.units), rows)});
    }
    for (qint64 o = 0; o <= rows - units; ++o) {
        const qint64 end = o + units;
        if (std::none_of(taken.begin(), taken.end(),
                         [&](const auto &span) { return overlaps(o, end, span.first, span.second); }))
            offered.append({region, o, units});
    }
    return offered;
}

QList<OverviewVacantSlot> vacantFieldSlots(int widgetCount, const QSet<QUuid> &excluding,
                                           const OverviewFieldLayout &layout)
{
    // The widget limit applies only when nothing is excluded; a full field still offers slots for
    // a widget it already holds.
    if (excluding.isEmpty() && widgetCount >= kMaxWidgets)
        return {};
    // A copy without the excluded widgets, so that both the taken spans and usedUnits leave them
    // out.
    OverviewFieldLayout counted = layout;
    counted.placements.clear();
    for (const OverviewFieldPlacement &placement : layout.placements) {
        if (!excluding.contains(placement.id))
            counted.placements.append(placement);
    }
    const qint64 rows = layout.latticeRows < 8 ? kDeskRows : layout.latticeRows;
    QList<OverviewVacantSlot> offered;
    // A rail is searched as far as its last widget even when that lies beyond the lattice rows, so
    // gaps above a far widget are offered too.
    if (layout.showsRails) {
        for (OverviewFieldRegion rail : {OverviewFieldRegion::lead, OverviewFieldRegion::trail})
            offered += regionVacancies(rail, counted.placements, 1, std::max(rows, counted.usedUnits(rail)));
    }
    // Reaches at least one row past the last widget below, so there is a slot to append at: with 5
    // units used and 3 rows left by the lattice, 6 rows are searched and offset 5 is free.
    offered += regionVacancies(OverviewFieldRegion::below, counted.placements, 1,
                             std::max(rows - kDeskRows, spanEnd(counted.usedUnits(OverviewFieldRegion::below), 1)));
    return offered;
}

} // namespace orvo
