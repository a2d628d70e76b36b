#pragma once

class QIcon;

namespace orvo {

// The console's icon, the windows' own: the copies of the installed icon
// (packaging/icons, hicolor) built into the binary, so a build run in place
// shows it too and no icon theme is read at start.
QIcon consoleIcon();

} // namespace orvo
