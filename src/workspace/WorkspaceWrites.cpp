/*
 * Decides whether a write may be sent now, from the request guard's static flags and the
 * application state, and words the refusal. workspaceWriteRefusal makes the decision and the
 * sentence and guard-refusal functions translate it, while the overloads taking a TenantContext
 * ask about the view's own workspace first. Nothing is cached here, so a view asks again when
 * followWorkspaceWrites calls it back.
 */
#include "workspace/WorkspaceWrites.h"

#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionPausedError.h"
#include "platform/net/RequestGuard.h"

namespace orvo {

std::optional<WorkspaceWriteRefusal> workspaceWriteRefusal(const AppState *state)
{
    // What the request guard itself reads, so a control that may press is
    // never refused on the way out.
    if (ReadOnlyGuardURLProtocol::workspaceReadOnly())
        return WorkspaceWriteRefusal::readOnly;
    if (!state)
        return std::nullopt;
    // Read-only is tested before the pause, so a workspace that is both reports readOnly, the
    // reason that reconnecting would not lift.
    const TenantContext *context = state->phase().readyContext();
    if (context && context->isReadOnly)
        return WorkspaceWriteRefusal::readOnly;
    if (workspaceSessionPaused(state))
        return WorkspaceWriteRefusal::sessionPaused;
    return std::nullopt;
}

bool workspaceSessionPaused(const AppState *state)
{
    // Read from the guard, so it counts even when state is null.
    if (ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active)
        return true;
    return state && state->sessionGate() != TovelSessionGate::open;
}

bool workspaceContextReadOnly(const AppState *state, const TenantContext &context)
{
    if (state) {
        const TenantContext *ready = state->phase().readyContext();
        // A ready context of another tenant says nothing about this view. A view made read-only
        // for A stays so while B is ready, but becomes writable once A is ready with its flag
        // cleared.
        if (ready && ready->tenantId == context.tenantId)
            return ready->isReadOnly;
    }
    return context.isReadOnly;
}

bool workspaceWritesRefused(const AppState *state, const TenantContext &context)
{
    // The second call is the overload without a context, which adds the guard's flag and the
    // pause.
    return workspaceContextReadOnly(state, context) || workspaceWritesRefused(state);
}

QString workspaceWriteRefusalText(WorkspaceWriteRefusal refusal)
{
    switch (refusal) {
    case WorkspaceWriteRefusal::readOnly:
        return QStringLiteral("This workspace is read-only.");
    case WorkspaceWriteRefusal::sessionPaused:
        return QStringLiteral("Changes are paused until Orvo reconnects.");
    }
    return {};
}

QString workspaceWriteRefusalText(const AppState *state)
{
    return workspaceWriteRefusalSentence(state).value_or(QString());
}

std::optional<QString> workspaceWriteRefusalSentence(const AppState *state)
{
    const std::optional<WorkspaceWriteRefusal> refusal = workspaceWriteRefusal(state);
    return refusal ? std::optional<QString>(workspaceWriteRefusalText(*refusal)) : std::nullopt;
}

std::optional<QString> workspaceWriteRefusalSentence(const AppState *state, const TenantContext &context)
{
    // Asked first, so the read-only sentence wins over the paused one, in the same order as
    // workspaceWriteRefusal.
    if (workspaceContextReadOnly(state, context))
        return workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly);
    return workspaceWriteRefusalSentence(state);
}

std::optional<QString> writeRefusalIf(bool refused, const AppState *state)
{
    if (!refused)
        return std::nullopt;
    // A refused control always gets a sentence: with the session paused it is the paused one, and
    // with no reason from the state it is the read-only one.
    return workspaceWriteRefusalSentence(state).value_or(workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly));
}

QString workspaceGuardRefusalText(WorkspaceWriteRefusal refusal)
{
    return refusal == WorkspaceWriteRefusal::readOnly ? ReadOnlyGuardURLProtocol::readOnlyRefusal().description
                                                      : TovelSessionPausedError::errorDescription();
}

std::optional<GuardRefusal> workspaceWriteGuardRefusal(const AppState *state)
{
    const std::optional<WorkspaceWriteRefusal> refusal = workspaceWriteRefusal(state);
    if (!refusal)
        return std::nullopt;
    return *refusal == WorkspaceWriteRefusal::readOnly ? ReadOnlyGuardURLProtocol::readOnlyRefusal()
                                                       : TovelSessionPausedError::refusal();
}

std::optional<QString> workspaceGuardRefusalSentence(const AppState *state)
{
    const std::optional<WorkspaceWriteRefusal> refusal = workspaceWriteRefusal(state);
    return refusal ? std::optional<QString>(workspaceGuardRefusalText(*refusal)) : std::nullopt;
}

void followWorkspaceWrites(const AppState *state, QObject *receiver, std::function<void()> recheck)
{
    // An empty function must not be connected, since calling it from the signal would throw
    // std::bad_function_call.
    if (!state || !receiver || !recheck)
        return;
    // With receiver as the context object, Qt drops the connection when it is destroyed. recheck
    // is not run here, so the caller sets its own initial state.
    QObject::connect(state, &AppState::sessionGateChanged, receiver, recheck);
    QObject::connect(state, &AppState::phaseChanged, receiver, recheck);
}

} // namespace orvo
