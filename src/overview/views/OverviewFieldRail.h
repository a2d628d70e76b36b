#pragma once

#include "overview/records/OverviewFieldLayout.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace orvo {

// The unit grid every region of the field shares: 88-point units 16 apart.
namespace overview_rail {
// The height of `units` units with their gaps; none for no units.
double span(qint64 units);
// The region's extent in units: the lowest end among its widgets and its
// vacant places (drawn or not).
qint64 extent(const QList<OverviewFieldPlacement> &placements, const QList<OverviewVacantSlot> &vacant);
// A cell of the rail: its full width, span(units) high, offset × 104 down.
QRectF cellFrame(qint64 unitOffset, qint64 units, double width);
// The rail's height: nothing outside edit mode when it holds no widget.
double height(const QList<OverviewFieldPlacement> &placements, const QList<OverviewVacantSlot> &vacant,
              bool isEditing);
} // namespace overview_rail

// One region of the field (the lead rail, the trail rail or the lattice
// below the desk): it stacks its widgets' chromes, and in edit mode its
// vacant cells under them, on the unit grid. The host gives it its width and
// its top at the region's unit 0; the cells fill the rail's width.
class OverviewFieldRail : public QWidget
{
    Q_OBJECT

public:
    OverviewFieldRail(OverviewFieldRegion region, QWidget *parent = nullptr);

    OverviewFieldRegion region() const noexcept { return m_region; }
    // Places the cells the rail holds: `chromeOf` and `vacantOf` give the
    // widget of a placement and of a vacant place (null: an empty gap).
    void arrange(const QList<OverviewFieldPlacement> &placements, const QList<OverviewVacantSlot> &vacant,
                 bool isEditing, const std::function<QWidget *(const QUuid &)> &chromeOf,
                 const std::function<QWidget *(const OverviewVacantSlot &)> &vacantOf);
    // The height arrange() worked out.
    double railHeight() const noexcept { return m_height; }

private:
    OverviewFieldRegion m_region;
    double m_height = 0;
};

} // namespace orvo
