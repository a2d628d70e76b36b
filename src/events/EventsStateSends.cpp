// Mail and reminder sends of the store: bulk and single reminders, legacy
// invitations, the save-the-date, the new-date and cancellation e-mails.
//
// A send that stops part-way says how many went and how many did not,
// reloads the counts, and a second run mails only those not yet mailed. A
// send already running is not started again.
#include "events/EventsState.h"

#include "events/records/EventCache.h"
#include "events/records/EventText.h"
#include "events/service/EventsServiceErrors.h"
#include "events/service/PartialSendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QStringList>

namespace orvo {

namespace events_state_sends {

// "1 email", "0 emails", "2 emails".
QString counted(qint64 count, const char *noun)
{
    return countedText(count, QString::fromLatin1(noun));
}

bool isPending(const std::optional<QString> &rsvp)
{
    return !rsvp || *rsvp == QLatin1String("pending");
}

bool wentOut(const std::optional<QString> &delivery)
{
    return delivery && (*delivery == QLatin1String("sent") || *delivery == QLatin1String("delivered"));
}

bool isPartialSend(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PartialSendError &) {
        return true;
    } catch (...) {
        return false;
    }
}


// What a create-and-send did: how many invitations it made, whether it
// picked from this event's invitations, and what the send answered (none
// when nothing was pending).
struct LegacySendRun
{
    qint64 created = 0;
    bool picked = false;
    std::optional<SendEventInviteResult> sent;
};

// The line under the send button once a send is through.
QString legacySendText(const LegacySendRun &run)
{
    if (!run.sent)
        return QString::number(run.created) + QStringLiteral(" created, 0 to send (all already sent)");
    const qint64 sent = run.sent->sent.value_or(0);
    const qint64 failed = run.sent->failed.value_or(0);
    if (failed < 1)
        return counted(sent, "invitation") + QStringLiteral(" sent");
    return QStringLiteral("%1 created, %2 sent, %3 failed").arg(run.created).arg(sent).arg(failed);
}

} // namespace events_state_sends

using namespace events_state_sends;

// --- counts ---

