#pragma once

#include "workspace/ModuleRegistry.h"

namespace orvo {

class CallSheetState;
class PublishingState;

// The Publishing module (its desk, documents and call sheets) as the shell's
// registry holds it.
ModuleEntry publishingModule(PublishingState &publishing, CallSheetState &callSheets);

} // namespace orvo
