// Mail sends of the store: the counts the sends pick by, legacy
// invitations, the new-date and cancellation e-mails (the reminders and the
// save-the-date have files of their own).
//
// A send that stops part-way says how many went and how many did not,
// reloads the counts, and a second run mails only those not yet mailed. A
// send already running is not started again.
#include "events/EventsState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "events/EventsStateSendKit.h"
#include "events/records/EventCache.h"
#include "events/records/EventText.h"
#include "events/service/EventsServiceErrors.h"
#include "events/service/PartialSendError.h"
#include "platform/backend/BackendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QStringList>

namespace orvo {

namespace events_state_sends {

using send_kit::counted;
using send_kit::isPartialSend;
using send_kit::isPending;
using send_kit::wentOut;

// What a create-and-send did: how many invitations it made, whether it
// picked from this event's invitations, and what the send answered (none
// when nothing was pending).
struct LegacySendRun
{
    qint64 created = 0;
    bool picked = false;
    std::optional<SendEventInviteResult> sent;
};

// The send's invitations could not be read again: nothing was sent. The
// store's own refusal, so the operator reads why and nothing stays pending.
class LegacyInvitationsUnreadError : public BackendError
{
public:
    LegacyInvitationsUnreadError()
        : BackendError(QString::fromUtf8(EventsState::kLegacyInvitationsUnreadText))
    {
    }
};

// The line under the send button once a send is through.
EventSendFeedback legacySendOutcome(const LegacySendRun &run)
{
    using Kind = EventSendFeedback::Kind;
    if (!run.sent)
        return {QString::number(run.created) + QStringLiteral(" created, 0 to send (all already sent)"), Kind::sent};
    const qint64 sent = run.sent->sent.value_or(0);
    const qint64 failed = run.sent->failed.value_or(0);
    if (failed < 1)
        return {counted(sent, "invitation") + QStringLiteral(" sent"), Kind::sent};
    return {QStringLiteral("%1 created, %2 sent, %3 failed").arg(run.created).arg(sent).arg(failed), Kind::partlyFailed};
}

} // namespace events_state_sends

using namespace events_state_sends;

// --- counts ---

QList<QUuid> EventsState::legacyReminderInvitationIds() const
{
    return reminderDueIds(legacyInvitations);
}

QList<QUuid> EventsState::reminderDueIds(const QList<LegacyEventInvitation> &rows)
{
    QList<QUuid> ids;
    for (const LegacyEventInvitation &invitation : rows) {
        if (wentOut(invitation.deliveryStatus) && isPending(invitation.rsvpStatus) && !invitation.reminderSentAt)
            ids.append(invitation.invitationId);
    }
    return ids;
}

QList<QUuid> EventsState::remindableMemberIds() const
{
    QList<QUuid> ids;
    for (const EventInvitation &invitation : invitations) {
        if (invitation.invitationLifecycle == QStringLiteral("issued") && isPending(invitation.rsvpStatus)
            && !invitation.reminderSentAt)
            ids.append(invitation.memberId);
    }
    return ids;
}

QList<QUuid> EventsState::decideLaterMemberIds() const
{
    QList<QUuid> ids;
    for (const EventInvitation &invitation : invitations) {
        if (invitation.invitationLifecycle == QStringLiteral("issued") && isPending(invitation.rsvpStatus)
            && !invitation.reminderSentAt && invitation.decideLaterAt)
            ids.append(invitation.memberId);
    }
    return ids;
}

qint64 EventsState::legacyGuestsWithEmailCount() const
{
    qint64 count = 0;
    for (const LegacyEventGuest &guest : legacyGuests) {
        const QString resolved = trimmedBlanks(guest.resolvedEmail.value_or(QString()));
        const QString primary = trimmedBlanks(guest.primaryEmail.value_or(QString()));
        if (!resolved.isEmpty() || !primary.isEmpty())
            ++count;
    }
    return count;
}

QCoro::Task<void> EventsState::createAndSendLegacyInvitations(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    if (m_legacySend.busy() || shownEventId() != eventId)
        co_return;
    const EventTicket asked = ticket(eventId);
    const QString title = selectedEvent && selectedEvent->id == eventId ? selectedEvent->title : QString();
    legacySendFeedback.reset();
    legacyInvitationsError.reset();
    leftEventSendFailure.reset();
    const EventsService calls = service();

    Write<LegacySendRun> write;
    write.call = [self, calls, eventId, asked](CancelToken token) -> QCoro::Task<LegacySendRun> {
        diagnostic(u"Tovel7c", QStringLiteral("Creating legacy invitations for event %1...").arg(uuidText(eventId)));
        QCoro::Task<CreateLegacyInvitationsResult> create = calls.createLegacyInvitations(eventId, token);
        LegacySendRun run;
        const CreateLegacyInvitationsResult created = co_await std::move(create);
        run.created = created.createdCount;
        diagnostic(u"Tovel7c", QStringLiteral("Create result: %1 created, %2 skipped, %3 total")
                                   .arg(created.createdCount)
                                   .arg(created.skippedCount)
                                   .arg(created.totalLegacy));
        if (!self)
            co_return run;
        const quint64 appliedBefore = self->m_loadApplied[legacyInvitationsLoad];
        QCoro::Task<void> reload = self->loadLegacyInvitations(eventId);
        co_await std::move(reload);
        // Without this event's invitations nothing can be picked to send.
        if (!self || !self->applies(asked) || self->m_partOwner[legacyInvitationsPart] != eventId)
            co_return run;
        // Only what this reload returned tells who is still pending: rows
        // shown from before may have gone out meanwhile.
        if (self->m_loadApplied[legacyInvitationsLoad] == appliedBefore)
            throw LegacyInvitationsUnreadError();
        QStringList statuses;
        QList<QUuid> pending;
        for (const LegacyEventInvitation &invitation : std::as_const(self->legacyInvitations)) {
            statuses.append(QLatin1Char('"') + invitation.deliveryStatus.value_or(QStringLiteral("nil")) + QLatin1Char('"'));
            if (invitation.deliveryStatus == QStringLiteral("pending"))
                pending.append(invitation.invitationId);
        }
        diagnostic(u"Tovel7c", QStringLiteral("Loaded %1 invitation(s), statuses: [%2]")
                                   .arg(self->legacyInvitations.size())
                                   .arg(statuses.join(QStringLiteral(", "))));
        run.picked = true;
        if (pending.isEmpty()) {
            diagnostic(u"Tovel7c", u"No pending invitations to send");
            co_return run;
        }
        diagnostic(u"Tovel7c", QStringLiteral("Sending %1 invitation(s) via Edge Function...").arg(pending.size()));
        // The counts on screen show who is still pending after a send that
        // stopped part-way; sending again picks only them. The reload clears
        // the invitations' error line, so the send's failure is written after it.
        QCoro::Task<SendEventInviteResult> send = send_kit::reloadingWhenStopped(
            calls.sendEventInvites(pending, false, token), u"Tovel7c",
            QStringLiteral("Error in createAndSendLegacyInvitations: "),
            [self, eventId] { return self ? self->loadLegacyInvitations(eventId) : send_kit::nothingToReload(); },
            send_kit::LostAnswer::asIs);
        run.sent = co_await std::move(send);
        diagnostic(u"Tovel7c", QStringLiteral("Send result: success=%1, sent=%2, failed=%3")
                                   .arg(run.sent->success ? QStringLiteral("true") : QStringLiteral("false"))
                                   .arg(run.sent->sent.value_or(0))
                                   .arg(run.sent->failed.value_or(0)));
        co_return run;
    };
    // Only while this event is the one shown: another event's result never lands on it.
    write.ticket = [self, asked] { return self && self->applies(asked); };
    write.shown = [self](const WriteOutcome &outcome) {
        if (self && !outcome.isApplied())
            self->legacyInvitationsError = outcome.message();
    };
    write.after = [self, eventId, asked](std::optional<LegacySendRun> run) -> QCoro::Task<void> {
        if (!self || !run || !run->picked)
            co_return;
        if (run->sent) {
            QCoro::Task<void> reloadInvitations = self->loadLegacyInvitations(eventId);
            co_await std::move(reloadInvitations);
            if (!self)
                co_return;
            QCoro::Task<void> reloadGuests = self->loadLegacyGuests(eventId);
            co_await std::move(reloadGuests);
            if (!self || !self->applies(asked))
                co_return;
        }
        self->legacySendFeedback = legacySendOutcome(*run);
    };
    QCoro::Task<WriteResult<LegacySendRun>> running = runWrite(m_legacySend, std::move(write));
    const WriteResult<LegacySendRun> result = co_await std::move(running);
    // Left before it ended: its line went with the event, so a refusal or a
    // lost answer is said over whichever is open.
    if (self && !result.landed && !self->applies(asked)) {
        if (const std::optional<QString> said = send_kit::leftEventSendText(title, result.outcome, result.outcome.message())) {
            self->leftEventSendFailure = said;
            emit self->changed();
        }
    }
}

// --- the new date ---

QCoro::Task<void> EventsState::sendNewDateEmail(QUuid eventId, std::optional<QString> previousStartsAt)
{
    auto self = QPointer<EventsState>(this);
    const QString key = QStringLiteral("new-date:") + uuidText(eventId) + QLatin1Char(':') + previousStartsAt.value_or(QString());
    // Pressed again while the notice is out: it is not mailed twice.
    if (m_writeKeysOut.contains(key))
        co_return;
    m_writeKeysOut.insert(key);
    newDateMessage.reset();
    newDateFailed = false;
    newDateEventId = eventId;
    const EventsService calls = service();
    Write<SendCancellationResult> write;
    write.call = [calls, eventId, previousStartsAt](CancelToken token) {
        return calls.sendRescheduleEmails(eventId, previousStartsAt, std::move(token));
    };
    // No read tells whether the notice went out: a lost answer stays unclear
    // and the same notice is held back.
    write.confirm = send_kit::noReadTells;
    // Some failed: the notice's own counts are the text, as they are.
    const auto someFailed = std::make_shared<bool>(false);
    write.judge = [someFailed](const SendCancellationResult &result) -> std::optional<WriteOutcome> {
        const qint64 failed = result.failed.value_or(0);
        if (failed < 1)
            return std::nullopt;
        *someFailed = true;
        return WriteOutcome::refused(QStringLiteral("New-date email sent to ") + counted(result.sent.value_or(0), "guest")
                                     + QStringLiteral(", %1 failed.").arg(failed));
    };
    write.key = key;
    write.shown = [self, eventId, someFailed](const WriteOutcome &outcome) {
        if (!self || self->newDateEventId != eventId || outcome.isApplied())
            return;
        self->newDateFailed = true;
        if (outcome.isUnsettled())
            self->newDateMessage = QString::fromUtf8(EventsState::kNewDateUnclearText);
        else if (*someFailed)
            self->newDateMessage = outcome.message();
        else
            self->newDateMessage = QStringLiteral("Couldn't send the new-date email. ") + outcome.message();
    };
    write.after = [self, eventId](std::optional<SendCancellationResult> result) -> QCoro::Task<void> {
        if (!self || self->newDateEventId != eventId || !result)
            co_return;
        const qint64 sent = result->sent.value_or(0);
        self->newDateMessage = sent >= 1
            ? QStringLiteral("New-date email sent to ") + counted(sent, "invited guest") + QLatin1Char('.')
            : QStringLiteral("No invited legacy guests to email about the new date.");
        co_return;
    };
    QCoro::Task<WriteResult<SendCancellationResult>> running = runWrite(m_newDateWrite, std::move(write));
    co_await std::move(running);
    if (self)
        self->m_writeKeysOut.remove(key);
}

// --- cancellation ---

void EventsState::finishCancellation(QUuid eventId)
{
    m_cancellingEvents.remove(eventId);
    emit changed();
}

QCoro::Task<void> EventsState::sendCancellationEmails(QUuid eventId, std::optional<QString> reason)
{
    auto self = QPointer<EventsState>(this);
    // One send per event at a time; another event's cancellation still goes out.
    if (m_cancellingEvents.contains(eventId))
        co_return;
    // Mails whose answer was lost may have gone out, and no read tells: they
    // are not sent again.
    if (m_unsettledCancellations.contains(eventId)) {
        cancellationSendFeedback.insert(
            eventId, {QString::fromUtf8(EventsState::kCancellationUnclearText), EventSendFeedback::Kind::unclear});
        emit changed();
        co_return;
    }
    m_cancellingEvents.insert(eventId);
    const EventsService calls = service();
    // The cancelled event's own invitations decide, whatever is on screen.
    QCoro::Task<QList<LegacyEventInvitation>> read = calls.fetchLegacyInvitationStatus(eventId);
    std::optional<QList<LegacyEventInvitation>> own;
    std::exception_ptr readFailure;
    try {
        own = co_await std::move(read);
    } catch (...) {
        readFailure = std::current_exception();
    }
    if (!self)
        co_return;
    if (readFailure) {
        // The guard's own refusal of the read is the send's refusal: its sentence says why.
        const std::optional<QString> guarded = guardRefusalText(readFailure);
        if (const std::optional<QString> text = failureText(readFailure); text && self)
            cancellationSendFeedback.insert(eventId, {QStringLiteral("Cancellation emails failed: ") + guarded.value_or(*text),
                                                      EventSendFeedback::Kind::refused});
        if (self)
            finishCancellation(eventId);
        co_return;
    }
    bool anyMailed = false;
    for (const LegacyEventInvitation &invitation : std::as_const(*own))
        anyMailed = anyMailed || wentOut(invitation.deliveryStatus);
    if (!anyMailed) {
        finishCancellation(eventId);
        co_return;
    }
    cancellationSendFeedback.remove(eventId);
    Write<SendCancellationResult> write;
    write.call = [calls, eventId, reason](CancelToken token) {
        return calls.sendCancellationEmails(eventId, reason, std::move(token));
    };
    // No read tells whether the notices went out: a lost answer stays unclear
    // and the same notices are held back.
    write.confirm = send_kit::noReadTells;
    write.key = QStringLiteral("cancellation:") + uuidText(eventId);
    // Each event's notices are judged in its own slot: another event's sent
    // meanwhile never hide this one's failure.
    write.shown = [self, eventId](const WriteOutcome &outcome) {
        if (self)
            self->m_cancellationWrites.shown(outcome);
        if (!self || outcome.isApplied() || outcome.kind() == WriteOutcome::Kind::checking)
            return;
        diagnostic(u"Tovel8d", QStringLiteral("Cancellation email error: ") + outcome.message());
        const bool unclear = outcome.kind() == WriteOutcome::Kind::unclear;
        self->cancellationSendFeedback.insert(
            eventId, unclear ? EventSendFeedback{QString::fromUtf8(EventsState::kCancellationUnclearText),
                                                 EventSendFeedback::Kind::unclear}
                             : EventSendFeedback{QStringLiteral("Cancellation emails failed: ") + outcome.message(),
                                                 EventSendFeedback::Kind::refused});
    };
    write.after = [self, eventId](std::optional<SendCancellationResult> result) -> QCoro::Task<void> {
        if (!self || !result)
            co_return;
        const qint64 sent = result->sent.value_or(0);
        const qint64 failed = result->failed.value_or(0);
        if (failed > 0)
            self->cancellationSendFeedback.insert(
                eventId, {counted(sent, "cancellation email") + QStringLiteral(" sent, %1 failed").arg(failed),
                          EventSendFeedback::Kind::partlyFailed});
        else if (sent > 0)
            self->cancellationSendFeedback.insert(
                eventId, {counted(sent, "cancellation email") + QStringLiteral(" sent"), EventSendFeedback::Kind::sent});
        co_return;
    };
    m_cancellationWrites.started();
    QCoro::Task<WriteResult<SendCancellationResult>> running = runWrite(m_cancellationWrites.of(eventId), std::move(write));
    const WriteResult<SendCancellationResult> result = co_await std::move(running);
    if (!self)
        co_return;
    if (result.outcome.isUnsettled())
        m_unsettledCancellations.insert(eventId);
    finishCancellation(eventId);
}

} // namespace orvo
