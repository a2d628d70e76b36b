#include "app/workspace/WorkspaceScreensTable.h"

#include "events/preview/views/PreviewPlugins.h"
#include "events/views/forms/EventFormSheets.h"

// What the console looks up in the workspace library (its loader,
// app/root/WorkspaceLibrary.cpp): the build it belongs to, then the table.
extern "C" Q_DECL_EXPORT const char *orvoWorkspaceLibraryBuild()
{
    return ORVO_WORKSPACE_BUILD;
}

extern "C" Q_DECL_EXPORT const orvo::WorkspaceScreens *orvoWorkspaceScreens()
{
    // The create-event sheet previews the invitation e-mail in the mail web
    // plugin's view, loaded from the plugin folder when first shown.
    orvo::EventFormSheets::setPreviewPlugins(&orvo::PreviewPlugins::installed());
    return &orvo::workspaceScreensTable();
}
