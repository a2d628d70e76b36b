#include "events/records/GuestRows.h"

#include "events/records/EventTimestamp.h"
#include "platform/json/UuidText.h"

#include <QHash>

namespace orvo {

namespace guest_rows_detail {

// The RSVP of each member's issued invitation: "pending" when it carries
// none, the last one when a member has several. Members without an issued
// invitation are not in the map.
QHash<QUuid, QString> issuedRsvpByMember(const QList<EventInvitation> &invitations)
{
    QHash<QUuid, QString> answers;
    for (const EventInvitation &invitation : invitations) {
        if (invitation.invitationLifecycle == QStringLiteral("issued"))
            answers.insert(invitation.memberId, invitation.rsvpStatus.value_or(QStringLiteral("pending")));
    }
    return answers;
}

std::optional<QString> issuedRsvp(const std::optional<QUuid> &memberId, const QHash<QUuid, QString> &answers)
{
    if (!memberId)
        return std::nullopt;
    const auto found = answers.constFind(*memberId);
    if (found == answers.constEnd())
        return std::nullopt;
    return *found;
}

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
    if (blank < 0 || blank + 1 >= name.size())
        return name;
    return name.mid(blank + 1) + u' ' + name.mid(start, blank - start);
}

QList<UnifiedGuestRow> unifiedGuestRows(const QList<EventGuest> &guests, const QList<EventInvitation> &invitations,
                                        const QList<LegacyEventGuest> &legacyGuests)
{
    const QHash<QUuid, QString> answers = issuedRsvpByMember(invitations);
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
        row.rsvpStatus = issuedRsvp(guest.outMemberId, answers);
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
    const QHash<QUuid, QString> answers = issuedRsvpByMember(invitations);
    // A companion comes (or stays away) with its primary guest.
    QHash<QUuid, std::optional<QString>> primaryAnswers;
    for (const EventGuest &guest : guests) {
        if (!isCompanionGuest(guest))
            primaryAnswers.insert(guest.outId, issuedRsvp(guest.outMemberId, answers));
    }
    QList<DoorAttendee> rows;
    for (const EventGuest &guest : guests) {
        const bool companion = isCompanionGuest(guest);
        const std::optional<QUuid> answering = companion ? guest.outParentGuestId : std::optional<QUuid>(guest.outId);
        if (answering && staysAway(primaryAnswers.value(*answering)))
            continue;
        DoorAttendee row;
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
        if (staysAway(guest.rsvpStatus))
            continue;
        DoorAttendee row;
        row.id = QStringLiteral("l-") + uuidText(guest.id);
        row.displayName = guest.fullName();
        row.kind = DoorAttendee::Kind::legacyPrimary;
        row.channel = GuestChannel::legacy;
        row.isVip = guest.isVip.value_or(false);
        if (guest.isCheckedIn)
            row.checkedInAt = parseEventTimestamp(guest.checkedInAt);
        row.checkinMethod = guest.checkinMethod;
        row.legacyGuestId = guest.id;
        rows.append(row);
        for (const LegacyCompanion &companion : guest.decodedCompanions()) {
            DoorAttendee companionRow;
            companionRow.id = QStringLiteral("lc-") + uuidText(guest.id) + u'-' + uuidText(companion.id);
            companionRow.displayName = companion.name;
            companionRow.kind = DoorAttendee::Kind::legacyCompanion;
            companionRow.channel = GuestChannel::legacy;
            companionRow.checkedInAt = companion.checkedInAt;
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

} // namespace orvo
