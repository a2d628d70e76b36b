#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// The Overview's part of a workspace session: its layout and module stores
// and its module entry, whose view is the Overview screen; its
// lifecycle shows and hides the module state with the Overview's screen.
AreaRegistration overviewRegistration();

} // namespace orvo
