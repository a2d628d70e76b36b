#include "design/surfaces/OrvoSurfaceOverlay.h"

#include <QEvent>
#include <QPainter>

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
    QWidget::setVisible(false);
    target->installEventFilter(this);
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

void OrvoSurfaceOverlay::follow()
{
    if (!m_target)
        return;
    if (parentWidget() != m_target->parentWidget())
        setParent(m_target->parentWidget());
    const bool shown = m_active && parentWidget() && !m_target->isHidden();
    if (!shown) {
        if (!isHidden())
            hide();
        return;
    }
    setGeometry(m_target->geometry().marginsAdded(m_margins));
    if (m_placement == Placement::Above)
        raise();
    else
        stackUnder(m_target);
    if (isHidden())
        show();
}

void OrvoSurfaceOverlay::paintEvent(QPaintEvent *)
{
    if (!m_target || !m_painter)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF targetRect(QPointF(m_margins.left(), m_margins.top()), QSizeF(m_target->size()));
    m_painter(painter, targetRect);
}

bool OrvoSurfaceOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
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
