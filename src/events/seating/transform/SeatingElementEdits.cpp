/*
 * Works out a selected element's next capacity, end-seat count or quarter turn and returns it as
 * an edit, leaving the layout untouched. Nothing is returned when the selection, the layout or the
 * needed version is missing. Structure edits carry the layout version; a turn only requires that a
 * transform version exists.
 */
#include "events/seating/transform/SeatingElementEdits.h"

#include "events/seating/SeatingGeometry.h"

#include <algorithm>

namespace orvo::seating {

qint64 elementCapacity(const SeatingElement &element)
{
    // A stored capacity wins over the seat list, even when it is 0.
    if (element.capacity)
        return *element.capacity;
    return element.seats ? element.seats->size() : 0;
}

std::optional<StructureEdit> capacityEdit(const std::optional<SeatingElement> &selected,
                                          const std::optional<SeatingLayout> &layout, qint64 delta)
{
    if (!selected || selected->elementType == QStringLiteral("stage") || !layout || !layout->layoutVersion)
        return std::nullopt;
    const qint64 next = elementCapacity(*selected) + delta;
    // Zero is allowed: capacity 2 with delta -2 gives 0, while -3 gives no edit.
    if (next < 0)
        return std::nullopt;
    return StructureEdit{selected->id, *layout->layoutVersion, next};
}

std::optional<StructureEdit> endSeatsEdit(const std::optional<SeatingElement> &selected,
                                          const std::optional<SeatingLayout> &layout)
{
    if (!selected || selected->elementType != QStringLiteral("rect_table") || !layout || !layout->layoutVersion)
        return std::nullopt;
    // Cycles 0, 1, 2 and back to 0.
    return StructureEdit{selected->id, *layout->layoutVersion, (selected->endSeats() + 1) % 3};
}

double quarterTurnAfter(std::optional<double> rotation)
{
    return snappedQuarterTurn(rotation.value_or(0) + 90);
}

QPointF rotationClampedPosition(const SeatingElement &element, QPointF position, double angle)
{
    // The footprint as the canvas draws it, turned and placed at `position`.
    SeatingElement turned = element;
    turned.positionX = position.x();
    turned.positionY = position.y();
    turned.rotation = angle;
    const QRectF box = elementBounds(turned);
    // Shifts the position by however far the box overhangs: at x 100 with a left edge of -20, x
    // becomes 120. When the box is wider than the canvas, the left edge wins.
    const double x = std::max(position.x() - box.left(), std::min(position.x(), position.x() + kCanvasWidth - box.right()));
    const double y = std::max(position.y() - box.top(), std::min(position.y(), position.y() + kCanvasHeight - box.bottom()));
    return {x, y};
}

std::optional<TurnEdit> quarterTurnEdit(const std::optional<SeatingElement> &selected,
                                        const std::optional<SeatingLayout> &layout)
{
    if (!selected || !layout || !layout->transformVersion)
        return std::nullopt;
    const double angle = quarterTurnAfter(selected->rotation);
    return TurnEdit{selected->id, rotationClampedPosition(*selected, elementOrigin(*selected), angle), angle};
}

} // namespace orvo::seating
