#pragma once

#include "events/records/SeatingRecords.h"

#include <QPointF>
#include <QUuid>

#include <optional>

// The inspector's edits of the selected element, as the requests they make:
// one seat more or less, the next end-seat setting of a rectangular table,
// and a quarter turn kept inside the canvas. Each answers none when the
// edit does not apply (nothing is sent then and nothing is shown).
namespace orvo::seating {

// A structural edit: sent with the layout version it was made on.
struct StructureEdit
{
    QUuid elementId;
    qint64 layoutVersion = 0;
    qint64 value = 0; // the new capacity or end-seat count
    bool operator==(const StructureEdit &) const = default;
};

// A quarter turn: the new angle and the position that keeps the turned
// element inside the canvas.
struct TurnEdit
{
    QUuid elementId;
    QPointF position;
    double angle = 0;
    bool operator==(const TurnEdit &) const = default;
};

// Its capacity, else its number of seats, else 0.
qint64 elementCapacity(const SeatingElement &element);

// One seat more or less; none for a stage, without a layout version, or
// below 0.
std::optional<StructureEdit> capacityEdit(const std::optional<SeatingElement> &selected,
                                          const std::optional<SeatingLayout> &layout, qint64 delta);
// The end seats of a rectangular table run 0, 1, 2, 0.
std::optional<StructureEdit> endSeatsEdit(const std::optional<SeatingElement> &selected,
                                          const std::optional<SeatingLayout> &layout);

// The angle a further 90 degrees on, snapped to 0, 90, 180 or 270.
double quarterTurnAfter(std::optional<double> rotation);
// The position nearest to `position` at which the element, turned by
// `angle`, lies inside the canvas; a footprint larger than the canvas is
// pinned at its left or top edge.
QPointF rotationClampedPosition(const SeatingElement &element, QPointF position, double angle);
// None without a transform version to send it with.
std::optional<TurnEdit> quarterTurnEdit(const std::optional<SeatingElement> &selected,
                                        const std::optional<SeatingLayout> &layout);

} // namespace orvo::seating
