#pragma once

#include "events/records/SeatingRecords.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

// What the seating editor's guest side works out from the layout and the
// unassigned list: the guest lists and their search, the open guest's
// record, a move, the live-layout question's wording and where a located
// seat scrolls to. Plain values, no widgets.
namespace orvo::seating {

// One guest being moved to another seat; fixed once built.
struct MoveMode
{
    QUuid guestId;
    QUuid fromSeatId;
    bool isLegacy = false;          // a legacy guest or a legacy companion
    QString guestKind;              // "member" when the assignment has none
    std::optional<QUuid> legacyGuestIdForEmail; // the legacy guest mailed after the move

    bool operator==(const MoveMode &) const = default;
};

// The open guest's portrait address and dietary flags (true: required).
struct GuestExtraState
{
    std::optional<QString> avatarUrl;
    std::optional<QMap<QString, bool>> dietary;

    bool operator==(const GuestExtraState &) const = default;
};

// Which guest row the extras are read from.
struct GuestExtraRequest
{
    QUuid guestId;
    QString guestKind;
    std::optional<QUuid> legacyGuestId;
    std::optional<QUuid> legacyCompanionId;

    bool operator==(const GuestExtraRequest &) const = default;
};

// The assigned-guest panel's record, derived afresh from the store.
struct GuestDetailData
{
    QUuid guestId;
    QString name;      // "Unknown" without one
    QString guestKind; // "guest" without one
    bool isVip = false;
    std::optional<QUuid> memberId;
    bool checkedIn = false;
    std::optional<QUuid> seatId;
    std::optional<QString> seatIdentifier;
    std::optional<QString> elementLabel;
    bool isAssigned = false;

    bool operator==(const GuestDetailData &) const = default;
};

// One seated guest as the sidebar lists it.
struct AssignedGuestInfo
{
    QUuid seatId;
    QUuid guestId;
    std::optional<QUuid> legacyGuestId;
    std::optional<QUuid> legacyCompanionId;
    QString guestName;      // "Unknown" without one
    QString seatIdentifier; // "—" when the seat is not in the layout or has no label
    bool isVip = false;
    bool isCheckedIn = false;
    QString guestKind; // "member" without one

    bool operator==(const AssignedGuestInfo &) const = default;
};

// The guest panel's initials: the name trimmed first (the seat chips take
// a one-word name's first two characters as they stand).
QString guestInitials(const QString &name);

// The short kind label: MBR, COMP, LGC, LGC+, else EXT (exact match).
QString guestKindBadge(const std::optional<QString> &guestKind);
// "LGC+" with a companion id, "LGC" with a legacy guest id, else none.
std::optional<QString> legacyBadge(const AssignedGuestInfo &info);

QList<AssignedGuestInfo> assignedGuestInfos(const std::optional<SeatingLayout> &layout);
// A plain lower-cased substring search, untrimmed; an empty query keeps all.
QList<UnassignedGuest> filteredUnassignedGuests(const QList<UnassignedGuest> &guests, const QString &query);
QList<AssignedGuestInfo> filteredAssignedGuests(const QList<AssignedGuestInfo> &guests, const QString &query);

// A seat nobody sits on, as the seat picker of a guest lists it.
struct EmptySeatChoice
{
    QUuid seatId;
    QString identifier; // the seat's identifier, else its label, else the no-seat dash
    QString element;    // the element's label; empty without one

    bool operator==(const EmptySeatChoice &) const = default;
};
// The layout's seats without an assignment, element by element and seat by
// seat as the layout lists them; none without a layout.
QList<EmptySeatChoice> emptySeatChoices(const std::optional<SeatingLayout> &layout);
// A plain lower-cased substring search of the identifier and the element;
// an empty query keeps all.
QList<EmptySeatChoice> filteredEmptySeats(const QList<EmptySeatChoice> &seats, const QString &query);

// None without a layout or when the guest is in neither list.
std::optional<GuestDetailData> guestDetailData(const std::optional<QUuid> &guestId,
                                               const std::optional<SeatingLayout> &layout,
                                               const QList<UnassignedGuest> &unassigned);
// The first assignment of the guest, then the first unassigned entry, fill
// the kind ("member" without either) and the legacy ids.
GuestExtraRequest guestExtraRequest(const QUuid &guestId, const std::optional<SeatingLayout> &layout,
                                    const QList<UnassignedGuest> &unassigned);

// A move of the guest from a seat, read from the guest's first assignment
// (a member's move when it has none).
MoveMode moveModeFor(const QUuid &guestId, const QUuid &fromSeatId, const std::optional<SeatingLayout> &layout);
// The first assignment on a seat.
std::optional<SeatingAssignment> assignmentOnSeat(const std::optional<SeatingLayout> &layout, const QUuid &seatId);

// The legacy guest e-mailed after an assign on a live layout: only a guest
// with a legacy guest id (a legacy guest, or a companion of one).
std::optional<QUuid> assignMailRecipient(const UnassignedGuest &guest);
// After a move: only the legacy guest id the move carries. A companion
// without one is not mailed, and a member's guest id never stands in.
std::optional<QUuid> moveMailRecipient(const MoveMode &move);

// The seat changes the live-layout question is asked for.
enum class SeatChange { assign, move, unassign };

struct LiveGuardTexts
{
    QString title;
    QString body;
    std::optional<QString> subtext;

    bool operator==(const LiveGuardTexts &) const = default;
};
// The question asked before a change on a published layout. It says what is
// sent: an unassign sends nothing, and a legacy guest without a legacy guest
// id to mail is told no e-mail goes out.
LiveGuardTexts liveGuardTexts(SeatChange change, const QString &guestKind, bool isLegacy, bool mailsLegacyGuest);

// Where a located seat's element sits: the element and the scroll origin
// that centres its position in a viewport of `canvasSize` (floors 800 × 500).
struct LocateTarget
{
    QUuid elementId;
    QPointF origin;

    bool operator==(const LocateTarget &) const = default;
};
std::optional<LocateTarget> locateTarget(const std::optional<SeatingLayout> &layout, const QUuid &seatId,
                                         QSizeF canvasSize, double zoom);

} // namespace orvo::seating
