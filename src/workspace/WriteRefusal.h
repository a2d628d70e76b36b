#pragma once

#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionPausedError.h"

#include <QString>

#include <optional>

namespace orvo {

// Why a write would be refused before it is sent, as the request guard
// decides it: a read-only workspace, or (for a store attached to the
// application state) a session that is paused or recovering. A control that
// writes is off while this answers a sentence and shows it; nothing is sent.
inline QString workspaceReadOnlyText()
{
    return QStringLiteral("This workspace is read-only.");
}

inline std::optional<QString> workspaceWriteRefusal(const AppState *state)
{
    if (ReadOnlyGuardURLProtocol::workspaceReadOnly())
        return workspaceReadOnlyText();
    if (state
        && (state->sessionGate() != TovelSessionGate::open
            || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active))
        return TovelSessionPausedError::errorDescription();
    return std::nullopt;
}

} // namespace orvo
