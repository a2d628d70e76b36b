/*
 * Keeps one process-wide bridge, which the application fills with hooks and which the registration
 * hands to Settings as its updater; the area itself makes no stores and adds no modules.
 */
#include "app/areas/UpdaterBridge.h"

namespace orvo {

UpdaterBridge &UpdaterBridge::shared()
{
    static UpdaterBridge bridge;
    return bridge;
}

void UpdaterBridge::connectUpdater(Hooks hooks)
{
    m_hooks = std::move(hooks);
    emit changed();
}

void UpdaterBridge::installUpdate()
{
    // Calling an empty std::function throws, so a press before connectUpdater, or without an
    // install hook, does nothing.
    if (started() && m_hooks.install)
        m_hooks.install();
}

AreaRegistration updaterBridgeRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &) -> QList<WorkspaceStore *> { return {}; };
    area.offer = [](const QList<WorkspaceStore *> &, const AreaSetup &, AreaOffers &offers) {
        offers.settingsUpdater = &UpdaterBridge::shared();
    };
    area.addModules = [](const QList<WorkspaceStore *> &, const AreaSetup &, const AreaOffers &, ModuleRegistry &) {};
    return area;
}

} // namespace orvo
