#include "overview/views/widgets/OverviewWidgetPress.h"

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
}

bool OverviewWidgetPress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        m_pressed = press->button() == Qt::LeftButton && m_pressable();
        return m_pressed;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        if (!std::exchange(m_pressed, false))
            return false;
        if (m_target->rect().contains(release->position().toPoint()))
            m_action();
        return true;
    }
    return false;
}

} // namespace orvo
