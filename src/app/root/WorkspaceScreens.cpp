/*
 * Keeps one process-wide record of the workspace's function table and of the lent updater, so the
 * provider is asked at most once. The two may arrive in either order, and whichever comes second
 * makes the connectUpdater() call.
 */
#include "app/root/WorkspaceScreens.h"

#include "app/updater/TovelSparkle.h"

#include <QPointer>

namespace orvo {

namespace {

struct Loaded
{
    bool tried = false;
    const WorkspaceScreens *screens = nullptr;
    QPointer<TovelSparkle> sparkle;
};

Loaded &loaded()
{
    static Loaded state;
    return state;
}

} // namespace

const WorkspaceScreens *workspaceScreens()
{
    Loaded &state = loaded();
    if (!state.tried) {
        // Set before the provider runs, so a failed load stays failed: later calls return null
        // without another attempt.
        state.tried = true;
        state.screens = provideWorkspaceScreens();
        if (state.screens && state.sparkle)
            state.screens->connectUpdater(*state.sparkle);
    }
    return state.screens;
}

void prepareWorkspaceScreens()
{
    if (!loaded().tried)
        prepareProvidedWorkspaceScreens();
}

bool workspaceScreensLoaded()
{
    return loaded().tried;
}

void setWorkspaceUpdater(TovelSparkle *sparkle)
{
    Loaded &state = loaded();
    state.sparkle = sparkle;
    if (state.screens && sparkle)
        state.screens->connectUpdater(*sparkle);
}

} // namespace orvo
