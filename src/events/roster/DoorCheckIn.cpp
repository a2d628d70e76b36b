/*
 * Sends the check-in or check-out of one door row, turns the result into an outcome, and can read
 * the roster back to see whether a mark holds. The row's kind decides both the procedure and the
 * roster part: member kinds go by the event guest id, legacy kinds by the legacy ids.
 * recordDoorCheckIn takes its call from doorCheckInCall and awaits it; doorCheckInHolds is a
 * separate step that recordDoorCheckIn does not run.
 */
#include "events/roster/DoorCheckIn.h"

#include "events/service/EventsService.h"
#include "platform/async/CancelledError.h"
#include "workspace/WriteOutcome.h"

#include <exception>
#include <stdexcept>

namespace orvo {

DoorRosterPart doorRosterPart(DoorAttendee::Kind kind)
{
    // The switch has no default label, so a compiler can warn here when a kind is added.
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

QString doorCheckInUnclearText(const QString &displayName)
{
    return QStringLiteral("Check-in for ") + displayName
           + QStringLiteral(" may have been recorded, but its answer did not arrive. Refresh the roster before trying again.");
}

// The id tests must match those in doorCheckInCall. If they drift apart, a row reported as
// writable could end up skipped.
bool doorAttendeeIsWritable(const DoorAttendee &attendee)
{
    switch (attendee.kind) {
    case DoorAttendee::Kind::memberPrimary:
    case DoorAttendee::Kind::memberCompanion:
        return attendee.eventGuestId.has_value();
    case DoorAttendee::Kind::legacyPrimary:
        return attendee.legacyGuestId.has_value();
    case DoorAttendee::Kind::legacyCompanion:
        return attendee.legacyGuestId.has_value() && attendee.legacyCompanionId.has_value();
    }
    return false;
}

// This is a plain function that returns the service's task, not a coroutine, so its reference
// parameters are used only until it returns.
std::optional<QCoro::Task<void>> doorCheckInCall(const EventsService &service, const DoorAttendee &attendee,
                                                 bool checkIn, CancelToken token)
{
    switch (attendee.kind) {
    case DoorAttendee::Kind::memberPrimary:
    case DoorAttendee::Kind::memberCompanion:
        if (attendee.eventGuestId)
            return service.setGuestCheckedIn(*attendee.eventGuestId, checkIn, std::move(token));
        break;
    case DoorAttendee::Kind::legacyPrimary:
        if (attendee.legacyGuestId)
            return service.setLegacyGuestCheckedIn(*attendee.legacyGuestId, checkIn, std::move(token));
        break;
    case DoorAttendee::Kind::legacyCompanion:
        if (attendee.legacyGuestId && attendee.legacyCompanionId)
            return service.setLegacyCompanionCheckedIn(*attendee.legacyGuestId, *attendee.legacyCompanionId, checkIn,
                                                       std::move(token));
        break;
    }
    return std::nullopt;
}

QCoro::Task<bool> doorCheckInHolds(EventsService service, QUuid eventId, DoorAttendee attendee, bool checkIn,
                                   QList<EventInvitation> invitations, CancelToken token)
{
    // Only the list of the attendee's own part is fetched. The other stays empty, so the rows
    // built below hold no guests from it.
    QList<EventGuest> guests;
    QList<LegacyEventGuest> legacyGuests;
    if (doorRosterPart(attendee.kind) == DoorRosterPart::memberGuests) {
        QCoro::Task<QList<EventGuest>> read = service.fetchEventGuests(eventId, std::move(token));
        guests = co_await std::move(read);
    } else {
        QCoro::Task<QList<LegacyEventGuest>> read = service.fetchLegacyGuests(eventId, std::move(token));
        legacyGuests = co_await std::move(read);
    }
    for (const DoorAttendee &row : doorAttendees(guests, invitations, legacyGuests)) {
        // The rebuilt row is matched by its id, and the presence of a check-in time is compared
        // with the state asked for. With a time present, a check-in gives true and a check-out
        // false; without one it is the other way round.
        if (row.id == attendee.id)
            co_return row.checkedInAt.has_value() == checkIn;
    }
    // Not on the door's list now (declined or removed meanwhile, perhaps by
    // someone else): the read cannot tell whether the mark was recorded.
    throw WriteCheckCannotTell();
}

QCoro::Task<DoorCheckInOutcome> recordDoorCheckIn(EventsService service, QUuid eventId, DoorAttendee attendee,
                                                  bool checkIn, CancelToken token)
{
    // Starts out as skipped, which is what the caller gets, with only the event id filled in, when
    // a needed id is absent.
    DoorCheckInOutcome outcome;
    outcome.eventId = eventId;

    // The missing id is settled before the try block, so it never turns into a failure text.
    std::optional<QCoro::Task<void>> call = doorCheckInCall(service, attendee, checkIn, token);
    if (!call)
        co_return outcome;

    bool confirmed = false;
    try {
        co_await std::move(*call);
        confirmed = true;
    } catch (const CancelledError &) {
        // This handler must stay ahead of the general one, so that a cancelled call leaves as an
        // exception instead of becoming a failed outcome.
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
    // Set only on this path: a failed outcome carries no reload, just its text.
    outcome.reload = doorRosterPart(attendee.kind);
    if (checkIn)
        outcome.checkedInName = attendee.displayName;
    co_return outcome;
}

} // namespace orvo
