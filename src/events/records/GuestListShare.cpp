/*
 * Titles a guest list link from its optional collaborator fields, falling through so that the
 * title is never empty.
 */
#include "events/records/GuestListShare.h"

#include "events/records/EventText.h"

namespace orvo {

QString GuestListShare::displayTitle() const
{
    if (collaboratorName) {
        const QString name = trimmedBlanks(*collaboratorName);
        // A name made of blanks alone falls through to the e-mail address.
        if (!name.isEmpty())
            return name;
    }
    if (collaboratorEmail && !collaboratorEmail->isEmpty())
        return *collaboratorEmail;
    return QStringLiteral("Untitled link");
}

} // namespace orvo
