#pragma once

#include "appstate/TovelCalendarRoute.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

namespace orvo {

class AppState;
class WorkCalendarWindow;

// The open work-calendar windows, one per route. Closing a window deletes
// it; the windows still open go with this object.
class WorkCalendarWindows : public QObject
{
    Q_OBJECT

public:
    explicit WorkCalendarWindows(AppState &state, QObject *parent = nullptr);
    ~WorkCalendarWindows() override;

    // Shows the route's window, raising the one already open instead of
    // opening a second.
    WorkCalendarWindow *open(const TovelCalendarRoute &route);
    // The route's open window, or null.
    WorkCalendarWindow *windowFor(const TovelCalendarRoute &route) const;
    // How many windows are open.
    int count() const;

    // Shows the main workspace window (the windows' "Open Tovel").
    std::function<void()> showMainWindow;

private:
    AppState &m_state;
    QHash<TovelCalendarRoute, QPointer<WorkCalendarWindow>> m_windows;
};

} // namespace orvo
