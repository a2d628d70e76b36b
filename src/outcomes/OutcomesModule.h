#pragma once

#include "appstate/TenantContext.h"
#include "workspace/ModuleRegistry.h"

#include <functional>

namespace orvo {

class OutcomesState;
class TovelImageCache;

// The Outcomes module as the shell's registry holds it: its sub-pages, its
// reset when left, and its view over the store (thumbnails through `images`
// when given).
ModuleEntry outcomesModule(OutcomesState &store, TenantContext context = {},
                           std::function<TovelImageCache *()> images = {});

} // namespace orvo
