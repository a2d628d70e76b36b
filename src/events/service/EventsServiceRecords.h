#pragma once

// The small single-purpose records of the events service's own calls: the
// parameters of one procedure, the body of one mail function, the reply of
// one call and the narrow rows of one read. Each is used by one operation
// (or one pair of sibling operations) and never leaves it. Optional members
// are left out of the object when absent, never written as null.

#include "events/records/EventWire.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo::events_service_records {

// orvo_tovel_event_guest_check_in: a member guest (or a member's companion row).
struct GuestCheckInParams
{
    QUuid pGuestId;
    bool pCheckedIn = false; // false undoes the check-in

    ORVO_EVENT_PARAM_CODING(GuestCheckInParams)

    template <typename R = GuestCheckInParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_guest_id", &R::pGuestId), field(u"p_checked_in", &R::pCheckedIn)};
    }
};

// orvo_tovel_legacy_companion_check_in.
struct LegacyCompanionCheckInParams
{
    QUuid pLegacyGuestId;
    QUuid pCompanionId;
    bool pCheckedIn = false;

    ORVO_EVENT_PARAM_CODING(LegacyCompanionCheckInParams)

    template <typename R = LegacyCompanionCheckInParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_legacy_guest_id", &R::pLegacyGuestId),
                          field(u"p_companion_id", &R::pCompanionId), field(u"p_checked_in", &R::pCheckedIn)};
    }
};

// orvo_tovel_set_member_vip: the mark belongs to the member, not to an event.
struct MemberVipParams
{
    QUuid pMemberId;
    bool pIsVip = false;

    ORVO_EVENT_PARAM_CODING(MemberVipParams)

    template <typename R = MemberVipParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_member_id", &R::pMemberId), field(u"p_is_vip", &R::pIsVip)};
    }
};

// orvo_tovel_set_legacy_contact_vip.
struct LegacyContactVipParams
{
    QUuid pContactId;
    bool pIsVip = false;

    ORVO_EVENT_PARAM_CODING(LegacyContactVipParams)

    template <typename R = LegacyContactVipParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_contact_id", &R::pContactId), field(u"p_is_vip", &R::pIsVip)};
    }
};

// orvo_tovel_confirm_directory_contact.
struct ConfirmDirectoryContactParams
{
    QUuid pContactId;

    ORVO_EVENT_PARAM_CODING(ConfirmDirectoryContactParams)

    template <typename R = ConfirmDirectoryContactParams>
    static auto wireFields()
    {
        return std::tuple{event_wire::field(u"p_contact_id", &R::pContactId)};
    }
};

// orvo_tovel_set_legacy_guest_dietary: without a companion the answers are the
// legacy guest's own. An empty map is written as an empty object.
struct LegacyGuestDietaryParams
{
    QUuid pLegacyGuestId;
    std::optional<QUuid> pCompanionId;
    QMap<QString, bool> pDietary;

    ORVO_EVENT_PARAM_CODING(LegacyGuestDietaryParams)

    template <typename R = LegacyGuestDietaryParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_legacy_guest_id", &R::pLegacyGuestId),
                          field(u"p_companion_id", &R::pCompanionId), field(u"p_dietary", &R::pDietary)};
    }
};

// orvo_tovel_add_legacy_companion.
struct AddLegacyCompanionParams
{
    QUuid pLegacyGuestId;
    QString pName;

    ORVO_EVENT_PARAM_CODING(AddLegacyCompanionParams)

    template <typename R = AddLegacyCompanionParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_legacy_guest_id", &R::pLegacyGuestId), field(u"p_name", &R::pName)};
    }
};

// orvo_tovel_remove_legacy_companion.
struct RemoveLegacyCompanionParams
{
    QUuid pLegacyGuestId;
    QUuid pCompanionId;

    ORVO_EVENT_PARAM_CODING(RemoveLegacyCompanionParams)

    template <typename R = RemoveLegacyCompanionParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_legacy_guest_id", &R::pLegacyGuestId),
                          field(u"p_companion_id", &R::pCompanionId)};
    }
};

// orvo_console_lock_layout: true locks, false unlocks.
struct LockLayoutParams
{
    QUuid pEventId;
    bool pLocked = false;

    ORVO_EVENT_PARAM_CODING(LockLayoutParams)

    template <typename R = LockLayoutParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_locked", &R::pLocked)};
    }
};

// The body of orvo-send-rsvp-confirmation: the legacy guest's invitation token.
struct RsvpConfirmationPayload
{
    QString token;

    ORVO_EVENT_PARAM_CODING(RsvpConfirmationPayload)

    template <typename R = RsvpConfirmationPayload>
    static auto wireFields() { return std::tuple{event_wire::field(u"token", &R::token)}; }
};

// The reply of orvo-send-guest-list-share; every key may be missing.
struct GuestListShareMailResult
{
    std::optional<bool> success;
    std::optional<QString> error;
    std::optional<QString> code;

    ORVO_EVENT_RECORD_CODING(GuestListShareMailResult)
    bool operator==(const GuestListShareMailResult &) const = default;

    template <typename R = GuestListShareMailResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"success", &R::success), field(u"error", &R::error), field(u"code", &R::code)};
    }
};

// The reply of orvo-send-rsvp-confirmation, read with the same three keys so
// that a blocked sender or an unsent mail is seen.
using RsvpConfirmationReply = GuestListShareMailResult;

// One row of orvo_console_list_groups; the member count is required here.
struct GroupListRow
{
    QUuid groupId;
    QString name;
    std::optional<QString> description;
    qint64 memberCount = 0;

    ORVO_EVENT_RECORD_CODING(GroupListRow)

    template <typename R = GroupListRow>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"group_id", &R::groupId), field(u"name", &R::name),
                          field(u"description", &R::description), field(u"member_count", &R::memberCount)};
    }
};

} // namespace orvo::events_service_records
