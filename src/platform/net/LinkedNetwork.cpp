#include "platform/net/NetworkLibrary.h"
#include "platform/net/QtNetworkEntries.h"

namespace orvo {

// A program that links the network code in (the tests, the stand-in's
// tools) reaches it here; the console defines its own loader instead.
const NetworkEntryPoints *provideNetworkEntryPoints()
{
    return &qtNetworkEntryPoints();
}

} // namespace orvo
