#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// The relationship area's one store of the session, `TovelRelationshipState`:
// it hands it to the Directory here; the desk finds it among the offered
// stores.
AreaRegistration relationshipsRegistration();

} // namespace orvo
