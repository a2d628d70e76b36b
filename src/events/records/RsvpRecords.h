/*
 * Holds the request bodies and answers for setting the RSVP of a legacy guest or member, for
 * checking in, removing and searching legacy guests, and for companion changes. A status travels
 * as text in pStatus, so a caller turns a ManualRsvpStatus into its raw value before filling a
 * request. Each struct pairs its members with their keys in wireFields(), request keys starting
 * with "p_", and the answers also define field-by-field equality.
 */
#pragma once

#include "events/records/EventWire.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// The RSVP states an operator can set by hand.
enum class ManualRsvpStatus { pending, accepted, declined, unavailable };

// Follows the table order: pending, accepted, declined, unavailable.
QList<ManualRsvpStatus> allManualRsvpStatuses();
// Empty for a value outside the four enumerators, so an empty text never stands for a state.
QString manualRsvpStatusRawValue(ManualRsvpStatus status);
std::optional<ManualRsvpStatus> manualRsvpStatusFromRaw(QStringView raw); // exact match

struct SetLegacyGuestRsvpParam
{
    QUuid pLegacyGuestId;
    // The member takes any text, so fill it through manualRsvpStatusRawValue(), which gives
    // "accepted" for ManualRsvpStatus::accepted.
    QString pStatus; // a ManualRsvpStatus raw value

    ORVO_EVENT_PARAM_CODING(SetLegacyGuestRsvpParam)

    template <typename R = SetLegacyGuestRsvpParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_legacy_guest_id", &R::pLegacyGuestId), field(u"p_status", &R::pStatus)};
    }
};

struct SetLegacyGuestRsvpResult
{
    bool success = false;
    std::optional<QString> status;
    std::optional<QString> inviteToken; // kept in memory only
    // nullopt means that nothing was stated about a transition, which is not the same as a stated
    // false.
    std::optional<bool> acceptedTransition;

    ORVO_EVENT_RECORD_CODING(SetLegacyGuestRsvpResult)
    bool operator==(const SetLegacyGuestRsvpResult &) const = default;

    template <typename R = SetLegacyGuestRsvpResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"success", &R::success), field(u"status", &R::status),
                          field(u"invite_token", &R::inviteToken),
                          field(u"accepted_transition", &R::acceptedTransition)};
    }
};

struct SetMemberRsvpParam
{
    // A member is addressed by event and member id together, where SetLegacyGuestRsvpParam carries
    // the legacy guest id alone.
    QUuid pEventId;
    QUuid pMemberId;
    QString pStatus; // a ManualRsvpStatus raw value

    ORVO_EVENT_PARAM_CODING(SetMemberRsvpParam)

    template <typename R = SetMemberRsvpParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_member_id", &R::pMemberId),
                          field(u"p_status", &R::pStatus)};
    }
};

struct SetMemberRsvpResult
{
    bool success = false;
    std::optional<QString> status;

    ORVO_EVENT_RECORD_CODING(SetMemberRsvpResult)
    bool operator==(const SetMemberRsvpResult &) const = default;

    template <typename R = SetMemberRsvpResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"success", &R::success), field(u"status", &R::status)};
    }
};

// The answer of the RSVP confirmation mail (one object).
struct SendRsvpConfirmationResult
{
    // Optional, unlike the plain success flags of the two RSVP answers above, so a caller has
    // three cases to handle: true, false and not stated.
    std::optional<bool> success;

    ORVO_EVENT_RECORD_CODING(SendRsvpConfirmationResult)
    bool operator==(const SendRsvpConfirmationResult &) const = default;

    template <typename R = SendRsvpConfirmationResult>
    static auto wireFields() { return std::tuple{event_wire::field(u"success", &R::success)}; }
};

// One row of the answer of adding or removing a legacy companion.
struct TovelCompanionMutationResult
{
    // The keys of this row carry an "out_" prefix, so its flag is "out_success" and not the
    // "success" of the other answers.
    bool outSuccess = false;
    std::optional<QString> outMessage;

    ORVO_EVENT_RECORD_CODING(TovelCompanionMutationResult)
    bool operator==(const TovelCompanionMutationResult &) const = default;

    template <typename R = TovelCompanionMutationResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"out_success", &R::outSuccess), field(u"out_message", &R::outMessage)};
    }
};

struct RemoveLegacyGuestParam
{
    QUuid pEventId;
    QUuid pLegacyGuestId;

    ORVO_EVENT_PARAM_CODING(RemoveLegacyGuestParam)

    template <typename R = RemoveLegacyGuestParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_legacy_guest_id", &R::pLegacyGuestId)};
    }
};

struct LegacyGuestCheckInParam
{
    QUuid pLegacyGuestId;
    // The default is the undo, so a request meant to check someone in must set this to true.
    bool pCheckedIn = false; // false undoes the check-in

    ORVO_EVENT_PARAM_CODING(LegacyGuestCheckInParam)

    template <typename R = LegacyGuestCheckInParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_legacy_guest_id", &R::pLegacyGuestId), field(u"p_checked_in", &R::pCheckedIn)};
    }
};

struct SearchLegacyForEventParam
{
    QUuid pEventId;
    QString pQuery; // as typed
    // Starts at 0 and nothing here picks another limit, so set it for each search.
    qint64 pLimit = 0;

    ORVO_EVENT_PARAM_CODING(SearchLegacyForEventParam)

    template <typename R = SearchLegacyForEventParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_query", &R::pQuery),
                          field(u"p_limit", &R::pLimit)};
    }
};

} // namespace orvo
