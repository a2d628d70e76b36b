#pragma once

#include "workspace/ModuleRegistry.h"

namespace orvo {

class EventsState;

// The Events module as the shell's registry holds it.
ModuleEntry eventsModule(EventsState &store);

} // namespace orvo
