#pragma once

#include "workspace/ModuleRegistry.h"

#include <functional>

namespace orvo {

class AppState;
class PublishingState;
class SettingsState;
class OperatorPortraitStore;
class SettingsUpdater;
class TovelImageCache;
struct TenantContext;

// The Settings module as the shell's registry holds it: its sub-pages and
// its frame over the shell's settings and publishing stores.
ModuleEntry settingsModule(SettingsState &store, AppState &appState, PublishingState *publishing,
                           std::function<const TenantContext &()> context, std::function<TovelImageCache *()> images,
                           SettingsUpdater *updater, OperatorPortraitStore *portraits = nullptr);

} // namespace orvo
