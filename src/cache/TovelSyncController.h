#pragma once

#include <QUuid>

#include <functional>
#include <optional>

namespace orvo {

// Keeps the open workspace's read cache in step with the backend. GUI thread.
class TovelSyncController
{
public:
    static TovelSyncController &shared();

    // Cancels its work and forgets the workspace, the refresh callback and
    // its focus and force marks. Safe to call when nothing runs.
    void stop();

    bool isRunning() const noexcept { return m_tenantId.has_value(); }

private:
    std::optional<QUuid> m_tenantId;
    std::function<void()> m_refresh;
    bool m_forceQueued = false;
};

} // namespace orvo
