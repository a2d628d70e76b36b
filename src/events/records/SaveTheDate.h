/*
 * Describes the save-the-date requests and answers of an event: its overall state, the results of
 * issuing it and of activating it for members, the rows for single guests, and the bodies that
 * switch it or set its hero. Counts are kept apart for legacy guests and members, and members have
 * a status of their own beside the event's. Each struct ties its members to their keys in
 * wireFields(), and a request key starts with "p_".
 */
#pragma once

#include "events/records/EventWire.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// The save-the-date state of an event with its counters.
struct StdEventState
{
    bool stdEnabled = false;
    // Plain text that is empty until filled; compare it with the exact spelling, since no enum
    // checks it here.
    QString stdStatus; // "sent" once it has gone out
    std::optional<QString> stdSentAt;
    // nullopt, and not a null UUID, says that no sender is given.
    std::optional<QUuid> stdSentBy;
    // Separate from stdStatus: one can read "sent" without the other reading "activated", so test
    // the one that fits the guests in question.
    std::optional<QString> stdMemberStatus; // "activated" while live
    // The counters are held as given; the struct does not check that sent stays within total, or
    // saved and dismissed within sent.
    qint64 legacyTotal = 0;
    qint64 legacySent = 0;
    qint64 legacySaved = 0;
    qint64 legacyDismissed = 0;
    qint64 memberTotal = 0;
    qint64 memberSent = 0;
    qint64 memberSaved = 0;
    qint64 memberDismissed = 0;

    ORVO_EVENT_RECORD_CODING(StdEventState)
    bool operator==(const StdEventState &) const = default;

    template <typename R = StdEventState>
    static auto wireFields()
    {
        using event_wire::field;
        // Keys and members are paired by hand and the counters share one type, so swapping
        // &R::legacySent and &R::legacySaved would still compile and quietly exchange two counts.
        return std::tuple{field(u"std_enabled", &R::stdEnabled),
                          field(u"std_status", &R::stdStatus),
                          field(u"std_sent_at", &R::stdSentAt),
                          field(u"std_sent_by", &R::stdSentBy),
                          field(u"std_member_status", &R::stdMemberStatus),
                          field(u"legacy_total", &R::legacyTotal),
                          field(u"legacy_sent", &R::legacySent),
                          field(u"legacy_saved", &R::legacySaved),
                          field(u"legacy_dismissed", &R::legacyDismissed),
                          field(u"member_total", &R::memberTotal),
                          field(u"member_sent", &R::memberSent),
                          field(u"member_saved", &R::memberSaved),
                          field(u"member_dismissed", &R::memberDismissed)};
    }
};

// Shares keys such as "legacy_total" and "member_total" with StdEventState but has no saved or
// dismissed counts, so it cannot stand in for the full state.
struct IssueEventStdResult
{
    QString stdStatus;
    std::optional<QString> stdSentAt;
    qint64 legacyTokensIssued = 0;
    qint64 legacyTotal = 0;
    qint64 memberStamped = 0;
    qint64 memberTotal = 0;
    // Starts false, so a result that was never filled in does not pass for a first issue.
    bool wasFirstIssue = false;

    ORVO_EVENT_RECORD_CODING(IssueEventStdResult)
    bool operator==(const IssueEventStdResult &) const = default;

    template <typename R = IssueEventStdResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"std_status", &R::stdStatus),
                          field(u"std_sent_at", &R::stdSentAt),
                          field(u"legacy_tokens_issued", &R::legacyTokensIssued),
                          field(u"legacy_total", &R::legacyTotal),
                          field(u"member_stamped", &R::memberStamped),
                          field(u"member_total", &R::memberTotal),
                          field(u"was_first_issue", &R::wasFirstIssue)};
    }
};

struct ActivateStdMembersResult
{
    QString stdMemberStatus;
    qint64 memberTotal = 0;
    qint64 memberStamped = 0;
    qint64 memberPushed = 0;
    bool wasFirstActivation = false;

