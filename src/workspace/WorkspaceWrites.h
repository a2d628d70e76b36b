#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace orvo {

class AppState;
struct GuardRefusal;
struct TenantContext;

// Why the console refuses a change before it is sent, as the request guard
// does: the workspace is read-only (the guard's flag or the ready context),
// or the session is paused (its gate is not open, or the backend session is
// not active: the connection was lost, or the sign-in must be confirmed).
// A view disables its write controls while there is a reason, and says it.
enum class WorkspaceWriteRefusal { readOnly, sessionPaused };

// The reason now, none while writes may be sent; without a state (a view
// built outside a workspace session) only the guard's read-only flag counts.
std::optional<WorkspaceWriteRefusal> workspaceWriteRefusal(const AppState *state);

// Whether the session is paused (the gate is not open or the backend session
// not active), whatever the workspace's read-only flag says: the guard then
// refuses every data call, the reads and the operator's own inbox too.
bool workspaceSessionPaused(const AppState *state);

inline bool workspaceWritesRefused(const AppState *state)
{
    return workspaceWriteRefusal(state).has_value();
}

// Whether the workspace a view was made for is read-only now: the ready
// context's flag while the phase holds that workspace (its access may have
// changed since the view was made), else the flag of the view's own context.
bool workspaceContextReadOnly(const AppState *state, const TenantContext &context);

// As above, or read-only by the view's context (workspaceContextReadOnly).
bool workspaceWritesRefused(const AppState *state, const TenantContext &context);

// The sentence for a refused control's tooltip.
QString workspaceWriteRefusalText(WorkspaceWriteRefusal refusal);

// The sentence for the current reason; empty while writes may be sent.
QString workspaceWriteRefusalText(const AppState *state);

// The same, none while writes may be sent.
std::optional<QString> workspaceWriteRefusalSentence(const AppState *state);
// As above, or the read-only sentence when the view's workspace is
// read-only (workspaceContextReadOnly).
std::optional<QString> workspaceWriteRefusalSentence(const AppState *state, const TenantContext &context);

// For a control a view refuses (`refused`, as it decided): the state's
// reason, or read-only when the state names none (the view was made
// read-only by its context). None when the view does not refuse it.
std::optional<QString> writeRefusalIf(bool refused, const AppState *state);

// The sentence the request guard itself refuses a write with (what a press
// that met the refusal ends with, as a refused send would): the read-only
// refusal's, or the paused session's "Sign in again to continue.".
QString workspaceGuardRefusalText(WorkspaceWriteRefusal refusal);
// The request guard's own refusal of a write while there is a reason (its
// domain, code and sentence), none while writes may go.
std::optional<GuardRefusal> workspaceWriteGuardRefusal(const AppState *state);
std::optional<QString> workspaceGuardRefusalSentence(const AppState *state);

// Calls `recheck` (on `receiver`, for as long as it lives) whenever the
// reason may have changed: the gate moved or the phase took another context.
void followWorkspaceWrites(const AppState *state, QObject *receiver, std::function<void()> recheck);

} // namespace orvo
