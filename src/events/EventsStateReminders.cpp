// The reminders of the store: the bulk reminder (e-mails to the legacy
// guests due one, then the members' push), its retry of e-mails a batch
// answered as failed, the reminder of members who put off deciding, and
// one guest's reminder. All share the reminders' slot and result.
#include "events/EventsState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "events/EventsStateSendKit.h"
#include "events/service/PartialSendError.h"
#include "platform/backend/FailedWith.h"
#include "platform/json/UuidText.h"

#include <algorithm>
#include <memory>

namespace orvo {

namespace events_state_reminders {

using send_kit::counted;
using send_kit::isPending;
using send_kit::wentOut;
QCoro::Task<void> nothingAfterSend()
{
    co_return;
}

// A reminder write that did not go through, in the reminders' result.
void noteReminderFailure(const QPointer<EventsState> &self, const WriteOutcome &outcome)
{
    if (!self || outcome.isApplied() || outcome.kind() == WriteOutcome::Kind::checking)
        return;
    self->reminderFailed = true;
    self->reminderMessage = outcome.kind() == WriteOutcome::Kind::unclear ? QString::fromUtf8(EventsState::kRemindersUnclearText)
                                                                          : outcome.message();
}

// A reminder write that did not go through after the operator turned to
// another event: its slot's result no longer lands, yet the operator
// confirmed it, so its failure is said in the reminders' result (shown over
// whichever event is open) under its event's title, unless a run of the
// event now shown owns that result.
void noteLeftEventFailure(const QPointer<EventsState> &self, const QString &title, const WriteOutcome &outcome,
                          const QString &before = {})
{
    if (!self || outcome.isApplied() || outcome.kind() == WriteOutcome::Kind::checking || self->isSendingReminders())
        return;
    const QString said = before
        + (outcome.kind() == WriteOutcome::Kind::unclear ? QString::fromUtf8(EventsState::kRemindersUnclearText)
                                                          : outcome.message());
    self->reminderFailed = true;
    self->reminderMessage = title.trimmed().isEmpty() ? said : title.trimmed() + QStringLiteral(": ") + said;
    emit self->changed();
}

// Reminded once each of `members` is marked on the event's invitations.
std::function<QCoro::Task<bool>(CancelToken)> memberRemindersRead(EventsService calls, QUuid eventId,
                                                                 QList<QUuid> members)
{
    return [calls, eventId, members](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<QList<EventInvitation>> read = calls.fetchEventInvitations(eventId, std::move(token));
        const QList<EventInvitation> rows = co_await std::move(read);
        for (const QUuid &member : members) {
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const EventInvitation &r) { return r.memberId == member; });
            if (row == rows.end() || !row->reminderSentAt)
                co_return false;
        }
        co_return true;
    };
}

// Mailed once the invitation carries its reminder mark.
std::function<QCoro::Task<bool>(CancelToken)> invitationRemindedRead(EventsService calls, QUuid eventId,
                                                                    QUuid invitationId)
{
    return [calls, eventId, invitationId](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<QList<LegacyEventInvitation>> read = calls.fetchLegacyInvitationStatus(eventId, std::move(token));
        const QList<LegacyEventInvitation> rows = co_await std::move(read);
        for (const LegacyEventInvitation &row : rows) {
            if (row.invitationId == invitationId)
                co_return row.reminderSentAt.has_value();
        }
        co_return false;
    };
}

} // namespace events_state_reminders

using namespace events_state_reminders;

// --- bulk reminders ---
//
// A run is two writes on the reminders' slot, one after the other: the
// e-mails to the legacy invitations due one, then the members' reminder the
// backend picks. Each settles a lost answer by reading back the reminder
// marks; the reloads and the result follow the last of them.

