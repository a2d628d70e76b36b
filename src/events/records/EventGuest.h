#pragma once

#include "events/records/EventWire.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// One member guest row of an event. The procedure names its columns "out_";
// the record's identity, equality and hash are its row id alone.
struct EventGuest
{
    QUuid outId;
    QUuid outEventId;
    std::optional<QUuid> outMemberId;
    std::optional<QString> outCheckedInAt;
    std::optional<QString> outRsvpStatus;
    std::optional<QString> outCreatedAt;
    std::optional<QString> outDisplayName;
    std::optional<QString> outEmail;
    std::optional<QString> outAvatarUrl;
    std::optional<QString> outQrToken; // kept in memory; not for the roster snapshot
    std::optional<bool> outTenantIsVip;
    std::optional<QString> outGuestKind; // "companion", "erased", ...
    std::optional<QUuid> outParentGuestId;
    std::optional<QString> outGuestName;
    std::optional<OrvoAnyCodable> outDietaryPreferences;
    std::optional<QString> outSeatingPreference;

    const QUuid &id() const { return outId; }

    // "Erased member" for an erased member, else the display name (even when
    // empty), else the name stored with the row, else "Unknown".
    QString displayName() const;

    // A copy without the check-in QR token, for the read cache's roster snapshot.
    EventGuest withoutTokens() const
    {
        EventGuest copy = *this;
        copy.outQrToken.reset();
        return copy;
    }

    ORVO_EVENT_RECORD_CODING(EventGuest)
    friend bool operator==(const EventGuest &a, const EventGuest &b) { return a.outId == b.outId; }
    friend size_t qHash(const EventGuest &guest, size_t seed = 0) { return qHash(guest.outId, seed); }

    template <typename R = EventGuest>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"out_id", &R::outId),
                          field(u"out_event_id", &R::outEventId),
                          field(u"out_member_id", &R::outMemberId),
                          field(u"out_checked_in_at", &R::outCheckedInAt),
                          field(u"out_rsvp_status", &R::outRsvpStatus),
                          field(u"out_created_at", &R::outCreatedAt),
                          field(u"out_display_name", &R::outDisplayName),
                          field(u"out_email", &R::outEmail),
                          field(u"out_avatar_url", &R::outAvatarUrl),
                          field(u"out_qr_token", &R::outQrToken),
                          field(u"out_tenant_is_vip", &R::outTenantIsVip),
                          field(u"out_guest_kind", &R::outGuestKind),
                          field(u"out_parent_guest_id", &R::outParentGuestId),
                          field(u"out_guest_name", &R::outGuestName),
                          field(u"out_dietary_preferences", &R::outDietaryPreferences),
                          field(u"out_seating_preference", &R::outSeatingPreference)};
    }
};

// The invitation of one member to an event; identified by the member.
struct EventInvitation
{
    QUuid memberId;
    std::optional<QString> invitationLifecycle; // "issued", ...
    std::optional<QString> rsvpStatus;
    std::optional<QString> issuedAt;
    std::optional<QString> respondedAt;
    std::optional<QString> reminderSentAt;
    std::optional<QString> reconfirmRequestedAt;
    std::optional<QString> decideLaterAt;

    const QUuid &id() const { return memberId; }

    // Issued, still pending (absent counts as pending) and not yet reminded.
    bool canSendReminder() const;
    // Accepted, and the answer is missing or older than the latest request to
    // confirm again.
    bool needsReconfirmation() const;

    ORVO_EVENT_RECORD_CODING(EventInvitation)
    bool operator==(const EventInvitation &) const = default;
    friend size_t qHash(const EventInvitation &invitation, size_t seed = 0)
    {
        return event_wire::hashFields(invitation, seed);
    }

    template <typename R = EventInvitation>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"member_id", &R::memberId),
                          field(u"invitation_lifecycle", &R::invitationLifecycle),
                          field(u"rsvp_status", &R::rsvpStatus),
                          field(u"issued_at", &R::issuedAt),
                          field(u"responded_at", &R::respondedAt),
                          field(u"reminder_sent_at", &R::reminderSentAt),
                          field(u"reconfirm_requested_at", &R::reconfirmRequestedAt),
                          field(u"decide_later_at", &R::decideLaterAt)};
    }
};

} // namespace orvo
