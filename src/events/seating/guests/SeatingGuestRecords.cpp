/*
 * Derives the guest side's lists, records, question texts and scroll target from a layout and the
 * unassigned guests passed in. The functions keep no state and change none of their arguments, so
 * a result goes stale once the layout changes and has to be derived again. Guest and seat lookups
 * are linear and take the first match. Where a guest may appear in both sources, the assignment is
 * read first and the unassigned entry fills what it lacks. A move starts in moveModeFor, whose
 * legacy fields later decide in moveMailRecipient who is mailed.
 */
#include "events/seating/guests/SeatingGuestRecords.h"

#include "events/seating/SeatingLabels.h"

#include <algorithm>

namespace orvo::seating {

namespace {

// Stands in for a missing coordinate in locateTarget, on each axis separately, so an element with
// only x stored keeps that x.
constexpr double kSeatingGuestsMissingCoordinate = 400;
// Floors for the viewport, so a canvas that reports a tiny or zero size still gives a usable
// centring offset.
constexpr double kSeatingGuestsMinViewWidth = 800;
constexpr double kSeatingGuestsMinViewHeight = 500;

QString seatingGuestsNoLabel()
{
    return QString::fromUtf16(kNoSeatLabel);
}

// The pointer leads into the caller's layout, so it must not outlive that layout or a change to
// its assignments. Null covers no layout, no assignment list and no match alike.
const SeatingAssignment *seatingGuestsAssignmentOf(const std::optional<SeatingLayout> &layout, const QUuid &guestId)
{
    if (!layout || !layout->assignments)
        return nullptr;
    for (const SeatingAssignment &assignment : *layout->assignments) {
        if (assignment.guestId == guestId)
            return &assignment;
    }
    return nullptr;
}

// Points into the list passed in, under the same lifetime rule as the assignment lookup.
const UnassignedGuest *seatingGuestsUnassignedOf(const QList<UnassignedGuest> &unassigned, const QUuid &guestId)
{
    for (const UnassignedGuest &guest : unassigned) {
        if (guest.guestId == guestId)
            return &guest;
    }
    return nullptr;
}

// Only the name is lowered here: a caller that passes a query with capitals would never get a
// match. Callers lower it once, before their loop.
bool seatingGuestsMatches(const QString &name, const QString &loweredQuery)
{
    return name.toLower().contains(loweredQuery);
}

} // namespace

QString guestInitials(const QString &name)
{
    return initials(name.trimmed());
}

// A missing kind reads EXT here, but a record from assignedGuestInfos has already had it replaced
// by "member" and so reads MBR.
QString guestKindBadge(const std::optional<QString> &guestKind)
{
    if (!guestKind)
        return QStringLiteral("EXT");
    if (*guestKind == QLatin1String("member"))
        return QStringLiteral("MBR");
    if (*guestKind == QLatin1String("companion"))
        return QStringLiteral("COMP");
    if (*guestKind == QLatin1String("legacy"))
        return QStringLiteral("LGC");
    if (*guestKind == QLatin1String("legacy_companion"))
        return QStringLiteral("LGC+");
    return QStringLiteral("EXT");
}

std::optional<QString> legacyBadge(const AssignedGuestInfo &info)
{
    // Tested before the guest id because a companion's record may carry both ids; the other order
    // would label it LGC.
    if (info.legacyCompanionId)
        return QStringLiteral("LGC+");
    if (info.legacyGuestId)
        return QStringLiteral("LGC");
    return std::nullopt;
}

QList<AssignedGuestInfo> assignedGuestInfos(const std::optional<SeatingLayout> &layout)
{
    QList<AssignedGuestInfo> out;
    if (!layout || !layout->assignments)
        return out;
    // Built once before the loop, so each assignment costs a hash lookup and not a walk through
    // all elements. The result keeps the order of the assignments, and a guest assigned twice is
    // listed twice.
    const QHash<QUuid, QString> seats = seatIdentifiersBySeatId(layout);
    out.reserve(layout->assignments->size());
    for (const SeatingAssignment &a : *layout->assignments) {
        AssignedGuestInfo info;
        info.seatId = a.seatId;
        info.guestId = a.guestId;
        info.legacyGuestId = a.legacyGuestId;
        info.legacyCompanionId = a.legacyCompanionId;
        info.guestName = a.guestName.value_or(QStringLiteral("Unknown"));
        info.seatIdentifier = seats.value(a.seatId, seatingGuestsNoLabel());
        info.isVip = a.isVip.value_or(false);
        info.isCheckedIn = a.checkedInAt.has_value();
        info.guestKind = a.guestKind.value_or(QStringLiteral("member"));
        out.append(std::move(info));
    }
    return out;
}

QList<UnassignedGuest> filteredUnassignedGuests(const QList<UnassignedGuest> &guests, const QString &query)
{
    if (query.isEmpty())
        return guests;
    const QString lowered = query.toLower();
    QList<UnassignedGuest> out;
    for (const UnassignedGuest &guest : guests) {
        // A guest without a display name is compared as empty text, so any non-empty query hides
        // them.
        if (seatingGuestsMatches(guest.displayName.value_or(QString()), lowered))
            out.append(guest);
    }
    return out;
}

QList<EmptySeatChoice> emptySeatChoices(const std::optional<SeatingLayout> &layout)
{
    QList<EmptySeatChoice> out;
    if (!layout)
        return out;
    // A layout without an assignment list counts as one where nobody sits, so all its seats are
    // offered.
    const QList<SeatingAssignment> assignments = layout->assignments.value_or(QList<SeatingAssignment>{});
    for (const SeatingElement &element : layout->elements.value_or(QList<SeatingElement>{})) {
        for (const SeatingSeat &seat : element.seats.value_or(QList<SeatingSeat>{})) {
            // Runs through the assignments for each seat, so the cost grows with seats times
            // assignments.
            const bool taken = std::any_of(assignments.cbegin(), assignments.cend(),
                                           [&](const SeatingAssignment &a) { return a.seatId == seat.id; });
            if (taken)
                continue;
            out.append({seat.id, seatName(seat), element.label.value_or(QString()).trimmed()});
        }
    }
    return out;
}

QList<EmptySeatChoice> filteredEmptySeats(const QList<EmptySeatChoice> &seats, const QString &query)
{
    if (query.isEmpty())
        return seats;
    const QString lowered = query.toLower();
    QList<EmptySeatChoice> out;
    for (const EmptySeatChoice &seat : seats) {
        // One hit is enough: a query naming the table keeps all its empty seats, even when no seat
        // identifier contains it.
        if (seatingGuestsMatches(seat.identifier, lowered) || seatingGuestsMatches(seat.element, lowered))
            out.append(seat);
    }
    return out;
}

QList<AssignedGuestInfo> filteredAssignedGuests(const QList<AssignedGuestInfo> &guests, const QString &query)
{
    if (query.isEmpty())
        return guests;
    const QString lowered = query.toLower();
    QList<AssignedGuestInfo> out;
    for (const AssignedGuestInfo &guest : guests) {
        // Nameless guests already carry "Unknown" here, so typing "unk" finds them, unlike in the
        // unassigned list.
        if (seatingGuestsMatches(guest.guestName, lowered))
            out.append(guest);
    }
    return out;
}

std::optional<GuestDetailData> guestDetailData(const std::optional<QUuid> &guestId,
                                               const std::optional<SeatingLayout> &layout,
                                               const QList<UnassignedGuest> &unassigned)
{
    if (!guestId || !layout)
        return std::nullopt;
    const SeatingAssignment *a = seatingGuestsAssignmentOf(layout, *guestId);
    const UnassignedGuest *u = seatingGuestsUnassignedOf(unassigned, *guestId);
    if (!a && !u)
        return std::nullopt;
    // Chooses field by field, so one record can take its name from the assignment and its member
    // id from the unassigned entry. The test is whether the optional holds a value, not what the
    // value is: a stored isVip of false on the assignment wins over true in the unassigned entry.
    // With neither, the result is an empty optional that the value_or calls below turn into
    // defaults.
    const auto pick = [&](auto fromA, auto fromU) {
        using Value = std::decay_t<decltype(fromA(*a))>;
        if (a && fromA(*a))
            return fromA(*a);
        if (u && fromU(*u))
            return Value(fromU(*u));
        return Value();
    };
    GuestDetailData data;
    data.guestId = *guestId;
    data.name = pick([](const SeatingAssignment &r) { return r.guestName; },
                     [](const UnassignedGuest &r) { return r.displayName; })
                    .value_or(QStringLiteral("Unknown"));
    // The fallback differs from the "member" used by assignedGuestInfos and guestExtraRequest, so
    // the same guest without a kind can read differently in the panel and in the sidebar list.
    data.guestKind = pick([](const SeatingAssignment &r) { return r.guestKind; },
                          [](const UnassignedGuest &r) { return r.guestKind; })
                         .value_or(QStringLiteral("guest"));
    data.isVip = pick([](const SeatingAssignment &r) { return r.isVip; },
                      [](const UnassignedGuest &r) { return r.isVip; })
                     .value_or(false);
    data.memberId = pick([](const SeatingAssignment &r) { return r.memberId; },
                         [](const UnassignedGuest &r) { return r.memberId; });
    data.isAssigned = a != nullptr;
    // For a guest found only among the unassigned, the check-in and seat fields keep their
    // defaults. Everything below relies on the assignment being there.
    if (!a)
        return data;
    data.checkedIn = a->checkedInAt.has_value();
    data.seatId = a->seatId;
    const QHash<QUuid, QString> seats = seatIdentifiersBySeatId(layout);
    // Looked up without a default so that a seat absent from the layout leaves the identifier
    // unset, where the sidebar list would show the dash.
    if (const auto found = seats.constFind(a->seatId); found != seats.constEnd())
        data.seatIdentifier = *found;
    for (const SeatingElement &element : layout->elements.value_or(QList<SeatingElement>())) {
        const QList<SeatingSeat> elementSeats = element.seats.value_or(QList<SeatingSeat>());
        const bool holds = std::any_of(elementSeats.cbegin(), elementSeats.cend(),
                                       [&](const SeatingSeat &seat) { return seat.id == a->seatId; });
        if (!holds)
            continue;
        // A label that is present wins even if it is empty. Without one, table number 7 gives
        // "Table 7"; with neither, the label stays unset.
        if (element.label)
            data.elementLabel = *element.label;
        else if (element.tableNumber)
            data.elementLabel = QStringLiteral("Table ") + QString::number(*element.tableNumber);
        // The search ends at the first element holding the seat, whether or not it yielded a
        // label.
        break;
    }
    return data;
}

GuestExtraRequest guestExtraRequest(const QUuid &guestId, const std::optional<SeatingLayout> &layout,
                                    const QList<UnassignedGuest> &unassigned)
{
    const SeatingAssignment *a = seatingGuestsAssignmentOf(layout, guestId);
    const UnassignedGuest *u = seatingGuestsUnassignedOf(unassigned, guestId);
    GuestExtraRequest request;
    request.guestId = guestId;
    if (a && a->guestKind)
        request.guestKind = *a->guestKind;
    else if (u && u->guestKind)
        request.guestKind = *u->guestKind;
    else
        request.guestKind = QStringLiteral("member");
    // Each legacy id falls back on its own: an assignment without the id defers to the unassigned
    // entry, and no entry leaves it empty. The two ids may therefore come from different sources.
    request.legacyGuestId = a && a->legacyGuestId ? a->legacyGuestId : u ? u->legacyGuestId : std::nullopt;
    request.legacyCompanionId =
        a && a->legacyCompanionId ? a->legacyCompanionId : u ? u->legacyCompanionId : std::nullopt;
    return request;
}

// The origin seat is taken as the caller gives it and is not compared with the seat in the guest's
// assignment.
MoveMode moveModeFor(const QUuid &guestId, const QUuid &fromSeatId, const std::optional<SeatingLayout> &layout)
{
    MoveMode move;
    move.guestId = guestId;
    move.fromSeatId = fromSeatId;
    move.guestKind = QStringLiteral("member");
    if (const SeatingAssignment *a = seatingGuestsAssignmentOf(layout, guestId)) {
        move.isLegacy = a->legacyGuestId.has_value() || a->legacyCompanionId.has_value();
        move.guestKind = a->guestKind.value_or(QStringLiteral("member"));
        // A companion with only a companion id is legacy but leaves this empty, so
        // moveMailRecipient answers none for the move.
        if (move.isLegacy)
            move.legacyGuestIdForEmail = a->legacyGuestId;
    }
    return move;
}

// Hands back a copy, so the result stays valid after the layout is replaced.
std::optional<SeatingAssignment> assignmentOnSeat(const std::optional<SeatingLayout> &layout, const QUuid &seatId)
{
    if (!layout || !layout->assignments)
        return std::nullopt;
    for (const SeatingAssignment &assignment : *layout->assignments) {
        if (assignment.seatId == seatId)
            return assignment;
    }
    return std::nullopt;
}

std::optional<QUuid> assignMailRecipient(const UnassignedGuest &guest)
{
    // The id alone decides; the guest's kind is not consulted.
    return guest.legacyGuestId;
}

std::optional<QUuid> moveMailRecipient(const MoveMode &move)
{
    // The flag is checked as well, so a move not marked legacy mails nobody even if it carries an
    // id.
    return move.isLegacy ? move.legacyGuestIdForEmail : std::nullopt;
}

// The order of the tests picks the wording, from the most specific case down. Assign and move
// share their texts.
LiveGuardTexts liveGuardTexts(SeatChange change, const QString &guestKind, bool isLegacy, bool mailsLegacyGuest)
{
    if (change == SeatChange::unassign)
        return {QStringLiteral("Change live seating?"),
                QStringLiteral("This change will remove the guest's seat from the shared layout. No notification "
                               "or email is sent."),
                std::nullopt};
    const QString title = QStringLiteral("Notify guest?");
    if (guestKind == QLatin1String("member") && !isLegacy)
        return {title,
                QStringLiteral("This change will trigger a push notification to the Orvo member and update their "
                               "seat in the app."),
                QStringLiteral("Only affected members will be notified.")};
    // The companion kind counts as legacy even when the flag is false. This case has to come
    // before the two e-mail texts, which would otherwise promise a mail that has no recipient.
    const bool legacySide = isLegacy || guestKind == QLatin1String("legacy_companion");
    if (legacySide && !mailsLegacyGuest)
        return {title, QStringLiteral("This change will update the guest's seat assignment."),
                QStringLiteral("No email is sent: there is no legacy guest to write to.")};
    // Tested before the plain legacy case, since a companion flagged legacy would otherwise get
    // the guest's wording.
    if (guestKind == QLatin1String("legacy_companion"))
        return {title,
                QStringLiteral("This change will trigger a seat assignment email to the legacy guest with updated "
                               "companion seat information."),
                QStringLiteral("The legacy guest will receive an email with all seat details.")};
    if (isLegacy)
        return {title, QStringLiteral("This change will trigger a seat assignment email to the legacy guest."),
                QStringLiteral("Only the affected guest will receive an email.")};
    // Reached for instance by kind "companion" without the legacy flag.
    return {title, QStringLiteral("This change will update the guest's seat assignment."), std::nullopt};
}

std::optional<LocateTarget> locateTarget(const std::optional<SeatingLayout> &layout, const QUuid &seatId,
                                         QSizeF canvasSize, double zoom)
{
    if (!layout || !layout->elements)
        return std::nullopt;
    for (const SeatingElement &element : *layout->elements) {
        const QList<SeatingSeat> seats = element.seats.value_or(QList<SeatingSeat>());
        const bool holds =
            std::any_of(seats.cbegin(), seats.cend(), [&](const SeatingSeat &seat) { return seat.id == seatId; });
        if (!holds)
            continue;
        const double width = std::max(kSeatingGuestsMinViewWidth, canvasSize.width());
        const double height = std::max(kSeatingGuestsMinViewHeight, canvasSize.height());
        const double x = element.positionX.value_or(kSeatingGuestsMissingCoordinate);
        const double y = element.positionY.value_or(kSeatingGuestsMissingCoordinate);
        // The position is scaled by the zoom, then half the viewport is taken off. With an element
        // at (1000, 600), zoom 1 and a 1200 × 400 canvas, the height is raised to 500 and the
        // origin is (400, 350). Elements near the top left give negative values, which are not
        // clamped here.
        return LocateTarget{element.id, QPointF(x * zoom - width * 0.5, y * zoom - height * 0.5)};
    }
    return std::nullopt;
}

} // namespace orvo::seating
