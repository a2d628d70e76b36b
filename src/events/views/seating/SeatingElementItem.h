/*
 * Shows one seating element as a graphics item and turns the mouse events on it into calls on the
 * canvas. The constructor derives position, rotation and bounds from the element; showAt() later
 * moves the item without altering the stored element. A press, its moves and its end go to the
 * canvas first. Only a release that the canvas does not claim is read as a tap: on the add button,
 * then on a seat, then on the element as a whole.
 */
#pragma once

#include "events/seating/SeatingGeometry.h"
#include "events/views/seating/SeatingCanvas.h"

#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>

#include <optional>

namespace orvo {

struct SeatingInk;

// One element of the layout, drawn about the centre of its drawing (the
// item's origin) and turned by its rotation.
class SeatingElementItem final : public QGraphicsItem
{
public:
    SeatingElementItem(SeatingElement element, const SeatingCanvas *canvas)
        : m_element(std::move(element))
        , m_canvas(canvas)
        , m_kind(seating::elementKind(m_element))
    {
        setPos(seating::elementCentre(m_element));
        setRotation(seating::elementRotation(m_element));
        // Extents are measured in the element's local coordinates, while the item draws about its
        // centre, so both corners shift by minus the centre. With minX 0, maxX 100 and a centre x
        // of 50 the box runs from -50 to 50, and from -53 to 53 with the margin. Anything painted
        // outside it could leave traces when the item moves.
        const seating::Extents e = seating::elementExtents(m_element);
        const QPointF centre = localCentre();
        m_bounds = QRectF(e.minX - centre.x(), e.minY - centre.y(), e.maxX - e.minX, e.maxY - e.minY)
                       .adjusted(-3, -3, 3, 3);
        setAcceptedMouseButtons(Qt::LeftButton);
    }

    const SeatingElement &element() const { return m_element; }
    QRectF boundingRect() const override { return m_bounds; }

    // Drawn with its origin at `origin` (a drag) or at its stored place.
    void showAt(std::optional<QPointF> origin)
    {
        const QPointF stored = seating::elementCentre(m_element);
        // A drag names a place for the element's origin, but the item sits at its centre, so the
        // centre moves by the same offset. A stored origin of (10, 10), a centre of (60, 30) and a
        // dragged origin of (25, 10) give (75, 30).
        setPos(origin ? stored + (*origin - seating::elementOrigin(m_element)) : stored);
        setZValue(origin ? 1 : 0);
    }

    // The seat under a point of the item, if any.
    std::optional<SeatingSeat> seatAt(QPointF local) const;

    bool addButtonContains(QPointF local) const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        // An accepted press makes this item the scene's mouse grabber, which brings the moves and
        // the release that follow here.
        event->accept();
        // Scene coordinates hold steady while showAt() moves the item under the pointer; item
        // coordinates would shift with it.
        const_cast<SeatingCanvas *>(m_canvas)->pressElement(m_element, event->scenePos());
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        const_cast<SeatingCanvas *>(m_canvas)->moveElementPress(event->scenePos(), event->modifiers());
    }

    // The mouse is taken away: after a release too, which has ended the
    // press by then.
    bool sceneEvent(QEvent *event) override
    {
        if (event->type() == QEvent::UngrabMouse)
            const_cast<SeatingCanvas *>(m_canvas)->cancelElementPress();
        return QGraphicsItem::sceneEvent(event);
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        SeatingCanvas *canvas = const_cast<SeatingCanvas *>(m_canvas);
        // Asked before any hit test, so a release the canvas claims never doubles as a tap.
        if (canvas->releaseElementPress())
            return;
        if (addButtonContains(event->pos())) {
            if (canvas->onAddRowAfter)
                canvas->onAddRowAfter(m_element);
            return;
        }
        // The add button uses up the release even with no callback set; a seat without onSeatTap
        // falls through to selecting the element.
        if (const std::optional<SeatingSeat> seat = seatAt(event->pos()); seat && canvas->onSeatTap) {
            const auto found = canvas->content().assignmentsBySeat.constFind(seat->id);
            canvas->onSeatTap(*seat, m_element,
                              found != canvas->content().assignmentsBySeat.constEnd() ? std::optional(*found)
                                                                                     : std::nullopt);
            return;
        }
        if (canvas->onSelect)
            canvas->onSelect(m_element.id);
    }

private:
    QPointF localCentre() const
    {
        return m_kind == seating::ElementKind::row ? QPointF(seating::rowCentreOffset(m_element), 0) : seating::elementLocalCentre(m_element);
    }

    // The seats in the order seating::seatCentres() places them.
    QList<SeatingSeat> orderedSeats() const
    {
        if (m_kind != seating::ElementKind::rectTable)
            return m_element.seats.value_or(QList<SeatingSeat>());
        const seating::RectTableSeats split = seating::splitRectTableSeats(m_element);
        // Index i here has to match centre i of seatCentres(). With three seats on top, three
        // below and both ends taken, the right end is index 6 and the left end 7.
        QList<SeatingSeat> out = split.top + split.bottom;
        if (split.rightEnd)
            out.append(*split.rightEnd);
        if (split.leftEnd)
            out.append(*split.leftEnd);
        return out;
    }

    void paintCaption(QPainter &painter, const SeatingInk &ink, double width) const;

    void paintRoundTable(QPainter &painter, const SeatingInk &ink, bool selected) const;

    void paintRectTable(QPainter &painter, const SeatingInk &ink, bool selected) const;

    void paintStage(QPainter &painter, const SeatingInk &ink, bool selected) const;

    void paintRow(QPainter &painter, const SeatingInk &ink, bool selected) const;

    void paintSeats(QPainter &painter, const SeatingInk &ink) const;

    SeatingElement m_element;
    // Borrowed, and used by the mouse handlers without a null check, so the canvas has to outlive
    // the item.
    const SeatingCanvas *m_canvas;
    // Computed from m_element, so it must stay declared after it: members are initialised in
    // declaration order.
    seating::ElementKind m_kind;
    QRectF m_bounds;
    // Laid out on first paint: the item is rebuilt when they could change.
    mutable bool m_seatsReady = false;
    mutable QList<QPointF> m_centres;
    mutable QList<SeatingSeat> m_seats;
    mutable double m_captionWidth = -1;
    mutable QString m_caption;
};

} // namespace orvo
