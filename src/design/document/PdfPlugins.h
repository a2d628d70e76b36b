#pragma once

class QString;

namespace orvo {

class PdfPlugin;

// The PDF plugin (Qt's PDF modules), loaded the first time a screen reads or
// shows a PDF, so that a start never maps them. It comes from the console's
// plugin folder only (consolePluginFolder), never a path from the environment
// or the command line. Without it every PDF reads as one that does not open.
// Safe from any thread: the first load is made once, under a lock.
namespace pdf_plugin {

inline constexpr char kFile[] = "orvo-pdf.so";

// The plugin's interface, loading it on the first call; nullptr when it is
// not available.
PdfPlugin *installed();
// Whether the first load was tried (a start never tries it).
bool tried();

} // namespace pdf_plugin

} // namespace orvo
