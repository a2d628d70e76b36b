#include "app/calendar/WorkCalendarWindow.h"

#include "app/root/StartOnce.h"
#include "app/root/WindowTheme.h"
#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"

#include <QLabel>
#include <QShowEvent>

namespace orvo {

WorkCalendarWindow::WorkCalendarWindow(std::optional<TovelCalendarRoute> route, AppState &state, QWidget *parent)
    : PlaceholderScreen(parent)
    , m_state(state)
    , m_route(std::move(route))
{
    setObjectName(QStringLiteral("workCalendar"));
    setWindowTitle(windowTitleText());
    resize(defaultWindowSize);
    followTheme(this);

    addText(QStringLiteral("// WORK CALENDAR"), withTracking(monoFont(11, FontWeight::Bold), 0.66),
            palette::Name::textSecondary, QStringLiteral("caption"));
    addText(m_route ? uuidText(m_route->tenant) : QStringLiteral("No workspace is signed in."), monoFont(13),
            palette::Name::textPrimary, QStringLiteral("tenant"));
    m_mainWindowButton = new OrvoSecondaryButton(QStringLiteral("SHOW MAIN WINDOW"));
    m_mainWindowButton->setObjectName(QStringLiteral("showMainWindow"));
    addSpacing(12);
    addWidget(m_mainWindowButton);
    connect(m_mainWindowButton, &QAbstractButton::clicked, this, &WorkCalendarWindow::bringMainWindowForward);
}

WorkCalendarWindow::~WorkCalendarWindow() = default;

QString WorkCalendarWindow::windowTitleText()
{
    return QStringLiteral("Work Calendar");
}

void WorkCalendarWindow::bringMainWindowForward()
{
    QWidget *main = m_state.calendarMainWindow();
    if (!main)
        return;
    if (main->isMinimized())
        main->showNormal();
    else
        main->show();
    main->raise();
    main->activateWindow();
}

void WorkCalendarWindow::showEvent(QShowEvent *event)
{
    PlaceholderScreen::showEvent(event);
    startOnce(m_state);
}

} // namespace orvo
