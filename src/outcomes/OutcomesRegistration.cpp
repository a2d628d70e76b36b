/*
 * Ties Outcomes into a workspace session: one step creates its store under the session's parent,
 * the other builds the module over that store.
 */
#include "outcomes/OutcomesRegistration.h"

#include "outcomes/OutcomesModule.h"
#include "outcomes/OutcomesState.h"

namespace orvo {

AreaRegistration outcomesRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        return {new OutcomesState(setup.parent)};
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup, const AreaOffers &,
                         ModuleRegistry &modules) {
        // The cast is unchecked: index 0 must stay the OutcomesState that makeStores returns.
        modules.add(TovelModule::outcomes,
                    outcomesModule(*static_cast<OutcomesState *>(stores.at(0)), setup.context(),
                                   setup.imagesOrNone()));
    };
    return area;
}

} // namespace orvo
