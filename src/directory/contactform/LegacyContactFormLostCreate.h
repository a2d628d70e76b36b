#pragma once

// What the contact form's save and its settling of a lost create share.

namespace orvo {

inline constexpr char kFormCreateUnclearText[] =
    "The answer was lost; the contact may have been saved. Check the Directory before saving again.";
// Unclear, and the check read what the Directory holds and cannot tell.
inline constexpr char kFormCreateCannotTellText[] =
    "The answer was lost; the contact may have been saved, and what the Directory holds cannot tell. "
    "Check the Directory, or create another.";

} // namespace orvo
