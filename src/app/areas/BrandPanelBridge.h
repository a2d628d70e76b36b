#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// Hands the representation dossier the brand library's panel: the one place
// that knows both areas joins their seams, so neither includes the other.
AreaRegistration brandPanelBridgeRegistration();

} // namespace orvo
