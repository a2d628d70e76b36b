#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// The representation area owns no store in the session: it offers the
// Directory's person pages their representation section, and takes the
// Directory's contact form and record pages and the brand library's panel
// for the section's sheets.
AreaRegistration representationRegistration();

} // namespace orvo
