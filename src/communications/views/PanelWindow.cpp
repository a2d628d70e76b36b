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
    panel.move(ContextDiscussionPopover::placement(global, size, screenAreaOf(anchor, size)));
}

QRect screenAreaOf(const QWidget &anchor, QSize fallback)
{
    // The screen the anchor is on, as its window is: not the primary one
    // when the window sits on another.
    const QPoint centre = anchor.mapToGlobal(anchor.rect().center());
    const QScreen *screen = QGuiApplication::screenAt(centre);
    if (!screen && anchor.window())
        screen = anchor.window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(), fallback);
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
