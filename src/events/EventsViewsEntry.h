#pragma once

#include "appstate/TenantContext.h"
#include "workspace/ModuleRegistry.h"

namespace orvo {

class EventsState;

// The Events screen as the shell's registry holds it, added to the store's
// own entry.
ModuleEntry eventsViewsModule(EventsState &store, TenantContext context);

} // namespace orvo
