#pragma once

#include "appstate/TenantContext.h"
#include "workspace/ModuleRegistry.h"

namespace orvo {

class OutcomesState;

// The Outcomes module as the shell's registry holds it: its sub-pages, its
// reset when left, and its view over the store.
ModuleEntry outcomesModule(OutcomesState &store, TenantContext context = {});

} // namespace orvo
