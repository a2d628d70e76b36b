#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// Hands the editorial desk the brand library's agency list: the one place
// that knows both areas joins their seams, so neither includes the other.
AreaRegistration editorialDeskBridgeRegistration();

} // namespace orvo
