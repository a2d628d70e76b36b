/*
 * Keeps a hash from route to window, holding each window through a QPointer because windows delete
 * themselves on close. Opening, looking up and counting all treat a window as open only while it
 * is visible.
 */
#include "app/calendar/WorkCalendarWindows.h"

#include "app/calendar/WorkCalendarWindow.h"

#include <algorithm>

namespace orvo {

WorkCalendarWindows::WorkCalendarWindows(AppState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
}

// Entries whose window is already gone read as null, and deleting null does nothing.
WorkCalendarWindows::~WorkCalendarWindows()
{
    // They hold the state by reference and must not outlive its owner.
    for (const QPointer<WorkCalendarWindow> &window : std::as_const(m_windows))
        delete window.data();
}

WorkCalendarWindow *WorkCalendarWindows::open(const TovelCalendarRoute &route)
{
    WorkCalendarWindow *window = windowFor(route);
    if (!window) {
        // Drops entries of deleted windows, which would otherwise pile up with each new route.
        m_windows.removeIf([](const auto &entry) { return entry.value().isNull(); });
        // The callback is copied here, so assigning showMainWindow later affects only windows
        // opened afterwards.
        window = new WorkCalendarWindow(route, m_state, showMainWindow);
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_windows.insert(route, window);
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    return window;
}

WorkCalendarWindow *WorkCalendarWindows::windowFor(const TovelCalendarRoute &route) const
{
    // A closed window is hidden at once but deleted only later.
    WorkCalendarWindow *window = m_windows.value(route).data();
    // Qt counts a minimized window as visible, so it is found here and open() restores it.
    return window && window->isVisible() ? window : nullptr;
}

int WorkCalendarWindows::count() const
{
    return int(std::count_if(m_windows.cbegin(), m_windows.cend(),
                             [](const QPointer<WorkCalendarWindow> &window) { return window && window->isVisible(); }));
}

} // namespace orvo
