#pragma once

namespace orvo {

// A close the window system asks of a window a sheet stands over (its title
// bar's close, a desktop's "close window") does not reach the window: the
// toolkit drops input to a window its modal sheet blocks. On X11 it is heard
// here and asked of the window as the program's own close, which asks the
// sheet first (SheetHost). Elsewhere nothing is installed. Idempotent.
void hearBlockedWindowCloses();

} // namespace orvo
