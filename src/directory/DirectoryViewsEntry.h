#pragma once

#include "appstate/TenantContext.h"
#include "workspace/ModuleRegistry.h"

#include <functional>

namespace orvo {

class DirectoryState;
class TovelImageCache;

// The Directory's screen as the shell's registry holds it, added to the
// store's own entry: the Directory frame for the workspace. It also hands
// the screen the record operations the store offers.
ModuleEntry directoryViewsModule(DirectoryState &store, TenantContext context,
                                 std::function<TovelImageCache *()> images);

// Wires the operations the screen can run today into the store's screen state.
void wireDirectoryOperations(DirectoryState &store);

} // namespace orvo
