#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// Communications' part of a workspace session: the notifications store (no module yet).
AreaRegistration communicationsRegistration();

} // namespace orvo
