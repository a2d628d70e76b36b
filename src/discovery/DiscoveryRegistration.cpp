/*
 * Wires Discovery into a workspace session through three callbacks. makeStores creates the one
 * store, and the other two read it back with stores.at(0) and a static cast, so the list's order
 * and type are a contract between them. The refresh it offers holds that store weakly and does
 * nothing once the store is gone.
 */
#include "discovery/DiscoveryRegistration.h"

#include "discovery/DiscoveryModuleEntry.h"
#include "discovery/DiscoveryState.h"

#include <QPointer>

namespace orvo {

namespace {

// After a member page's request or withdrawal: the search, then the six newest.
QCoro::Task<void> discoveryListsRefresh(QPointer<DiscoveryState> discovery)
{
    if (!discovery)
        co_return;
    QCoro::Task<void> searching = discovery->search();
    co_await std::move(searching);
    // The store may be destroyed while the search is awaited, so the pointer is read again before
    // the second load.
    if (!discovery)
        co_return;
    QCoro::Task<void> newest = discovery->loadNewestMembers(6);
    co_await std::move(newest);
}

} // namespace

AreaRegistration discoveryRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        return {new DiscoveryState(setup.parent)};
    };
    area.offer = [](const QList<WorkspaceStore *> &stores, const AreaSetup &, AreaOffers &offers) {
        QPointer<DiscoveryState> discovery(static_cast<DiscoveryState *>(stores.at(0)));
        offers.refreshDiscoveryLists = [discovery] { return discoveryListsRefresh(discovery); };
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup, const AreaOffers &offers,
                         ModuleRegistry &modules) {
        modules.add(TovelModule::discovery,
                    discoveryModule(
                        *static_cast<DiscoveryState *>(stores.at(0)),
                        setup.imagesOrNone(),
                        offers.memberPage));
    };
    return area;
}

} // namespace orvo