struct EventsState::ReminderRun
{
    QUuid eventId;
    QString title; // the event's, to name it once the operator has left it
    EventTicket asked;
    QList<QUuid> ids;       // the invitations e-mailed
    QList<QUuid> membersDue; // the members due a reminder when the run began
    bool pushes = true;
    bool stoppedPartWay = false;
    qint64 emails = 0;
    qint64 failedEmails = 0;
    qint64 pushed = 0;
    // Set when a check found only part of the e-mails sent.
    std::optional<std::pair<qsizetype, qsizetype>> checkedCounts;
};

QCoro::Task<void> EventsState::sendReminders(QUuid eventId)
{
    if (isSendingReminders() || shownEventId() != eventId)
        co_return;
    QCoro::Task<void> running = runReminders(eventId, {}, true, QStringLiteral("reminders:") + uuidText(eventId));
    co_await std::move(running);
}

QCoro::Task<void> EventsState::retryFailedReminders(QUuid eventId)
{
    if (isSendingReminders() || shownEventId() != eventId || !m_reminderRetry.contains(eventId))
        co_return;
    // Only those a batch answered as failed, and only while still due.
    const QList<QUuid> due = legacyReminderInvitationIds();
    QList<QUuid> ids;
    for (const QUuid &id : m_reminderRetry.value(eventId)) {
        if (due.contains(id))
            ids.append(id);
    }
    m_reminderRetry.remove(eventId);
    if (ids.isEmpty()) {
        emit changed();
        co_return;
    }
    QCoro::Task<void> running = runReminders(eventId, ids, false, QStringLiteral("reminders:") + uuidText(eventId));
    co_await std::move(running);
}

