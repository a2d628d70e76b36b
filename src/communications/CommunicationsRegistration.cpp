#include "communications/CommunicationsRegistration.h"

#include "communications/NotificationsState.h"

#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"

namespace orvo {

AreaRegistration communicationsRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        auto *notifications = new NotificationsState(setup.parent);
        // The session's own backend client, as every call of the workspace.
        AppState *state = &setup.state;
        notifications->setService(std::make_shared<NotificationsService>(
            [state] { return state->auth().manager().client().http(); }));
        notifications->setRealtime(setup.realtime);
        return {notifications};
    };
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &) {
        auto *notifications = static_cast<NotificationsState *>(stores.at(0));
        AreaLifecycle live;
        // The bell's count, its channel and its polling, once per run of live work.
        live.startLive = [notifications](AreaLiveStart) {
            if (notifications->hasStarted)
                return;
            notifications->hasStarted = true;
            QCoro::connect(notifications->refreshUnreadCount(), notifications, [] {});
            notifications->subscribe();
            notifications->startPolling();
        };
        live.stopLive = [notifications](AreaLiveStop) { notifications->stop(); };
        live.hasLiveWork = [notifications] { return notifications->hasStarted; };
        return live;
    };
    return area;
}

} // namespace orvo
