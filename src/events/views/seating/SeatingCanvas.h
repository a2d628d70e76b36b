#pragma once

#include "events/records/SeatingRecords.h"
#include "events/views/seating/SeatingBackdrop.h"

#include <QGraphicsView>
#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QGraphicsScene;
class QVariantAnimation;

namespace orvo {

class SeatingElementItem;

// What the canvas draws: the elements with their assignments, and the
// editor's state that changes how they look.
struct SeatingCanvasContent
{
    QList<SeatingElement> elements;
    QHash<QUuid, SeatingAssignment> assignmentsBySeat;
    bool locked = false;
    std::optional<QUuid> selectedElementId;
    // The guest side's marks: the located seat, and the seat a guest is
    // being moved from while a move is on.
    std::optional<QUuid> pulsingSeatId;
    std::optional<QUuid> moveFromSeatId;
    bool moveActive = false;
};

// The seating canvas: a 5200 × 3900 document with a 40-point grid, scrolled
// and zoomed in a view without scroll bars. Each element is one item that
// draws its body, caption and seat chips; zooming scales the view, so every
// size grows with the zoom except the grid's and the outline's lines.
// Pinch and Ctrl + wheel zoom about the centre of the visible area; dragging
// the empty canvas pans it, dragging an element moves it.
class SeatingCanvas final : public QGraphicsView
{
    Q_OBJECT

public:
    explicit SeatingCanvas(QWidget *parent = nullptr);
    ~SeatingCanvas() override;

    void setContent(SeatingCanvasContent content);
    const SeatingCanvasContent &content() const { return m_content; }
    // Applies a zoom, keeping the canvas point under the viewport's centre.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The visible origin in document points at the current zoom.
    QPointF scrollOrigin() const;
    // Scrolls to an origin, kept inside the document.
    void scrollToOrigin(QPointF origin, bool animated);
    int elementItemCount() const;
    SeatingElementItem *itemFor(const QUuid &elementId) const;
    // Draws the moving elements of a drag at these world origins and every
    // other element at its stored place.
    void showDragOrigins(const QHash<QUuid, QPointF> &origins);
    bool isDraggingElement() const { return m_press && m_press->dragging; }
    // Where an element's drawing is centred now; none without its item.
    std::optional<QPointF> drawnCentre(const QUuid &elementId) const;

    // Called with an element when it is clicked, with a row for its "+".
    std::function<void(QUuid)> onSelect;
    std::function<void(const SeatingElement &)> onAddRowAfter;
    // A single click on a seat, with its element and its assignment if any.
    std::function<void(const SeatingSeat &, const SeatingElement &, const std::optional<SeatingAssignment> &)>
        onSeatTap;
    // Asked for a new zoom by a pinch or Ctrl + wheel (not yet applied).
    std::function<void(double)> onZoomRequest;
    std::function<void()> onScrolled;
    // An element dragged (unlocked, from 3 points on): the translation
    // since the press in screen points and whether Shift is held; then
    // its end, on the next turn of the event loop.
    std::function<void(const SeatingElement &, QSizeF, bool)> onElementDrag;
    std::function<void(const SeatingElement &)> onElementDragEnd;
    // The drag lost the mouse before its end (another window took it).
    std::function<void()> onElementDragCancel;

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class SeatingElementItem;
    // A press on an element, which becomes a drag once it moved far enough.
    struct ElementPress
    {
        SeatingElement element;
        QPointF scenePos;
        bool dragging = false;
    };
    void pressElement(const SeatingElement &element, QPointF scenePos);
    void moveElementPress(QPointF scenePos, Qt::KeyboardModifiers modifiers);
    // Answers whether the press was a drag (and so no click).
    bool releaseElementPress();
    void cancelElementPress();
    // After a drag: the items held back meanwhile, then `finish`.
    void afterDrag(std::function<void()> finish);
    void rebuildItems();

    QGraphicsScene *m_scene = nullptr;
    SeatingCanvasContent m_content;
    QHash<QUuid, SeatingElementItem *> m_items;
    std::optional<ElementPress> m_press;
    // Items are not replaced under a drag; they are once it ends.
    bool m_rebuildAfterDrag = false;
    double m_zoom = 1.0;
    // The origin last scrolled to; a resize clamps the scroll bars to the
    // new size, and the origin is taken again once the size allows it.
    QPointF m_origin;
    bool m_resizing = false;
    double m_pinchBase = 1.0;
    QPointer<QVariantAnimation> m_scrollAnimation;
    SeatingBackdropKey m_backdropKey;
    QImage m_backdrop;
};

} // namespace orvo