QCoro::Task<void> EventsState::runReminders(QUuid eventId, QList<QUuid> onlyIds, bool pushes, QString key)
{
    auto self = QPointer<EventsState>(this);
    reminderMessage.reset();
    reminderFailed = false;
    const auto run = std::make_shared<ReminderRun>();
    run->eventId = eventId;
    if (selectedEvent && selectedEvent->id == eventId)
        run->title = selectedEvent->title;
    run->asked = ticket(eventId);
    run->pushes = pushes;
    const EventsService calls = service();
    if (onlyIds.isEmpty() && m_partOwner[legacyInvitationsPart] == eventId) {
        // Picked from a read of their own: a guest another desk reminded
        // since the roster was read is not mailed again. The marks also say
        // which of those held back by a lost answer were mailed.
        std::optional<QList<LegacyEventInvitation>> rows;
        std::exception_ptr unread;
        // The run is under way from here: a second press starts nothing.
        m_reminderPicking = true;
        emit changed();
        try {
            QCoro::Task<QList<LegacyEventInvitation>> read = calls.fetchLegacyInvitationStatus(eventId);
            QList<LegacyEventInvitation> marks = co_await std::move(read);
            rows = std::move(marks);
        } catch (...) {
            unread = std::current_exception();
        }
        if (!self)
            co_return;
        m_reminderPicking = false;
        // The operator turned to another event while the marks were read:
        // nobody is mailed from a roster no longer on screen, and that is said.
        if (rows && !applies(run->asked)) {
            noteLeftEventFailure(self, run->title, WriteOutcome::refused(QString::fromUtf8(kRemindersLeftText)));
            co_return;
        }
        if (!rows) {
            bool held = false;
            for (const QUuid &id : legacyReminderInvitationIds())
                held = held || m_remindersUnclear.contains(id);
            reminderFailed = true;
            reminderMessage = held ? QString::fromUtf8(kRemindersUnclearText)
                                   : guardRefusalText(unread).value_or(QString::fromUtf8(kRemindersUnreadText));
            emit changed();
            co_return;
        }
        for (const QUuid &id : QSet<QUuid>(m_remindersUnclear)) {
            const auto row = std::find_if(rows->begin(), rows->end(),
                                          [&](const LegacyEventInvitation &r) { return r.invitationId == id; });
            if (row == rows->end())
                continue;
            if (!row->reminderSentAt)
                m_remindedInvitations.remove(id);
            m_remindersUnclear.remove(id);
        }
        // Ones already mailed by this store (also by a send whose answer was
        // lost) are never mailed again.
        for (const QUuid &id : reminderDueIds(*rows)) {
            if (!m_remindedInvitations.contains(id))
                run->ids.append(id);
        }
    } else if (!onlyIds.isEmpty()) {
        run->ids = onlyIds;
    }
    if (pushes && m_partOwner[invitationsPart] == eventId)
        run->membersDue = remindableMemberIds();
    const auto onScreen = [self, run] { return self && self->applies(run->asked); };

    bool mailed = true;
    if (!run->ids.isEmpty()) {
        Write<SendEventInviteResult> mails;
        mails.call = [self, calls, run](CancelToken token) -> QCoro::Task<SendEventInviteResult> {
            QCoro::Task<SendEventInviteResult> send = calls.sendEventInvites(run->ids, true, std::move(token));
            std::exception_ptr failure;
            std::optional<SendEventInviteResult> result;
            try {
                result = co_await std::move(send);
            } catch (...) {
                failure = std::current_exception();
            }
            if (result) {
                if (self)
                    self->m_remindedInvitations.unite(QSet<QUuid>(run->ids.begin(), run->ids.end()));
                co_return *result;
            }
            if (const auto stopped = failedWith<PartialSendError>(failure)) {
                run->stoppedPartWay = true;
                if (self) {
                    for (const QUuid &id : stopped->sentIds())
                        self->m_remindedInvitations.insert(id);
                    // Possibly mailed: held back until a read shows them unreminded.
                    for (const QUuid &id : stopped->unclearIds()) {
                        self->m_remindedInvitations.insert(id);
                        self->m_remindersUnclear.insert(id);
                    }
                }
            }
            send_kit::rethrowForWrite(failure);
        };
        // The reminder marks tell who was mailed; those shown unreminded are
        // free to be mailed again.
        mails.confirm = [self, calls, run](CancelToken token) -> QCoro::Task<bool> {
            QCoro::Task<QList<LegacyEventInvitation>> read = calls.fetchLegacyInvitationStatus(run->eventId, std::move(token));
            const QList<LegacyEventInvitation> rows = co_await std::move(read);
            qsizetype reminded = 0;
            for (const QUuid &id : std::as_const(run->ids)) {
                const auto row = std::find_if(rows.begin(), rows.end(),
                                              [&](const LegacyEventInvitation &r) { return r.invitationId == id; });
                if (row != rows.end() && row->reminderSentAt)
                    ++reminded;
                else if (self)
                    self->m_remindedInvitations.remove(id);
                if (self)
                    self->m_remindersUnclear.remove(id);
            }
            run->emails = reminded;
            if (reminded == run->ids.size())
                co_return true;
            run->checkedCounts = std::pair(reminded, run->ids.size() - reminded);
            co_return false;
        };
        mails.key = key + QStringLiteral(":mails");
        mails.ticket = onScreen;
        mails.shown = [self, run](const WriteOutcome &outcome) {
            if (outcome.kind() == WriteOutcome::Kind::refused && run->checkedCounts) {
                noteReminderFailure(self, WriteOutcome::refused(QStringLiteral("%1 sent, %2 not sent. ")
                                                                    .arg(run->checkedCounts->first)
                                                                    .arg(run->checkedCounts->second)
                                                                + QString::fromUtf8(PartialSendError::kRestNotSentText)));
                return;
            }
            noteReminderFailure(self, outcome);
        };
        if (!pushes)
            mails.after = [self, run](std::optional<SendEventInviteResult> answer) {
                if (answer) {
                    run->emails = answer->sent.value_or(0);
                    run->failedEmails = answer->failed.value_or(0);
                }
                return self ? self->finishReminders(run) : nothingAfterSend();
            };
        QCoro::Task<WriteResult<SendEventInviteResult>> sending = runWrite(m_reminderWrite, std::move(mails));
        const WriteResult<SendEventInviteResult> sent = co_await std::move(sending);
        if (self && !sent.landed && !self->applies(run->asked))
            noteLeftEventFailure(self, run->title, sent.outcome);
        if (sent.answer) {
            run->emails = sent.answer->sent.value_or(0);
            run->failedEmails = sent.answer->failed.value_or(0);
        }
        // The members' reminder follows the e-mails that went, also when the
        // operator has turned to another event meanwhile.
        mailed = sent.outcome.isApplied();
        if (self && sent.landed && !mailed && (run->stoppedPartWay || run->checkedCounts)) {
            // Some went: the reloaded counts show who is left.
            QCoro::Task<void> reload = loadLegacyInvitations(eventId);
            co_await std::move(reload);
        }
    }
    if (!self || !mailed || !pushes)
        co_return;

    Write<qint64> push;
    push.call = [calls, eventId](CancelToken token) {
        return calls.sendMemberReminders(eventId, std::nullopt, std::move(token));
    };
    // Reminded once every member due one when the run began is marked.
    push.confirm = [read = memberRemindersRead(calls, eventId, run->membersDue), run](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<bool> reading = read(std::move(token));
        const bool reminded = co_await std::move(reading);
        if (reminded)
            run->pushed = run->membersDue.size();
        co_return reminded;
    };
    push.key = key + QStringLiteral(":push");
    push.ticket = onScreen;
    push.shown = [self, run, mailed = !run->ids.isEmpty()](const WriteOutcome &outcome) {
        if (!mailed || !self || outcome.isApplied() || outcome.kind() == WriteOutcome::Kind::checking) {
            noteReminderFailure(self, outcome);
            return;
        }
        // The e-mails went: the line says so, and what became of the pushes.
        self->reminderFailed = true;
        self->reminderMessage = QStringLiteral("Reminders sent: ") + counted(run->emails, "email") + QStringLiteral(". ")
            + (outcome.kind() == WriteOutcome::Kind::unclear
                   ? QStringLiteral("The push notifications may have gone out, but the answer did not arrive. "
                                    "Sending again checks first.")
                   : QStringLiteral("The push notifications were not sent: ") + outcome.message());
    };
    push.after = [self, run](std::optional<qint64> answer) {
        if (answer)
            run->pushed = *answer;
        return self ? self->finishReminders(run) : nothingAfterSend();
    };
    QCoro::Task<WriteResult<qint64>> pushing = runWrite(m_reminderWrite, std::move(push));
    const WriteResult<qint64> pushedResult = co_await std::move(pushing);
    if (self && !pushedResult.landed && !self->applies(run->asked))
        noteLeftEventFailure(self, run->title, pushedResult.outcome,
                             run->ids.isEmpty() ? QString()
                                                : QStringLiteral("Reminders sent: ") + counted(run->emails, "email")
                                                    + QStringLiteral(". The push notifications were not sent: "));
}

