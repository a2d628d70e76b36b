#include "publishing/PublishingRegistration.h"

#include "appstate/AppState.h"
#include "publishing/CallSheetState.h"
#include "publishing/PublishingModule.h"
#include "publishing/PublishingState.h"

namespace orvo {

AreaRegistration publishingRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        return {new PublishingState(EditorialAccessService(setup.state.tenant().supabase()), setup.parent),
                new CallSheetState(setup.parent)};
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &, const AreaOffers &,
                         ModuleRegistry &modules) {
        modules.add(TovelModule::publishing, publishingModule(*static_cast<PublishingState *>(stores.at(0)),
                                                              *static_cast<CallSheetState *>(stores.at(1))));
    };
    return area;
}

} // namespace orvo
