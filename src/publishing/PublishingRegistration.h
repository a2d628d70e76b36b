#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// Publishing's part of a workspace session: the editorial desk's and the call sheets' stores and the module.
AreaRegistration publishingRegistration();

} // namespace orvo
