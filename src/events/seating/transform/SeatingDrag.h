#pragma once

#include "events/records/SeatingRecords.h"
#include "events/seating/transform/SeatingSnap.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <optional>

namespace orvo::seating {

// One element put somewhere else: where it goes and where it stood, so a
// save that fails can put it back.
struct ElementMove
{
    QUuid id;
    QPointF to;
    QPointF from;
    double rotation = 0;
    bool operator==(const ElementMove &) const = default;
};

// Puts an element of the layout at a new origin; nothing when it is not there.
void setElementOrigin(SeatingLayout &layout, const QUuid &elementId, QPointF origin);

// The drag of one element on the canvas. While it lasts only this state
// changes (the canvas draws the dragged element and its linked rows where it
// says); the events store still holds the stored positions until the drag
// ends.
class SeatingDrag
{
public:
    enum class Change { ignored, started, moved };

    const std::optional<QUuid> &elementId() const { return m_elementId; }
    const std::optional<QPointF> &snappedWorldPos() const { return m_snapped; }
    const LinkedRows &linkedRows() const { return m_linked; }
    bool isDragging() const { return m_elementId.has_value(); }

    // A movement of the gesture: its translation since it began, in screen
    // points. The first movement on an element starts the drag (and links
    // the other rows of its section when Shift is held at that moment);
    // a locked layout ignores it.
    Change change(const SeatingElement &element, QSizeF translation, double zoom, bool shiftHeld,
                  const QList<SeatingElement> &elements, bool locked);

    // The end of the gesture: the drag state is cleared first, then answers
    // the moves to make, the dragged element first and its linked rows
    // (those still in `elements`) after it; none when the element moved by
    // no more than 1 on both axes.
    QList<ElementMove> end(const SeatingElement &element, const QList<SeatingElement> &elements);

    // Forgets the drag without moving anything.
    void cancel() { *this = SeatingDrag(); }

    // Where the canvas draws each moving element meanwhile (world origins).
    QHash<QUuid, QPointF> displayOrigins() const;

private:
    std::optional<QUuid> m_elementId;
    std::optional<QPointF> m_snapped;
    LinkedRows m_linked;
};

} // namespace orvo::seating
