#pragma once

#include "events/records/EventWire.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// A labelled e-mail address of a contact. In a list it is identified by the
// address; two options compare by label and address.
struct ContactEmailOption
{
    QString label;
    QString email;

    const QString &id() const { return email; }

    ORVO_EVENT_RECORD_CODING(ContactEmailOption)
    bool operator==(const ContactEmailOption &) const = default;
    friend size_t qHash(const ContactEmailOption &option, size_t seed = 0)
    {
        return event_wire::hashFields(option, seed);
    }

    template <typename R = ContactEmailOption>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"label", &R::label), field(u"email", &R::email)};
    }
};

// One companion of a legacy guest, built from one element of the guest's
// companions array (never coded on its own).
struct LegacyCompanion
{
    QUuid id;
    QString name; // never empty
    std::optional<QMap<QString, OrvoAnyCodable>> dietaryPreferences;
    std::optional<QDateTime> checkedInAt;
    // The stored element carries its own id; a derived id is one the server
    // does not know, so nothing may be written under it.
    bool hasServerId = false;

    // Builds a companion from one element, or nothing when the element has no
    // non-empty "name". A companion without a usable "id" gets one derived
    // from its guest, its position in the array and its name, so that it is
    // the same companion on every read (door check-in, dietary notes and
    // removal find it again). A bad "checked_in_at" leaves the time absent.
    static std::optional<LegacyCompanion> fromJsonObject(const QJsonObject &element, const QUuid &guestId,
                                                         qsizetype position);
    // The id given to a companion stored without one.
    static QUuid derivedId(const QUuid &guestId, qsizetype position, const QString &name);

    // Dietary preferences take no part in equality.
    friend bool operator==(const LegacyCompanion &a, const LegacyCompanion &b)
    {
        return a.id == b.id && a.name == b.name && a.checkedInAt == b.checkedInAt;
    }
    friend size_t qHash(const LegacyCompanion &companion, size_t seed = 0)
    {
        return qHashMulti(seed, companion.id, companion.name);
    }
};

// One workspace contact on one event's guest list, with the contact's
// details as the server resolves them.
struct LegacyEventGuest
{
    QUuid id;
    QUuid eventId;
    QUuid legacyContactId;
    QUuid tenantId;
    std::optional<QString> rsvpStatus; // "pending", "accepted", "declined", "unavailable"
    std::optional<QString> rsvpRespondedAt;
    std::optional<QString> reconfirmRequestedAt;
    bool isCheckedIn = false;
    std::optional<QString> checkedInAt;
    std::optional<QString> checkedInBy;
    std::optional<QString> checkinMethod;
    std::optional<QString> seatLabel;
    std::optional<QString> qrToken; // kept in memory; not for the roster snapshot
    std::optional<QString> notes;
    std::optional<QUuid> addedBy;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> displayName;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> primaryEmail;
    std::optional<QString> resolvedEmail;
    std::optional<QString> inviteEmail;
    std::optional<QList<ContactEmailOption>> emails;
    std::optional<QString> organization;
    std::optional<QString> roleTitle;
    std::optional<QString> avatarUrl;
    std::optional<bool> isVip;
    std::optional<QString> talentType;
    std::optional<OrvoAnyCodable> dietaryPreferences;
    std::optional<OrvoAnyCodable> companions;
    std::optional<QUuid> addedViaShareId;
    std::optional<QString> addedByCollaboratorName;
    std::optional<QString> directoryStatus; // "pending_review": added by a collaborator, not yet taken in

    // A copy without the door QR token, for the read cache's roster snapshot.
    LegacyEventGuest withoutTokens() const
    {
        LegacyEventGuest copy = *this;
        copy.qrToken.reset();
        return copy;
    }

    ORVO_EVENT_RECORD_CODING(LegacyEventGuest)

    // The display name as stored (even when empty), else the first and last
    // names joined and trimmed.
    QString fullName() const;
    // The resolved address, else the primary one, whichever first has more
    // than blanks; returned untrimmed.
    std::optional<QString> effectiveEmail() const;
    // Accepted, and the answer is missing or older than the latest request to
    // reconfirm.
    bool needsReconfirmation() const;
    // The companions array read afresh: empty unless it is an array of
    // objects; elements without a name are skipped.
    QList<LegacyCompanion> decodedCompanions() const;

    bool operator==(const LegacyEventGuest &) const = default;
    friend size_t qHash(const LegacyEventGuest &guest, size_t seed = 0) { return qHash(guest.id, seed); }

    template <typename R = LegacyEventGuest>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"event_id", &R::eventId),
            field(u"legacy_contact_id", &R::legacyContactId),
            field(u"tenant_id", &R::tenantId),
            field(u"rsvp_status", &R::rsvpStatus),
            field(u"rsvp_responded_at", &R::rsvpRespondedAt),
            field(u"reconfirm_requested_at", &R::reconfirmRequestedAt),
            field(u"is_checked_in", &R::isCheckedIn),
            field(u"checked_in_at", &R::checkedInAt),
            field(u"checked_in_by", &R::checkedInBy),
            field(u"checkin_method", &R::checkinMethod),
            field(u"seat_label", &R::seatLabel),
            field(u"qr_token", &R::qrToken),
            field(u"notes", &R::notes),
            field(u"added_by", &R::addedBy),
            field(u"created_at", &R::createdAt),
            field(u"updated_at", &R::updatedAt),
            field(u"display_name", &R::displayName),
            field(u"first_name", &R::firstName),
            field(u"last_name", &R::lastName),
            field(u"primary_email", &R::primaryEmail),
            field(u"resolved_email", &R::resolvedEmail),
            field(u"invite_email", &R::inviteEmail),
            field(u"emails", &R::emails),
            field(u"organization", &R::organization),
            field(u"role_title", &R::roleTitle),
            field(u"avatar_url", &R::avatarUrl),
            field(u"is_vip", &R::isVip),
            field(u"talent_type", &R::talentType),
            field(u"dietary_preferences", &R::dietaryPreferences),
            field(u"companions", &R::companions),
            field(u"added_via_share_id", &R::addedViaShareId),
            field(u"added_by_collaborator_name", &R::addedByCollaboratorName),
            field(u"directory_status", &R::directoryStatus),
        };
    }
};

} // namespace orvo
