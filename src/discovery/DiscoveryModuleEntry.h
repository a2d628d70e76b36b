#pragma once

#include "workspace/ModuleRegistry.h"

#include <functional>

namespace orvo {

class DiscoveryState;
class TovelImageCache;

// The workspace's image cache, asked for when a view is made.
using DiscoveryImages = std::function<TovelImageCache *()>;

// The Discovery module as the shell's registry holds it: the screen, the
// detail column and the selection cleared once another module is selected.
ModuleEntry discoveryModule(DiscoveryState &store, DiscoveryImages images);

} // namespace orvo
