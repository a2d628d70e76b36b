/*
 * Turns an existing widget into a button from the outside, by filtering its events instead of
 * subclassing it. The filter handles key presses and left clicks, and asks the `pressable`
 * callback at each one, so the answer may change during the widget's life. A click takes two
 * events: the press arms a flag and the release spends it.
 */
#include "overview/views/widgets/OverviewWidgetPress.h"

#include "design/kit/AccessibleControl.h"
#include "design/surfaces/FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace orvo {

OverviewWidgetPress::OverviewWidgetPress(QWidget *target, std::function<bool()> pressable,
                                         std::function<void()> action)
    : QObject(target)
    , m_target(target)
    , m_pressable(std::move(pressable))
    , m_action(std::move(action))
{
    target->installEventFilter(this);
    // The keyboard opens it as the pointer does: a Tab stop, read as a
    // button by what it shows, ringed while it has the focus.
    target->setFocusPolicy(Qt::StrongFocus);
    setAccessibleControl(target);
    attachFocusRing(target, {4, -2});
}

bool OverviewWidgetPress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool press = key->modifiers() == Qt::NoModifier
                           && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
        if (!press || !m_pressable())
            return false;
        m_action();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // A refused press returns false, so the target still gets it, and leaves the flag down so
        // that its release does nothing here.
        m_pressed = press->button() == Qt::LeftButton && m_pressable();
        return m_pressed;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        // Reading and clearing the flag in one step lets a press run the action once at most, even
        // when the release lands outside.
        if (!std::exchange(m_pressed, false))
            return false;
        if (m_target->rect().contains(release->position().toPoint()))
            m_action();
        // The press was kept from the target, so its release is too, inside or outside.
        return true;
    }
    return false;
}

} // namespace orvo
