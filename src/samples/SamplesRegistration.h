#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// The Samples desk's part of a workspace session: its store and module.
AreaRegistration samplesRegistration();

} // namespace orvo
