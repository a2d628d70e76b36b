#pragma once

#include "samples/records/SamplesValues.h"
#include "workspace/WorkspaceStore.h"
#include "backend/TovelModule.h"

#include <QUuid>

#include <QCoro/QCoroTask>

#include <limits>
#include <optional>

namespace orvo {

// The Samples desk store as the shell drives it: its area, whether it may be
// left, its session and its live feed. The desk's own work comes later.
class SamplesState final : public WorkspaceStore
{
    Q_OBJECT

public:
    explicit SamplesState(QUuid tenantId, QObject *parent = nullptr);

    const QUuid &tenantId() const noexcept { return m_tenantId; }
    SamplesArea area() const noexcept { return m_area; }
    void setArea(SamplesArea area);
    bool moduleEnabled() const noexcept { return m_moduleEnabled; }
    void setModuleEnabled(bool enabled);
    bool workspaceReadOnly() const noexcept { return m_workspaceReadOnly; }
    void setWorkspaceReadOnly(bool readOnly);
    bool hasSession() const noexcept { return m_hasSession; }
    bool liveOpen() const noexcept { return m_liveOpen; }
    bool liveConnected() const noexcept { return m_liveConnected; }
    void setLiveConnected(bool connected);
    // Monotonic seconds of the last good live read; minus infinity before any.
    double lastSuccessfulLiveRead() const noexcept { return m_lastSuccessfulLiveRead; }
    void setLastSuccessfulLiveRead(double seconds);
    // Busy, or holding unsaved or unconfirmed work: the desk may not be left.
    bool holdsWork() const noexcept { return m_holdsWork; }
    void setHoldsWork(bool holds);
    std::optional<std::pair<QUuid, std::optional<QUuid>>> openedRequest() const { return m_openedRequest; }

    // Whether navigation may go to `destination` from `current`.
    bool allowsRoute(const TovelDestination &destination, std::optional<TovelModule> current) const;

    QCoro::Task<void> openRequest(QUuid requestId, std::optional<QUuid> revealing);
    QCoro::Task<void> openSession();
    QCoro::Task<void> ensureLive();
    void requestLiveRefresh();
    bool liveRefreshPending() const noexcept { return m_liveRefreshPending; }
    void stopLive();

private:
    QUuid m_tenantId;
    SamplesArea m_area = SamplesArea::inventory;
    bool m_moduleEnabled = true;
    bool m_workspaceReadOnly = false;
    bool m_hasSession = false;
    bool m_liveOpen = false;
    bool m_liveConnected = false;
    bool m_holdsWork = false;
    bool m_liveRefreshPending = false;
    double m_lastSuccessfulLiveRead = -std::numeric_limits<double>::infinity();
    std::optional<std::pair<QUuid, std::optional<QUuid>>> m_openedRequest;
};

} // namespace orvo
