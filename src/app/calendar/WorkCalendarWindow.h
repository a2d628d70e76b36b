#pragma once

#include "appstate/TovelCalendarRoute.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace orvo {

class AppState;
class WorkCalendarView;

// The work calendar of one signed-in workspace in its own window: the week
// frame and its agenda on the page background. Made without a parent it is
// its own top-level window.
class WorkCalendarWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize defaultWindowSize{760, 660};
    static constexpr QSize minimumWindowSize{530, 380};

    // `showMainWindow` shows the main workspace window; without it the
    // window the shell installed is raised.
    WorkCalendarWindow(std::optional<TovelCalendarRoute> route, AppState &state,
                       std::function<void()> showMainWindow = {}, QWidget *parent = nullptr);
    ~WorkCalendarWindow() override;

    static QString windowTitleText();

    const std::optional<TovelCalendarRoute> &route() const noexcept { return m_route; }
    WorkCalendarView *calendarView() const noexcept { return m_view; }

    // Shows the main window: the one given, else the one the shell installed.
    void bringMainWindowForward();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppState &m_state;
    std::optional<TovelCalendarRoute> m_route;
    std::function<void()> m_showMainWindow;
    WorkCalendarView *m_view = nullptr;
};

} // namespace orvo
