#pragma once

#include "appstate/AppState.h"

namespace orvo {

// Sets the published values of an AppState directly, for tests of what
// depends on them (views, menus).
struct AppStateTestAccess
{
    static void setPhase(AppState &state, AppPhase phase) { state.setPhase(std::move(phase)); }
    static void setWorkspaceIdentity(AppState &state, QString identity)
    {
        state.setWorkspaceIdentity(std::move(identity));
    }
    static void setWorkspaceUserId(AppState &state, std::optional<QUuid> user) { state.m_workspaceUserId = user; }
    static void setModuleAvailability(AppState &state, std::optional<TovelModuleAvailability> availability)
    {
        state.m_navigation.setModuleAvailability(std::move(availability));
    }
    static void setSelectedModule(AppState &state, std::optional<TovelModule> module)
    {
        state.m_navigation.setSelectedModule(module);
    }
    static void setLastReadyAnimated(AppState &state, bool animated) { state.m_lastReadyAnimated = animated; }
    static qint64 advanceGeneration(AppState &state) { return state.advanceGeneration(); }
};

} // namespace orvo
