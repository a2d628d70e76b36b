#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingBackdrop.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "events/seating/SeatingGeometry.h"
#include "events/seating/SeatingLabels.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QHelpEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QScrollBar>
#include <QStaticText>
#include <QStyleOptionGraphicsItem>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr double kSeatingChipHalf = seating::kSeatChip / 2;
constexpr double kSeatingAddButton = 18;
// Screen points a press must move before it drags its element.
constexpr double kSeatingDragStart = 3;
const char kSeatingEmptyHint[] = "// NO_ELEMENTS \u2014 Use toolkit to add tables or rows";

// The palette's seating colours, read once per paint.
struct SeatingInk
{
    QColor tableFill = palette::seatingCanvas();
    QColor outline = palette::border();
    QColor primary = palette::textPrimary();
    QColor muted = palette::textSecondary();
    QColor stageFill = palette::seatingShapeTint();
    QColor seatFill = palette::seatingElementFill();
    QColor green = palette::accent();
    QColor amber = palette::warning();
    QColor ground = palette::canvas();
    QColor chipOutline = palette::seatingSoftContrast();
    QColor pillEmphasised = palette::seatingChipSelected();

    QColor of(seating::ChipColor role) const
    {
        switch (role) {
        case seating::ChipColor::clear:
            return Qt::transparent;
        case seating::ChipColor::green:
            return green;
        case seating::ChipColor::seatFill:
            return seatFill;
        case seating::ChipColor::amber:
            return amber;
        case seating::ChipColor::primary:
            return primary;
        case seating::ChipColor::muted:
            return muted;
        case seating::ChipColor::ground:
            return ground;
        case seating::ChipColor::chipOutline:
            break;
        }
        return chipOutline;
    }
};

// The faces of the canvas, in canvas units (the view's zoom scales them).
struct SeatingFaces
{
    QFont caption = monoFont(11, FontWeight::Semibold);
    QFont seats = monoFont(9);
    QFont chipNumber = monoFont(8);
    QFont chipInitials = monoFont(9, FontWeight::Semibold);
    QFont pill = monoFont(9, FontWeight::Bold);
    QFont plus = monoFont(12, FontWeight::Semibold);
    QFont hint = withTracking(monoFont(11), 0.2);
};

const SeatingFaces &seatingFaces()
{
    static const SeatingFaces faces;
    return faces;
}

QPen seatingPen(const QColor &color, double width, bool dashed, double on = 3)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    if (dashed)
        pen.setDashPattern({on / width, on / width});
    return pen;
}

// Texts drawn often (seat numbers, initials, captions) laid out once per
// face and text, and centred on a point.
enum class SeatingFace { caption, seats, chipNumber, chipInitials, pill, plus };

const QFont &seatingFont(SeatingFace face)
{
    const SeatingFaces &faces = seatingFaces();
    switch (face) {
    case SeatingFace::caption:
        return faces.caption;
    case SeatingFace::seats:
        return faces.seats;
    case SeatingFace::chipNumber:
        return faces.chipNumber;
    case SeatingFace::chipInitials:
        return faces.chipInitials;
    case SeatingFace::pill:
        return faces.pill;
    case SeatingFace::plus:
        break;
    }
    return faces.plus;
}

void seatingDrawCentred(QPainter &painter, SeatingFace face, const QString &text, QPointF centre)
{
    static QHash<QString, QStaticText> cache[6];
    QHash<QString, QStaticText> &texts = cache[int(face)];
    auto found = texts.find(text);
    if (found == texts.end()) {
        if (texts.size() > 4000)
            texts.clear();
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), seatingFont(face));
        found = texts.insert(text, laidOut);
    }
    painter.setFont(seatingFont(face));
    const QSizeF size = found->size();
    painter.drawStaticText(centre - QPointF(size.width() / 2, size.height() / 2), *found);
}

