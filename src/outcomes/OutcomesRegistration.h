#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// Outcomes' part of a workspace session: its store and module.
AreaRegistration outcomesRegistration();

} // namespace orvo
