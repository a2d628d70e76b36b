#include "communications/ContextSignalBus.h"

namespace orvo {

ContextSignalBus &ContextSignalBus::shared()
{
    static ContextSignalBus *bus = new ContextSignalBus;
    return *bus;
}

} // namespace orvo
