#pragma once

#include "app/launch/PlaceholderScreen.h"
#include "appstate/TovelCalendarRoute.h"

#include <optional>

class QAbstractButton;

namespace orvo {

class AppState;

// The work calendar of one signed-in workspace (placeholder): the route's
// workspace and a way back to the main window. Made without a parent it is
// its own top-level window.
class WorkCalendarWindow : public PlaceholderScreen
{
    Q_OBJECT

public:
    static constexpr QSize defaultWindowSize{760, 660};

    WorkCalendarWindow(std::optional<TovelCalendarRoute> route, AppState &state, QWidget *parent = nullptr);
    ~WorkCalendarWindow() override;

    static QString windowTitleText();

    const std::optional<TovelCalendarRoute> &route() const noexcept { return m_route; }
    QAbstractButton *mainWindowButton() const noexcept { return m_mainWindowButton; }

    // Raises the window the shell installed, if any.
    void bringMainWindowForward();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppState &m_state;
    std::optional<TovelCalendarRoute> m_route;
    QAbstractButton *m_mainWindowButton = nullptr;
};

} // namespace orvo
