#include "app/root/ZazaZidorApp.h"

#include "app/root/MainWindow.h"
#include "app/calendar/WorkCalendarWindows.h"
#include "app/root/RootView.h"
#include "app/root/StartupTrace.h"
#include "app/root/TovelGoCommands.h"
#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "backend/SupabaseManager.h"
#include "backend/TenantService.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "platform/backend/BackendClient.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace orvo {

namespace {

std::unique_ptr<AppState> makeSharedState()
{
    return std::make_unique<AppState>(AuthService::shared(),
                                      TenantService(SupabaseManager::shared().client().http()));
}

} // namespace

QString ZazaZidorApp::applicationMenuTitle()
{
    return QStringLiteral("Orvo Tovel");
}

ZazaZidorApp::ZazaZidorApp(QAction *checkForUpdates)
    : ZazaZidorApp(nullptr, checkForUpdates)
{
}

ZazaZidorApp::ZazaZidorApp(AppState &state, QAction *checkForUpdates)
    : ZazaZidorApp(&state, checkForUpdates)
{
}

ZazaZidorApp::ZazaZidorApp(AppState *injected, QAction *checkForUpdates)
    : m_registeredFonts(registerBundledFonts())
    , m_ownedState(injected ? std::unique_ptr<AppState>() : makeSharedState())
    , m_state(injected ? *injected : *m_ownedState)
    , m_theme(ThemeManager::shared())
    , m_calendarWindows(std::make_unique<WorkCalendarWindows>(m_state))
    , m_mainWindow(std::make_unique<MainWindow>(m_state))
{
    quitApplication = [] { QCoreApplication::quit(); };
    buildMenus(checkForUpdates);
}

ZazaZidorApp::~ZazaZidorApp() = default;

void ZazaZidorApp::buildMenus(QAction *checkForUpdates)
{
    QMenuBar *bar = m_mainWindow->menuBar();
    // Linux desktops have no application menu; this first menu stands in for it.
    m_applicationMenu = bar->addMenu(applicationMenuTitle());
    if (checkForUpdates) {
        m_applicationMenu->addAction(checkForUpdates);
        m_applicationMenu->addSeparator();
    }
    m_quit = m_applicationMenu->addAction(QStringLiteral("Quit Orvo Tovel"));
    m_quit->setObjectName(QStringLiteral("quit"));
    // Ctrl+Q everywhere (the platform's standard key may be none).
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setShortcutContext(Qt::ApplicationShortcut);
    m_quit->setMenuRole(QAction::QuitRole);
    QObject::connect(m_quit, &QAction::triggered, m_mainWindow.get(), [this] { quit(); });
    // A close the question held back goes on to quit once answered.
    QObject::connect(m_mainWindow.get(), &MainWindow::closeAccepted, m_mainWindow.get(), [this] {
        if (m_quitting && quitApplication)
            quitApplication();
        m_quitting = false;
    });
    QMenu *go = bar->addMenu(TovelGoCommands::menuTitle());
    WorkCalendarWindows *calendars = m_calendarWindows.get();
    calendars->showMainWindow = [this] { showMainWindow(); };
    m_goCommands = new TovelGoCommands(
        m_state, go, [calendars](const TovelCalendarRoute &route) { calendars->open(route); }, go);
    // The Overview's calendar button reaches the same windows through the shell.
    m_mainWindow->rootView()->openWorkCalendar = [calendars](const TovelCalendarRoute &route) { calendars->open(route); };
}

void ZazaZidorApp::quit()
{
    // The window asks its sheets and screens; a kept edit keeps it open.
    m_quitting = true;
    m_mainWindow->close();
}

void ZazaZidorApp::showMainWindow()
{
    startup_trace::markFirstPaint(m_mainWindow.get(), "window-drawn");
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void ZazaZidorApp::openUrl(QUrl url)
{
    m_mainWindow->rootView()->openUrl(std::move(url));
}

} // namespace orvo
