#include "communications/CommunicationsRegistration.h"

#include "communications/NotificationsState.h"

namespace orvo {

AreaRegistration communicationsRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        return {new NotificationsState(setup.parent)};
    };
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &) {
        auto *notifications = static_cast<NotificationsState *>(stores.at(0));
        AreaLifecycle live;
        // The bell's count, its channel and its polling, once per run of live work.
        live.startLive = [notifications](AreaLiveStart) {
            if (notifications->hasStarted)
                return;
            notifications->hasStarted = true;
            notifications->loadUnreadCount();
            notifications->startRealtime();
            notifications->startPolling();
        };
        live.stopLive = [notifications](AreaLiveStop) { notifications->stop(); };
        live.hasLiveWork = [notifications] { return notifications->hasStarted; };
        return live;
    };
    return area;
}

} // namespace orvo
