#include "app/workspace/WorkspaceScreensTable.h"

namespace orvo {

// Linked in (orvo_app): the tests' programs hold the workspace themselves.
const WorkspaceScreens *provideWorkspaceScreens()
{
    return &workspaceScreensTable();
}

void prepareProvidedWorkspaceScreens()
{
}

} // namespace orvo
