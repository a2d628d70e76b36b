#include "events/roster/GuestRoster.h"

#include "events/records/EventText.h"

#include <QSet>

namespace orvo {

namespace guest_roster_detail {

bool isCompanion(const EventGuest &guest)
{
    return guest.outGuestKind && *guest.outGuestKind == QStringLiteral("companion");
}

bool contains(const std::optional<QString> &text, const QString &key)
{
    return text && text->toLower().contains(key);
}

// Adds a guest's heads to the bucket of its answer; accepted counts nowhere.
void countHeads(GuestTotals &totals, const QString &rsvp, qint64 heads)
{
    if (rsvp == QStringLiteral("accepted"))
        return;
    if (rsvp == QStringLiteral("declined"))
        totals.declinedHeadcount += heads;
    else if (rsvp == QStringLiteral("unavailable"))
        totals.unavailableHeadcount += heads;
    else
        totals.pendingHeadcount += heads;
}

} // namespace guest_roster_detail

using namespace guest_roster_detail;

QString guestSearchKey(const QString &query)
{
    return trimmedBlanks(query).toLower();
}

QList<EventGuest> filteredMemberGuests(const QList<EventGuest> &guests, const QString &query)
{
    const QString key = guestSearchKey(query);
    if (key.isEmpty())
        return guests;
    QList<EventGuest> found;
    for (const EventGuest &guest : guests) {
        if (guest.displayName().toLower().contains(key) || contains(guest.outEmail, key))
            found.append(guest);
    }
    return found;
}

QList<LegacyEventGuest> filteredLegacyGuests(const QList<LegacyEventGuest> &guests, const QString &query)
{
    const QString key = guestSearchKey(query);
    if (key.isEmpty())
        return guests;
    QList<LegacyEventGuest> found;
    for (const LegacyEventGuest &guest : guests) {
        // The stored display name only: a guest known by first and last name
        // alone is found by e-mail or organisation.
        if (contains(guest.displayName, key) || contains(guest.primaryEmail, key) || contains(guest.organization, key))
            found.append(guest);
    }
    return found;
}

QList<EventGuest> companionGuests(const QList<EventGuest> &guests)
{
    QList<EventGuest> companions;
    for (const EventGuest &guest : guests) {
        if (isCompanion(guest))
            companions.append(guest);
    }
    return companions;
}

QList<UnifiedGuestRow> mergedGuestRows(const QList<EventGuest> &guests, const QList<EventInvitation> &invitations,
                                       const QList<LegacyEventGuest> &legacyGuests, const QString &query,
                                       const GuestRowOrder &order)
{
    QList<EventGuest> primaries;
    for (const EventGuest &guest : filteredMemberGuests(guests, query)) {
        if (!isCompanion(guest))
            primaries.append(guest);
    }
    QList<UnifiedGuestRow> rows = unifiedGuestRows(primaries, invitations, filteredLegacyGuests(legacyGuests, query));
    order.sortRows(rows);
    return rows;
}

GuestTotals guestTotals(const QList<EventGuest> &guests, const QList<EventInvitation> &invitations,
                        const QList<LegacyEventGuest> &legacyGuests)
{
    GuestTotals totals;
    const MemberInvitations memberInvitations(invitations);
    QHash<QUuid, qint64> companionsByParent;
    const DoorTally door = doorTally(doorAttendees(guests, invitations, legacyGuests));
    totals.checkedInHeadcount = door.checkedIn;
    totals.expectedHeadcount = door.expected;
    for (const EventGuest &guest : guests) {
        if (!isCompanion(guest))
            continue;
        ++totals.memberCompanionCount;
        if (guest.outParentGuestId)
            ++companionsByParent[*guest.outParentGuestId];
    }

    QSet<QUuid> confirmedPrimaries;
    for (const EventGuest &guest : guests) {
        if (isCompanion(guest))
            continue;
        ++totals.memberGuestCount;
        const std::optional<QString> answer = memberInvitations.issuedRsvp(guest.outMemberId);
        if (answer == QStringLiteral("accepted")) {
            ++totals.confirmedMemberCount;
            confirmedPrimaries.insert(guest.outId);
            if (memberInvitations.of(guest.outMemberId)->needsReconfirmation())
                ++totals.awaitingReconfirmationCount;
        }
        const QString rsvp = answer.value_or(QStringLiteral("pending"));
        countHeads(totals, rsvp, 1 + companionsByParent.value(guest.outId));
    }
    for (const EventGuest &guest : guests) {
        if (isCompanion(guest) && guest.outParentGuestId && confirmedPrimaries.contains(*guest.outParentGuestId))
            ++totals.confirmedMemberCompanionCount;
    }

    for (const LegacyEventGuest &guest : legacyGuests) {
        const QList<LegacyCompanion> companions = guest.decodedCompanions();
        const qint64 companionCount = companions.size();
        const QString rsvp = guest.rsvpStatus.value_or(QStringLiteral("pending"));
        ++totals.legacyGuestCount;
        totals.legacyCompanionCount += companionCount;
        if (rsvp == QStringLiteral("accepted")) {
            ++totals.confirmedLegacyCount;
            totals.confirmedLegacyCompanionCount += companionCount;
        }
        countHeads(totals, rsvp, 1 + companionCount);
        if (guest.needsReconfirmation())
            ++totals.awaitingReconfirmationCount;
    }
    return totals;
}

QHash<QUuid, StdGuestSignal> stdSignalsByGuest(const QList<StdGuestSignal> &guestSignals)
{
    QHash<QUuid, StdGuestSignal> byGuest;
    for (const StdGuestSignal &signal : guestSignals)
        byGuest.insert(signal.guestId, signal);
    return byGuest;
}

} // namespace orvo
