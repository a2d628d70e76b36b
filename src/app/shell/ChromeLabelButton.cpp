/*
 * A button whose whole look is one child widget: the label gives the size hint, fills the button's
 * rectangle and paints itself, while the button keeps the clicks, the focus and the ring.
 */
#include "app/shell/ChromeLabelButton.h"

#include "design/surfaces/FocusRing.h"

#include <QResizeEvent>

namespace orvo {

ChromeLabelButton::ChromeLabelButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The label draws the button, so the ring is drawn around it.
    attachFocusRing(this, {12, 3});
}

ChromeLabelButton::~ChromeLabelButton() = default;

void ChromeLabelButton::setLabel(QWidget *label)
{
    // The button owns its label, so the current one must not be passed in again: it would be
    // deleted before use.
    delete m_label;
    m_label = label;
    if (m_label) {
        m_label->setParent(this);
        // Clicks land on the button itself, not on the label covering it.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label->setGeometry(rect());
        m_label->show();
    }
    updateGeometry();
}

QSize ChromeLabelButton::sizeHint() const
{
    return m_label ? m_label->sizeHint() : QSize();
}

void ChromeLabelButton::paintEvent(QPaintEvent *)
{
    // The label draws the button.
}

void ChromeLabelButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    if (m_label)
        m_label->setGeometry(rect());
}

} // namespace orvo