QCoro::Task<void> EventsState::finishReminders(std::shared_ptr<ReminderRun> run)
{
    auto self = QPointer<EventsState>(this);
    const QUuid eventId = run->eventId;
    QCoro::Task<void> reloadLegacy = loadLegacyInvitations(eventId);
    co_await std::move(reloadLegacy);
    if (!self)
        co_return;
    QCoro::Task<void> reloadMembers = loadInvitations(eventId);
    co_await std::move(reloadMembers);
    if (!self || !applies(run->asked))
        co_return;
    QString text = QStringLiteral("Reminders sent: ") + counted(run->emails, "email") + QStringLiteral(" \u00B7 ")
        + counted(run->pushed, "push notification") + QLatin1Char('.');
    if (run->failedEmails > 0) {
        // A batch answered that some did not go: the reload shows which, and
        // only those are offered again.
        QList<QUuid> failed;
        if (m_partOwner[legacyInvitationsPart] == eventId) {
            const QList<QUuid> due = legacyReminderInvitationIds();
            for (const QUuid &id : std::as_const(run->ids)) {
                if (due.contains(id)) {
                    failed.append(id);
                    m_remindedInvitations.remove(id);
                }
            }
        }
        if (!failed.isEmpty())
            m_reminderRetry.insert(eventId, failed);
        reminderFailed = true;
        text += QLatin1Char(' ') + counted(run->failedEmails, "email") + QStringLiteral(" failed.");
    }
    reminderMessage = text;
    emit changed();
}