QList<QUuid> EventsState::legacyReminderInvitationIds() const
{
    QList<QUuid> ids;
    for (const LegacyEventInvitation &invitation : legacyInvitations) {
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

// --- bulk reminders ---

QCoro::Task<void> EventsState::sendReminders(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    if (isSendingReminders || shownEventId() != eventId)
        co_return;
    isSendingReminders = true;
    reminderMessage.reset();
    reminderFailed = false;
    emit changed();

    // The ids come from this event's roster; ones already mailed by this
    // store (also by a send that stopped part-way) are never mailed again.
    QList<QUuid> ids;
    if (m_partOwner[legacyInvitationsPart] == eventId) {
        for (const QUuid &id : legacyReminderInvitationIds()) {
            if (!m_remindedInvitations.contains(id))
                ids.append(id);
        }
    }
    const EventsService calls = service();
    qint64 emails = 0;
    std::exception_ptr failure;
    bool partial = false;
    QList<QUuid> unclear;
    if (!ids.isEmpty()) {
        QCoro::Task<SendEventInviteResult> send = calls.sendEventInvites(ids, true);
        try {
            const SendEventInviteResult result = co_await std::move(send);
            emails = result.sent.value_or(0);
            if (self)
                m_remindedInvitations.unite(QSet<QUuid>(ids.begin(), ids.end()));
        } catch (const PartialSendError &stopped) {
            failure = std::current_exception();
            partial = true;
            unclear = stopped.unclearIds();
            if (self) {
                for (const QUuid &id : stopped.sentIds())
                    m_remindedInvitations.insert(id);
                for (const QUuid &id : std::as_const(unclear))
                    m_remindedInvitations.insert(id);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
    }
    qint64 pushes = 0;
    if (!failure) {
        QCoro::Task<qint64> remind = calls.sendMemberReminders(eventId, std::nullopt);
        try {
            pushes = co_await std::move(remind);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
    }
    if (failure && !partial) {
        reminderFailed = true;
        reminderMessage = failureText(failure);
        if (!self)
            co_return;
        isSendingReminders = false;
        emit changed();
        co_return;
    }
    const quint64 loadedBefore = m_loadApplied[legacyInvitationsLoad];
    QCoro::Task<void> reloadLegacy = loadLegacyInvitations(eventId);
    co_await std::move(reloadLegacy);
    if (!self)
        co_return;
    // Once the backend's reminder marks are read again they decide about the
    // unconfirmed ones: a retry reminds only those it shows unreminded.
    if (m_loadApplied[legacyInvitationsLoad] != loadedBefore) {
        for (const QUuid &id : std::as_const(unclear))
            m_remindedInvitations.remove(id);
    }
    if (partial) {
        // How many went and how many did not; the reload shows who is left.
        reminderFailed = true;
        reminderMessage = failureText(failure);
        if (!self)
            co_return;
    } else {
        QCoro::Task<void> reloadMembers = loadInvitations(eventId);
        co_await std::move(reloadMembers);
        if (!self)
            co_return;
        reminderMessage = QStringLiteral("Reminders sent: ") + counted(emails, "email") + QStringLiteral(" \u00B7 ")
            + counted(pushes, "push notification") + QLatin1Char('.');
    }
    isSendingReminders = false;
    emit changed();
}

QCoro::Task<void> EventsState::remindDecideLaterMembers(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    if (isSendingReminders || shownEventId() != eventId)
        co_return;
    isSendingReminders = true;
    reminderMessage.reset();
    reminderFailed = false;
    emit changed();
    const QList<QUuid> members = m_partOwner[invitationsPart] == eventId ? decideLaterMemberIds() : QList<QUuid>();
    QCoro::Task<qint64> remind = service().sendMemberReminders(eventId, members);
    std::optional<qint64> reminded;
    std::exception_ptr failure;
    try {
        reminded = co_await std::move(remind);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        reminderFailed = true;
        reminderMessage = failureText(failure);
    } else {
        QCoro::Task<void> reload = loadInvitations(eventId);
        co_await std::move(reload);
        if (!self)
            co_return;
        if (*reminded != 0) {
            reminderMessage = QStringLiteral("Reminder sent to ") + counted(*reminded, "member")
                + QStringLiteral(" who viewed the invitation without deciding.");
        } else {
            reminderFailed = true;
            reminderMessage =
                QStringLiteral("Couldn't send the reminder. They may have already responded or been reminded.");
        }
    }
    if (!self)
        co_return;
    isSendingReminders = false;
    emit changed();
}

QCoro::Task<void> EventsState::createAndSendLegacyInvitations(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    if (m_legacySend.busy() || shownEventId() != eventId)
        co_return;
    const EventTicket asked = ticket(eventId);
    legacySendFeedback.reset();
    legacyInvitationsError.reset();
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
        QCoro::Task<void> reload = self->loadLegacyInvitations(eventId);
        co_await std::move(reload);
        // Without this event's invitations nothing can be picked to send.
        if (!self || !self->applies(asked) || self->m_partOwner[legacyInvitationsPart] != eventId)
            co_return run;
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
        QCoro::Task<SendEventInviteResult> send = calls.sendEventInvites(pending, false, token);
        std::exception_ptr failure;
        try {
            run.sent = co_await std::move(send);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            diagnostic(u"Tovel7c", QStringLiteral("Error in createAndSendLegacyInvitations: ") + PartialSendError::describe(failure));
            if (self && isPartialSend(failure)) {
                // The counts on screen show who is still pending; sending
                // again picks only them. The reload clears the invitations'
                // error line, so the send's failure is written after it.
                QCoro::Task<void> reloadInvitations = self->loadLegacyInvitations(eventId);
                co_await std::move(reloadInvitations);
            }
            std::rethrow_exception(failure);
        }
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
        self->legacySendFeedback = legacySendText(*run);
    };
    QCoro::Task<WriteResult<LegacySendRun>> running = runWrite(m_legacySend, std::move(write));
    co_await std::move(running);
}

// --- one guest's reminder, the new date ---

QCoro::Task<void> EventsState::sendGuestReminder(UnifiedGuestRow row, QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    if (isSendingReminders)
        co_return;
    isSendingReminders = true;
    reminderMessage.reset();
    reminderFailed = false;
    emit changed();
    const EventsService calls = service();
    const bool ownRoster = shownEventId() == eventId;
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
        if (due) {
            QCoro::Task<SendEventInviteResult> send = calls.sendEventInvites({due->invitationId}, true);
            std::optional<SendEventInviteResult> result;
            std::exception_ptr failure;
            try {
                result = co_await std::move(send);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                co_return;
            if (failure) {
                reminderFailed = true;
                reminderMessage = failureText(failure);
            } else {
                QCoro::Task<void> reload = loadLegacyInvitations(eventId);
                co_await std::move(reload);
                if (!self)
                    co_return;
                if (result->sent.value_or(0) == 0) {
                    reminderFailed = true;
                    reminderMessage =
                        QStringLiteral("Couldn't send the reminder to ") + row.displayName + QStringLiteral(". Please try again.");
                } else {
                    m_remindedInvitations.insert(due->invitationId);
                    reminderMessage = QStringLiteral("Reminder sent to ") + row.displayName + QStringLiteral(" by email.");
                }
            }
        }
    } else {
        std::optional<QUuid> memberId;
        if (ownRoster && m_partOwner[guestsPart] == eventId) {
            for (const EventGuest &guest : std::as_const(guests)) {
                if (guest.outId == row.id) {
                    memberId = guest.outMemberId;
                    break;
                }
            }
        }
        if (memberId) {
            QCoro::Task<qint64> remind = calls.sendMemberReminders(eventId, QList<QUuid>{*memberId});
            std::optional<qint64> reminded;
            std::exception_ptr failure;
            try {
                reminded = co_await std::move(remind);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                co_return;
            if (failure) {
                reminderFailed = true;
                reminderMessage = failureText(failure);
            } else {
                QCoro::Task<void> reload = loadInvitations(eventId);
                co_await std::move(reload);
                if (!self)
                    co_return;
                if (*reminded > 0) {
                    reminderMessage =
                        QStringLiteral("Reminder sent to ") + row.displayName + QStringLiteral(" by push notification.");
                } else {
                    reminderFailed = true;
                    reminderMessage = QStringLiteral("Couldn't send the reminder to ") + row.displayName
                        + QStringLiteral(". They may have already responded.");
                }
            }
        }
    }
    if (!self)
        co_return;
    isSendingReminders = false;
    emit changed();
}

QCoro::Task<void> EventsState::sendNewDateEmail(QUuid eventId, std::optional<QString> previousStartsAt)
{
    auto self = QPointer<EventsState>(this);
    reminderMessage.reset();
    reminderFailed = false;
    emit changed();
    QCoro::Task<SendCancellationResult> send = service().sendRescheduleEmails(eventId, std::move(previousStartsAt));
    try {
        const SendCancellationResult result = co_await std::move(send);
        if (!self)
            co_return;
        const qint64 sent = result.sent.value_or(0);
        const qint64 failed = result.failed.value_or(0);
        if (failed >= 1) {
            reminderFailed = true;
            reminderMessage = QStringLiteral("New-date email sent to ") + counted(sent, "guest")
                + QStringLiteral(", %1 failed.").arg(failed);
        } else if (sent >= 1) {
            reminderMessage = QStringLiteral("New-date email sent to ") + counted(sent, "invited guest") + QLatin1Char('.');
        } else {
            reminderMessage = QStringLiteral("No invited legacy guests to email about the new date.");
        }
    } catch (...) {
        if (!self)
            co_return;
        const std::optional<QString> text = failureText(std::current_exception());
        if (!self || !text)
            co_return;
        reminderFailed = true;
        reminderMessage = QStringLiteral("Couldn't send the new-date email. ") + *text;
    }
    emit changed();
}

// --- save-the-date ---
//
// Each operation keeps the selection it started under: its outcome texts
// and reloads apply only while that event is still shown, and its busy flag
// is lowered only by the run that raised it.

QCoro::Task<void> EventsState::sendStd(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    if (isSendingStd)
        co_return;
    const EventTicket asked = ticket(eventId);
    const quint64 run = raiseStdBusy(stdSendBusy);
    stdSendFeedback.reset();
    stdError.reset();
    emit changed();
    const EventsService calls = service();
    QCoro::Task<std::optional<IssueEventStdResult>> issue = calls.issueStd(eventId);
    std::optional<IssueEventStdResult> issued;
    try {
        issued = co_await std::move(issue);
    } catch (...) {
        if (!self)
            co_return;
        failStdSend(std::current_exception(), asked);
        if (!self)
            co_return;
        lowerStdBusy(stdSendBusy, run);
        emit changed();
        co_return;
    }
    if (!self)
        co_return;
    if (!issued) {
        if (applies(asked))
            stdError = QStringLiteral("Save-the-Date issue returned no result.");
        lowerStdBusy(stdSendBusy, run);
        emit changed();
        co_return;
    }
    diagnostic(u"STD-1b", QStringLiteral("Issue: status=%1 firstIssue=%2 legacyIssued=%3/%4")
                              .arg(issued->stdStatus, issued->wasFirstIssue ? QStringLiteral("true") : QStringLiteral("false"))
                              .arg(issued->legacyTokensIssued)
                              .arg(issued->legacyTotal));
    // Only recipients not yet e-mailed: a second run after a partial send
    // mails the rest.
    QCoro::Task<SendEventStdResult> send = calls.sendStdEmails(eventId, true);
    std::optional<SendEventStdResult> result;
    std::exception_ptr failure;
    try {
        result = co_await std::move(send);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        failStdSend(failure, asked);
        if (!self)
            co_return;
        if (isPartialSend(failure)) {
            QCoro::Task<void> reloadState = loadSaveTheDate(eventId);
            co_await std::move(reloadState);
            if (!self)
                co_return;
        }
        lowerStdBusy(stdSendBusy, run);
        emit changed();
        co_return;
    }
    const qint64 sent = result->sent.value_or(0);
    const qint64 failed = result->failed.value_or(0);
    if (applies(asked)) {
        if (sent == 0 && failed == 0)
            stdSendFeedback = QStringLiteral("0 to send (all date-holds already emailed)");
        else if (failed < 1)
            stdSendFeedback = counted(sent, "save-the-date") + QStringLiteral(" sent");
        else
            stdSendFeedback = counted(sent, "save-the-date") + QStringLiteral(" sent, %1 failed").arg(failed);
        emit changed();
    }
    QCoro::Task<void> reloadState = loadSaveTheDate(eventId);
    co_await std::move(reloadState);
    if (!self)
        co_return;
    QCoro::Task<void> reloadGuests = loadLegacyGuests(eventId);
    co_await std::move(reloadGuests);
    if (!self)
        co_return;
    lowerStdBusy(stdSendBusy, run);
    emit changed();
}

QCoro::Task<void> EventsState::activateStdMembers(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    if (isActivatingStdMembers)
        co_return;
    const EventTicket asked = ticket(eventId);
    const quint64 run = raiseStdBusy(stdMembersBusy);
    stdMemberFeedback.reset();
    stdError.reset();
    emit changed();
    QCoro::Task<std::optional<ActivateStdMembersResult>> call = service().activateStdMembers(eventId);
    std::optional<ActivateStdMembersResult> result;
    try {
        result = co_await std::move(call);
    } catch (...) {
        if (!self)
            co_return;
        std::optional<QString> text = failureText(std::current_exception());
        if (!self)
            co_return;
        if (applies(asked))
            stdError = std::move(text);
        lowerStdBusy(stdMembersBusy, run);
        emit changed();
        co_return;
    }
    if (!self)
        co_return;
    if (!result) {
        if (applies(asked))
            stdError = QStringLiteral("Save-the-Date activation returned no result.");
    } else {
        if (applies(asked)) {
            stdMemberFeedback = QStringLiteral("Save-the-Date activated for ") + counted(result->memberTotal, "member");
            emit changed();
        }
        QCoro::Task<void> reload = loadSaveTheDate(eventId);
        co_await std::move(reload);
        if (!self)
            co_return;
    }
    lowerStdBusy(stdMembersBusy, run);
    emit changed();
}

QCoro::Task<void> EventsState::deactivateStdMembers(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    if (isActivatingStdMembers)
        co_return;
    const EventTicket asked = ticket(eventId);
    const quint64 run = raiseStdBusy(stdMembersBusy);
    stdMemberFeedback.reset();
    stdError.reset();
    emit changed();
    QCoro::Task<void> call = service().deactivateStdMembers(eventId);
    try {
        co_await std::move(call);
    } catch (...) {
        if (!self)
            co_return;
        std::optional<QString> text = failureText(std::current_exception());
        if (!self)
            co_return;
        if (applies(asked))
            stdError = std::move(text);
        lowerStdBusy(stdMembersBusy, run);
        emit changed();
        co_return;
    }
    if (!self)
        co_return;
    if (applies(asked)) {
        stdMemberFeedback = QStringLiteral("Save-the-Date deactivated for Orvo members");
        emit changed();
    }
    QCoro::Task<void> reload = loadSaveTheDate(eventId);
    co_await std::move(reload);
    if (!self)
        co_return;
    lowerStdBusy(stdMembersBusy, run);
    emit changed();
}

QCoro::Task<bool> EventsState::removeStdHero(QUuid eventId)
{
    return changeStdHero(eventId, std::nullopt);
}

QCoro::Task<bool> EventsState::saveStdHero(QUuid eventId, QByteArray data)
{
    return changeStdHero(eventId, std::move(data));
}

QCoro::Task<bool> EventsState::changeStdHero(QUuid eventId, std::optional<QByteArray> data)
{
    auto self = QPointer<EventsState>(this);
    if (isSavingStdHero)
        co_return false;
    const EventTicket asked = ticket(eventId);
    const quint64 run = raiseStdBusy(stdHeroBusy);
    emit changed();
    const EventsService calls = service();
    std::exception_ptr failure;
    std::optional<QString> path;
    try {
        if (data) {
            // The file goes into the open workspace's folder, whatever the
            // event row says.
            const std::optional<QUuid> tenant = sessionTenantId();
            if (!tenant || tenant->isNull())
                throw EventsServiceError(QStringLiteral("No workspace is open."));
            QCoro::Task<QString> upload = calls.uploadStdHeroImage(*tenant, std::move(*data));
            path = co_await std::move(upload);
            if (!self)
                co_return false;
        }
        QCoro::Task<void> record = calls.setStdHero(eventId, path);
        co_await std::move(record);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        std::optional<QString> text = failureText(failure);
        if (!self)
            co_return false;
        if (text && applies(asked))
            errorMessage = std::move(text);
        lowerStdBusy(stdHeroBusy, run);
        emit changed();
        co_return false;
    }
    // The earlier image may not show again, also where no address is known.
    const std::optional<QString> previous =
        applies(asked) && stdHeroMediaURL ? std::optional(stdHeroMediaURL->toString(QUrl::FullyEncoded)) : std::nullopt;
    QCoro::Task<void> eviction = invalidateImage(previous, QStringLiteral("event_std_") + uuidText(eventId));
    co_await std::move(eviction);
    if (!self)
        co_return true;
    noteStdHeroPath(eventId, path, asked);
    // Forced: a copy of the event read moments ago still names the old image.
    QCoro::Task<void> refresh = refreshEvent(eventId, true);
    co_await std::move(refresh);
    if (!self)
        co_return true;
    lowerStdBusy(stdHeroBusy, run);
    emit changed();
    co_return true;
}

void EventsState::noteStdHeroPath(QUuid eventId, std::optional<QString> path, const EventTicket &asked)
{
    // The cached copy changes too, so a restore from it never brings the old
    // image back while the event is read again.
    if (CacheStore *store = cacheStore()) {
        if (std::optional<EventRow> cached = cachedEvent(*store, eventId)) {
            cached->stdHeroImagePath = path;
            saveEvent(*store, *cached,
                      checkinSummaries.contains(eventId) ? std::optional(checkinSummaries.value(eventId)) : std::nullopt,
                      now());
        }
    }
    if (!applies(asked))
        return;
    // The old address must not show while the new one is signed.
    stdHeroMediaURL.reset();
    if (selectedEvent && selectedEvent->id == eventId)
        selectedEvent->stdHeroImagePath = std::move(path);
    emit changed();
}

// --- failures of the sends ---

void EventsState::failStdSend(std::exception_ptr failure, const EventTicket &asked)
{
    diagnostic(u"STD-1b", QStringLiteral("sendStd error: ") + PartialSendError::describe(failure));
    auto self = QPointer<EventsState>(this);
    std::optional<QString> text = failureText(failure);
    // Handing the failure on may end the store (a lost session).
    if (self && applies(asked))
        stdError = std::move(text);
}

void EventsState::failCancellation(std::exception_ptr failure)
{
    const std::optional<QString> text = failureText(failure);
    if (!text)
        return;
    diagnostic(u"Tovel8d", QStringLiteral("Cancellation email error: ") + PartialSendError::describe(failure));
    cancellationSendFeedback = QStringLiteral("Cancellation emails failed: ") + *text;
}

void EventsState::finishCancellation(QUuid eventId)
{
    m_cancellingEvents.remove(eventId);
    isSendingCancellation = !m_cancellingEvents.isEmpty();
    emit changed();
}

// --- cancellation ---

QCoro::Task<void> EventsState::sendCancellationEmails(QUuid eventId, std::optional<QString> reason)
{
    auto self = QPointer<EventsState>(this);
    // One send per event at a time; another event's cancellation still goes out.
    if (m_cancellingEvents.contains(eventId))
        co_return;
    m_cancellingEvents.insert(eventId);
    const EventsService calls = service();
    // The cancelled event's own invitations decide, whatever is on screen.
    QCoro::Task<QList<LegacyEventInvitation>> read = calls.fetchLegacyInvitationStatus(eventId);
    std::optional<QList<LegacyEventInvitation>> own;
    try {
        own = co_await std::move(read);
    } catch (...) {
        if (!self)
            co_return;
        failCancellation(std::current_exception());
        if (self)
            finishCancellation(eventId);
        co_return;
    }
    if (!self)
        co_return;
    bool anyMailed = false;
    for (const LegacyEventInvitation &invitation : std::as_const(*own))
        anyMailed = anyMailed || wentOut(invitation.deliveryStatus);
    if (!anyMailed) {
        m_cancellingEvents.remove(eventId);
        co_return;
    }
    isSendingCancellation = true;
    cancellationSendFeedback.reset();
    emit changed();
    QCoro::Task<SendCancellationResult> send = calls.sendCancellationEmails(eventId, std::move(reason));
    try {
        const SendCancellationResult result = co_await std::move(send);
        if (!self)
            co_return;
        const qint64 sent = result.sent.value_or(0);
        const qint64 failed = result.failed.value_or(0);
        if (failed > 0)
            cancellationSendFeedback = counted(sent, "cancellation email") + QStringLiteral(" sent, %1 failed").arg(failed);
        else if (sent > 0)
            cancellationSendFeedback = counted(sent, "cancellation email") + QStringLiteral(" sent");
    } catch (...) {
        if (!self)
            co_return;
        failCancellation(std::current_exception());
        if (!self)
            co_return;
    }
    finishCancellation(eventId);
}

} // namespace orvo
