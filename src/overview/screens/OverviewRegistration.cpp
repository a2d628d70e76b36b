/*
 * Builds the Overview area's registration: a set of callbacks that create its stores, link them to
 * other areas' stores, supply its view and follow the session on screen. makeStores returns the
 * state and the layout in a fixed order, and the later callbacks take them back by position with
 * unchecked casts. Stores of other areas are looked up by type in offers.allStores and may be
 * missing. Callbacks that can run later hold QPointers, so they notice when a store has gone.
 */
#include "overview/OverviewRegistration.h"

#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "backend/AuthService.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "communications/NotificationsState.h"
#include "discovery/DiscoveryState.h"
#include "events/EventsState.h"
#include "overview/OverviewState.h"
#include "overview/layout/OverviewLayoutState.h"
#include "overview/views/OverviewModuleView.h"
#include "overview/views/widgets/OverviewWidgetFaces.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesOverviewState.h"

#include <QPointer>

namespace orvo {

namespace {

// Returns the first store in list order that qobject_cast accepts as Store, or null when there is
// none; Store therefore has to be a Q_OBJECT class.
template <typename Store>
Store *storeOf(const QList<WorkspaceStore *> &stores)
{
    for (WorkspaceStore *store : stores) {
        if (auto *found = qobject_cast<Store *>(store))
            return found;
    }
    return nullptr;
}

} // namespace

AreaRegistration overviewRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        OverviewState::Stores own;
        own.context = setup.context;
        own.now = setup.now;
        // The session's own client (the process-wide one in the console).
        const BackendHttp http = setup.state.auth().manager().client().http();
        own.http = http;
        // The state comes first because the layout's options below call back into it for the
        // widget type ids. Both stores get setup.parent as their parent.
        auto *state = new OverviewState(std::move(own), setup.parent);
        OverviewLayoutState::Options options;
        options.tenantId = [context = setup.context] { return context().tenantId; };
        options.widgetTypeIDs = [state] { return state->widgetTypeIDs(); };
        options.http = http;
        auto *layout = new OverviewLayoutState(std::move(options), setup.parent);
        // offer, addModules and lifecycle read position 0 as the state, and offer reads position 1
        // as the layout. Changing this order would make their static casts wrong without any
        // compile error.
        return {state, layout};
    };
    area.offer = [](const QList<WorkspaceStore *> &stores, const AreaSetup &, AreaOffers &offers) {
        auto *state = static_cast<OverviewState *>(stores.at(0));
        // Holds just the linked stores; context, now and http already went in through the
        // constructor. A lookup that finds nothing leaves a null pointer here.
        OverviewState::Stores found;
        found.layout = static_cast<OverviewLayoutState *>(stores.at(1));
        found.callSheets = storeOf<CallSheetState>(offers.allStores);
        found.publishing = storeOf<PublishingState>(offers.allStores);
        found.events = storeOf<EventsState>(offers.allStores);
        found.discovery = storeOf<DiscoveryState>(offers.allStores);
        found.notifications = storeOf<NotificationsState>(offers.allStores);
        found.samplesOverview = storeOf<SamplesOverviewState>(offers.allStores);
        state->connectStores(std::move(found));
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup, const AreaOffers &offers,
                         ModuleRegistry &modules) {
        ModuleEntry entry;
        QPointer<OverviewState> state(static_cast<OverviewState *>(stores.at(0)));
        QPointer<AppState> app(&setup.state);
        QPointer<EventsState> events(storeOf<EventsState>(offers.allStores));
        QPointer<CallSheetState> callSheets(storeOf<CallSheetState>(offers.allStores));
        QPointer<PublishingState> publishing(storeOf<PublishingState>(offers.allStores));
        // The faces are registered once per call, on the state's own widgetBodies, not each time a
        // view is made. Without a connection callback the faces get a null connection.
        registerOverviewWidgetFaces(state->widgetBodies(),
                                    overviewWidgetFaceStores(setup.state, offers.allStores,
                                                             setup.connection ? setup.connection() : nullptr));
        // Runs whenever a view is wanted, which may be after a store is gone. State and app are
        // required, so no view is made without them; events, callSheets and publishing are passed
        // on even when null.
        entry.makeView = [state, app, events, callSheets, publishing, portraits = offers.operatorPortraits,
                          context = setup.context](QWidget *parent) -> QWidget * {
            if (!state || !app)
                return nullptr;
            OverviewModuleView::Stores shown;
            shown.state = state;
            shown.app = app;
            shown.events = events;
            shown.callSheets = callSheets;
            shown.publishing = publishing;
            shown.context = context;
            shown.portraits = portraits;
            return new OverviewModuleView(std::move(shown), parent);
        };
        modules.add(TovelModule::overview, std::move(entry));
    };
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup) {
        auto *state = static_cast<OverviewState *>(stores.at(0));
        // The Overview is shown while the session is on screen with it selected.
        const auto follow = [state = QPointer<OverviewState>(state), app = &setup.state, onScreen = setup.onScreen] {
            if (state)
                state->setModuleShown(onScreen() && app->selectedModule() == TovelModule::overview);
        };
        AreaLifecycle live;
        // One function serves all three hooks because it works the answer out afresh each time
        // instead of trusting which hook fired: on screen with another module selected gives
        // false.
        live.appeared = follow;
        live.moduleChanged = follow;
        live.disappeared = follow;
        // The session re-validated the application state before this hook.
        live.activated = [state = QPointer<OverviewState>(state)] {
            if (state)
                state->becameActive();
            // becameActive has already run by now, so the returned task has nothing to wait for.
            // The inner lambda captures nothing, so its coroutine does not depend on the temporary
            // lambda object.
            return []() -> QCoro::Task<void> { co_return; }();
        };
        return live;
    };
    return area;
}

} // namespace orvo
