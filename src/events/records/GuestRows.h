#pragma once

#include "events/records/EventGuest.h"
#include "events/records/LegacyEventGuest.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace orvo {

// Which network a guest row comes from.
enum class GuestChannel { orvo, legacy };

QString guestChannelRawValue(GuestChannel channel);
std::optional<GuestChannel> guestChannelFromRaw(QStringView raw); // exact match

// One row of the merged guest list (member and legacy guests together).
struct UnifiedGuestRow
{
    QUuid id; // event guest id for a member, legacy guest id for a legacy guest
    GuestChannel channel = GuestChannel::orvo;
    QString displayName;
    std::optional<QString> email;
    std::optional<QString> avatarUrl;
    bool isVip = false;
    std::optional<QString> rsvpStatus;
    bool isCheckedIn = false;
    std::optional<QString> checkedInAt;
    bool isCompanion = false;
    std::optional<QUuid> parentGuestId;
    std::optional<QString> organization;
    std::optional<QString> seatLabel;
    bool isErased = false; // the one field changed after the row is built

    bool operator==(const UnifiedGuestRow &) const = default;
};

// One person at the door of a running event.
struct DoorAttendee
{
    enum class Kind { memberPrimary, memberCompanion, legacyPrimary, legacyCompanion };

    // "m-<event guest id>", "l-<legacy guest id>" or
    // "lc-<legacy guest id>-<companion id>", ids in upper case.
    QString id;
    QString displayName;
    Kind kind = Kind::memberPrimary;
    GuestChannel channel = GuestChannel::orvo;
    bool isVip = false;
    std::optional<QDateTime> checkedInAt;
    std::optional<QString> checkinMethod;
    std::optional<QUuid> eventGuestId;
    std::optional<QUuid> legacyGuestId;
    std::optional<QUuid> legacyCompanionId;

    bool operator==(const DoorAttendee &) const = default;
};

// The one invitation of each member that the guest rows, their cells, the
// totals, the sheets and the door read: the member's last issued invitation,
// else the first one listed whatever its lifecycle.
class MemberInvitations
{
public:
    MemberInvitations() = default;
    explicit MemberInvitations(const QList<EventInvitation> &invitations);

    // The member's invitation; null without a member id or an invitation.
    const EventInvitation *of(const std::optional<QUuid> &memberId) const;
    // The answer of the member's invitation when it is issued ("pending" when
    // it carries none); none when the member has no issued invitation.
    std::optional<QString> issuedRsvp(const std::optional<QUuid> &memberId) const;

private:
    QHash<QUuid, EventInvitation> m_chosen;
};

// The sort key for ordering by last name: "One Two Three" gives
// "Two Three One". Leading blanks (U+0020) are skipped; a name without a
// rest after its first word is returned unchanged, leading blanks included.
QString lastNameFirst(const QString &name);

// The merged guest list: one row per member guest (its RSVP from the member's
// issued invitation, the last one when there are several), then one row per
// legacy guest, in the order given.
QList<UnifiedGuestRow> unifiedGuestRows(const QList<EventGuest> &guests, const QList<EventInvitation> &invitations,
                                        const QList<LegacyEventGuest> &legacyGuests);

// The rows of door check-in: member guests, then each legacy guest followed
// by its companions. Guests who declined or are unavailable get no row, and
// their companions stay away with them. A companion is never marked VIP.
QList<DoorAttendee> doorAttendees(const QList<EventGuest> &guests, const QList<EventInvitation> &invitations,
                                  const QList<LegacyEventGuest> &legacyGuests);

// The check-in figures every screen shows as "checked in of expected": the
// people of the door's roster and those of them checked in.
struct DoorTally
{
    qint64 expected = 0;
    qint64 checkedIn = 0;

    bool operator==(const DoorTally &) const = default;
};
DoorTally doorTally(const QList<DoorAttendee> &roster);

} // namespace orvo
