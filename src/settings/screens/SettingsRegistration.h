#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// Settings' part of a workspace session: its store, the operator's portraits and the module.
AreaRegistration settingsRegistration();

} // namespace orvo
