// The Events store's event writes in the seeded walk (EventsEditorWalk.h): the sends: invitations, save-the-dates and reminders, and the colleague reminding.
#include "events/state/EventsEditorWalk.h"

namespace orvo::test {

qsizetype EventsEditorWalkStore::mailsOf(const QString &function, const QStringList &scope) const
{
    qsizetype count = 0;
    for (const localbackend::EventMailStandIn::Mail &m : m_mail->mails)
        count += m.function == function && (scope.isEmpty() || scope.contains(m.recipient)) ? 1 : 0;
    return count;
}

QStringList EventsEditorWalkStore::recipientsOf(const QList<QUuid> &ids)
{
    QStringList out;
    for (const QUuid &id : ids)
        out.append(uuidText(id).toUpper());
    return out;
}

QCoro::Task<void> EventsEditorWalkStore::sendRun(EditorSendPress press, QCoro::Task<void> task, bool twice, std::function<QCoro::Task<void>()> second,
                          std::function<ShownOutcome()> shown)
{
    press.step = step();
    press.mailsBefore = mailsOf(press.function, press.scope);
    // The generation is kept per function, so the invitations' send and the reminders, which share
    // one, outdate each other: a press that is no longer the newest of its function is not judged.
    const int generation = ++m_sendGeneration[press.function];
    // What the press shows is read the moment it ends: a later press
    // (the controls' check while writes are blocked) may run before this
    // loop looks again, and its outcome is no part of this one.
    auto ended = std::make_shared<std::optional<SendEnd>>();
    auto state = std::make_shared<detail::AwaitState<void>>();
    // Until it is judged, the send owns the line it is judged by: the
    // blocked controls' presses would write theirs there.
    ++m_sendsUnjudged;
    // Function and scope are copied into the lambda because this coroutine may return while the
    // send is held back; the driven task still needs them after the press is gone.
    detail::drive<void>(endedShowing(std::move(task), ended, shown,
                                     [this, function = press.function, scope = press.scope] {
                                         return mailsOf(function, scope);
                                     }),
                        state);
    if (twice) {
        // The same button pressed again while the first runs.
        QCoro::Task<void> again = untilDoneOrHeld(second());
        co_await std::move(again);
    }
    while (!state->done && m_standIn.suspendedRequests().isEmpty()) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
    --m_sendsUnjudged;
    // A press is queued only when its outcome is its own: it ended, wrote its end, was pressed
    // once, and no newer press of the function started. A doubled press is left to checkMailsOnce.
    if (!state->done || !*ended || twice || generation != m_sendGeneration[press.function])
        co_return;
    press.mailsAfter = (*ended)->mails;
    press.shown = (*ended)->shown;
    m_sendPresses.push_back(press);
}

ShownOutcome EventsEditorWalkStore::legacySendShown() const
{
    if (m_store.legacyInvitationsError) {
        // These texts leave the outcome open, so they are sorted out before the failure return
        // below: judgeSend holds a failure to no mail at all, which a send of unknown end cannot
        // promise.
        if (m_store.legacyInvitationsError->contains(QLatin1String(" unconfirmed"))
            || *m_store.legacyInvitationsError == QLatin1String(WriteOutcome::kUnclearText)
            || *m_store.legacyInvitationsError == QString::fromUtf8(WriteOutcome::kCheckingText))
            return ShownOutcome::unclear(*m_store.legacyInvitationsError);
        return ShownOutcome::failure(*m_store.legacyInvitationsError);
    }
    return m_store.legacySendFeedback ? ShownOutcome::success() : ShownOutcome();
}

ShownOutcome EventsEditorWalkStore::stdShown() const
{
    // An error wins over the feedback: with both set, the send reads as unclear or failed, not as
    // a success.
    if (m_store.stdError) {
        const QString &text = *m_store.stdError;
        if (text == QString::fromUtf8(send_kit::kSendUnclearText) || text == QLatin1String(WriteOutcome::kUnclearText)
            || text == QString::fromUtf8(WriteOutcome::kCheckingText))
            return ShownOutcome::unclear(text);
        return ShownOutcome::failure(text);
    }
    return m_store.stdSendFeedback ? ShownOutcome::success() : ShownOutcome();
}

ShownOutcome EventsEditorWalkStore::reminderShown() const
{
    if (!m_store.reminderMessage)
        return {};
    // The e-mails' count leads the line whenever they went, whatever
    // became of the pushes after them.
    if (!m_store.reminderFailed || m_store.reminderMessage->startsWith(QLatin1String("Reminders sent: ")))
        return ShownOutcome::success();
    // Reached only with the failed flag set and no count leading the line; a flagged line that
    // starts with "Reminders sent: 2" has already returned as a success.
    if (*m_store.reminderMessage == QLatin1String(EventsState::kRemindersUnclearText))
        return ShownOutcome::unclear(*m_store.reminderMessage);
    return ShownOutcome::failure(*m_store.reminderMessage);
}

QCoro::Task<void> EventsEditorWalkStore::sendInvitations(bool twice)
{
    if (sendBlockOff())
        co_return;
    EditorSendPress press = editorSendPress(QStringLiteral("the invitations' send"), EventsService::kSendEventInviteFunction);
    // Counts the scene's invitations and those added since, so a reminder mailed through the
    // shared function leaves this tally alone.
    press.scope = recipientsOf(m_scene.toInvite + m_invitees);
    for (const QJsonObject &invitation : m_mail->legacyInvitations) {
        // Due is what is pending before the press; an invitation added while the send runs is not
        // held against it. Comparing as QUuid makes the letter case of the stored event id
        // irrelevant.
        if (QUuid(invitation.value(QStringLiteral("event_id")).toString()) == m_scene.eventId
            && invitation.value(QStringLiteral("delivery_status")).toString() == QLatin1String("pending"))
            press.due.append(invitation.value(QStringLiteral("invitation_id")).toString().toUpper());
    }
    QCoro::Task<void> running = sendRun(
        press, m_store.createAndSendLegacyInvitations(m_scene.eventId), twice,
        [this] { return m_store.createAndSendLegacyInvitations(m_scene.eventId); }, [this] { return legacySendShown(); });
    co_await std::move(running);
}

QCoro::Task<void> EventsEditorWalkStore::sendStd(bool twice)
{
    if (m_store.isSendingStd())
        co_return;
    EditorSendPress press = editorSendPress(QStringLiteral("the save-the-date's send"), EventsService::kSendEventStdFunction);
    for (const QJsonObject &guest : m_mail->legacyGuests) {
        const QString id = guest.value(QStringLiteral("id")).toString().toUpper();
        // A guest who already has a save-the-date is not due again. No scope is set, so the press
        // counts every mail of its function.
        if (QUuid(guest.value(QStringLiteral("event_id")).toString()) == m_scene.eventId
            && m_mail->mailsTo(press.function, id) == 0)
            press.due.append(id);
    }
    QCoro::Task<void> running = sendRun(
        press, m_store.sendStd(m_scene.eventId), twice, [this] { return m_store.sendStd(m_scene.eventId); },
        [this] { return stdShown(); });
    co_await std::move(running);
}

QCoro::Task<void> EventsEditorWalkStore::sendReminders(bool twice)
{
    if (sendBlockOff())
        co_return;
    EditorSendPress press = editorSendPress(QStringLiteral("the reminders' send"), EventsService::kSendEventInviteFunction);
    // No due list is filled, so reminders shown sent are not checked guest by guest; only a shown
    // failure is held against the count.
    press.scope = recipientsOf(m_scene.toRemind);
    QCoro::Task<void> running = sendRun(
        press, m_store.sendReminders(m_scene.eventId), twice, [this] { return m_store.sendReminders(m_scene.eventId); },
        [this] { return reminderShown(); });
    co_await std::move(running);
}

QCoro::Task<void> EventsEditorWalkStore::retryReminders()
{
    EditorSendPress press = editorSendPress(QStringLiteral("the reminders' retry"), EventsService::kSendEventInviteFunction);
    press.scope = recipientsOf(m_scene.toRemind);
    QCoro::Task<void> running = sendRun(
        press, m_store.retryFailedReminders(m_scene.eventId), false,
        [this] { return m_store.retryFailedReminders(m_scene.eventId); }, [this] { return reminderShown(); });
    co_await std::move(running);
}

// Success is judged by the record as it is now, failure by the two counts stored with the press: 2
// mails before and 4 after under a failure line are reported as "mailed 2". An unclear outcome is
// not judged.
void EventsEditorWalkStore::judgeSend(const EditorSendPress &press, WalkChecks &checks) const
{
    if (press.shown.kind == ShownOutcome::Kind::success) {
        for (const QString &recipient : press.due)
            checks.expect(WalkRule::shownIsTrue, m_mail->mailsTo(press.function, recipient) >= 1,
                          press.what + QStringLiteral(" of step %1 shown sent, and one due it was never mailed").arg(press.step));
    }
    if (press.shown.kind == ShownOutcome::Kind::failure)
        checks.expect(WalkRule::shownIsTrue, press.mailsAfter == press.mailsBefore,
                      press.what + QStringLiteral(" of step %1 mailed %2, and shows: ")
                                       .arg(press.step)
                                       .arg(press.mailsAfter - press.mailsBefore)
                          + press.shown.text);
}

void EventsEditorWalkStore::checkMailsOnce(WalkChecks &checks) const
{
    const QString invite = QString::fromLatin1(EventsService::kSendEventInviteFunction);
    const QString std = QString::fromLatin1(EventsService::kSendEventStdFunction);
    for (const QUuid &id : m_scene.toInvite + m_invitees) {
        const qsizetype count = m_mail->mailsTo(invite, uuidText(id).toUpper());
        checks.expect(WalkRule::once, count <= 1, QStringLiteral("an invitation was e-mailed %1 times").arg(count));
    }
    // The scene enters these invitations as sent already, so a mail of the invite function to one
    // of them is its reminder.
    for (const QUuid &id : m_scene.toRemind) {
        const qsizetype count = m_mail->mailsTo(invite, uuidText(id).toUpper());
        checks.expect(WalkRule::once, count <= 1, QStringLiteral("a reminder was e-mailed %1 times").arg(count));
    }
    QMap<QString, int> stdMails;
    for (const localbackend::EventMailStandIn::Mail &m : m_mail->mails) {
        if (m.function == std)
            ++stdMails[m.recipient];
    }
    for (auto it = stdMails.cbegin(); it != stdMails.cend(); ++it)
        checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("a guest got %1 save-the-dates").arg(it.value()));
}

QCoro::Task<void> EventsEditorWalkStore::colleagueReminds(WalkRandom &random)
{
    // Two desks reminding the same guest at the same moment both mail
    // her (no read can tell them apart): the other desk reminds only
    // while this one's reminders are not out.
    if (m_store.isSendingReminders())
        co_return;
    QList<QJsonObject *> due;
    for (const QUuid &id : m_scene.toRemind) {
        QJsonObject *invitation = m_mail->invitation(uuidText(id));
        if (invitation && !invitation->value(QStringLiteral("reminder_sent_at")).isString())
            due.append(invitation);
    }
    if (due.isEmpty())
        co_return;
    QJsonObject *invitation = due.at(random.below(int(due.size())));
    // Mail and mark are written with no suspension between them, so no other coroutine meets a
    // mailed guest without her mark.
    m_mail->mails.append({QString::fromLatin1(EventsService::kSendEventInviteFunction),
                          invitation->value(QStringLiteral("invitation_id")).toString().toUpper(),
                          invitation->value(QStringLiteral("recipient_email")).toString()});
    invitation->insert(QStringLiteral("reminder_sent_at"), QStringLiteral("2031-01-10T09:00:00Z"));
    co_return;
}

} // namespace orvo::test
