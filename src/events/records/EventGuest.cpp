#include "events/records/EventGuest.h"

#include "events/records/EventTimestamp.h"

namespace orvo {

QString EventGuest::displayName() const
{
    if (outGuestKind && *outGuestKind == QStringLiteral("erased"))
        return QStringLiteral("Erased member");
    if (outDisplayName)
        return *outDisplayName;
    if (outGuestName)
        return *outGuestName;
    return QStringLiteral("Unknown");
}

bool EventInvitation::canSendReminder() const
{
    return invitationLifecycle && *invitationLifecycle == QStringLiteral("issued")
           && rsvpStatus.value_or(QStringLiteral("pending")) == QStringLiteral("pending") && !reminderSentAt;
}

bool EventInvitation::needsReconfirmation() const
{
    if (!rsvpStatus || *rsvpStatus != QStringLiteral("accepted"))
        return false;
    const std::optional<QDateTime> requested = parseEventTimestamp(reconfirmRequestedAt);
    if (!requested)
        return false;
    const std::optional<QDateTime> responded = parseEventTimestamp(respondedAt);
    if (!responded)
        return true;
    return *responded < *requested;
}

} // namespace orvo
