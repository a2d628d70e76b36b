#include "events/roster/DoorCheckIn.h"

#include "events/service/EventsService.h"
#include "platform/async/CancelledError.h"

#include <exception>

namespace orvo {

DoorRosterPart doorRosterPart(DoorAttendee::Kind kind)
{
    switch (kind) {
    case DoorAttendee::Kind::memberPrimary:
    case DoorAttendee::Kind::memberCompanion:
        return DoorRosterPart::memberGuests;
    case DoorAttendee::Kind::legacyPrimary:
    case DoorAttendee::Kind::legacyCompanion:
        return DoorRosterPart::legacyGuests;
    }
    return DoorRosterPart::memberGuests;
}

QString doorCheckInFailureText(const QString &displayName)
{
    return QStringLiteral("Check-in could not be confirmed for ") + displayName
           + QStringLiteral(". Refresh the roster before trying again.");
}

QCoro::Task<DoorCheckInOutcome> recordDoorCheckIn(EventsService service, QUuid eventId, DoorAttendee attendee,
                                                  bool checkIn, CancelToken token)
{
    DoorCheckInOutcome outcome;
    outcome.eventId = eventId;

    // The call, or none when the row lacks an id it needs.
    std::optional<QCoro::Task<void>> call;
    switch (attendee.kind) {
    case DoorAttendee::Kind::memberPrimary:
    case DoorAttendee::Kind::memberCompanion:
        if (attendee.eventGuestId)
            call.emplace(service.setGuestCheckedIn(*attendee.eventGuestId, checkIn, token));
        break;
    case DoorAttendee::Kind::legacyPrimary:
        if (attendee.legacyGuestId)
            call.emplace(service.setLegacyGuestCheckedIn(*attendee.legacyGuestId, checkIn, token));
        break;
    case DoorAttendee::Kind::legacyCompanion:
        if (attendee.legacyGuestId && attendee.legacyCompanionId)
            call.emplace(service.setLegacyCompanionCheckedIn(*attendee.legacyGuestId, *attendee.legacyCompanionId,
                                                            checkIn, token));
        break;
    }
    if (!call)
        co_return outcome;

    bool confirmed = false;
    try {
        co_await std::move(*call);
        confirmed = true;
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &) {
        // The failure's own text is not shown: the fixed text tells the staff what to do.
    }
    if (!confirmed) {
        outcome.result = DoorCheckInOutcome::Result::failed;
        outcome.errorText = doorCheckInFailureText(attendee.displayName);
        co_return outcome;
    }
    outcome.result = DoorCheckInOutcome::Result::recorded;
    outcome.reload = doorRosterPart(attendee.kind);
    if (checkIn)
        outcome.checkedInName = attendee.displayName;
    co_return outcome;
}

} // namespace orvo
