/*
 * Fills the table of functions through which the root creates and drives the workspace. The shell
 * and the calendar windows are handed around as plain QWidget and QObject pointers, and the
 * functions here cast them back to their real types. Updater requests take another path, through a
 * shared bridge.
 */
#include "app/workspace/WorkspaceScreensTable.h"

#include "app/areas/UpdaterBridge.h"
#include "app/calendar/WorkCalendarWindows.h"
#include "app/root/StartupTrace.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/ShellBanners.h"
#include "app/shell/TovelShellView.h"
#include "app/updater/TovelSparkle.h"
#include "appstate/TenantContext.h"

#include <QPointer>

namespace orvo {

namespace {

WorkspaceScreens::Shell makeShell(AppState &state, const TenantContext &context, std::optional<QUuid> welcomeActor,
                                  QObject *sessionParent, std::function<void(const TovelCalendarRoute &)> openWorkCalendar)
{
    // Made first, because the shell is built on a reference to it.
    auto *session = new WorkspaceSession(state, context, welcomeActor, nullptr, sessionParent);
    startup_trace::mark("session-made");
    auto *shell = new TovelShellView(*session, nullptr);
    startup_trace::mark("shell-built");
    shell->openWorkCalendarWindow = std::move(openWorkCalendar);
    return {session, shell};
}

void setShellContext(QWidget *shell, const TenantContext &context)
{
    // The cast is unchecked: the widget must be a shell that makeShell returned.
    static_cast<TovelShellView *>(shell)->setContext(context);
}

QObject *makeCalendarWindows(AppState &state, std::function<void()> showMainWindow)
{
    auto *windows = new WorkCalendarWindows(state);
    windows->showMainWindow = std::move(showMainWindow);
    return windows;
}

void openCalendarWindow(QObject *windows, const TovelCalendarRoute &route)
{
    // Unchecked as well: the object must come from makeCalendarWindows.
    static_cast<WorkCalendarWindows *>(windows)->open(route);
}

// The workspaces' About pages drive this updater through the bridge.
void connectUpdater(TovelSparkle &sparkle)
{
    // The bridge is shared and may outlive the updater. Once the updater is gone, the two
    // questions answer false and a request does nothing.
    QPointer<TovelSparkle> held(&sparkle);
    UpdaterBridge &bridge = UpdaterBridge::shared();
    bridge.connectUpdater({[held] { return held && held->started(); }, [held] { return held && held->installing(); },
                           [held] {
                               if (held)
                                   held->requestAutomaticInstall();
                           },
                           downloadPageUrl()});
    QObject::connect(&sparkle, &TovelSparkle::installingChanged, &bridge, &UpdaterBridge::notifyChanged);
}

} // namespace

const WorkspaceScreens &workspaceScreensTable()
{
    // Filled by position, so the order must match the fields of WorkspaceScreens. Made at the
    // first call and then shared by all callers.
    static const WorkspaceScreens table{makeShell, setShellContext, makeCalendarWindows, openCalendarWindow,
                                        connectUpdater};
    return table;
}

} // namespace orvo
