/*
 * Describes the settings area to the workspace: which stores to make, and the module entry built
 * from the first of them.
 */
#include "settings/SettingsRegistration.h"

#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsModule.h"
#include "settings/SettingsState.h"

namespace orvo {

AreaRegistration settingsRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        return {new SettingsState(setup.parent), new OperatorPortraitStore(setup.parent)};
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &, const AreaOffers &,
                         ModuleRegistry &modules) {
        // Index 0 is the SettingsState only because makeStores lists it first; the static_cast
        // checks nothing, so both must change together.
        modules.add(TovelModule::settings, settingsModule(*static_cast<SettingsState *>(stores.at(0))));
    };
    return area;
}

} // namespace orvo
