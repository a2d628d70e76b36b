#pragma once

// What the contact form's save and its settling of a lost create share.

namespace orvo {

inline constexpr char kFormCreateUnclearText[] =
    "The answer was lost; the contact may have been saved. Check the Directory before saving again.";

} // namespace orvo
