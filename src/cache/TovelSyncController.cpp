#include "cache/TovelSyncController.h"

namespace orvo {

TovelSyncController &TovelSyncController::shared()
{
    static TovelSyncController controller;
    return controller;
}

void TovelSyncController::stop()
{
    m_tenantId.reset();
    m_refresh = nullptr;
    m_forceQueued = false;
}

} // namespace orvo
