/*
 * Wraps the calendar view in a plain window that follows the theme, and routes the view's request
 * for the main window back through bringMainWindowForward. Showing the window is also what
 * triggers startOnce on the shared state.
 */
#include "app/calendar/WorkCalendarWindow.h"

#include "app/windows/StartOnce.h"
#include "app/windows/WindowTheme.h"
#include "appstate/AppState.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Palette.h"
#include "overview/views/calendar/WorkCalendarView.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace orvo {

WorkCalendarWindow::WorkCalendarWindow(std::optional<TovelCalendarRoute> route, AppState &state,
                                       std::function<void()> showMainWindow, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_route(std::move(route))
    , m_showMainWindow(std::move(showMainWindow))
{
    setObjectName(QStringLiteral("workCalendar"));
    setWindowTitle(windowTitleText());
    resize(defaultWindowSize);
    setMinimumSize(minimumWindowSize);
    followTheme(this);
    setThemedBackground(this, palette::entry(palette::Name::canvas));

    WorkCalendarView::Options options;
    // Capturing this is sound because the view is a child of the window and is destroyed with it.
    options.agenda.showMainWindow = [this] { bringMainWindowForward(); };
    m_view = new WorkCalendarView(m_route, false, m_state, std::move(options), this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_view);
}

WorkCalendarWindow::~WorkCalendarWindow() = default;

QString WorkCalendarWindow::windowTitleText()
{
    return QStringLiteral("Work Calendar");
}

void WorkCalendarWindow::bringMainWindowForward()
{
    if (m_showMainWindow) {
        m_showMainWindow();
        return;
    }
    // Without a callback the window comes from the state, which may have none; the call then does
    // nothing.
    QWidget *main = m_state.calendarMainWindow();
    if (!main)
        return;
    // A plain show() would leave a minimized window minimized, so that case needs showNormal().
    if (main->isMinimized())
        main->showNormal();
    else
        main->show();
    main->raise();
    main->activateWindow();
}

void WorkCalendarWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window hidden and shown again passes here each time.
    startOnce(m_state);
}

} // namespace orvo
