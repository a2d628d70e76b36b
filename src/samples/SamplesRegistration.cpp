#include "samples/SamplesRegistration.h"

#include "appstate/TenantContext.h"
#include "samples/SamplesModule.h"
#include "samples/SamplesState.h"

namespace orvo {

AreaRegistration samplesRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        // The desk carries the read-only flag before anything reads it.
        auto *samples = new SamplesState(setup.context().tenantId, setup.parent);
        samples->setWorkspaceReadOnly(setup.context().isReadOnly);
        return {samples};
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &, const AreaOffers &,
                         ModuleRegistry &modules) {
        modules.add(TovelModule::samples, samplesModule(*static_cast<SamplesState *>(stores.at(0))));
    };
    return area;
}

} // namespace orvo
