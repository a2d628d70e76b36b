#include "platform/net/NetworkLibrary.h"
#include "platform/net/QtNetworkEntries.h"

#include <QtGlobal>

// What the console looks up in the network library (its loader,
// app/root/NetworkLibrary.cpp): the build it belongs to, then the table.
extern "C" Q_DECL_EXPORT const char *orvoNetworkLibraryBuild()
{
    return ORVO_WORKSPACE_BUILD;
}

extern "C" Q_DECL_EXPORT const orvo::NetworkEntryPoints *orvoNetworkEntryPoints()
{
    return &orvo::qtNetworkEntryPoints();
}
