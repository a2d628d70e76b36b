/*
 * Builds the record through which a workspace session creates, connects and registers the
 * Overview. The store factory returns the state first and the layout second, and the later offer
 * step casts by those positions, so the two must change together. That step also looks up the call
 * sheet, letter and event stores by type among the stores of all areas.
 */
#include "overview/OverviewRegistration.h"

#include "appstate/TenantContext.h"
#include "events/EventsState.h"
#include "overview/OverviewState.h"
#include "overview/layout/OverviewLayoutState.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"

namespace orvo {

namespace {

// The first match in list order wins; with no match the null reaches the state, which tests these
// stores before it uses them.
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
        auto *state = new OverviewState({setup.context, nullptr, nullptr, nullptr, nullptr, std::nullopt, setup.now},
                                        setup.parent);
        OverviewLayoutState::Options options;
        // The tenant is asked for on each call, not fixed when the layout store is made.
        options.tenantId = [context = setup.context] { return context().tenantId; };
        options.widgetTypeIDs = [state] { return state->widgetTypeIDs(); };
        auto *layout = new OverviewLayoutState(std::move(options), setup.parent);
        state->connectStores(layout, nullptr, nullptr, nullptr);
        return {state, layout};
    };
    area.offer = [](const QList<WorkspaceStore *> &stores, const AreaSetup &, AreaOffers &offers) {
        auto *state = static_cast<OverviewState *>(stores.at(0));
        state->connectStores(static_cast<OverviewLayoutState *>(stores.at(1)), storeOf<CallSheetState>(offers.allStores),
                             storeOf<PublishingState>(offers.allStores), storeOf<EventsState>(offers.allStores));
    };
    area.addModules = [](const QList<WorkspaceStore *> &, const AreaSetup &, const AreaOffers &,
                         ModuleRegistry &modules) { modules.add(TovelModule::overview, ModuleEntry{}); };
    return area;
}

} // namespace orvo
