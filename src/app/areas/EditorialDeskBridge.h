#pragma once

#include "workspace/AreaRegistration.h"

namespace orvo {

// Hands the editorial desk the brand library's agency list: the one place
// that knows both areas joins their seams, so neither includes the other.
AreaRegistration editorialDeskBridgeRegistration();

// Why the desk's discussion entry is off while the desk holds no access
// and has not lost it: its read failed, or it has not answered yet.
inline constexpr char kDeskUnreadText[] = "The desk could not be read. Refresh to try again.";
inline constexpr char kDeskReadingText[] = "The desk is still being read.";

} // namespace orvo
