/*
 * Keeps one graphics item per seating element and passes zooming, scrolling and dragging on to an
 * owner through callbacks. Content arrives through setContent, which replaces the items when the
 * elements or the lock changed and otherwise just repaints. A press on an element is tracked here
 * until it proves to be a click or a drag, and items are not replaced while a drag runs. Zoom
 * gestures are requested, not applied: the owner answers with setZoom. The hidden scroll bars hold
 * the scroll position, m_origin carries it across resizes, and the background is painted from a
 * cached image.
 */
#include "events/views/seating/SeatingCanvas.h"

#include "design/surfaces/FocusRing.h"
#include "events/views/seating/SeatingElementItem.h"
#include "events/views/seating/SeatingBackdrop.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "events/seating/SeatingGeometry.h"
#include "events/seating/SeatingLabels.h"

#include <QGraphicsScene>
#include <QHelpEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// Screen points a press must move before it drags its element.
constexpr double kSeatingDragStart = 3;
// A narrow literal with a dash outside ASCII, so drawForeground decodes it with fromUtf8.
const char kSeatingEmptyHint[] = "// NO_ELEMENTS \u2014 Use toolkit to add tables or rows";

} // namespace

SeatingCanvas::SeatingCanvas(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("seatingCanvas"));
    setAccessibleName(QStringLiteral("Seating plan"));
    // It fills its area, so the ring runs just inside its edge.
    attachFocusRing(this, FocusRingShape{0, -2});
    // A fixed rectangle starting at 0,0 keeps the scroll range from following the items, and makes
    // a scroll bar value equal a document coordinate times the zoom.
    m_scene->setSceneRect(0, 0, seating::kCanvasWidth, seating::kCanvasHeight);
    m_scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    // A document smaller than the viewport then sits at the top left instead of being centred, so
    // the origin stays 0,0.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The bars are hidden but still in use: scrollOrigin, setZoom and scrollToOrigin read and
    // write their values.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setOptimizationFlag(QGraphicsView::DontSavePainterState, false);
    // With an anchor Qt would move the scroll position itself on a transform or resize, on top of
    // what setZoom and resizeEvent compute.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    viewport()->grabGesture(Qt::PinchGesture);
    const auto scrolled = [this] {
        // During a resize a changed bar means it was clamped, not that someone scrolled, so the
        // remembered origin is kept. The owner is told either way.
        if (!m_resizing)
            m_origin = scrollOrigin();
        if (onScrolled)
            onScrolled();
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

SeatingCanvas::~SeatingCanvas()
{
    onScrolled = nullptr;
}

void SeatingCanvas::setContent(SeatingCanvasContent content)
{
    // Compared before m_content is overwritten. The size check comes first because std::equal
    // takes no end for the second list, and the order counts, so reordered elements are rebuilt
    // too. A change of selection or assignments alone keeps the items.
    const bool sameElements = content.elements.size() == m_content.elements.size()
        && std::equal(content.elements.cbegin(), content.elements.cend(), m_content.elements.cbegin(),
                      [](const SeatingElement &a, const SeatingElement &b) {
                          return a == b && a.seats == b.seats && a.metadata == b.metadata && a.width == b.width
                              && a.height == b.height && a.tableNumber == b.tableNumber;
                      });
    const bool lockChanged = content.locked != m_content.locked;
    m_content = std::move(content);
    if (!sameElements || lockChanged) {
        // Deleting the items now would destroy the one being dragged, so the rebuild is noted and
        // afterDrag does it.
        if (isDraggingElement())
            m_rebuildAfterDrag = true;
        else
            rebuildItems();
    }
    m_scene->update();
}

void SeatingCanvas::showDragOrigins(const QHash<QUuid, QPointF> &origins)
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        // An element missing from the map is sent back to its stored place, so an empty map undoes
        // the whole drag display.
        const auto found = origins.constFind(it.key());
        it.value()->showAt(found != origins.constEnd() ? std::optional(*found) : std::nullopt);
    }
}

std::optional<QPointF> SeatingCanvas::drawnCentre(const QUuid &elementId) const
{
    const SeatingElementItem *item = m_items.value(elementId, nullptr);
    return item ? std::optional(item->pos()) : std::nullopt;
}

void SeatingCanvas::pressElement(const SeatingElement &element, QPointF scenePos)
{
    // Holds a copy of the element, so the press does not depend on the item it came from.
    m_press = ElementPress{element, scenePos, false};
}

