// Legacy invitations, member reminders, the wallet switch and the save-the-date.
#include "events/records/EventParams.h"
#include "events/service/EventsCall.h"
#include "events/service/EventsService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvo {

// Takes only the event, so the caller has no say here in which guests are invited.
QCoro::Task<CreateLegacyInvitationsResult> EventsService::createLegacyInvitations(QUuid eventId,
                                                                                  CancelToken token) const
{
    return events_call::unwrapped<CreateLegacyInvitationsResult>(
        callProcedure(kCreateLegacyInvitationsProcedure, EventIdParam{eventId}.toJson(), std::move(token)),
        [](const QByteArray &body) {
            // An answer without a row is not a failure here: the caller gets a default-constructed
            // result and cannot tell it from a row that holds the same values.
            return events_call::firstRow<CreateLegacyInvitationsResult>(body).value_or(CreateLegacyInvitationsResult{});
        });
}

// Reads through the paging helper, so the list is not limited to the rows of one answer.
QCoro::Task<QList<LegacyEventInvitation>> EventsService::fetchLegacyInvitationStatus(QUuid eventId,
                                                                                     CancelToken token) const
{
    return events_call::allPagedRows<LegacyEventInvitation>(client(), kLegacyInvitationStatusProcedure,
                                                            EventIdParam{eventId}.toJson(), std::move(token));
}

QCoro::Task<qint64> EventsService::sendMemberReminders(QUuid eventId, std::optional<QList<QUuid>> memberIds,
                                                       CancelToken token) const
{
    // An absent list and an empty one are different values and are passed on as such; this method
    // does not turn one into the other.
    const SendMemberRemindersParam params{eventId, std::move(memberIds)};
    return events_call::unwrapped<qint64>(
        callProcedure(kSendMemberRemindersProcedure, params.toJson(), std::move(token)), [](const QByteArray &body) {
            // No row is taken to mean that nobody was reminded, so the caller sees 0 and no
            // exception. A row with a remindedCount of 3 gives 3.
            const std::optional<SendMemberRemindersResult> row = events_call::firstRow<SendMemberRemindersResult>(body);
            return row ? row->remindedCount : qint64(0);
        });
}

// The wanted state is sent, not a toggle, so the caller has to know which state it wants. No value
// from the answer comes back.
QCoro::Task<void> EventsService::setWalletEnabled(QUuid eventId, bool enabled, CancelToken token) const
{
    return callIgnoringAnswer(kSetWalletEnabledProcedure, SetEventWalletEnabledParam{eventId, enabled}.toJson(),
                              std::move(token));
}

QCoro::Task<void> EventsService::setStdEnabled(QUuid eventId, bool enabled, CancelToken token) const
{
    return callIgnoringAnswer(kSetStdEnabledProcedure, SetEventStdEnabledParam{eventId, enabled}.toJson(),
                              std::move(token));
}

// Passes a path, not the image itself, so this call uploads nothing.
QCoro::Task<void> EventsService::setStdHero(QUuid eventId, std::optional<QString> path, CancelToken token) const
{
    return callIgnoringAnswer(kSetStdHeroProcedure, SetEventStdHeroParam{eventId, std::move(path)}.toJson(),
                              std::move(token));
}

// An answer without a row comes back as an empty optional, which the caller must test before use;
// createLegacyInvitations hides the same case behind a default result.
QCoro::Task<std::optional<IssueEventStdResult>> EventsService::issueStd(QUuid eventId, CancelToken token) const
{
    return events_call::unwrapped<std::optional<IssueEventStdResult>>(
        callProcedure(kIssueStdProcedure, EventIdParam{eventId}.toJson(), std::move(token)),
        &events_call::firstRow<IssueEventStdResult>);
}

// Read only: an empty optional means that the answer held no state row, while a failed call
// throws.
QCoro::Task<std::optional<StdEventState>> EventsService::fetchStdState(QUuid eventId, CancelToken token) const
{
    return events_call::unwrapped<std::optional<StdEventState>>(
        callProcedure(kStdStateProcedure, EventIdParam{eventId}.toJson(), std::move(token)),
        &events_call::firstRow<StdEventState>);
}

// Of the calls here, this one looks for a "no" in the body before decoding, so an empty optional
// is left to mean an answer without a row.
QCoro::Task<std::optional<ActivateStdMembersResult>> EventsService::activateStdMembers(QUuid eventId,
                                                                                       CancelToken token) const
{
    return events_call::unwrapped<std::optional<ActivateStdMembersResult>>(
        callProcedure(kActivateStdMembersProcedure, EventIdParam{eventId}.toJson(), std::move(token)),
        [](const QByteArray &body) {
            // A "no" (false, or a record or first row whose success is false)
            // is a refusal, not an answer that could not be read.
            events_call::throwIfChangeRefused(body, kActivateStdMembersProcedure);
            // The check above sees the body as a whole; this parse is for a "no" that sits inside
            // a list.
            const QJsonDocument answer = QJsonDocument::fromJson(body);
            // The first row is written out as a document of its own so that the same check can
            // read it. For example, [{"success": false}] becomes {"success": false} and is tested
            // as if it had come alone. An empty list or a first element that is no object skips
            // this step. Later rows are not looked at, in line with firstRow below.
            if (answer.isArray() && !answer.array().isEmpty() && answer.array().first().isObject())
                events_call::throwIfChangeRefused(QJsonDocument(answer.array().first().toObject()).toJson(),
                                                  kActivateStdMembersProcedure);
            return events_call::firstRow<ActivateStdMembersResult>(body);
        });
}

// Hands the answer to no check of its own, in contrast to activateStdMembers.
QCoro::Task<void> EventsService::deactivateStdMembers(QUuid eventId, CancelToken token) const
{
    return callIgnoringAnswer(kDeactivateStdMembersProcedure, EventIdParam{eventId}.toJson(), std::move(token));
}

// Signals are read for the whole event, in pages, and are not narrowed to one guest.
QCoro::Task<QList<StdGuestSignal>> EventsService::fetchStdGuestSignals(QUuid eventId, CancelToken token) const
{
    return events_call::allPagedRows<StdGuestSignal>(client(), kStdGuestSignalsProcedure, EventIdParam{eventId}.toJson(),
                                                     std::move(token));
}

// The choice of unsent recipients is left to the procedure. sendStdEmails uses this read when its
// caller names no recipients.
QCoro::Task<QList<StdLegacyRecipient>> EventsService::fetchStdLegacyRecipients(QUuid eventId, bool onlyUnsent,
                                                                               CancelToken token) const
{
    // The save-the-date send mails every one of them, however many.
    return events_call::allPagedRows<StdLegacyRecipient>(client(), kStdLegacyRecipientsProcedure,
                                                         StdLegacyRecipientsParam{eventId, onlyUnsent}.toJson(),
                                                         std::move(token));
}

} // namespace orvo
