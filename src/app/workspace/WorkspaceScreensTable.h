#pragma once

#include "app/root/WorkspaceScreens.h"

namespace orvo {

// The workspace's answers to the root (app/root/WorkspaceScreens.h): the
// same table linked into the tests and exported by the console's library.
const WorkspaceScreens &workspaceScreensTable();

} // namespace orvo
