#pragma once

#include "events/records/SeatingRecords.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <optional>

// Where a dragged element lands: rows snap into line with the other rows at
// the row pitch, every element stays inside the canvas, and a row dragged
// with Shift takes the other rows of its section along. Positions are the
// elements' stored origins in canvas world units.
namespace orvo::seating {

inline constexpr double kRowPitch = 44;
// A candidate row is taken only strictly closer than this on both axes.
inline constexpr double kSnapTolerance = 20;
// The distance a first candidate must beat.
inline constexpr double kSnapStartDistance = 40;
// A drag that moved no more than this on both axes changes nothing.
inline constexpr double kDragSaveThreshold = 1;

// A row that moves with the dragged row, and its offset from it (the two
// stored positions apart) taken when the drag started.
struct LinkedRow
{
    QUuid id;
    QPointF offset;
    bool operator==(const LinkedRow &) const = default;
};
using LinkedRows = QList<LinkedRow>;

// A row stacks with its neighbours along y when horizontal and along x when
// vertical: vertical for a rotation r (mod 360) with 45 <= r < 135 or
// 225 <= r < 315. No rotation, or one that is not a number, is horizontal.
bool isVerticalRow(std::optional<double> rotation);

// The section a row belongs to; empty when it has none.
QString rowSectionLetter(const SeatingElement &element);

// A row that the dragged element may snap to: another element (by id), not
// moving with it, and itself a row.
bool isSnapCandidate(const SeatingElement &candidate, const SeatingElement &dragged, const LinkedRows &linked);

// The point kept inside the canvas world.
QPointF clampToCanvas(QPointF point);

// The point the dragged element lands on for a proposed point: a row takes
// the nearest candidate's line a whole number of pitches (never zero) away;
// every element stays inside the world.
QPointF snappedDragPosition(const SeatingElement &element, QPointF proposed, const QList<SeatingElement> &elements,
                            const LinkedRows &linked);

// The other rows of a row's section, in layout order; none for an element
// that is not a row or a row without a section.
LinkedRows linkedRowsOf(const SeatingElement &dragged, const QList<SeatingElement> &elements);

// The world point under a gesture's translation (screen points) at a zoom.
QPointF proposedDragPoint(const SeatingElement &element, QSizeF translation, double zoom);

} // namespace orvo::seating
