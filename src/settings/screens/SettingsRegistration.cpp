#include "settings/screens/SettingsRegistration.h"

#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "backend/TovelSessionGate.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "publishing/letters/PublishingState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/screens/SettingsModule.h"
#include "settings/SettingsState.h"
#include "settings/views/LetterheadSheet.h"

#include <QPointer>

namespace orvo {

namespace {

// The workspace refresh's part: only what the cache no longer counts as fresh
// is read again.
QCoro::Task<void> refreshStaleSettings(QPointer<SettingsState> settings, AppState *state,
                                       std::function<QDateTime()> now)
{
    if (!settings || !settings->canManageSettings())
        co_return;
    const auto stale = [state, now](CacheSyncEntity entity) {
        CacheStore *store = state->cache().store();
        return !store || store->isStale(entity, now());
    };
    if (stale(CacheSyncEntity::tenantProfile)) {
        co_await settings->loadProfile(true);
        if (!settings)
            co_return;
    }
    if (stale(CacheSyncEntity::teamMembers))
        co_await settings->loadTeam();
}

} // namespace

AreaRegistration settingsRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        return {new SettingsState(setup.parent), new OperatorPortraitStore(setup.parent)};
    };
    area.offer = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup, AreaOffers &offers) {
        offers.operatorPortraits = static_cast<OperatorPortraitStore *>(stores.at(1));
        // The letters' letterhead sheet is this area's editor over their store.
        offers.letterheadSheet = [settings = QPointer<SettingsState>(static_cast<SettingsState *>(stores.at(0))),
                                  app = QPointer<AppState>(&setup.state), images = setup.imagesOrNone(),
                                  live = setup.context](PublishingState &letters, const TenantContext &context,
                                                        QWidget *parent) {
            DocumentDefaultsInputs inputs;
            inputs.state = &letters;
            inputs.settings = settings;
            inputs.appState = app;
            // The session's context as it is now, while it is the workspace
            // the sheet opened on: a workspace turned read-only while the
            // sheet is up turns its writes off.
            inputs.context = [context, live] {
                if (live) {
                    const TenantContext &now = live();
                    if (now.tenantId == context.tenantId)
                        return now;
                }
                return context;
            };
            inputs.images = images;
            return static_cast<QWidget *>(new LetterheadSheet(std::move(inputs), parent));
        };
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup, const AreaOffers &offers,
                         ModuleRegistry &modules) {
        // The documents page edits the one set of document defaults Publishing holds.
        PublishingState *publishing = nullptr;
        for (WorkspaceStore *store : offers.allStores) {
            if (auto *found = qobject_cast<PublishingState *>(store))
                publishing = found;
        }
        modules.add(TovelModule::settings, settingsModule(*static_cast<SettingsState *>(stores.at(0)), setup.state,
                                                          publishing, setup.context, setup.imagesOrNone(),
                                                          offers.settingsUpdater,
                                                          static_cast<OperatorPortraitStore *>(stores.at(1))));
    };
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup) {
        auto *settings = static_cast<SettingsState *>(stores.at(0));
        auto *portraits = static_cast<OperatorPortraitStore *>(stores.at(1));
        AppState *state = &setup.state;
        AreaLifecycle live;
        // The portraits follow the signed-in operator while the gate is open.
        const auto bindPortraits = [portraits, state, context = setup.context,
                                    sessionActive = setup.sessionActive] {
            std::optional<QUuid> actor;
            if (state->sessionGate() == TovelSessionGate::open && sessionActive())
                actor = state->workspaceUserId();
            portraits->bind(actor ? std::optional(context().tenantId) : std::nullopt, actor);
        };
        live.appeared = bindPortraits;
        // A recovering session keeps them bound for the gate to open onto.
        live.gateChanged = [bindPortraits, state] {
            if (state->sessionGate() != TovelSessionGate::recovering)
                bindPortraits();
        };
        live.identityChanged = bindPortraits;
        live.workspaceOpened = [settings, state, context = setup.context] {
            settings->adoptContext(context());
            QPointer<AppState> guarded(state);
            // The shell's context is read again only when what it shows of the
            // profile (the name, the mark) changed: a read that repeats what is
            // known asks nothing more, so a failing service meanwhile is no
            // reason to suspend the session under a write that just landed.
            auto shown = std::make_shared<std::optional<QString>>();
            QPointer<SettingsState> store(settings);
            settings->onProfileFetched = [guarded, store, shown]() -> QCoro::Task<void> {
                std::optional<QString> now;
                if (store && store->profile()) {
                    const TenantProfile &p = *store->profile();
                    now = p.displayName.value_or(QString()) + QLatin1Char('\n') + p.logoUrl.value_or(QString())
                        + QLatin1Char('\n') + p.logoUpdatedAt.value_or(QString());
                }
                if (!guarded || !now || *shown == now)
                    return []() -> QCoro::Task<void> { co_return; }();
                *shown = now;
                return guarded->refreshWorkspaceContext();
            };
        };
        live.contextChanged = [settings, context = setup.context](bool) { settings->adoptContext(context()); };
        live.activated = [portraits] { return portraits->refresh(); };
        live.refresh = [settings = QPointer<SettingsState>(settings), state, now = setup.now](bool force) {
            if (force)
                return []() -> QCoro::Task<void> { co_return; }();
            return refreshStaleSettings(settings, state, now);
        };
        return live;
    };
    return area;
}

} // namespace orvo