    ORVO_EVENT_RECORD_CODING(ActivateStdMembersResult)
    bool operator==(const ActivateStdMembersResult &) const = default;

    template <typename R = ActivateStdMembersResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"std_member_status", &R::stdMemberStatus), field(u"member_total", &R::memberTotal),
                          field(u"member_stamped", &R::memberStamped), field(u"member_pushed", &R::memberPushed),
                          field(u"was_first_activation", &R::wasFirstActivation)};
    }
};

// One guest's save-the-date answer.
struct StdGuestSignal
{
    // Free text with no fixed set of values here, so a reader needs a branch for a track it does
    // not know.
    QString track;
    QUuid guestId;
    std::optional<QString> displayName;
    std::optional<QString> stdSentAt;
    // nullopt is the third case beside the two texts: no signal is given.
    std::optional<QString> stdSignal; // "saved" or "dismissed"
    std::optional<QString> stdSignalAt;
    // A flag in place of the token itself, which this row does not carry.
    bool hasStdToken = false;

    // The guest id alone, without the track, so a list that mixes tracks relies on ids being
    // unique across them.
    const QUuid &id() const { return guestId; }

    ORVO_EVENT_RECORD_CODING(StdGuestSignal)
    bool operator==(const StdGuestSignal &) const = default;

    template <typename R = StdGuestSignal>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"track", &R::track),         field(u"guest_id", &R::guestId),
                          field(u"display_name", &R::displayName), field(u"std_sent_at", &R::stdSentAt),
                          field(u"std_signal", &R::stdSignal),  field(u"std_signal_at", &R::stdSignalAt),
                          field(u"has_std_token", &R::hasStdToken)};
    }
};

struct StdLegacyRecipientsParam
{
    QUuid pEventId;
    // Has to be set to ask for unsent recipients alone; the default false does not narrow the
    // list.
    bool pOnlyUnsent = false;

    ORVO_EVENT_PARAM_CODING(StdLegacyRecipientsParam)

    template <typename R = StdLegacyRecipientsParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_only_unsent", &R::pOnlyUnsent)};
    }
};

struct StdLegacyRecipient
{
    QUuid legacyGuestId;
    std::optional<QString> recipientName;
    std::optional<QString> recipientEmail;
    std::optional<QString> stdEmailStatus;
    std::optional<QString> stdEmailSentAt;
    std::optional<QString> stdSignal;

    const QUuid &id() const { return legacyGuestId; }

    ORVO_EVENT_RECORD_CODING(StdLegacyRecipient)
    bool operator==(const StdLegacyRecipient &) const = default;

    template <typename R = StdLegacyRecipient>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"legacy_guest_id", &R::legacyGuestId),
                          field(u"recipient_name", &R::recipientName),
                          field(u"recipient_email", &R::recipientEmail),
                          field(u"std_email_status", &R::stdEmailStatus),
                          field(u"std_email_sent_at", &R::stdEmailSentAt),
                          field(u"std_signal", &R::stdSignal)};
    }
};

// The body of the save-the-date switch and of the wallet-pass switch.
struct SetEventEnabledParam
{
    // Both aliases below name this one type, so an overload cannot tell the two switches apart;
    // the function it is sent to has to make the difference.
    QUuid pEventId;
    bool pEnabled = false;

    ORVO_EVENT_PARAM_CODING(SetEventEnabledParam)

    template <typename R = SetEventEnabledParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_enabled", &R::pEnabled)};
    }
};

using SetEventStdEnabledParam = SetEventEnabledParam;
using SetEventWalletEnabledParam = SetEventEnabledParam;

// With a path after an upload; without one (no "p_path" key) to remove the
// save-the-date hero.
struct SetEventStdHeroParam
{
    QUuid pEventId;
    // Removal is nullopt and not an empty text: an optional that holds an empty QString still
    // holds a value.
    std::optional<QString> pPath;

    ORVO_EVENT_PARAM_CODING(SetEventStdHeroParam)

    template <typename R = SetEventStdHeroParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_path", &R::pPath)};
    }
};

} // namespace orvo
