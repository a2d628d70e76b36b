#include "samples/SamplesState.h"

namespace orvo {

SamplesState::SamplesState(QUuid tenantId, QObject *parent)
    : WorkspaceStore(parent)
    , m_tenantId(tenantId)
{
}

void SamplesState::setArea(SamplesArea area)
{
    m_area = area;
    emit changed();
}

void SamplesState::setModuleEnabled(bool enabled)
{
    m_moduleEnabled = enabled;
    emit changed();
}

void SamplesState::setWorkspaceReadOnly(bool readOnly)
{
    m_workspaceReadOnly = readOnly;
    emit changed();
}

void SamplesState::setLiveConnected(bool connected)
{
    m_liveConnected = connected;
    emit changed();
}

void SamplesState::setLastSuccessfulLiveRead(double seconds)
{
    m_lastSuccessfulLiveRead = seconds;
}

void SamplesState::setHoldsWork(bool holds)
{
    m_holdsWork = holds;
    emit changed();
}

bool SamplesState::allowsRoute(const TovelDestination &destination, std::optional<TovelModule> current) const
{
    if (!m_holdsWork || current != TovelModule::samples)
        return true;
    if (destination.module != TovelModule::samples)
        return false;
    return !destination.subpage || *destination.subpage == rawValue(m_area);
}

QCoro::Task<void> SamplesState::openRequest(QUuid requestId, std::optional<QUuid> revealing)
{
    m_openedRequest = std::pair(requestId, revealing);
    emit changed();
    co_return;
}

QCoro::Task<void> SamplesState::openSession()
{
    m_hasSession = true;
    emit changed();
    co_return;
}

QCoro::Task<void> SamplesState::ensureLive()
{
    if (m_hasSession && !m_liveOpen) {
        m_liveOpen = true;
        emit changed();
    }
    co_return;
}

void SamplesState::requestLiveRefresh()
{
    // The live feed reads again at its next turn.
    m_liveRefreshPending = true;
}

void SamplesState::stopLive()
{
    m_liveOpen = false;
    m_liveRefreshPending = false;
    m_liveConnected = false;
    emit changed();
}

} // namespace orvo
