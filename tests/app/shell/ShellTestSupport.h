#pragma once

#include "backend/TovelModule.h"
#include "backend/TovelModuleAvailability.h"

namespace orvo::test {

// Every sidebar module granted and switched on.
inline TovelModuleAvailability allModulesAvailability()
{
    TovelModuleAvailability a;
    a.eventsEffective = a.samplesEnabled = a.publishingStanding = true;
    for (TovelModule m : sidebarModules())
        a.operatorModules.insert(rawValue(m));
    return a;
}

} // namespace orvo::test
