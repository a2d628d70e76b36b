#include "events/EventsRegistration.h"

#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "design/images/TovelImageCache.h"
#include "events/EventsModule.h"
#include "events/EventsState.h"
#include "events/EventsViewsEntry.h"

namespace orvo {

AreaRegistration eventsRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        auto *events = new EventsState(setup.parent);
        // Event heroes go through the session's image cache; the channel of the
        // open event uses the same realtime client as the monitor.
        events->setImageWarmUp([images = setup.images](QList<RemoteImageSource> sources) {
            if (TovelImageCache *cache = images())
                cache->prefetch(std::move(sources));
        });
        events->setImageInvalidate(
            [images = setup.images](std::optional<QString> address, QString key) -> QCoro::Task<void> {
                TovelImageCache *cache = images();
                if (!cache)
                    return [](std::optional<QString>, QString) -> QCoro::Task<void> { co_return; }(address, key);
                return cache->invalidate(std::move(address), std::move(key));
            });
        events->setImageCache(setup.imagesOrNone());
        events->setRealtime(setup.realtime);
        return {events};
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup, const AreaOffers &offers,
                         ModuleRegistry &modules) {
        auto *events = static_cast<EventsState *>(stores.at(0));
        if (offers.refreshDirectoryGroups)
            events->setDirectoryGroupsRefresh(offers.refreshDirectoryGroups);
        modules.add(TovelModule::events, eventsModule(*events));
        modules.extend(TovelModule::events, eventsViewsModule(*events, setup.context()));
    };
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup) {
        auto *events = static_cast<EventsState *>(stores.at(0));
        AreaLifecycle live;
        // A forced refresh reads only what the Directory and the desk hold again.
        live.refresh = [events, state = &setup.state](bool force) -> QCoro::Task<void> {
            if (force || !state->canOpen(TovelDestination::moduleOnly(TovelModule::events)))
                return []() -> QCoro::Task<void> { co_return; }();
            return events->refreshIfStale();
        };
        return live;
    };
    return area;
}

} // namespace orvo
