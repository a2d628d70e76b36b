#pragma once

#include "workspace/ModuleRegistry.h"

namespace orvo {

class OutcomesState;

// The Outcomes module as the shell's registry holds it.
ModuleEntry outcomesModule(OutcomesState &store);

} // namespace orvo
