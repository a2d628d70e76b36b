#include "workspace/WorkspaceStore.h"

#include "appstate/AppState.h"
#include "backend/TovelRequestFacts.h"

namespace orvo {

WorkspaceStore::WorkspaceStore(QObject *parent)
    : QObject(parent)
{
}

WorkspaceStore::~WorkspaceStore() = default;

void WorkspaceStore::attach(AppState *state)
{
    m_state = state;
}

std::optional<TovelWorkspaceStamp> WorkspaceStore::currentStamp() const
{
    if (!m_state)
        return std::nullopt;
    return m_state->currentStamp();
}

bool WorkspaceStore::stillCurrent(const std::optional<TovelWorkspaceStamp> &stamp) const
{
    if (!stamp)
        return true;
    return m_state && m_state->isCurrentStamp(*stamp);
}

TovelRequestDisposition WorkspaceStore::reportFailure(std::exception_ptr failure)
{
    const bool hasSession = m_state && m_state->hasSignedInSession();
    const TovelRequestDisposition disposition(TovelRequestFacts::fromError(failure, hasSession));
    if (m_state) {
        // The state's reaction runs on its own; the store answers at once.
        m_state->runDetached(m_state->handle(disposition));
    }
    return disposition;
}

} // namespace orvo
