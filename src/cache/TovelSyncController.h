#pragma once

#include "platform/async/TaskSlot.h"

#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

// Keeps the open workspace's read cache in step with the backend: runs the
// workspace's refresh callback on request, one refresh at a time (requests
// during a run are folded into one more run, their force flags ORed). One
// per workspace session. GUI thread.
class TovelSyncController
{
public:
    using Refresh = std::function<QCoro::Task<void>(bool force)>;

    TovelSyncController() = default;
    TovelSyncController(const TovelSyncController &) = delete;
    TovelSyncController &operator=(const TovelSyncController &) = delete;

    // Serves `tenantId` with `refresh`; a running controller is stopped first.
    void start(QUuid tenantId, Refresh refresh);
    // Cancels its work and forgets the workspace, the refresh callback and
    // its focus and force marks. Safe to call when nothing runs.
    void stop();
    void requestRefresh(bool force);

    void setFocus(bool directory, bool events);
    bool directoryFocused() const noexcept { return m_directoryFocused; }
    bool eventsFocused() const noexcept { return m_eventsFocused; }

    bool isRunning() const noexcept { return m_tenantId.has_value(); }
    const std::optional<QUuid> &tenantId() const noexcept { return m_tenantId; }
    bool isRefreshing() const noexcept { return m_run.isRunning(); }

private:
    static QCoro::Task<void> drain(TovelSyncController *self, Refresh refresh, CancelToken token);

    std::optional<QUuid> m_tenantId;
    Refresh m_refresh;
    std::optional<bool> m_queued; // a request waiting for the running refresh, with its force flag
    bool m_directoryFocused = false;
    bool m_eventsFocused = false;
    // Last: its run is cancelled first when the controller goes away.
    TaskSlot m_run;
};

} // namespace orvo
