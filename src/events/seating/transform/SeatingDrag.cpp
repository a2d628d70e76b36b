/*
 * Turns a drag gesture's movements into snapped positions and, at its end, into the moves to make.
 * The first movement fixes the element and its linked rows; each accepted one recomputes the snap
 * from the whole translation. Display and final moves both place a linked row at the snapped point
 * plus its offset. The elements passed in must keep their stored positions meanwhile, because
 * end() measures against them.
 */
#include "events/seating/transform/SeatingDrag.h"

#include "events/seating/SeatingGeometry.h"

#include <cmath>

namespace orvo::seating {

void setElementOrigin(SeatingLayout &layout, const QUuid &elementId, QPointF origin)
{
    if (!layout.elements)
        return;
    for (SeatingElement &element : *layout.elements) {
        if (element.id == elementId) {
            element.positionX = origin.x();
            element.positionY = origin.y();
            return;
        }
    }
}

SeatingDrag::Change SeatingDrag::change(const SeatingElement &element, QSizeF translation, double zoom, bool shiftHeld,
                                        const QList<SeatingElement> &elements, bool locked)
{
    // Written as a negation so that a NaN zoom is refused along with zero and negatives.
    if (locked || !(zoom > 0))
        return Change::ignored;
    Change result = Change::moved;
    if (m_elementId != element.id) {
        m_elementId = element.id;
        m_linked = shiftHeld ? linkedRowsOf(element, elements) : LinkedRows();
        result = Change::started;
    }
    m_snapped = snappedDragPosition(element, proposedDragPoint(element, translation, zoom), elements, m_linked);
    return result;
}

QList<ElementMove> SeatingDrag::end(const SeatingElement &element, const QList<SeatingElement> &elements)
{
    const QPointF stored = elementOrigin(element);
    const QPointF landed = m_snapped.value_or(stored);
    // Copied because the member is cleared before the moves are built.
    const LinkedRows linked = m_linked;
    m_elementId.reset();
    m_snapped.reset();
    m_linked.clear();

    QList<ElementMove> moves;
    // Passing the threshold on one axis is enough, and the linked rows follow only then.
    if (std::abs(landed.x() - stored.x()) <= kDragSaveThreshold && std::abs(landed.y() - stored.y()) <= kDragSaveThreshold)
        return moves;
    moves.append(ElementMove{element.id, landed, stored, elementRotation(element)});
    for (const LinkedRow &row : linked) {
        for (const SeatingElement &candidate : elements) {
            if (candidate.id == row.id) {
                moves.append(ElementMove{row.id, landed + row.offset, elementOrigin(candidate), elementRotation(candidate)});
                break;
            }
        }
    }
    return moves;
}

QHash<QUuid, QPointF> SeatingDrag::displayOrigins() const
{
    QHash<QUuid, QPointF> out;
    if (!m_elementId || !m_snapped)
        return out;
    out.insert(*m_elementId, *m_snapped);
    for (const LinkedRow &row : m_linked)
        out.insert(row.id, *m_snapped + row.offset);
    return out;
}

} // namespace orvo::seating