// A seat chip's body and its outline as filled shapes, made once per look:
// filling a ready outline costs far less than stroking a dashed one.
const QPainterPath &seatingChipBody()
{
    static const QPainterPath body = [] {
        QPainterPath path;
        const double half = kSeatingChipHalf - 0.75;
        path.addRoundedRect(QRectF(-half, -half, 2 * half, 2 * half), 3, 3);
        return path;
    }();
    return body;
}

const QPainterPath &seatingChipOutline(double width, bool dashed)
{
    static QHash<int, QPainterPath> outlines;
    const int key = int(std::lround(width * 10)) * 2 + (dashed ? 1 : 0);
    auto found = outlines.find(key);
    if (found == outlines.end()) {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setCapStyle(Qt::FlatCap);
        stroker.setJoinStyle(Qt::MiterJoin);
        if (dashed)
            stroker.setDashPattern(QList<qreal>{3 / width, 3 / width});
        found = outlines.insert(key, stroker.createStroke(seatingChipBody()).simplified());
    }
    return *found;
}

} // namespace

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
        setPos(origin ? stored + (*origin - seating::elementOrigin(m_element)) : stored);
        setZValue(origin ? 1 : 0);
    }

    // The seat under a point of the item, if any.
    std::optional<SeatingSeat> seatAt(QPointF local) const
    {
        const QList<QPointF> centres = seating::seatCentres(m_element, m_canvas->content().locked);
        const QList<SeatingSeat> ordered = orderedSeats();
        for (qsizetype i = 0; i < centres.size() && i < ordered.size(); ++i) {
            if (QRectF(centres[i] - QPointF(kSeatingChipHalf, kSeatingChipHalf), QSizeF(seating::kSeatChip, seating::kSeatChip))
                    .contains(local))
                return ordered[i];
        }
        return std::nullopt;
    }

    bool addButtonContains(QPointF local) const
    {
        if (m_kind != seating::ElementKind::row || m_canvas->content().locked)
            return false;
        const seating::RowLayout row = seating::rowLayout(m_element, false);
        if (!row.addButtonX)
            return false;
        const QPointF centre(*row.addButtonX - row.centreOffset, 0);
        return QRectF(centre - QPointF(kSeatingAddButton / 2, kSeatingAddButton / 2),
                      QSizeF(kSeatingAddButton, kSeatingAddButton))
            .contains(local);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const SeatingInk ink;
        const bool selected = m_canvas->content().selectedElementId == m_element.id;
        painter->setRenderHint(QPainter::Antialiasing);
        switch (m_kind) {
        case seating::ElementKind::roundTable:
            paintRoundTable(*painter, ink, selected);
            break;
        case seating::ElementKind::rectTable:
            paintRectTable(*painter, ink, selected);
            break;
        case seating::ElementKind::stage:
            paintStage(*painter, ink, selected);
            return;
        case seating::ElementKind::row:
            paintRow(*painter, ink, selected);
            break;
        }
        paintSeats(*painter, ink);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        event->accept();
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
        if (canvas->releaseElementPress())
            return;
        if (addButtonContains(event->pos())) {
            if (canvas->onAddRowAfter)
                canvas->onAddRowAfter(m_element);
            return;
        }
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
        QList<SeatingSeat> out = split.top + split.bottom;
        if (split.rightEnd)
            out.append(*split.rightEnd);
        if (split.leftEnd)
            out.append(*split.leftEnd);
        return out;
    }

    void paintCaption(QPainter &painter, const SeatingInk &ink, double width) const
    {
        if (m_captionWidth != width) {
            m_captionWidth = width;
            m_caption = QFontMetricsF(seatingFaces().caption)
                            .elidedText(seating::tableDisplayName(m_element), Qt::ElideRight, width);
        }
        painter.setPen(ink.muted);
        seatingDrawCentred(painter, SeatingFace::caption, m_caption, QPointF(0, -7));
        QColor faint = ink.muted;
        faint.setAlphaF(faint.alphaF() * 0.6f);
        painter.setPen(faint);
        seatingDrawCentred(painter, SeatingFace::seats, seating::tableSeatsText(m_element), QPointF(0, 8));
    }

    void paintRoundTable(QPainter &painter, const SeatingInk &ink, bool selected) const
    {
        const double radius = seating::roundTableRadius(m_element.seats ? m_element.seats->size() : 0);
        painter.setPen(selected ? seatingPen(ink.primary, 2, false) : seatingPen(ink.outline, 1.5, false));
        painter.setBrush(ink.tableFill);
        painter.drawEllipse(QPointF(0, 0), radius, radius);
        paintCaption(painter, ink, radius * 2 - 10);
    }

    void paintRectTable(QPainter &painter, const SeatingInk &ink, bool selected) const
    {
        const seating::RectTableSeats split = seating::splitRectTableSeats(m_element);
        const double length = seating::rectTableDimensions(split.sideCount()).length;
        painter.setPen(selected ? seatingPen(ink.primary, 2, false) : seatingPen(ink.outline, 1.5, false));
        painter.setBrush(ink.tableFill);
        painter.drawRoundedRect(QRectF(-length / 2, -seating::kRectTableDepth / 2, length, seating::kRectTableDepth), 4, 4);
        paintCaption(painter, ink, length - 12);
    }

    void paintStage(QPainter &painter, const SeatingInk &ink, bool selected) const
    {
        const double width = m_element.width.value_or(seating::kStageWidth);
        const double height = m_element.height.value_or(seating::kStageHeight);
        const QRectF body(-width / 2, -height / 2, width, height);
        painter.setPen(selected ? seatingPen(ink.primary, 2, false) : seatingPen(ink.muted, 1, true, 4));
        painter.setBrush(ink.stageFill);
        painter.drawRoundedRect(body, 2, 2);
        painter.setFont(seatingFaces().caption);
        painter.setPen(ink.muted);
        painter.drawText(body, Qt::AlignCenter, QStringLiteral("STAGE"));
    }

    void paintRow(QPainter &painter, const SeatingInk &ink, bool selected) const
    {
        const bool locked = m_canvas->content().locked;
        const seating::RowLayout row = seating::rowLayout(m_element, locked);
        const double shift = -row.centreOffset;
        const QRectF pill(row.left + shift, -12, row.pillWidth, 24);
        painter.setPen(selected ? seatingPen(ink.primary, 1.5, false) : seatingPen(ink.outline, 1, false));
        painter.setBrush(selected ? ink.pillEmphasised : ink.tableFill);
        painter.drawRoundedRect(pill, 12, 12);
        painter.setFont(seatingFaces().pill);
        painter.setPen(selected ? ink.primary : ink.muted);
        painter.drawText(pill, Qt::AlignCenter, m_element.label.value_or(QString()));
        if (row.addButtonX) {
            const QPointF centre(*row.addButtonX + shift, 0);
            painter.save();
            painter.setOpacity(0.7);
            painter.setPen(seatingPen(ink.green, 1, false));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, kSeatingAddButton / 2, kSeatingAddButton / 2);
            painter.setFont(seatingFaces().plus);
            painter.drawText(QRectF(centre - QPointF(9, 9), QSizeF(18, 18)), Qt::AlignCenter, QStringLiteral("+"));
            painter.restore();
        }
    }

    void paintSeats(QPainter &painter, const SeatingInk &ink) const
    {
        const SeatingCanvasContent &content = m_canvas->content();
        if (!m_seatsReady) {
            m_centres = seating::seatCentres(m_element, content.locked);
            m_seats = orderedSeats();
            m_seatsReady = true;
        }
        painter.setPen(Qt::NoPen);
        for (qsizetype i = 0; i < m_centres.size() && i < m_seats.size(); ++i) {
            const SeatingSeat &seat = m_seats[i];
            const auto found = content.assignmentsBySeat.constFind(seat.id);
            const std::optional<SeatingAssignment> assignment =
                found != content.assignmentsBySeat.constEnd() ? std::optional(*found) : std::nullopt;
            seating::SeatChipState state;
            state.taken = assignment.has_value();
            state.checkedIn = assignment && assignment->checkedInAt.has_value();
            state.moveActive = content.moveActive;
            state.moveSource = content.moveActive && content.moveFromSeatId == seat.id;
            state.pulsing = content.pulsingSeatId == seat.id;
            const seating::SeatChipLook look = seating::seatChipLook(state);
            painter.translate(m_centres[i]);
            if (look.fill != seating::ChipColor::clear)
                painter.fillPath(seatingChipBody(), ink.of(look.fill));
            painter.fillPath(seatingChipOutline(look.outlineWidth, look.dashed), ink.of(look.outline));
            painter.setPen(ink.of(look.text));
            seatingDrawCentred(painter, assignment ? SeatingFace::chipInitials : SeatingFace::chipNumber,
                               seating::seatChipText(seat, assignment), QPointF(0, 0));
            painter.setPen(Qt::NoPen);
            painter.translate(-m_centres[i]);
        }
    }

    SeatingElement m_element;
    const SeatingCanvas *m_canvas;
    seating::ElementKind m_kind;
    QRectF m_bounds;
    // Laid out on first paint: the item is rebuilt when they could change.
    mutable bool m_seatsReady = false;
    mutable QList<QPointF> m_centres;
    mutable QList<SeatingSeat> m_seats;
    mutable double m_captionWidth = -1;
    mutable QString m_caption;
};

