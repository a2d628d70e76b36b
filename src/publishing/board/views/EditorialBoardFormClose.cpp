/*
 * Gives board dialogs a shared way to act on a close answer and to bind their confirm and escape
 * keys.
 */
#include "publishing/board/views/EditorialBoardFormClose.h"

#include "design/confirm/OrvoConfirmation.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace orvo {

void answerBoardFormClose(EditorialBoardCloseAnswer answer, OrvoConfirmation *discard, const std::function<void()> &close)
{
    switch (answer) {
    case EditorialBoardCloseAnswer::ignored:
        return;
    case EditorialBoardCloseAnswer::askDiscard:
        // Without a discard question the form just stays open.
        if (discard)
            discard->setPresented(true);
        return;
    case EditorialBoardCloseAnswer::close:
        close();
        return;
    }
}

void bindBoardDialogKeys(QWidget *dialog, std::function<bool()> canConfirm, std::function<void()> confirm,
                         std::function<void()> escape)
{
    auto *submit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), dialog);
    QObject::connect(submit, &QShortcut::activated, dialog, [canConfirm, confirm] {
        // Evaluated at each key press, so it reflects the dialog's current state.
        if (canConfirm())
            confirm();
    });
    auto *exit = new QShortcut(QKeySequence(Qt::Key_Escape), dialog);
    // Escape works only while the focus is inside the dialog, leaving the key to the rest of the
    // window.
    exit->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(exit, &QShortcut::activated, dialog, std::move(escape));
}

} // namespace orvo