void SeatingCanvas::moveElementPress(QPointF scenePos, Qt::KeyboardModifiers modifiers)
{
    // A locked canvas keeps the press but starts no drag, so the release still counts as a click.
    // A lock that arrives in mid-drag halts the moves, while the release still reports the end.
    if (!m_press || m_content.locked)
        return;
    // The gesture's translation in screen points.
    const QPointF moved = (scenePos - m_press->scenePos) * m_zoom;
    // The threshold is in screen points: at zoom 2, a move of 1 document point is 2 on screen and
    // is ignored, while 2 document points make 4 and start the drag. Once dragging, moving back
    // near the press does not end it.
    if (!m_press->dragging && std::hypot(moved.x(), moved.y()) < kSeatingDragStart)
        return;
    m_press->dragging = true;
    if (onElementDrag)
        onElementDrag(m_press->element, QSizeF(moved.x(), moved.y()), modifiers.testFlag(Qt::ShiftModifier));
}

bool SeatingCanvas::releaseElementPress()
{
    if (!m_press)
        return false;
    // Copied and cleared before anything else, so isDraggingElement is already false when the
    // queued end runs.
    const ElementPress press = *m_press;
    m_press.reset();
    if (!press.dragging)
        return false;
    afterDrag([this, element = press.element] {
        if (onElementDragEnd)
            onElementDragEnd(element);
    });
    return true;
}

void SeatingCanvas::cancelElementPress()
{
    if (!m_press)
        return;
    const bool dragging = m_press->dragging;
    m_press.reset();
    // A press that never became a drag is dropped silently, as the owner was told nothing about
    // it.
    if (dragging) {
        afterDrag([this] {
            if (onElementDragCancel)
                onElementDragCancel();
        });
    }
}

void SeatingCanvas::afterDrag(std::function<void()> finish)
{
    // After the item's own event: what follows may replace the items.
    QPointer<SeatingCanvas> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, finish = std::move(finish)] {
            if (!self)
                return;
            // The rebuild goes before the callback, so the owner's reaction to the end finds items
            // that match the latest content.
            if (self->m_rebuildAfterDrag) {
                self->m_rebuildAfterDrag = false;
                self->rebuildItems();
            }
            finish();
        },
        Qt::QueuedConnection);
}

void SeatingCanvas::rebuildItems()
{
    for (SeatingElementItem *item : std::as_const(m_items)) {
        // removeItem hands ownership back to the caller, hence the delete. Pointers from itemFor
        // are dangling after this.
        m_scene->removeItem(item);
        delete item;
    }
    m_items.clear();
    for (const SeatingElement &element : std::as_const(m_content.elements)) {
        auto *item = new SeatingElementItem(element, this);
        m_scene->addItem(item);
        m_items.insert(element.id, item);
    }
}

int SeatingCanvas::elementItemCount() const
{
    return int(m_items.size());
}

SeatingElementItem *SeatingCanvas::itemFor(const QUuid &elementId) const
{
    return m_items.value(elementId, nullptr);
}

void SeatingCanvas::setZoom(double zoom)
{
    // A newer zoom or scroll supersedes a scroll still animating.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    const double next = seating::clampZoom(zoom);
    // The old origin and old zoom are needed here, so this is computed before either changes.
    const QPointF origin =
        seating::anchoredOrigin(scrollOrigin(), QSizeF(viewport()->size()), m_zoom, next);
    m_zoom = next;
    // Setting the transform also updates the scroll bars' ranges. Setting the values first would
    // clamp them to the range of the old zoom.
    setTransform(QTransform::fromScale(next, next));
    horizontalScrollBar()->setValue(int(std::lround(origin.x())));
    verticalScrollBar()->setValue(int(std::lround(origin.y())));
}

QPointF SeatingCanvas::scrollOrigin() const
{
    return {double(horizontalScrollBar()->value()), double(verticalScrollBar()->value())};
}

