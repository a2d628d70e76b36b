/*
 * Keeps a separate, click-through widget aligned with a target so that drawing can reach past the
 * target's edges. Events from the target and the ancestors between it and the layer's parent lead
 * to follow, which works out parent, geometry, stacking and visibility afresh from the current
 * state. The drawing itself is done by the function given at construction, called from paintEvent.
 */
#include "design/surfaces/OrvoSurfaceOverlay.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace orvo {

OrvoSurfaceOverlay::OrvoSurfaceOverlay(QWidget *target, const QMargins &margins, Placement placement,
                                       Painter painter)
    : QWidget(target->parentWidget())
    , m_target(target)
    , m_margins(margins)
    , m_placement(placement)
    , m_painter(std::move(painter))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Hidden explicitly, so that showing the parent does not bring the layer up before setActive
    // does.
    QWidget::setVisible(false);
    target->installEventFilter(this);
    // The layer is not a child of its target, so the target's destruction has to be passed on.
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
}

OrvoSurfaceOverlay::~OrvoSurfaceOverlay() = default;

void OrvoSurfaceOverlay::setActive(bool active)
{
    m_active = active;
    follow();
    if (m_active)
        update();
}

namespace {

bool isViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

} // namespace

// For Above, a worked case: a 100 x 30 button fills a bar at (20, 50) in a 400 x 300 window, with
// margins of 4. The grown box (-4, -4, 108 x 38) does not fit the bar; moved by the bar's position
// it is (16, 46), which the window contains, so the window is the host.
QWidget *OrvoSurfaceOverlay::host() const
{
    QWidget *parent = m_target->parentWidget();
    if (!parent || m_placement == Placement::Below)
        return parent;
    // The layer may not leave the window, nor the scroll area it is in.
    QWidget *limit = parent;
    while (!limit->isWindow() && !isViewport(limit) && limit->parentWidget())
        limit = limit->parentWidget();
    if (m_placement == Placement::Focus)
        return limit;
    // The lowest ancestor in which the grown box is seen whole: it fits in
    // that ancestor and in each one above it up to the limit.
    const QRect grown = m_target->geometry().marginsAdded(m_margins);
    QRect inAt = grown;
    for (QWidget *at = parent;; at = at->parentWidget()) {
        bool whole = true;
        QRect box = inAt;
        for (QWidget *up = at;; up = up->parentWidget()) {
            if (!up->rect().contains(box)) {
                whole = false;
                break;
            }
            if (up == limit)
                break;
            box.translate(up->pos());
        }
        // The limit is returned even when the box does not fit there; the layer is then cut off at
        // its edge.
        if (whole || at == limit)
            return at;
        inAt.translate(at->pos());
    }
}

void OrvoSurfaceOverlay::watchPath(QWidget *host)
{
    QList<QPointer<QWidget>> path;
    // The host is left out: when it moves, its children, the layer among them, move along.
    for (QWidget *at = m_target->parentWidget(); at && at != host; at = at->parentWidget())
        path.append(at);
    if (path == m_path)
        return;
    for (const QPointer<QWidget> &widget : std::as_const(m_path)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_path = path;
    for (const QPointer<QWidget> &widget : std::as_const(m_path))
        widget->installEventFilter(this);
}

void OrvoSurfaceOverlay::follow()
{
    if (!m_target)
        return;
    if (!m_active) {
        if (!isHidden())
            hide();
        return;
    }
    // Where it hangs is chosen while it shows: a hidden layer costs nothing.
    QWidget *hostNow = host();
    // setParent hides a widget; the show at the end of this method brings it back.
    if (parentWidget() != hostNow)
        setParent(hostNow);
    if (hostNow)
        watchPath(hostNow);
    // isVisibleTo looks at the ancestors below the host, so a target inside a hidden panel hides
    // the layer, while a host not yet shown does not.
    const bool shown = hostNow && !m_target->isHidden() && m_target->isVisibleTo(hostNow);
    if (!shown) {
        if (!isHidden())
            hide();
        return;
    }
    const QRect targetBox(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
    setGeometry(targetBox.marginsAdded(m_margins));
    // Stacking under the target needs both to be siblings, which host() ensures by returning the
    // target's parent for Below.
    if (m_placement == Placement::Below) {
        stackUnder(m_target);
    } else {
        raise();
        // A focus ring stays over the layers raised after it.
        if (m_placement == Placement::Above) {
            for (QObject *sibling : parentWidget()->children()) {
                auto *layer = qobject_cast<OrvoSurfaceOverlay *>(sibling);
                if (layer && layer->m_placement == Placement::Focus && layer->isVisible())
                    layer->raise();
            }
        }
    }
    if (isHidden())
        show();
}

void OrvoSurfaceOverlay::keepWithTarget()
{
    // A hidden layer left in a window its target moved out of would go with
    // that window, under its holder's pointer: it goes along.
    QWidget *parent = m_target ? m_target->parentWidget() : nullptr;
    // An active layer is skipped because follow gives it its parent. So is one whose parent still
    // contains the target.
    if (!parent || m_active || (parentWidget() && parentWidget()->isAncestorOf(m_target)))
        return;
    setParent(parent);
}

void OrvoSurfaceOverlay::paintEvent(QPaintEvent *)
{
    if (!m_target || !m_painter)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The layer starts one margin before the target, so with margins of 4 a 100 x 30 target lies
    // at (4, 4) in it.
    const QRectF targetRect(QPointF(m_margins.left(), m_margins.top()), QSizeF(m_target->size()));
    m_painter(painter, targetRect);
}

bool OrvoSurfaceOverlay::eventFilter(QObject *watched, QEvent *event)
{
    const bool onPath = std::any_of(m_path.cbegin(), m_path.cend(),
                                    [watched](const QPointer<QWidget> &widget) { return widget == watched; });
    if (watched == m_target || onPath) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            keepWithTarget();
            follow();
            break;
        // Restacking the target can part it from its layer, so the order is set again; the parent
        // has not changed.
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
