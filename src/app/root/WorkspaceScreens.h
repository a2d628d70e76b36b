#pragma once

#include <QUuid>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace orvo {

class AppState;
class TovelSparkle;
struct TenantContext;
struct TovelCalendarRoute;

// What the root asks of the signed-in workspace: its session and shell, the
// work-calendar windows and the updater's place in Settings. The workspace
// (app/workspace: the session, the shell and every area) is the bulk of the
// console's code and no screen before a sign-in needs it, so the console
// loads it as a library the first time one does (tests link it in).
struct WorkspaceScreens
{
    struct Shell
    {
        QObject *session = nullptr; // a WorkspaceSession, owned by the parent given
        QWidget *view = nullptr; // the TovelShellView showing it, without a parent
    };
    // A session over `context` (for the welcome photo when `welcomeActor` is
    // given) under `sessionParent`, and the shell showing it.
    Shell (*makeShell)(AppState &state, const TenantContext &context, std::optional<QUuid> welcomeActor,
                       QObject *sessionParent, std::function<void(const TovelCalendarRoute &)> openWorkCalendar) = nullptr;
    // Hands a refreshed context to a shell made above.
    void (*setShellContext)(QWidget *shell, const TenantContext &context) = nullptr;
    // The work-calendar windows over `state` (a WorkCalendarWindows);
    // `showMainWindow` is their "Open Tovel".
    QObject *(*makeCalendarWindows)(AppState &state, std::function<void()> showMainWindow) = nullptr;
    void (*openCalendarWindow)(QObject *windows, const TovelCalendarRoute &route) = nullptr;
    // Lends the console's updater to Settings' About page.
    void (*connectUpdater)(TovelSparkle &sparkle) = nullptr;
};

// The workspace, loaded on the first call; null when it cannot be had (said
// in the log once). GUI thread.
const WorkspaceScreens *workspaceScreens();
// Whether the workspace is loaded already (nothing is loaded by asking).
bool workspaceScreensLoaded();
// The console's updater, lent to the workspace once it is loaded (null: none).
void setWorkspaceUpdater(TovelSparkle *sparkle);

// Starts loading the workspace on a worker thread, so that workspaceScreens()
// later finds it (or waits for the rest of it). GUI thread.
void prepareWorkspaceScreens();

// Where the workspace comes from: defined once per program, by the console's
// loader (the library in its plugin folder) or by orvo_app (linked in).
const WorkspaceScreens *provideWorkspaceScreens();
void prepareProvidedWorkspaceScreens();

} // namespace orvo
