/*
 * Packs the discovery store into a ModuleEntry of closures: one clears the selection, the others
 * build the search screen and its detail column. Each holds the store weakly, so a factory called
 * after the store is destroyed returns null instead of a widget.
 */
#include "discovery/DiscoveryModuleEntry.h"

#include "discovery/DiscoveryState.h"
#include "discovery/views/DiscoveryDetailColumn.h"
#include "discovery/views/DiscoveryModule.h"

#include <QPointer>

namespace orvo {

ModuleEntry discoveryModule(DiscoveryState &store, DiscoveryImages images, DiscoveryMemberPage memberPage)
{
    ModuleEntry entry;
    QPointer<DiscoveryState> weak(&store);
    entry.resetWhenInactive = [weak] {
        if (weak)
            weak->setSelectedMemberId(std::nullopt);
    };
    entry.makeView = [weak, images](QWidget *parent) -> QWidget * {
        if (!weak)
            return nullptr;
        // Without an image source the view gets a null cache.
        return new DiscoveryModule(*weak, images ? images() : nullptr, parent);
    };
    entry.makeDetailView = [weak, images, memberPage](QWidget *parent) -> QWidget * {
        if (!weak)
            return nullptr;
        auto *column = new DiscoveryDetailColumn(*weak, images ? images() : nullptr, parent);
        column->setMemberPage(memberPage);
        return column;
    };
    return entry;
}

} // namespace orvo
