#pragma once

#include "workspace/ModuleRegistry.h"

namespace orvo {

class SamplesState;

// The Samples desk as the shell's registry holds it; its unsaved work vetoes
// leaving it.
ModuleEntry samplesModule(SamplesState &store);

} // namespace orvo
