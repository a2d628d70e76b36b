/*
 * Turns member guests, their invitations and legacy guests into the rows of the merged guest list
 * and of door check-in, and counts the latter. Both builders first reduce the invitations to one
 * per member through MemberInvitations, then append member guests before legacy guests in the
 * order given. They differ on refusals: the merged list keeps guests who declined, while the door
 * leaves them out together with their companions. doorTally works on the roster from
 * doorAttendees, so its expected figure already excludes those who stay away.
 */
#include "events/records/GuestRows.h"

#include <algorithm>

#include "events/records/EventTimestamp.h"
#include "platform/json/UuidText.h"

#include <QHash>
#include <QSet>

namespace orvo {

namespace guest_rows_detail {

// A missing answer counts as "pending", so a guest who has not replied is still expected. Case is
// ignored: "Declined" stays away, while "accepted" or an unknown word does not.
bool staysAway(const std::optional<QString> &rsvp)
{
    const QString status = rsvp.value_or(QStringLiteral("pending")).toLower();
    return status == QStringLiteral("declined") || status == QStringLiteral("unavailable");
}

bool isCompanionGuest(const EventGuest &guest)
{
    return guest.outGuestKind == QStringLiteral("companion");
}

} // namespace guest_rows_detail

using namespace guest_rows_detail;

// A single pass picks one invitation per member. An issued one overwrites whatever was held, so
// the last issued wins; any other is taken only while the member has none. For one member,
// unissued A, issued B, issued C, unissued D ends with C.
MemberInvitations::MemberInvitations(const QList<EventInvitation> &invitations)
{
    m_chosen.reserve(invitations.size());
    QSet<QUuid> issued;
    for (const EventInvitation &invitation : invitations) {
        const bool isIssued = invitation.invitationLifecycle == QStringLiteral("issued");
        if (isIssued) {
            m_chosen.insert(invitation.memberId, invitation);
            issued.insert(invitation.memberId);
        } else if (!issued.contains(invitation.memberId) && !m_chosen.contains(invitation.memberId)) {
            m_chosen.insert(invitation.memberId, invitation);
        }
    }
}

// The pointer leads into m_chosen, so it must not be kept after this object is destroyed or
// assigned to.
const EventInvitation *MemberInvitations::of(const std::optional<QUuid> &memberId) const
{
    if (!memberId)
        return nullptr;
    const auto found = m_chosen.constFind(*memberId);
    return found == m_chosen.constEnd() ? nullptr : &*found;
}

std::optional<QString> MemberInvitations::issuedRsvp(const std::optional<QUuid> &memberId) const
{
    const EventInvitation *invitation = of(memberId);
    // The chosen invitation may be one that was not issued, taken as a fallback, so the lifecycle
    // is checked again. No value thus means "not issued", and "pending" means issued but
    // unanswered.
    if (!invitation || invitation->invitationLifecycle != QStringLiteral("issued"))
        return std::nullopt;
    return invitation->rsvpStatus.value_or(QStringLiteral("pending"));
}

// These texts must match the ones guestChannelFromRaw accepts, or a channel written out could not
// be read back.
QString guestChannelRawValue(GuestChannel channel)
{
    return channel == GuestChannel::orvo ? QStringLiteral("orvo") : QStringLiteral("legacy");
}

std::optional<GuestChannel> guestChannelFromRaw(QStringView raw)
{
    if (raw == u"orvo")
        return GuestChannel::orvo;
    if (raw == u"legacy")
        return GuestChannel::legacy;
    return std::nullopt;
}

QString lastNameFirst(const QString &name)
{
    qsizetype start = 0;
    while (start < name.size() && name[start] == u' ')
        ++start;
    const qsizetype blank = name.indexOf(u' ', start);
    // For "  Ada Lovelace" start is 2 and blank is 5, giving "Lovelace Ada". For "Ada " blank is 3
    // and 3 + 1 reaches the size of 4, so nothing follows the first word and the name is returned
    // as it is.
    if (blank < 0 || blank + 1 >= name.size())
        return name;
    return name.mid(blank + 1) + u' ' + name.mid(start, blank - start);
}

QList<UnifiedGuestRow> unifiedGuestRows(const QList<EventGuest> &guests, const QList<EventInvitation> &invitations,
                                        const QList<LegacyEventGuest> &legacyGuests)
{
    const MemberInvitations answers(invitations);
    QList<UnifiedGuestRow> rows;
    rows.reserve(guests.size() + legacyGuests.size());
    for (const EventGuest &guest : guests) {
        UnifiedGuestRow row;
        row.id = guest.outId;
        row.channel = GuestChannel::orvo;
        row.displayName = guest.displayName();
        row.email = guest.outEmail;
        row.avatarUrl = guest.outAvatarUrl;
        row.isVip = guest.outTenantIsVip.value_or(false);
        // A guest without a member id or an issued invitation gets no RSVP value here, not
        // "pending".
        row.rsvpStatus = answers.issuedRsvp(guest.outMemberId);
        // For a member guest the presence of a check-in time is itself the flag; a legacy guest
        // brings a separate one.
        row.isCheckedIn = guest.outCheckedInAt.has_value();
        row.checkedInAt = guest.outCheckedInAt;
        row.isErased = guest.outGuestKind == QStringLiteral("erased");
        rows.append(row);
    }
    for (const LegacyEventGuest &guest : legacyGuests) {
        UnifiedGuestRow row;
        row.id = guest.id;
        row.channel = GuestChannel::legacy;
        row.displayName = guest.fullName();
        row.email = guest.primaryEmail;
        row.avatarUrl = guest.avatarUrl;
        row.isVip = guest.isVip.value_or(false);
        row.rsvpStatus = guest.rsvpStatus;
        row.isCheckedIn = guest.isCheckedIn;
        row.checkedInAt = guest.checkedInAt;
        row.organization = guest.organization;
        row.seatLabel = guest.seatLabel;
        rows.append(row);
    }
    return rows;
}

QList<DoorAttendee> doorAttendees(const QList<EventGuest> &guests, const QList<EventInvitation> &invitations,
                                  const QList<LegacyEventGuest> &legacyGuests)
{
    const MemberInvitations answers(invitations);
    // A companion comes (or stays away) with its primary guest.
    QHash<QUuid, std::optional<QString>> primaryAnswers;
    // The answers are gathered in a pass of their own because a companion may be listed before its
    // primary guest.
    for (const EventGuest &guest : guests) {
        if (!isCompanionGuest(guest))
            primaryAnswers.insert(guest.outId, answers.issuedRsvp(guest.outMemberId));
    }
    QList<DoorAttendee> rows;
    for (const EventGuest &guest : guests) {
        const bool companion = isCompanionGuest(guest);
        // A companion is judged by its parent's answer, a primary guest by its own. A companion
        // without a parent id, or whose parent is not in the list, keeps its row: the lookup then
        // gives no answer, which counts as pending.
        const std::optional<QUuid> answering = companion ? guest.outParentGuestId : std::optional<QUuid>(guest.outId);
        if (answering && staysAway(primaryAnswers.value(*answering)))
            continue;
        DoorAttendee row;
        // The prefix keeps row ids apart between the sources, even if a member guest and a legacy
        // guest had the same UUID.
        row.id = QStringLiteral("m-") + uuidText(guest.outId);
        row.displayName = guest.displayName();
        row.kind = companion ? DoorAttendee::Kind::memberCompanion : DoorAttendee::Kind::memberPrimary;
        row.channel = GuestChannel::orvo;
        row.isVip = !companion && guest.outTenantIsVip.value_or(false);
        row.checkedInAt = parseEventTimestamp(guest.outCheckedInAt);
        row.eventGuestId = guest.outId;
        rows.append(row);
    }
    for (const LegacyEventGuest &guest : legacyGuests) {
        // Leaving here also skips the companion loop below, which is how the companions of a
        // declining guest stay off the roster.
        if (staysAway(guest.rsvpStatus))
            continue;
        DoorAttendee row;
        row.id = QStringLiteral("l-") + uuidText(guest.id);
        row.displayName = guest.fullName();
        row.kind = DoorAttendee::Kind::legacyPrimary;
        row.channel = GuestChannel::legacy;
        row.isVip = guest.isVip.value_or(false);
        // A time stored while the flag is off is ignored, so that such a guest does not count as
        // checked in.
        if (guest.isCheckedIn)
            row.checkedInAt = parseEventTimestamp(guest.checkedInAt);
        row.checkinMethod = guest.checkinMethod;
        row.legacyGuestId = guest.id;
        rows.append(row);
        for (const LegacyCompanion &companion : guest.decodedCompanions()) {
            DoorAttendee companionRow;
            // Both ids are needed: companions of two guests could carry the same stored id, and
            // their rows must still differ.
            companionRow.id = QStringLiteral("lc-") + uuidText(guest.id) + u'-' + uuidText(companion.id);
            companionRow.displayName = companion.name;
            companionRow.kind = DoorAttendee::Kind::legacyCompanion;
            companionRow.channel = GuestChannel::legacy;
            companionRow.checkedInAt = companion.checkedInAt;
            // A companion element has no check-in method of its own, so one with a time is given
            // "manual" and one without a time gets none.
            if (companion.checkedInAt)
                companionRow.checkinMethod = QStringLiteral("manual");
            companionRow.legacyGuestId = guest.id;
            // A companion stored without an id cannot be checked in: the
            // server would not know the one made up for it.
            if (companion.hasServerId)
                companionRow.legacyCompanionId = companion.id;
            rows.append(companionRow);
        }
    }
    return rows;
}

// Companions count as people of their own. A guest with two companions, where the guest and one
// companion have a check-in time, gives 3 expected and 2 checked in.
DoorTally doorTally(const QList<DoorAttendee> &roster)
{
    DoorTally tally;
    tally.expected = roster.size();
    tally.checkedIn = std::count_if(roster.cbegin(), roster.cend(),
                                    [](const DoorAttendee &row) { return row.checkedInAt.has_value(); });
    return tally;
}

} // namespace orvo
