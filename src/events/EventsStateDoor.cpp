// Door check-in: each check-in or check-out is one write whose outcome is the
// service's answer; a lost answer is checked by reading the attendee's row
// back. The roster reload that follows only shows it: a newer reload (a
// second check-in, a live update, REFRESH) may replace it without making a
// check-in that worked read as failed.
#include "events/EventsState.h"
#include "events/EventsStateRosterWrite.h"

#include "events/roster/DoorCheckIn.h"

namespace orvo {

namespace events_state_door {

// The call answered is the check-in recorded: the service took this
// operator's mark. The roster read after it only shows the row, which another
// desk may have marked again since; that never makes this one read as failed.
QCoro::Task<bool> doorCheckInRecorded(EventsService calls, DoorAttendee attendee, bool checkIn, CancelToken token)
{
    std::optional<QCoro::Task<void>> call = doorCheckInCall(calls, attendee, checkIn, std::move(token));
    if (call)
        co_await std::move(*call);
    co_return true;
}

// The check-in's call, noting the guard's sentence when the console refused
// it before sending.
QCoro::Task<bool> guardedCheckIn(QCoro::Task<bool> call, std::shared_ptr<std::optional<QString>> guarded)
{
    try {
        auto awaited = co_await std::move(call);
        co_return awaited;
    } catch (...) {
        *guarded = guardRefusalText(std::current_exception());
        throw;
    }
}

QCoro::Task<void> doorNothingToDo()
{
    co_return;
}

} // namespace events_state_door

using namespace events_state_door;

QList<DoorAttendee> EventsState::doorAttendees() const
{
    return orvo::doorAttendees(guests, invitations, legacyGuests);
}

QCoro::Task<void> EventsState::setCheckedIn(DoorAttendee attendee, bool checkedIn, QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    doorCheckInError.reset();
    emit changed();
    // The attendee must be a row of this event's roster as shown now: a row
    // kept from another event is never checked in under this one.
    bool belongs = shownEventId() == eventId && m_partOwner[guestsPart] == eventId
        && m_partOwner[legacyGuestsPart] == eventId;
    if (belongs) {
        belongs = false;
        for (const DoorAttendee &row : doorAttendees()) {
            if (row.id == attendee.id) {
                belongs = true;
                break;
            }
        }
    }
    if (!belongs) {
        doorCheckInError = doorCheckInFailureText(attendee.displayName);
        emit changed();
        co_return;
    }
    // Nothing is sent under an id the server does not know.
    if (!doorAttendeeIsWritable(attendee))
        co_return;

    const EventsService calls = service();
    const DoorRosterPart part = doorRosterPart(attendee.kind);
    // The console's own guard refusing the call: its sentence, set by the call.
    const auto guarded = std::make_shared<std::optional<QString>>();
    const QString name = attendee.displayName;
    const auto failedText = [guarded, name] { return guarded->value_or(doorCheckInFailureText(name)); };
    Write<bool> write;
    write.call = [calls, attendee, checkedIn, guarded](CancelToken token) {
        return guardedCheckIn(doorCheckInRecorded(calls, attendee, checkedIn, std::move(token)), guarded);
    };
    write.confirm = [calls, eventId, attendee, checkedIn, shown = invitations](CancelToken token) {
        return doorCheckInHolds(calls, eventId, attendee, checkedIn, shown, std::move(token));
    };
    write.key = QStringLiteral("checkIn:") + attendee.id + (checkedIn ? QStringLiteral(":in") : QStringLiteral(":out"));
    // The failure's own text is not shown: the fixed text tells the staff
    // what to do, or the guard's sentence why nothing was sent.
    write.refusedText = doorCheckInFailureText(name);
    write.shown = [this, failedText, name](const WriteOutcome &outcome) {
        if (outcome.isApplied() || outcome.kind() == WriteOutcome::Kind::checking)
            doorCheckInError.reset();
        else if (outcome.isUnsettled())
            doorCheckInError = doorCheckInUnclearText(name);
        else
            doorCheckInError = failedText();
    };
    write.after = [self, eventId, part, checkedIn, name = attendee.displayName](std::optional<bool>) -> QCoro::Task<void> {
        if (!self)
            return doorNothingToDo();
        if (checkedIn)
            self->doorLastCheckedInName = name;
        return part == DoorRosterPart::memberGuests ? self->loadGuests(eventId) : self->loadLegacyGuests(eventId);
    };
    QCoro::Task<WriteResult<bool>> running =
        runRosterWrite(RosterWrite::checkIn, eventId, &EventsState::doorCheckInError, std::move(write));
    const WriteResult<bool> result = co_await std::move(running);
    // A check-in of another attendee started meanwhile owns the slot's
    // outcome; this one's failure is still told.
    if (self && result.landed && !result.outcome.isApplied()) {
        const QString said = result.outcome.isUnsettled() ? doorCheckInUnclearText(name) : failedText();
        if (doorCheckInError != said) {
            doorCheckInError = said;
            emit changed();
        }
    }
}

} // namespace orvo
