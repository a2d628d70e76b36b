#pragma once

#include "workspace/ModuleRegistry.h"

namespace orvo {

class DiscoveryState;
class TovelImageCache;

// The Discovery module as the shell's registry holds it: the screen, the
// detail column and the selection cleared once another module is selected.
ModuleEntry discoveryModule(DiscoveryState &store);

// The portrait cache of the store's workspace, made on first use; null when
// the data folder cannot be used (the views then show initials).
TovelImageCache *discoveryImageCache(DiscoveryState &store);

} // namespace orvo