QCoro::Task<void> EventsState::remindDecideLaterMembers(QUuid eventId)
{
    if (isSendingReminders() || shownEventId() != eventId)
        co_return;
    auto self = QPointer<EventsState>(this);
    reminderMessage.reset();
    reminderFailed = false;
    const EventTicket asked = ticket(eventId);
    const QList<QUuid> members = m_partOwner[invitationsPart] == eventId ? decideLaterMemberIds() : QList<QUuid>();
    const EventsService calls = service();
    Write<qint64> write;
    write.call = [self, calls, eventId, members](CancelToken token) -> QCoro::Task<qint64> {
        QCoro::Task<qint64> remind = calls.sendMemberReminders(eventId, members, std::move(token));
        const qint64 reminded = co_await std::move(remind);
        if (reminded == 0 && self) {
            // Nobody reminded: the marks are read again before it says so.
            QCoro::Task<void> reload = self->loadInvitations(eventId);
            co_await std::move(reload);
        }
        co_return reminded;
    };
    write.confirm = memberRemindersRead(calls, eventId, members);
    write.judge = [](const qint64 &reminded) -> std::optional<WriteOutcome> {
        if (reminded != 0)
            return std::nullopt;
        return WriteOutcome::refused(
            QStringLiteral("Couldn't send the reminder. They may have already responded or been reminded."));
    };
    write.key = QStringLiteral("remind-later:") + uuidText(eventId);
    write.ticket = [self, asked] { return self && self->applies(asked); };
    write.shown = [self](const WriteOutcome &outcome) { noteReminderFailure(self, outcome); };
    write.after = [self, eventId, members, asked](std::optional<qint64> reminded) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> reload = self->loadInvitations(eventId);
        co_await std::move(reload);
        // The result sheet opens over the event shown: not over another one opened meanwhile.
        if (!self || !self->applies(asked))
            co_return;
        self->reminderMessage = QStringLiteral("Reminder sent to ") + counted(reminded.value_or(members.size()), "member")
            + QStringLiteral(" who viewed the invitation without deciding.");
    };
    QCoro::Task<WriteResult<qint64>> running = runWrite(m_reminderWrite, std::move(write));
    co_await std::move(running);
}

// --- one guest's reminder ---

