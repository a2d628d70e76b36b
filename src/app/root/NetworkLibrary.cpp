#include "platform/net/NetworkLibrary.h"

#include "app/root/ConsoleLibrary.h"
#include "app/root/StartupTrace.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/paths/PluginFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QThread>

namespace orvo {

// The console's own: the network code is the library orvo-network.so in the
// console's plugin folder (consolePluginFolder), built from the same tree as
// this binary, whose symbols it uses. Only that absolute path is tried. Its symbols are made
// global, so that the workspace library, which links it, shares its data
// instead of binding copies of its own; never unloaded.
const NetworkEntryPoints *provideNetworkEntryPoints()
{
    const QString path = QDir(consolePluginFolder()).absoluteFilePath(QStringLiteral("orvo-network.so"));
    if (!QFileInfo(path).isFile()) {
        diagnostic(u"Tovel", QStringLiteral("the network library %1 is not installed").arg(path));
        return nullptr;
    }
    const double started = startup_trace::now();
    static QLibrary library;
    using Entry = const NetworkEntryPoints *(*)();
    const auto entry = reinterpret_cast<Entry>(loadConsoleLibrary(library, path, QLibrary::ExportExternalSymbolsHint,
                                                                  "orvoNetworkLibraryBuild", "orvoNetworkEntryPoints",
                                                                  QStringLiteral("network")));
    const NetworkEntryPoints *table = entry ? entry() : nullptr;
    const bool gui = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    startup_trace::step(gui ? "gui" : "loader", "network-library", started);
    return table;
}

} // namespace orvo
