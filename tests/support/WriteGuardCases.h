#pragma once

#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "workspace/WorkspaceWrites.h"

#include <QString>

#include <functional>
#include <vector>

namespace orvo::test {

// The two states in which the console refuses writes before sending them,
// each with how a test brings it about and ends it and the sentence the
// controls then show: a read-only workspace, and a session recovering.
struct WriteGuardCase
{
    const char *name;
    std::function<void()> close;
    std::function<void()> open;
    QString why;     // what the controls say
    QString refused; // what a press the guard met ends with: the guard's own sentence
};

inline std::vector<WriteGuardCase> writeGuardCases(AppState &app)
{
    return {
        {"read-only workspace", [] { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true); },
         [] { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false); },
         workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly),
         workspaceGuardRefusalText(WorkspaceWriteRefusal::readOnly)},
        {"session recovering", [&app] { app.setSessionGate(TovelSessionGate::recovering); },
         [&app] { app.setSessionGate(TovelSessionGate::open); },
         workspaceWriteRefusalText(WorkspaceWriteRefusal::sessionPaused),
         workspaceGuardRefusalText(WorkspaceWriteRefusal::sessionPaused)},
    };
}

} // namespace orvo::test
