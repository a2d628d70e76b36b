#include "publishing/PublishingRegistration.h"

#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "cache/CacheContainerProvider.h"
#include "editorial/EditorialService.h"
#include "publishing/CallSheetState.h"
#include "publishing/PublishingModule.h"
#include "publishing/PublishingState.h"
#include "publishing/desk/EditorialAssetSession.h"
#include "relationships/TovelRelationshipState.h"

namespace orvo {

AreaRegistration publishingRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        AppState *state = &setup.state;
        auto *publishing = new PublishingState(EditorialAccessService(setup.state.tenant().supabase()),
                                               std::make_shared<EditorialService>(state->tenant().supabase()),
                                               state->auth().keychain(), setup.parent);
        EditorialDeskState &desk = publishing->editorialDesk();
        desk.attach(state);
        // The mirror lives in the open read cache, only when it is this tenant's.
        desk.localStore = [state](const QUuid &tenant) -> CacheStore * {
            CacheContainerProvider &cache = state->cache();
            return cache.tenantId() == tenant ? cache.store() : nullptr;
        };
        desk.admitsActor = [state](const QUuid &, const QUuid &actor) {
            const std::optional<AuthSession> &session = state->auth().currentSession();
            return ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active && session
                   && session->user.id == actor;
        };
        desk.makeAssetService = [state]() {
            const BackendHttp &backend = state->tenant().supabase();
            return makeEditorialAssetSession(backend.baseUrl(), backend.anonKey());
        };
        desk.setRelationshipMaker([state]() {
            return std::make_unique<TovelRelationshipState>(
                std::make_shared<EditorialService>(state->tenant().supabase()), state->auth().keychain());
        });
        return {publishing, new CallSheetState(setup.parent)};
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &, const AreaOffers &,
                         ModuleRegistry &modules) {
        modules.add(TovelModule::publishing, publishingModule(*static_cast<PublishingState *>(stores.at(0)),
                                                              *static_cast<CallSheetState *>(stores.at(1))));
    };
    return area;
}

} // namespace orvo
