/*
 * Builds the destructive window confirmation asked before input is dropped, passing an empty
 * message and a fixed cancel label.
 */
#include "design/confirm/DiscardPrompt.h"

#include "design/confirm/OrvoWindowConfirmation.h"

namespace orvo {

OrvoWindowConfirmation *discardPrompt(QWidget *view, const DiscardWording &wording)
{
    return new OrvoWindowConfirmation(view, wording.title, QString(), wording.confirm, QStringLiteral("Keep editing"),
                                      true);
}

} // namespace orvo
