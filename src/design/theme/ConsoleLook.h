#pragma once

class QApplication;

namespace orvo {

// The console's look on the whole application: the bundled faces, the one
// style of every stock control, the palette of the current theme (following
// later theme changes), the body font and the keyboard's rules
// (access/ConsoleKeys.h). Called right after the application
// object is made, before any widget exists; a second call changes nothing.
void installConsoleLook(QApplication &application);

} // namespace orvo
