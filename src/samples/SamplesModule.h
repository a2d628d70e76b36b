#pragma once

#include "workspace/ModuleRegistry.h"

namespace orvo {

class AppState;
class SamplesState;

// The Samples desk as the shell's registry holds it; its unsaved work vetoes
// leaving it. Its sheets wait behind the application's session gate.
ModuleEntry samplesModule(SamplesState &store, AppState &app);

} // namespace orvo