void SeatingCanvas::scrollToOrigin(QPointF origin, bool animated)
{
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    const QPointF target = seating::clampScrollOrigin(origin, seating::documentSize(m_zoom), QSizeF(viewport()->size()));
    if (!animated) {
        horizontalScrollBar()->setValue(int(std::lround(target.x())));
        verticalScrollBar()->setValue(int(std::lround(target.y())));
        return;
    }
    // Starts from wherever an interrupted scroll stopped. The steps set the bars directly, since
    // calling scrollToOrigin would stop this very animation.
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(scrollOrigin());
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const QPointF at = value.toPointF();
        horizontalScrollBar()->setValue(int(std::lround(at.x())));
        verticalScrollBar()->setValue(int(std::lround(at.y())));
    });
    m_scrollAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SeatingCanvas::resizeEvent(QResizeEvent *event)
{
    // The canvas can grow for a moment (the rows above it built again come
    // on screen a turn later); the scroll bars clamped meanwhile must not
    // leave it nearer the document's top left once it is back to its size.
    m_resizing = true;
    QGraphicsView::resizeEvent(event);
    // For example, with the origin at 1000, a taller viewport may clamp the bar to 800; m_origin
    // stays 1000, and the next resize back to the old height restores it.
    horizontalScrollBar()->setValue(int(std::lround(m_origin.x())));
    verticalScrollBar()->setValue(int(std::lround(m_origin.y())));
    m_resizing = false;
}

void SeatingCanvas::drawBackground(QPainter *painter, const QRectF &rect)
{
    // The backdrop, grid and outline for this zoom and scroll are drawn once
    // and blitted on every repaint that does not move the view.
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Scrolling and zooming change the transform, and a theme change alters the colours, so each
    // of them misses the cache and draws the image again.
    const SeatingBackdropKey key{viewport()->size() * ratio, ratio, painter->worldTransform(),
                                 palette::seatingBackdrop(), palette::gridLine(), palette::border()};
    if (!(key == m_backdropKey) || m_backdrop.isNull()) {
        m_backdropKey = key;
        m_backdrop = renderSeatingBackdrop(key);
    }
    // Rounded outwards, so partly covered edge pixels are painted too, then cut to the viewport
    // because the image holds no more than that.
    const QRect exposed = painter->worldTransform().mapRect(rect).toAlignedRect().intersected(viewport()->rect());
    if (exposed.isEmpty())
        return;
    painter->save();
    painter->resetTransform();
    // The image is in device pixels: at ratio 1.5, an exposed area at 10,20 of 100 by 50 is read
    // from 15,30 with 150 by 75.
    const QRectF source(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio);
    painter->drawImage(QRectF(exposed), m_backdrop, source);
    painter->restore();
}

void SeatingCanvas::drawForeground(QPainter *painter, const QRectF &)
{
    if (!m_content.elements.isEmpty())
        return;
    static const QFont hint = withTracking(monoFont(11), 0.2);
    painter->setFont(hint);
    painter->setPen(palette::textSecondary());
    // Placed in document coordinates around the document's middle, so the hint scrolls and scales
    // with the view.
    painter->drawText(QRectF(0, seating::kCanvasHeight / 2 - 20, seating::kCanvasWidth, 40), Qt::AlignCenter,
                      QString::fromUtf8(kSeatingEmptyHint));
}

void SeatingCanvas::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // One event is one zoom step, however large its delta, and returning early keeps the view
        // from scrolling as well.
        const double next = event->angleDelta().y() > 0 ? seating::zoomedIn(m_zoom) : seating::zoomedOut(m_zoom);
        if (onZoomRequest)
            onZoomRequest(next);
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

bool SeatingCanvas::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::BeginNativeGesture)
            m_pinchBase = m_zoom;
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            if (onZoomRequest)
                onZoomRequest(seating::clampZoom(m_zoom * (1 + gesture->value())));
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QPointF scenePos = mapToScene(help->pos());
        // Items come topmost first, so where elements overlap the upper one's seat wins; one
        // without a seat at this point lets the search go on below it.
        for (QGraphicsItem *hit : m_scene->items(scenePos)) {
            auto *element = dynamic_cast<SeatingElementItem *>(hit);
            if (!element)
                continue;
            if (const std::optional<SeatingSeat> seat = element->seatAt(element->mapFromScene(scenePos))) {
                const auto found = m_content.assignmentsBySeat.constFind(seat->id);
                const std::optional<SeatingAssignment> assignment =
                    found != m_content.assignmentsBySeat.constEnd() ? std::optional(*found) : std::nullopt;
                // Guest names are plain text, never markup.
                QToolTip::showText(help->globalPos(),
                                   QStringLiteral("<p style='white-space:pre'>%1</p>")
                                       .arg(seating::seatChipTooltip(*seat, assignment).toHtmlEscaped()),
                                   this);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QGraphicsView::viewportEvent(event);
}

} // namespace orvo
