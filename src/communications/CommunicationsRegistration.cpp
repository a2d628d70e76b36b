#include "communications/CommunicationsRegistration.h"

#include "communications/NotificationsState.h"

namespace orvo {

AreaRegistration communicationsRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        return {new NotificationsState(setup.parent)};
    };
    return area;
}

} // namespace orvo
