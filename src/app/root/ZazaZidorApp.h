#pragma once

#include <QUrl>

#include <memory>

#include <functional>

class QAction;
class QMenu;
class QObject;

namespace orvo {

class AppState;
class MainWindow;
class ThemeManager;
class TovelGoCommands;
class WorkCalendarWindows;
struct TovelCalendarRoute;

// The application object: made once by main() after QApplication and the
// console's look (installConsoleLook). It holds the state, the theme, the
// main window with its menus, and the work-calendar windows.
class ZazaZidorApp final
{
public:
    static QString applicationMenuTitle();

    // The links the console takes from the desktop: zazazidor://auth-callback.
    static constexpr char kLinkScheme[] = "zazazidor";
    static constexpr char kLinkHost[] = "auth-callback";
    // What a later launch without a link relays to the running console.
    static constexpr char kRaiseMessage[] = "raise";

    // Over the process's shared authentication and backend client.
    explicit ZazaZidorApp(QAction *checkForUpdates = nullptr);
    // Over a given state, which must outlive this object.
    explicit ZazaZidorApp(AppState &state, QAction *checkForUpdates = nullptr);
    ~ZazaZidorApp();
    ZazaZidorApp(const ZazaZidorApp &) = delete;
    ZazaZidorApp &operator=(const ZazaZidorApp &) = delete;

    AppState &state() const noexcept { return m_state; }
    ThemeManager &theme() const noexcept { return m_theme; }
    MainWindow &mainWindow() const noexcept { return *m_mainWindow; }
    // The work-calendar windows, made on first use (throws when the
    // workspace cannot be loaded).
    WorkCalendarWindows &calendarWindows();
    TovelGoCommands &goCommands() const noexcept { return *m_goCommands; }
    // The first menu of the menu bar: Check for Updates when given, and Quit.
    QMenu *applicationMenu() const noexcept { return m_applicationMenu; }
    QAction *quitAction() const noexcept { return m_quit; }
    // Ends the process once the main window has let itself be closed (tests
    // watch it instead).
    std::function<void()> quitApplication;
    // How many bundled font files were registered.
    int registeredFonts() const noexcept { return m_registeredFonts; }

    void showMainWindow();
    // Brings the main window to the front, out of the dock if minimised.
    void raiseMainWindow();
    // Hands a sign-in link to the state.
    void openUrl(QUrl url);
    // A message a later launch relayed (SingleInstance): a sign-in link of
    // the console's own is handed to the state and the window raised;
    // kRaiseMessage raises it; anything else is ignored.
    void takeRelayedMessage(const QString &message);

private:
    ZazaZidorApp(AppState *injected, QAction *checkForUpdates);
    void buildMenus(QAction *checkForUpdates);
    QObject *ensureCalendarWindows();
    void openWorkCalendar(const TovelCalendarRoute &route);
    // Closes the main window, which asks first over unsaved typing, then quits.
    void quit();

    int m_registeredFonts;
    std::unique_ptr<AppState> m_ownedState;
    AppState &m_state;
    ThemeManager &m_theme;
    std::unique_ptr<QObject> m_calendarWindows;
    std::unique_ptr<MainWindow> m_mainWindow;
    QMenu *m_applicationMenu = nullptr;
    QAction *m_quit = nullptr;
    bool m_quitting = false;
    TovelGoCommands *m_goCommands = nullptr;
};

} // namespace orvo
