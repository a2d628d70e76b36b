#include "app/root/WorkspaceScreens.h"

#include "app/root/ConsoleLibrary.h"
#include "app/root/StartupTrace.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/net/NetworkLibrary.h"
#include "platform/paths/PluginFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <future>
#include <optional>

namespace orvo {

// The console's own: the workspace is the library orvo-workspace.so in the
// console's plugin folder (consolePluginFolder), built from the same tree as
// this binary, whose symbols it uses. Only that absolute path is tried. Never unloaded: its
// widgets and stores live until the process ends.
namespace {

QString workspaceLibraryPath()
{
    return QDir(consolePluginFolder()).absoluteFilePath(QStringLiteral("orvo-workspace.so"));
}

// A load started on a worker: mapping and relocating the library takes tens of
// milliseconds, which the worker spends while the backend answers. Its static
// initialisers make only strings, colours and resources, which any thread may.
std::optional<std::future<void>> &preload()
{
    static std::optional<std::future<void>> pending;
    return pending;
}

} // namespace

void prepareProvidedWorkspaceScreens()
{
    const QString path = workspaceLibraryPath();
    if (preload() || !QFileInfo(path).isFile())
        return;
    preload() = std::async(std::launch::async, [path] {
        // The network library first, with its symbols global: the workspace
        // library links it and must find its data there, not bind its own.
        networkEntryPoints();
        const double started = startup_trace::now();
        QLibrary library(path);
        library.load(); // a failure is said by the load that follows
        startup_trace::step("loader", "workspace-library", started);
    });
}

const WorkspaceScreens *provideWorkspaceScreens()
{
    const QString path = workspaceLibraryPath();
    if (!QFileInfo(path).isFile()) {
        diagnostic(u"Tovel", QStringLiteral("the workspace library %1 is not installed").arg(path));
        return nullptr;
    }
    startup_trace::mark("workspace-asked");
    if (std::optional<std::future<void>> &pending = preload()) {
        pending->get();
        pending.reset();
    }
    if (!networkEntryPoints())
        return nullptr;
    static QLibrary library;
    using Entry = const WorkspaceScreens *(*)();
    const auto entry = reinterpret_cast<Entry>(loadConsoleLibrary(library, path, {}, "orvoWorkspaceLibraryBuild",
                                                                  "orvoWorkspaceScreens", QStringLiteral("workspace")));
    const WorkspaceScreens *screens = entry ? entry() : nullptr;
    startup_trace::mark("workspace-loaded");
    return screens;
}

} // namespace orvo
