#include "app/windows/StartOnce.h"

#include "appstate/AppState.h"

namespace orvo {

void startOnce(AppState &state)
{
    if (state.startedBootstrap)
        return;
    state.startedBootstrap = true;
    // The returned task is dropped on purpose: it frees itself when it ends.
    state.runDetached(state.bootstrap());
}

} // namespace orvo
