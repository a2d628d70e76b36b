#include "overview/views/widgets/OverviewWidgetFaces.h"

#include "appstate/AppState.h"
#include "appstate/ConnectionMonitor.h"
#include "discovery/DiscoveryState.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/views/widgets/OverviewNewestMembersWidget.h"

namespace orvo {

OverviewWidgetFaceStores overviewWidgetFaceStores(AppState &app, const QList<WorkspaceStore *> &allStores)
{
    OverviewWidgetFaceStores stores;
    stores.app = &app;
    for (WorkspaceStore *store : allStores) {
        if (auto *discovery = qobject_cast<DiscoveryState *>(store))
            stores.discovery = discovery;
    }
    return stores;
}

void registerOverviewWidgetFaces(OverviewWidgetBodies &bodies, const OverviewWidgetFaceStores &stores)
{
    bodies.add(QStringLiteral("discovery.newest"), [stores](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
        return new OverviewNewestMembersWidget(inputs.instance.size, inputs.isEditing, stores.app, stores.discovery,
                                               stores.connection, parent);
    });
}

} // namespace orvo
