#include "publishing/PublishingRegistration.h"

#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "backend/TovelSessionGate.h"
#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "cache/CacheContainerProvider.h"
#include "editorial/EditorialService.h"
#include "publishing/CallSheetState.h"
#include "publishing/PublishingModule.h"
#include "publishing/PublishingState.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialAssetSession.h"
#include "relationships/TovelRelationshipState.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace orvo {

namespace {

// Which availability the editorial access was last read for.
struct PublishingAccessRun
{
    std::optional<bool> allowed;
    qint64 key = 0;
};

void runPublishingAccessTask(PublishingState &publishing, const AppState &state, const TenantContext &context,
                             PublishingAccessRun &run)
{
    const bool allowed = state.canOpen(TovelDestination::moduleOnly(TovelModule::publishing));
    const qint64 revision = state.moduleAvailabilityRevision();
    // Keyed by the availability revision while Publishing may be opened, by nothing otherwise.
    const qint64 key = allowed ? revision + 1 : 0;
    if (run.allowed && key == run.key)
        return;
    run.allowed = allowed;
    run.key = key;
    if (allowed) {
        publishing.adoptTenant(context.tenantId);
        publishing.loadEditorialAccess();
        return;
    }
    // A failed or missing availability is no loss of access: the protected
    // input stays until a loaded record really refuses Publishing.
    publishing.editorialDesk().reset(state.moduleAvailability().has_value(), false);
}

} // namespace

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
        desk.setBoardMaker([&desk]() { return std::make_unique<EditorialBoardState>(desk); });
        return {publishing, new CallSheetState(setup.parent)};
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &, const AreaOffers &,
                         ModuleRegistry &modules) {
        modules.add(TovelModule::publishing, publishingModule(*static_cast<PublishingState *>(stores.at(0)),
                                                              *static_cast<CallSheetState *>(stores.at(1))));
    };
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup) {
        auto *publishing = static_cast<PublishingState *>(stores.at(0));
        auto *callSheets = static_cast<CallSheetState *>(stores.at(1));
        AppState *state = &setup.state;
        const auto canOpen = [state] { return state->canOpen(TovelDestination::moduleOnly(TovelModule::publishing)); };
        AreaLifecycle live;
        live.workspaceOpened = [publishing, context = setup.context] { publishing->adoptTenant(context().tenantId); };
        const auto accessTask = [publishing, state, context = setup.context,
                                 run = std::make_shared<PublishingAccessRun>()] {
            runPublishingAccessTask(*publishing, *state, context(), *run);
        };
        live.appeared = accessTask;
        live.availabilityChanged = accessTask;
        live.gateChanged = [publishing, state] {
            const TovelSessionGate gate = state->sessionGate();
            if (gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable) {
                publishing->explicitPublishingDestination = false;
                publishing->setSubarea(PublishingSubarea::documents);
            }
        };
        live.startLive = [callSheets, canOpen](AreaLiveStart why) {
            if (why == AreaLiveStart::gateOpened && canOpen())
                callSheets->reload();
        };
        live.stopLive = [publishing, callSheets](AreaLiveStop why) {
            if (why != AreaLiveStop::gateClosed)
                return;
            // The operator's protected input survives a lost connection or
            // sign-in: it goes only with a sign-out or a real loss of access.
            publishing->editorialDesk().reset(false, false);
            callSheets->clearTransientState();
        };
        live.disappeared = [publishing, state] {
            // Signing out ends the operator's unsaved editorial input with the session.
            const AppPhase::Kind phase = state->phase().kind;
            if (phase == AppPhase::Kind::signingOut || phase == AppPhase::Kind::unauthenticated)
                publishing->editorialDesk().reset(true, false);
        };
        live.refresh = [publishing = QPointer<PublishingState>(publishing), state, canOpen](bool) -> QCoro::Task<void> {
            if (!publishing)
                return []() -> QCoro::Task<void> { co_return; }();
            const bool onDesk = state->selectedModule() == TovelModule::publishing
                                && publishing->subarea() == PublishingSubarea::editorialDesk;
            EditorialDeskState &desk = publishing->editorialDesk();
            if (onDesk || desk.phase() != EditorialLoad::loaded || desk.writing() || !canOpen())
                return []() -> QCoro::Task<void> { co_return; }();
            return desk.refreshIfNeeded(true);
        };
        return live;
    };
    return area;
}

} // namespace orvo
