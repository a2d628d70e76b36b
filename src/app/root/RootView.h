#pragma once

#include "appstate/TovelCalendarRoute.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <functional>

class QStackedLayout;

namespace orvo {

class AppState;
class TovelShellView;
class WorkspaceSession;

// The main window's whole content: the one screen the application phase
// calls for. A screen is rebuilt only when the phase's kind or payload asks
// for another one; the shell is kept while the workspace identity holds and
// takes refreshed contexts in place.
class RootView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kReadyFadeMs = 650;

    explicit RootView(AppState &state, QWidget *parent = nullptr);
    ~RootView() override;

    QWidget *currentScreen() const noexcept { return m_screen; }
    // The current screen when it is the shell, else null.
    TovelShellView *shell() const;
    // The session the shell shows, else null.
    WorkspaceSession *session() const;
    // Whether the shell is still fading in.
    bool isFadingIn() const;
    // Whether the last run here ended signed in (a preference, no secret): a
    // start that expects a saved session sets up its trust right after the
    // first paint instead of at its first request.
    static bool sessionWasKept();
    // What the error screen says when the workspace library cannot be loaded.
    static QString workspaceMissingMessage();
    static QString networkMissingMessage();
    // Shows a route's work-calendar window for the shells this view makes.
    std::function<void(const TovelCalendarRoute &)> openWorkCalendar;

public slots:
    // Hands a sign-in link to the state.
    void openUrl(QUrl url);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the current screen was built for.
    struct ScreenKey
    {
        enum class Screen { none, noAccess, upgrade, onboarding, welcomeShell, readyShell, error, launch, recovery, login };
        Screen screen = Screen::none;
        QString text;
        qint64 number = 0;
        QUuid id;

        bool operator==(const ScreenKey &) const = default;
    };

    void sync();
    void replaceScreen(QWidget *screen, ScreenKey key);
    void fadeIn(QWidget *screen);

    AppState &m_state;
    QStackedLayout *m_stack = nullptr;
    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_shell;
    QPointer<QObject> m_session;
    ScreenKey m_key;
    // A start whose last run ended signed out draws the sign-in form at once
    // and lets the keychain's answer keep it or switch away from it.
    bool m_signInFirst = false;
    // That form's keychain read waits for its first paint, or this long.
    static constexpr std::chrono::milliseconds kStartUnpaintedAfter{500};
    bool m_startQueued = false;
    // The network code could not be loaded: the error screen stays.
    bool m_networkMissing = false;
};

} // namespace orvo
