#include "communications/views/PanelWindow.h"

#include "communications/views/ContextDiscussionPopover.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

namespace orvo::panel_window {

void placeUnder(QWidget &panel, const QWidget &anchor, QSize size)
{
    const QRect global(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    const QScreen *screen = anchor.screen() ? anchor.screen() : QGuiApplication::primaryScreen();
    panel.move(ContextDiscussionPopover::placement(global, size, screen ? screen->availableGeometry() : QRect(QPoint(), size)));
}

bool pressedElsewhere(const QWidget &panel, const QWidget *anchor, QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !panel.isVisible())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !widget->isWindow() || widget == &panel || panel.isAncestorOf(widget)
        || widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip)
        return false;
    const auto *press = static_cast<QMouseEvent *>(event);
    const bool onAnchor = anchor && anchor->window() == widget
                       && anchor->rect().contains(anchor->mapFromGlobal(press->globalPosition().toPoint()));
    return !onAnchor;
}

} // namespace orvo::panel_window
