#pragma once

#include <QString>

namespace orvo {

// The folder the console's own plugins load from: "plugins" beside the binary
// when it is there (a build run in place, the tests), else the installed
// folder (<libdir>/orvo-tovel), found relative to the binary so that an
// install under any prefix finds it. Never a path from the environment. The
// plugins are of the binary's own build: each is checked for it as it loads.
QString consolePluginFolder();
// The same for a binary in `binaryFolder`.
QString consolePluginFolderFor(const QString &binaryFolder);

} // namespace orvo
