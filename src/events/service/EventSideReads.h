#pragma once

#include "events/records/EventWire.h"
#include "events/records/OrvoAnyCodable.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

// The narrow rows the events service reads straight from tables (seat
// details, seated guests, workspace logos), and what it makes of them.
namespace orvo {

// The portrait and dietary flags of one seated guest.
struct SeatGuestDetails
{
    std::optional<QString> avatar;
    std::optional<QMap<QString, bool>> dietary;

    bool operator==(const SeatGuestDetails &) const = default;
};

namespace event_side_reads {

// The Bool entries of a dietary value that is a JSON object, under their
// keys; none for any other value.
std::optional<QMap<QString, bool>> dietaryFlags(const OrvoAnyCodable &value);
std::optional<QMap<QString, bool>> dietaryFlags(const QMap<QString, OrvoAnyCodable> &map);

// orvo_event_guests: "dietary_snapshot, dietary_preferences, member_id".
struct GuestRow
{
    std::optional<OrvoAnyCodable> dietarySnapshot;
    std::optional<OrvoAnyCodable> dietaryPreferences;
    std::optional<QUuid> memberId;

    ORVO_EVENT_RECORD_CODING(GuestRow)
    template <typename R = GuestRow>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"dietary_snapshot", &R::dietarySnapshot),
                          field(u"dietary_preferences", &R::dietaryPreferences),
                          field(u"member_id", &R::memberId)};
    }
};

// orvo_legacy_event_guests: "legacy_contact_id, dietary_preferences".
struct LegacyGuestRow
{
    std::optional<QUuid> legacyContactId;
    std::optional<OrvoAnyCodable> dietaryPreferences;

    ORVO_EVENT_RECORD_CODING(LegacyGuestRow)
    template <typename R = LegacyGuestRow>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"legacy_contact_id", &R::legacyContactId),
                          field(u"dietary_preferences", &R::dietaryPreferences)};
    }
};

// One element of a legacy guest's "companions".
struct CompanionDTO
{
    std::optional<QString> id;
    std::optional<QMap<QString, OrvoAnyCodable>> dietaryPreferences;

    ORVO_EVENT_RECORD_CODING(CompanionDTO)
    template <typename R = CompanionDTO>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"id", &R::id),
                          field(u"dietary_preferences", &R::dietaryPreferences)};
    }
};

// orvo_legacy_event_guests: "companions".
struct CompanionsRow
{
    std::optional<QList<CompanionDTO>> companions;

    ORVO_EVENT_RECORD_CODING(CompanionsRow)
    template <typename R = CompanionsRow>
    static auto wireFields() { return std::tuple{event_wire::field(u"companions", &R::companions)}; }
};

// orvo_legacy_event_guests: "id, seat_label".
struct SeatedRow
{
    QUuid id;
    std::optional<QString> seatLabel;

    ORVO_EVENT_RECORD_CODING(SeatedRow)
    template <typename R = SeatedRow>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"id", &R::id), field(u"seat_label", &R::seatLabel)};
    }
};

// orvo_members or orvo_legacy_contacts: "avatar_url".
struct AvatarRow
{
    std::optional<QString> avatarUrl;

    ORVO_EVENT_RECORD_CODING(AvatarRow)
    template <typename R = AvatarRow>
    static auto wireFields() { return std::tuple{event_wire::field(u"avatar_url", &R::avatarUrl)}; }
};
using MemberRow = AvatarRow;
using ContactRow = AvatarRow;

// orvo_tenants: "logo_url".
struct LogoRow
{
    std::optional<QString> logoUrl;

    ORVO_EVENT_RECORD_CODING(LogoRow)
    template <typename R = LogoRow>
    static auto wireFields() { return std::tuple{event_wire::field(u"logo_url", &R::logoUrl)}; }

    std::optional<QString> reference() const { return logoUrl; }
};

// orvo_tenants: "logo_wordmark_dark_url, logo_wordmark_url".
struct WordmarkRow
{
    std::optional<QString> logoWordmarkDarkUrl;
    std::optional<QString> logoWordmarkUrl;

    ORVO_EVENT_RECORD_CODING(WordmarkRow)
    template <typename R = WordmarkRow>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"logo_wordmark_dark_url", &R::logoWordmarkDarkUrl),
                          field(u"logo_wordmark_url", &R::logoWordmarkUrl)};
    }

    // The first of the dark and the light wordmark that is not blank, trimmed.
    std::optional<QString> reference() const;
};

} // namespace event_side_reads
} // namespace orvo
