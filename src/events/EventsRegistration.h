#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// The Events area's part of a workspace session: its store with the session's images and realtime client, and its module and screen.
AreaRegistration eventsRegistration();

} // namespace orvo
