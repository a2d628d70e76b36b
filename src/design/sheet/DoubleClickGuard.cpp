/*
 * Filters the application's mouse events in two stages. While a dialog is watched, the time and
 * place of each press in it are recorded; sheetClosed() then turns to the window beneath if the
 * last press is recent enough, and eventFilter() swallows a matching press there up to its
 * release. disarm() ends the second stage and removes the filter unless a dialog is being watched.
 */
#include "design/sheet/DoubleClickGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

#include <cmath>

namespace orvo {

DoubleClickGuard::DoubleClickGuard(QObject *parent)
    : QObject(parent)
{
}

DoubleClickGuard::~DoubleClickGuard()
{
    setFiltering(false);
}

void DoubleClickGuard::watch(QWidget *dialog)
{
    m_dialog = dialog;
    setFiltering(true);
}

void DoubleClickGuard::sheetClosed(QWidget *window)
{
    m_dialog = nullptr;
    m_swallowing = false;
    // Only a sheet a click just closed.
    if (window && m_pressAt.isValid() && m_pressAt.elapsed() <= QApplication::doubleClickInterval()) {
        m_window = window;
        setFiltering(true);
        return;
    }
    disarm();
}

bool DoubleClickGuard::armed() const
{
    if (!m_window)
        return false;
    // A press taken waits a while for its release; one never sent does not
    // keep the window deaf.
    const qint64 interval = QApplication::doubleClickInterval();
    // Both limits count from the press in the sheet, which a swallowed press does not restart:
    // with an interval of 400 ms they are 400 and 1600 ms.
    return m_pressAt.elapsed() <= (m_swallowing ? 4 * interval : interval);
}

void DoubleClickGuard::setFiltering(bool on)
{
    // The flag keeps installing and removing paired, and without an application object there is
    // nothing to filter.
    if (on == m_filtering || !qApp)
        return;
    m_filtering = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void DoubleClickGuard::disarm()
{
    m_window = nullptr;
    m_swallowing = false;
    if (!m_dialog)
        setFiltering(false);
}

bool DoubleClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        || !watched->isWidgetType())
        return false;
    // Comparing top-level windows covers presses on any child widget.
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (m_dialog && window == m_dialog) {
        if (type == QEvent::MouseButtonPress) {
            m_pressAt.start();
            m_pressPosition = mouse->globalPosition();
        }
        return false;
    }
    if (!m_window || window != m_window)
        return false;
    // No timer ends the watch; its expiry is noticed at the next mouse event on the window.
    if (!armed()) {
        disarm();
        return false;
    }
    if (m_swallowing) {
        if (type == QEvent::MouseButtonRelease)
            disarm(); // the click is over: once is enough
        return true;
    }
    // A release with no swallowed press before it passes through and leaves the watch on.
    if (type == QEvent::MouseButtonRelease)
        return false;
    const QPointF moved = mouse->globalPosition() - m_pressPosition;
    const qreal reach = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (std::hypot(moved.x(), moved.y()) > reach) {
        // Another click, elsewhere: it acts, and the watch ends.
        disarm();
        return false;
    }
    m_swallowing = true;
    return true;
}

} // namespace orvo
