/*
 * Makes the module entry through which Discovery's main view and detail column are created on
 * demand over one shared store.
 */
#include "discovery/DiscoveryModuleEntry.h"

#include "discovery/DiscoveryState.h"
#include "discovery/views/DiscoveryDetailColumn.h"
#include "discovery/views/DiscoveryModule.h"

#include <QPointer>

namespace orvo {

ModuleEntry discoveryModule(DiscoveryState &store, DiscoveryImages images)
{
    ModuleEntry entry;
    // The callbacks may outlive the store, so each captures this weak pointer by value and checks
    // it.
    QPointer<DiscoveryState> weak(&store);
    entry.resetWhenInactive = [weak] {
        if (weak)
            weak->setSelectedMemberId(std::nullopt);
    };
    entry.makeView = [weak, images](QWidget *parent) -> QWidget * {
        if (!weak)
            return nullptr;
        // The image provider is called for each new view, and an empty provider gives a null
        // cache.
        return new DiscoveryModule(*weak, images ? images() : nullptr, parent);
    };
    entry.makeDetailView = [weak, images](QWidget *parent) -> QWidget * {
        if (!weak)
            return nullptr;
        return new DiscoveryDetailColumn(*weak, images ? images() : nullptr, parent);
    };
    return entry;
}

} // namespace orvo
