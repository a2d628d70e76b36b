#pragma once

#include "workspace/ModuleRegistry.h"

namespace orvo {

class DirectoryState;

// The Directory module as the shell's registry holds it.
ModuleEntry directoryModule(DirectoryState &store);

} // namespace orvo
