#include "workspace/WorkspaceWrites.h"

#include "appstate/AppState.h"

namespace orvo {

std::optional<WorkspaceWriteRefusal> workspaceWriteRefusal(const AppState *state)
{
    if (!state)
        return std::nullopt;
    const TenantContext *context = state->phase().readyContext();
    if (context && context->isReadOnly)
        return WorkspaceWriteRefusal::readOnly;
    if (state->sessionGate() != TovelSessionGate::open)
        return WorkspaceWriteRefusal::sessionPaused;
    return std::nullopt;
}

bool workspaceWritesRefused(const AppState *state, const TenantContext &context)
{
    return context.isReadOnly || workspaceWritesRefused(state);
}

QString workspaceWriteRefusalText(WorkspaceWriteRefusal refusal)
{
    switch (refusal) {
    case WorkspaceWriteRefusal::readOnly:
        return QStringLiteral("This workspace is read-only.");
    case WorkspaceWriteRefusal::sessionPaused:
        // The shell's lost-connection banner says the same.
        return QStringLiteral("Orvo can't be reached. Your work is still here and will reconnect.");
    }
    return {};
}

QString workspaceWriteRefusalText(const AppState *state)
{
    const std::optional<WorkspaceWriteRefusal> refusal = workspaceWriteRefusal(state);
    return refusal ? workspaceWriteRefusalText(*refusal) : QString();
}

void followWorkspaceWrites(const AppState *state, QObject *receiver, std::function<void()> recheck)
{
    if (!state || !receiver || !recheck)
        return;
    QObject::connect(state, &AppState::sessionGateChanged, receiver, recheck);
    QObject::connect(state, &AppState::phaseChanged, receiver, recheck);
}

} // namespace orvo
