#pragma once

#include "publishing/board/EditorialBoardCloseAnswer.h"

#include <functional>

class QWidget;

namespace orvo {

class OrvoConfirmation;

// Carries out a board form's close answer: asks the discard question, closes, or does nothing.
void answerBoardFormClose(EditorialBoardCloseAnswer answer, OrvoConfirmation *discard, const std::function<void()> &close);

// Command-Return confirms while `canConfirm` says so; Escape runs `escape`
// (which knows whether the dialog may be left).
void bindBoardDialogKeys(QWidget *dialog, std::function<bool()> canConfirm, std::function<void()> confirm,
                         std::function<void()> escape);

} // namespace orvo
