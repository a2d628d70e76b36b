#include "publishing/board/views/EditorialBoardFormClose.h"

#include "design/confirm/OrvoConfirmation.h"

namespace orvo {

void answerBoardFormClose(EditorialBoardCloseAnswer answer, OrvoConfirmation *discard, const std::function<void()> &close)
{
    switch (answer) {
    case EditorialBoardCloseAnswer::ignored:
        return;
    case EditorialBoardCloseAnswer::askDiscard:
        if (discard)
            discard->setPresented(true);
        return;
    case EditorialBoardCloseAnswer::close:
        close();
        return;
    }
}

} // namespace orvo
