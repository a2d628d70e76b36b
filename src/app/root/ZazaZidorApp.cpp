/*
 * Builds the main window and its menus over a given or a self-made application state, and carries
 * quit, calendar, link and relay requests to them. Both public constructors end in the private
 * one, which builds the menus last because they need the window and the state. Calendar requests
 * from the Go menu and from the root view meet in openWorkCalendar(), which loads the workspace on
 * first use. The quit action does not end the process directly: it closes the window and waits for
 * closeAccepted.
 */
#include "app/root/ZazaZidorApp.h"

#include "app/root/MainWindow.h"
#include "app/calendar/WorkCalendarWindows.h"
#include "app/root/RootView.h"
#include "app/root/StartupTrace.h"
#include "app/root/TovelGoCommands.h"
#include "app/root/WorkspaceScreens.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/ipc/SchemeLink.h"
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

#include <optional>
#include <stdexcept>

namespace orvo {

namespace {

// Called only when no state is injected, so a given state keeps the shared authentication and
// backend client from being asked for here.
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

// Members are initialised in the order the class declares them: m_state refers to *m_ownedState
// when nothing is injected, so m_ownedState has to stay declared before it, and the window after
// both.
ZazaZidorApp::ZazaZidorApp(AppState *injected, QAction *checkForUpdates)
    : m_registeredFonts(registerBundledFonts())
    , m_ownedState(injected ? std::unique_ptr<AppState>() : makeSharedState())
    , m_state(injected ? *injected : *m_ownedState)
    , m_theme(ThemeManager::shared())
    , m_mainWindow(std::make_unique<MainWindow>(m_state))
{
    startup_trace::mark("window-built");
    quitApplication = [] { QCoreApplication::quit(); };
    buildMenus(checkForUpdates);
}

// Members go in reverse order of declaration: first the main window, then the calendar windows,
// then an owned state, which both were made over.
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
    // Application-wide, so the shortcut also works while another of the program's windows has the
    // focus.
    m_quit->setShortcutContext(Qt::ApplicationShortcut);
    m_quit->setMenuRole(QAction::QuitRole);
    QObject::connect(m_quit, &QAction::triggered, m_mainWindow.get(), [this] { quit(); });
    // A close the question held back goes on to quit once answered.
    QObject::connect(m_mainWindow.get(), &MainWindow::closeAccepted, m_mainWindow.get(), [this] {
        // Without m_quitting, which quit() sets, an accepted close does not call quitApplication.
        // Clearing the flag afterwards makes one request count for one accepted close.
        if (m_quitting && quitApplication)
            quitApplication();
        m_quitting = false;
    });
    QMenu *go = bar->addMenu(TovelGoCommands::menuTitle());
    m_goCommands = new TovelGoCommands(
        m_state, go, [this](const TovelCalendarRoute &route) { openWorkCalendar(route); }, go);
    // The Overview's calendar button reaches the same windows through the shell.
    m_mainWindow->rootView()->openWorkCalendar = [this](const TovelCalendarRoute &route) { openWorkCalendar(route); };
}

WorkCalendarWindows &ZazaZidorApp::calendarWindows()
{
    // Only its type is known here: the windows are the workspace's.
    QObject *windows = ensureCalendarWindows();
    if (!windows)
        throw std::runtime_error("the workspace is not loaded");
    return *static_cast<WorkCalendarWindows *>(windows);
}

QObject *ZazaZidorApp::ensureCalendarWindows()
{
    // A failed load leaves this empty, so the next call asks workspaceScreens() again and gets its
    // remembered null at once.
    if (!m_calendarWindows) {
        const WorkspaceScreens *screens = workspaceScreens();
        if (!screens)
            return nullptr;
        m_calendarWindows.reset(screens->makeCalendarWindows(m_state, [this] { showMainWindow(); }));
    }
    return m_calendarWindows.get();
}

void ZazaZidorApp::openWorkCalendar(const TovelCalendarRoute &route)
{
    QObject *windows = ensureCalendarWindows();
    if (!windows) {
        diagnostic(u"Tovel", u"no work-calendar window: the workspace could not be loaded");
        return;
    }
    // Not null here: the windows are made only after a successful load, and the loaded table is
    // never reset.
    workspaceScreens()->openCalendarWindow(windows, route);
}

void ZazaZidorApp::quit()
{
    // The window asks its sheets and screens; a kept edit keeps it open.
    m_quitting = true;
    // m_quitting is set first because closeAccepted may be emitted while close() is still running.
    m_mainWindow->close();
}

void ZazaZidorApp::showMainWindow()
{
    startup_trace::markFirstPaint(m_mainWindow.get(), "window-drawn");
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

// Clears only the minimised flag: a state of maximised plus minimised becomes maximised, not a
// normal-sized window.
void ZazaZidorApp::raiseMainWindow()
{
    // show() alone leaves a minimised window minimised.
    if (m_mainWindow->isMinimized())
        m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    showMainWindow();
}

void ZazaZidorApp::openUrl(QUrl url)
{
    m_mainWindow->rootView()->openUrl(std::move(url));
}

void ZazaZidorApp::takeRelayedMessage(const QString &message)
{
    if (message == QLatin1String(kRaiseMessage)) {
        raiseMainWindow();
        return;
    }
    const std::optional<QUrl> link =
        acceptedLink(message, QString::fromLatin1(kLinkScheme), QString::fromLatin1(kLinkHost));
    // Checked before raising, so a message that is no accepted link does not bring the window
    // forward either.
    if (!link)
        return;
    raiseMainWindow();
    openUrl(*link);
}

} // namespace orvo
