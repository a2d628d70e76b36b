#pragma once

namespace orvo {

// What a board form's close request comes to: nothing while the desk has a
// change open, the discard question when something was entered, else closing.
enum class EditorialBoardCloseAnswer { ignored, askDiscard, close };

} // namespace orvo
