#pragma once

#include "app/state/TenantContext.h"
#include "workspace/ModuleRegistry.h"

#include <functional>

namespace orvo {

class EventsState;
class TovelImageCache;

// The Events screen as the shell's registry holds it, added to the store's
// own entry.
// `images` answers the workspace's image cache (none without a usable data
// folder).
ModuleEntry eventsViewsModule(EventsState &store, TenantContext context,
                              std::function<TovelImageCache *()> images = {});

} // namespace orvo
