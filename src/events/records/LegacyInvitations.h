/*
 * Describes the rows, requests and answers for legacy guest invitations, member reminders and
 * event mails as plain value structs. Each struct names its fields once in wireFields(), which
 * pairs a snake_case key with a member pointer, next to a coding macro. Results compare field by
 * field, while the invitation row can also be hashed and copied without its token. SendMailResult
 * stands behind three aliases, so a change to it reaches all three mail functions.
 */
#pragma once

#include "events/records/EventWire.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// The invitation state of one legacy guest.
struct LegacyEventInvitation
{
    QUuid invitationId;
    QUuid legacyGuestId;
    QUuid legacyContactId;
    std::optional<QString> inviteToken; // kept in memory; not for the roster snapshot
    std::optional<QString> deliveryStatus;
    // Times are held as unparsed text, so equality goes by spelling: the same instant ending in
    // "Z" and in "+00:00" makes two invitations unequal.
    std::optional<QString> sentAt;
    std::optional<QString> deliveredAt;
    std::optional<QString> deliveryError;
    std::optional<QString> recipientEmail;
    std::optional<QString> recipientName;
    std::optional<QString> rsvpStatus;
    std::optional<QString> rsvpRespondedAt;
    // nullopt keeps "not stated" apart from a stated false, so test for a value before reading it
    // as "not checked in".
    std::optional<bool> isCheckedIn;
    std::optional<QString> createdAt;
    std::optional<QString> reminderSentAt;
    std::optional<QString> viewedAt;

    // The reference points into this object and must not outlive it; copy the id when the
    // invitation is a temporary.
    const QUuid &id() const { return invitationId; }

    // A copy without the invitation token, for the read cache's roster snapshot.
    LegacyEventInvitation withoutTokens() const
    {
        // Copying everything and then clearing one field carries new members over by themselves,
        // but a new member that also holds a token needs its own reset here.
        LegacyEventInvitation copy = *this;
        copy.inviteToken.reset();
        return copy;
    }

    ORVO_EVENT_RECORD_CODING(LegacyEventInvitation)
    bool operator==(const LegacyEventInvitation &) const = default;
    // Has to agree with operator==: equal invitations must hash alike, or a QSet or QHash could
    // hold both. A copy from withoutTokens() is unequal to its source whenever a token was set.
    friend size_t qHash(const LegacyEventInvitation &invitation, size_t seed = 0)
    {
        return event_wire::hashFields(invitation, seed);
    }

    template <typename R = LegacyEventInvitation>
    static auto wireFields()
    {
        using event_wire::field;
        // A new member needs a row here besides its declaration, because this list is what gives
        // it a key. As a template, the function gets its return type when it is instantiated, so
        // code earlier in the class can use it.
        return std::tuple{field(u"invitation_id", &R::invitationId),
                          field(u"legacy_guest_id", &R::legacyGuestId),
                          field(u"legacy_contact_id", &R::legacyContactId),
                          field(u"invite_token", &R::inviteToken),
                          field(u"delivery_status", &R::deliveryStatus),
                          field(u"sent_at", &R::sentAt),
                          field(u"delivered_at", &R::deliveredAt),
                          field(u"delivery_error", &R::deliveryError),
                          field(u"recipient_email", &R::recipientEmail),
                          field(u"recipient_name", &R::recipientName),
                          field(u"rsvp_status", &R::rsvpStatus),
                          field(u"rsvp_responded_at", &R::rsvpRespondedAt),
                          field(u"is_checked_in", &R::isCheckedIn),
                          field(u"created_at", &R::createdAt),
                          field(u"reminder_sent_at", &R::reminderSentAt),
                          field(u"viewed_at", &R::viewedAt)};
    }
};

struct CreateLegacyInvitationsResult
{
    qint64 createdCount = 0;
    qint64 skippedCount = 0;
    qint64 totalLegacy = 0;

    ORVO_EVENT_RECORD_CODING(CreateLegacyInvitationsResult)
    bool operator==(const CreateLegacyInvitationsResult &) const = default;

    template <typename R = CreateLegacyInvitationsResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"created_count", &R::createdCount), field(u"skipped_count", &R::skippedCount),
                          field(u"total_legacy", &R::totalLegacy)};
    }
};

struct SendMemberRemindersParam
{
    QUuid pEventId;
    // nullopt and an empty list are different values: the first gives no selection at all, the
    // second a selection of nobody.
    std::optional<QList<QUuid>> pMemberIds; // an empty list is still written

    ORVO_EVENT_PARAM_CODING(SendMemberRemindersParam)

    template <typename R = SendMemberRemindersParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_member_ids", &R::pMemberIds)};
    }
};

struct SendMemberRemindersResult
{
    qint64 remindedCount = 0;

    ORVO_EVENT_RECORD_CODING(SendMemberRemindersResult)
    bool operator==(const SendMemberRemindersResult &) const = default;

    template <typename R = SendMemberRemindersResult>
    static auto wireFields()
    {
        return std::tuple{event_wire::field(u"reminded_count", &R::remindedCount)};
    }
};

// The shared answer of the invitation, seat-assignment and save-the-date
// mail functions (one object).
struct SendMailResult
{
    // Starts false, so a result that was never filled in does not read as a sent mail.
    bool success = false;
    std::optional<qint64> sent;
    std::optional<qint64> failed;
    std::optional<QString> error;
    std::optional<QString> code;

    ORVO_EVENT_RECORD_CODING(SendMailResult)
    bool operator==(const SendMailResult &) const = default;

    template <typename R = SendMailResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"success", &R::success), field(u"sent", &R::sent), field(u"failed", &R::failed),
                          field(u"error", &R::error), field(u"code", &R::code)};
    }
};

using SendEventInviteResult = SendMailResult;
using SendSeatAssignmentResult = SendMailResult;
using SendEventStdResult = SendMailResult;

// The answer of the cancellation and reschedule notices (one object).
struct SendCancellationResult
{
    bool success = false;
    std::optional<qint64> sent;
    std::optional<qint64> failed;
    // Held as given and not computed from sent and failed, so do not rely on it being their sum.
    std::optional<qint64> total;
    std::optional<QString> message;
    std::optional<QString> error;
    std::optional<QString> code;

    ORVO_EVENT_RECORD_CODING(SendCancellationResult)
    bool operator==(const SendCancellationResult &) const = default;

    template <typename R = SendCancellationResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"success", &R::success), field(u"sent", &R::sent),
                          field(u"failed", &R::failed),   field(u"total", &R::total),
                          field(u"message", &R::message), field(u"error", &R::error),
                          field(u"code", &R::code)};
    }
};

} // namespace orvo
