#include "discovery/DiscoveryModuleEntry.h"

#include "app/state/AppState.h"
#include "design/images/TovelImageCache.h"
#include "discovery/DiscoveryState.h"
#include "discovery/views/DiscoveryDetailColumn.h"
#include "discovery/views/DiscoveryModule.h"
#include "platform/paths/AppPaths.h"

#include <QPointer>

#include <exception>

namespace orvo {

TovelImageCache *discoveryImageCache(DiscoveryState &store)
{
    if (auto *cache = store.findChild<TovelImageCache *>(QString(), Qt::FindDirectChildrenOnly))
        return cache;
    QString root;
    try {
        root = AppPaths().subfolder(QStringLiteral("image-cache"));
    } catch (const std::exception &) {
        return nullptr;
    }
    RemoteImageStore::TenantLookup tenant = [weak = QPointer<DiscoveryState>(&store)]() -> std::optional<QUuid> {
        if (!weak || !weak->appState())
            return std::nullopt;
        const TenantContext *context = weak->appState()->phase().readyContext();
        return context ? std::optional<QUuid>(context->tenantId) : std::nullopt;
    };
    return new TovelImageCache(root, std::move(tenant), &store);
}

ModuleEntry discoveryModule(DiscoveryState &store)
{
    ModuleEntry entry;
    QPointer<DiscoveryState> weak(&store);
    entry.resetWhenInactive = [weak] {
        if (weak)
            weak->setSelectedMemberId(std::nullopt);
    };
    entry.makeView = [weak](QWidget *parent) -> QWidget * {
        if (!weak)
            return nullptr;
        return new DiscoveryModule(*weak, discoveryImageCache(*weak), parent);
    };
    entry.makeDetailView = [weak](QWidget *parent) -> QWidget * {
        if (!weak)
            return nullptr;
        return new DiscoveryDetailColumn(*weak, discoveryImageCache(*weak), parent);
    };
    return entry;
}

} // namespace orvo
