#pragma once

#include "publishing/board/EditorialBoardCloseAnswer.h"

#include <functional>

namespace orvo {

class OrvoConfirmation;

// Carries out a board form's close answer: asks the discard question, closes, or does nothing.
void answerBoardFormClose(EditorialBoardCloseAnswer answer, OrvoConfirmation *discard, const std::function<void()> &close);

} // namespace orvo
