#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// Discovery's part of a workspace session: its store, its module with the member page another area offers, and the refresh of its lists it offers.
AreaRegistration discoveryRegistration();

} // namespace orvo
