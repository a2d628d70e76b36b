#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// The Directory's part of a workspace session: its store, its module and screen, and the member page it offers other areas' detail columns.
AreaRegistration directoryRegistration();

} // namespace orvo
