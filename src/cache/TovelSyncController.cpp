#include "cache/TovelSyncController.h"

namespace orvo {

void TovelSyncController::start(QUuid tenantId, Refresh refresh)
{
    stop();
    m_tenantId = tenantId;
    m_refresh = std::move(refresh);
}

void TovelSyncController::stop()
{
    m_run.cancel();
    m_tenantId.reset();
    m_refresh = nullptr;
    m_queued.reset();
    m_directoryFocused = false;
    m_eventsFocused = false;
}

void TovelSyncController::setFocus(bool directory, bool events)
{
    m_directoryFocused = directory;
    m_eventsFocused = events;
}

void TovelSyncController::requestRefresh(bool force)
{
    if (!m_refresh)
        return;
    if (m_run.isRunning()) {
        m_queued = m_queued.value_or(false) || force;
        return;
    }
    m_queued = force;
    Refresh refresh = m_refresh;
    m_run.start([this, refresh](CancelToken token) { return drain(this, refresh, std::move(token)); });
}

QCoro::Task<void> TovelSyncController::drain(TovelSyncController *self, Refresh refresh, CancelToken token)
{
    // The slot is the controller's last member, so a cancelled run never
    // touches a controller that is gone.
    while (!token.isCancelled() && self->m_queued) {
        const bool force = *std::exchange(self->m_queued, std::nullopt);
        QCoro::Task<void> run = refresh(force);
        co_await std::move(run);
    }
}

} // namespace orvo
