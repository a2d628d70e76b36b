#pragma once

#include "events/records/EventGuest.h"
#include "events/records/GuestRows.h"
#include "platform/async/CancelToken.h"

#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EventsService;

// The part of an event's roster that a door check-in changes, and so the
// part to load again once the check-in is recorded.
enum class DoorRosterPart { memberGuests, legacyGuests };

DoorRosterPart doorRosterPart(DoorAttendee::Kind kind);

// The text shown when the backend did not confirm a check-in or check-out.
QString doorCheckInFailureText(const QString &displayName);
// The same when the answer was lost and the check could not tell.
QString doorCheckInUnclearText(const QString &displayName);

// What became of one check-in or check-out at the door.
struct DoorCheckInOutcome
{
    enum class Result {
        skipped,  // the row lacks an id its procedure needs: nothing was sent
        recorded, // the backend took it
        failed,   // the backend refused it or its outcome is unknown
    };

    Result result = Result::skipped;
    // The event the caller named: its roster part is the one to reload,
    // whichever event is on screen by the time the answer comes.
    QUuid eventId;
    // Set when recorded.
    std::optional<DoorRosterPart> reload;
    // Set for a recorded check-in (never a check-out): the name to keep as
    // the last one checked in once the reload has run.
    std::optional<QString> checkedInName;
    // Set when failed.
    std::optional<QString> errorText;

    bool operator==(const DoorCheckInOutcome &) const = default;
};

// Checks the attendee in (true) or out (false) with the procedure of its
// kind. The attendee is a row built from the roster of `eventId`; the
// outcome names that event for the reload. A failure is never retried here:
// after an unclear outcome only a reload tells what the backend holds.
// Cancellation passes on as CancelledError.
QCoro::Task<DoorCheckInOutcome> recordDoorCheckIn(EventsService service, QUuid eventId, DoorAttendee attendee,
                                                  bool checkIn, CancelToken token = CancelToken());

// A row can be checked in or out only with the ids its procedure needs.
bool doorAttendeeIsWritable(const DoorAttendee &attendee);

// The check-in (true) or check-out call of the attendee's kind; none when the
// row lacks an id its procedure needs.
std::optional<QCoro::Task<void>> doorCheckInCall(const EventsService &service, const DoorAttendee &attendee,
                                                 bool checkIn, CancelToken token);

// Reads the attendee's part of the roster of `eventId` back from the backend
// (never from a store's shown lists, which a newer reload may replace):
// true when its row holds the state asked for; throws when the attendee is
// not on the door's list (nothing to tell by). Member rows are built with
// `invitations`, the event's as known.
QCoro::Task<bool> doorCheckInHolds(EventsService service, QUuid eventId, DoorAttendee attendee, bool checkIn,
                                   QList<EventInvitation> invitations, CancelToken token);

} // namespace orvo