SeatingCanvas::SeatingCanvas(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("seatingCanvas"));
    m_scene->setSceneRect(0, 0, seating::kCanvasWidth, seating::kCanvasHeight);
    m_scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setOptimizationFlag(QGraphicsView::DontSavePainterState, false);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    viewport()->grabGesture(Qt::PinchGesture);
    const auto scrolled = [this] {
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
    const bool sameElements = content.elements.size() == m_content.elements.size()
        && std::equal(content.elements.cbegin(), content.elements.cend(), m_content.elements.cbegin(),
                      [](const SeatingElement &a, const SeatingElement &b) {
                          return a == b && a.seats == b.seats && a.metadata == b.metadata && a.width == b.width
                              && a.height == b.height && a.tableNumber == b.tableNumber;
                      });
    const bool lockChanged = content.locked != m_content.locked;
    m_content = std::move(content);
    if (!sameElements || lockChanged) {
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
    m_press = ElementPress{element, scenePos, false};
}

void SeatingCanvas::moveElementPress(QPointF scenePos, Qt::KeyboardModifiers modifiers)
{
    if (!m_press || m_content.locked)
        return;
    // The gesture's translation in screen points.
    const QPointF moved = (scenePos - m_press->scenePos) * m_zoom;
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
    const QPointF origin =
        seating::anchoredOrigin(scrollOrigin(), QSizeF(viewport()->size()), m_zoom, next);
    m_zoom = next;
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

void SeatingCanvas::drawBackground(QPainter *painter, const QRectF &rect)
{
    // The backdrop, grid and outline for this zoom and scroll are drawn once
    // and blitted on every repaint that does not move the view.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const SeatingBackdropKey key{viewport()->size() * ratio, ratio, painter->worldTransform(),
                                 palette::seatingBackdrop(), palette::gridLine(), palette::border()};
    if (!(key == m_backdropKey) || m_backdrop.isNull()) {
        m_backdropKey = key;
        m_backdrop = renderSeatingBackdrop(key);
    }
    const QRect exposed = painter->worldTransform().mapRect(rect).toAlignedRect().intersected(viewport()->rect());
    if (exposed.isEmpty())
        return;
    painter->save();
    painter->resetTransform();
    const QRectF source(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio);
    painter->drawImage(QRectF(exposed), m_backdrop, source);
    painter->restore();
}

void SeatingCanvas::drawForeground(QPainter *painter, const QRectF &)
{
    if (!m_content.elements.isEmpty())
        return;
    painter->setFont(seatingFaces().hint);
    painter->setPen(palette::textSecondary());
    painter->drawText(QRectF(0, seating::kCanvasHeight / 2 - 20, seating::kCanvasWidth, 40), Qt::AlignCenter,
                      QString::fromUtf8(kSeatingEmptyHint));
}

void SeatingCanvas::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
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
