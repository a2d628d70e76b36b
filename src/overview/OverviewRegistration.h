#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// The Overview's part of a workspace session: its layout and module stores
// and its module entry (no view yet: the shell shows the placeholder); its
// lifecycle shows and hides the module state with the Overview's screen.
AreaRegistration overviewRegistration();

} // namespace orvo