QCoro::Task<void> EventsState::sendGuestReminder(UnifiedGuestRow row, QUuid eventId)
{
    if (isSendingReminders())
        co_return;
    auto self = QPointer<EventsState>(this);
    reminderMessage.reset();
    reminderFailed = false;
    emit changed();
    const EventsService calls = service();
    const EventTicket asked = ticket(eventId);
    const bool ownRoster = shownEventId() == eventId;
    const QString name = row.displayName;
    if (row.channel == GuestChannel::legacy) {
        std::optional<LegacyEventInvitation> due;
        if (ownRoster && m_partOwner[legacyInvitationsPart] == eventId) {
            for (const LegacyEventInvitation &invitation : std::as_const(legacyInvitations)) {
                if (invitation.legacyGuestId == row.id) {
                    if (wentOut(invitation.deliveryStatus) && isPending(invitation.rsvpStatus)
                        && !invitation.reminderSentAt && !m_remindedInvitations.contains(invitation.invitationId))
                        due = invitation;
                    break;
                }
            }
        }
        if (!due) {
            emit changed();
            co_return;
        }
        const QUuid invitationId = due->invitationId;
        Write<SendEventInviteResult> write;
        write.call = [self, calls, eventId, invitationId](CancelToken token) -> QCoro::Task<SendEventInviteResult> {
            QCoro::Task<SendEventInviteResult> send = calls.sendEventInvites({invitationId}, true, std::move(token));
            std::optional<SendEventInviteResult> answered;
            std::exception_ptr failure;
            try {
                answered = co_await std::move(send);
            } catch (...) {
                failure = std::current_exception();
            }
            // A lost answer is settled by the check of its key before any resend.
            if (failure)
                send_kit::rethrowForWrite(failure);
            const SendEventInviteResult result = *answered;
            if (self && result.sent.value_or(0) == 0) {
                QCoro::Task<void> reload = self->loadLegacyInvitations(eventId);
                co_await std::move(reload);
            }
            co_return result;
        };
        write.confirm = invitationRemindedRead(calls, eventId, invitationId);
        write.judge = [name](const SendEventInviteResult &result) -> std::optional<WriteOutcome> {
            if (result.sent.value_or(0) != 0)
                return std::nullopt;
            return WriteOutcome::refused(QStringLiteral("Couldn't send the reminder to ") + name
                                         + QStringLiteral(". Please try again."));
        };
        write.key = QStringLiteral("guest-reminder:") + uuidText(invitationId);
        write.ticket = [self, asked] { return self && self->applies(asked); };
        write.shown = [self](const WriteOutcome &outcome) { noteReminderFailure(self, outcome); };
        write.after = [self, eventId, invitationId, name, asked](std::optional<SendEventInviteResult>) -> QCoro::Task<void> {
            if (!self)
                co_return;
            self->m_remindedInvitations.insert(invitationId);
            QCoro::Task<void> reload = self->loadLegacyInvitations(eventId);
            co_await std::move(reload);
            if (self && self->applies(asked))
                self->reminderMessage = QStringLiteral("Reminder sent to ") + name + QStringLiteral(" by email.");
        };
        QCoro::Task<WriteResult<SendEventInviteResult>> running = runWrite(m_reminderWrite, std::move(write));
        co_await std::move(running);
        co_return;
    }
    std::optional<QUuid> memberId;
    if (ownRoster && m_partOwner[guestsPart] == eventId) {
        for (const EventGuest &guest : std::as_const(guests)) {
            if (guest.outId == row.id) {
                memberId = guest.outMemberId;
                break;
            }
        }
    }
    if (!memberId) {
        emit changed();
        co_return;
    }
    const QList<QUuid> members{*memberId};
    Write<qint64> write;
    write.call = [self, calls, eventId, members](CancelToken token) -> QCoro::Task<qint64> {
        QCoro::Task<qint64> remind = calls.sendMemberReminders(eventId, members, std::move(token));
        const qint64 reminded = co_await std::move(remind);
        if (self && reminded <= 0) {
            QCoro::Task<void> reload = self->loadInvitations(eventId);
            co_await std::move(reload);
        }
        co_return reminded;
    };
    write.confirm = memberRemindersRead(calls, eventId, members);
    write.judge = [name](const qint64 &reminded) -> std::optional<WriteOutcome> {
        if (reminded > 0)
            return std::nullopt;
        return WriteOutcome::refused(QStringLiteral("Couldn't send the reminder to ") + name
                                     + QStringLiteral(". They may have already responded."));
    };
    write.key = QStringLiteral("member-reminder:") + uuidText(eventId) + QLatin1Char(':') + uuidText(*memberId);
    write.ticket = [self, asked] { return self && self->applies(asked); };
    write.shown = [self](const WriteOutcome &outcome) { noteReminderFailure(self, outcome); };
    write.after = [self, eventId, name, asked](std::optional<qint64>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> reload = self->loadInvitations(eventId);
        co_await std::move(reload);
        if (self && self->applies(asked))
            self->reminderMessage = QStringLiteral("Reminder sent to ") + name + QStringLiteral(" by push notification.");
    };
    QCoro::Task<WriteResult<qint64>> running = runWrite(m_reminderWrite, std::move(write));
    co_await std::move(running);
}

} // namespace orvo
