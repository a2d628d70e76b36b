// The address search of the demo workspace: a few invented addresses.
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/maps/MapsStandIn.h"

#include <memory>

namespace orvo::localbackend::demo {

void installMaps(LocalBackend &backend)
{
    auto maps = std::make_shared<MapsStandIn>();
    maps->places = MapsStandIn::demoPlaces();
    MapsStandIn::install(backend, maps);
}

} // namespace orvo::localbackend::demo
