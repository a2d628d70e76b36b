#pragma once

#include "workspace/ModuleRegistry.h"

namespace orvo {

class DirectoryState;
class DiscoveryState;

// The Directory and Discovery modules as the shell's registry holds them.
ModuleEntry directoryModule(DirectoryState &store);
ModuleEntry discoveryModule(DiscoveryState &store);

} // namespace orvo
