/*
 * Turns unit offsets into pixel rows for one region and stacks its cells on them. The free
 * functions hold the arithmetic, so the host can size a rail with the same numbers that arrange()
 * uses to place cells inside it. The host sets the rail's geometry first, then calls arrange()
 * with lookups for the widgets.
 */
#include "overview/views/OverviewFieldRail.h"

#include <algorithm>

namespace orvo {

namespace overview_rail {

double span(qint64 units)
{
    // The last unit has no gap after it: one unit is 88, two are 192 and three are 296. Zero or
    // fewer give 0, not a negative height.
    return units >= 1 ? double(units) * 104 - 16 : 0;
}

qint64 extent(const QList<OverviewFieldPlacement> &placements, const QList<OverviewVacantSlot> &vacant)
{
    // Gaps count, since the lowest end is what matters: a single one-unit widget at offset 2 gives
    // an extent of 3.
    qint64 end = 0;
    for (const OverviewFieldPlacement &placement : placements)
        end = std::max(end, placement.unitOffset + placement.units);
    for (const OverviewVacantSlot &slot : vacant)
        end = std::max(end, slot.unitOffset + slot.units);
    return end;
}

QRectF cellFrame(qint64 unitOffset, qint64 units, double width)
{
    return {0, double(unitOffset) * 104, width, span(units)};
}

double height(const QList<OverviewFieldPlacement> &placements, const QList<OverviewVacantSlot> &vacant, bool isEditing)
{
    // Outside edit mode vacant places alone give no height, but once a widget is present they
    // still count toward the extent.
    if (!isEditing && placements.isEmpty())
        return 0;
    return span(extent(placements, vacant));
}

} // namespace overview_rail

OverviewFieldRail::OverviewFieldRail(OverviewFieldRegion region, QWidget *parent)
    : QWidget(parent)
    , m_region(region)
{
    setObjectName(QStringLiteral("rail-") + rawValue(region));
    // Presses between cells reach the field below.
    setAttribute(Qt::WA_NoSystemBackground);
}

void OverviewFieldRail::arrange(const QList<OverviewFieldPlacement> &placements, const QList<OverviewVacantSlot> &vacant,
                                bool isEditing, const std::function<QWidget *(const QUuid &)> &chromeOf,
                                const std::function<QWidget *(const OverviewVacantSlot &)> &vacantOf)
{
    m_height = overview_rail::height(placements, vacant, isEditing);
    const double width = this->width();
    // Vacant cells lie under the widgets; a later widget over an earlier one.
    if (isEditing) {
        for (const OverviewVacantSlot &slot : vacant) {
            if (QWidget *cell = vacantOf(slot)) {
                cell->setGeometry(overview_rail::cellFrame(slot.unitOffset, slot.units, width).toRect());
                cell->raise();
            }
        }
    }
    for (const OverviewFieldPlacement &placement : placements) {
        if (QWidget *chrome = chromeOf(placement.id)) {
            chrome->setGeometry(overview_rail::cellFrame(placement.unitOffset, placement.units, width).toRect());
            chrome->raise();
        }
    }
}

} // namespace orvo
