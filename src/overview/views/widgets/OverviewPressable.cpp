/*
 * Turns a plain widget into something pressable by mouse or keyboard, with both routes calling one
 * action that may be empty.
 */
#include "overview/views/widgets/OverviewPressable.h"

#include "design/kit/AccessibleControl.h"
#include "design/surfaces/FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace orvo {

OverviewPressable::OverviewPressable(std::function<void()> action, QWidget *parent, FocusRingShape ring)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Read as a button named by what it shows; the keyboard's focus rings it.
    setAccessibleControl(this);
    attachFocusRing(this, ring);
}

void OverviewPressable::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the area before letting go cancels the press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

void OverviewPressable::keyPressEvent(QKeyEvent *event)
{
    // Other keys go to QWidget, which leaves them unaccepted so that the parent can handle them.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) && m_action)
        m_action();
    else
        QWidget::keyPressEvent(event);
}

} // namespace orvo
