#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// The Overview's part of a workspace session: its layout and module stores
// and its module entry (no view yet: the shell shows the placeholder).
AreaRegistration overviewRegistration();

} // namespace orvo
