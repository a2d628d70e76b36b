#pragma once

#include "workspace/ModuleRegistry.h"

namespace orvo {

class SettingsState;

// The Settings module as the shell's registry holds it.
ModuleEntry settingsModule(SettingsState &store);

} // namespace orvo
