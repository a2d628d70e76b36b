#pragma once

#include "app/root/RootTestSupport.h"
#include "backend/TovelModule.h"
#include "backend/TovelModuleAvailability.h"

#include <optional>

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

// Shell tests start from a ready workspace with the modules they grant.
class ShellViewTest : public RootViewTest
{
protected:
    AppState &readyState(const TenantContext &context = sampleContext(),
                         std::optional<TovelModuleAvailability> availability = allModulesAvailability())
    {
        return states.readyState(context, std::move(availability));
    }
};

} // namespace orvo::test
