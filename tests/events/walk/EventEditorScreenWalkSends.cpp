// The Events store's event writes in the seeded walk (EventEditorScreenWalk.h): the sends: invitations, save-the-dates and reminders, and the colleague reminding.
#include "events/walk/EventEditorScreenWalk.h"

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

QAbstractButton *EventsEditorWalkStore::detailButton(const QString &name) const
{
    EventDetailView *detail = m_hooks.detail();
    return detail ? screen_walk::shown(detail, name) : nullptr;
}

QWidget *EventsEditorWalkStore::sheetContent() const
{
    SheetHost *sheet = m_hooks.shownSheet ? m_hooks.shownSheet() : nullptr;
    QWidget *content = sheet ? sheet->content() : nullptr;
    return content && content->isVisible() ? content : nullptr;
}

QAbstractButton *EventsEditorWalkStore::confirmation() const
{
    // The confirmation counts whom it sends to from the event's detail: on
    // once that is read, unless nobody is left.
    // While the session is closed the detail is not read: its count does not
    // come now.
    QAbstractButton *confirm = nullptr;
    m_hooks.untilShownOrClosed([&] {
        confirm = screen_walk::shown(sheetContent(), QStringLiteral("confirmAction"));
        return (confirm && (confirm->isEnabled() || !m_store.isLoadingDetail)) || m_hooks.sheetCannotShowNow();
    });
    return confirm;
}

bool EventsEditorWalkStore::dismissResult()
{
    QWidget *content = sheetContent();
    if (!content || !screen_walk::shown<QLabel>(content, QStringLiteral("reminderMessage")))
        return false;
    return screen_walk::press(screen_walk::shown(content, QStringLiteral("confirmAction")));
}

bool EventsEditorWalkStore::onDetail(EventDetailTab tab, QUuid eventId)
{
    // A create or edit sheet left up is left first (not while it sends).
    if (!leaveFormSheet())
        return false;
    dismissResult();
    if (!m_hooks.openOn(eventId.isNull() ? m_scene.eventId : eventId, tab))
        return false;
    // The sends sit in the status panel: the operator unfolds it for them
    // (the detail keeps it so), and folds it to give the seating plan the
    // page.
    const bool unfolded = tab != EventDetailTab::seating;
    EventDetailView *detail = m_hooks.detail();
    if (CollapsibleEventFrame *panel = detail ? detail->statusPanel() : nullptr; panel && panel->isExpanded() != unfolded) {
        screen_walk::press(screen_walk::shown(panel, QStringLiteral("frameHeader")));
        waitUntil([&] { return m_hooks.detail() && m_hooks.detail()->statusPanelExpanded() == unfolded; },
                  screen_walk::kScreenAppears);
    }
    return m_hooks.detail() != nullptr;
}

bool EventsEditorWalkStore::stdBandShown()
{
    // The band asks for the save-the-date's state as it opens, folded: the
    // operator unfolds it. Not there (its state unread): no send to press,
    // and none comes while the session is closed.
    return m_hooks.untilShownOrClosed([this] {
        EventDetailView *detail = m_hooks.detail();
        QWidget *section = detail ? detail->stdSection() : nullptr;
        if (!section || !section->isVisible())
            return false;
        auto *frame = section->findChild<CollapsibleEventFrame *>();
        if (frame && !frame->isExpanded())
            screen_walk::press(screen_walk::shown(frame, QStringLiteral("frameHeader")));
        return screen_walk::shown(section, QStringLiteral("stdSend")) != nullptr;
    });
}

QCoro::Task<void> EventsEditorWalkStore::sendRun(EditorSendPress press, std::function<bool()> start, std::function<void()> again,
                                                 std::function<bool()> running, std::function<ShownOutcome()> shown)
{
    press.step = step();
    press.mailsBefore = mailsOf(press.function, press.scope);
    const int generation = ++m_sendGeneration[press.function];
    // Until it is judged, the send owns the line it is judged by: the
    // blocked controls' presses would write theirs there.
    ++m_sendsUnjudged;
    if (!start()) {
        --m_sendsUnjudged;
        // Refused: the press has no outcome, and the operator leaves a
        // confirmation whose send is off with its "[ NOT NOW ]"/"[ BACK ]".
        if (QWidget *content = sheetContent(); content && !screen_walk::shown<QLabel>(content, QStringLiteral("reminderMessage")))
            screen_walk::press(screen_walk::shown(content, QStringLiteral("confirmBack")));
        co_return;
    }
    if (again)
        again();
    // What the press shows is read the moment it ends: a later press may
    // run before this loop looks again, and its outcome is no part of
    // this one. A read held as it was pressed (a stale reload's) is none
    // the send waits on.
    QCoro::Task<void> waiting = screen_walk::untilOrNewlyHeld(m_standIn, [running] { return !running(); });
    co_await std::move(waiting);
    --m_sendsUnjudged;
    if (running() || again || generation != m_sendGeneration[press.function])
        co_return;
    press.mailsAfter = mailsOf(press.function, press.scope);
    press.shown = shown();
    m_sendPresses.push_back(press);
}

ShownOutcome EventsEditorWalkStore::legacySendShown() const
{
    if (m_store.legacyInvitationsError) {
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
    if (*m_store.reminderMessage == QLatin1String(EventsState::kRemindersUnclearText))
        return ShownOutcome::unclear(*m_store.reminderMessage);
    return ShownOutcome::failure(*m_store.reminderMessage);
}

// The status panel's send (its caption "[ SEND INVITATIONS ]" or "[ SEND TO
// NEW GUESTS ]") through its confirmation; twice: the panel's button again
// while the send runs.
QCoro::Task<void> EventsEditorWalkStore::sendInvitations(bool twice)
{
    if (!onDetail(EventDetailTab::overview))
        co_return;
    EditorSendPress press = editorSendPress(QStringLiteral("the invitations' send"), EventsService::kSendEventInviteFunction);
    press.scope = recipientsOf(m_scene.toInvite + m_invitees);
    for (const QJsonObject &invitation : m_mail->legacyInvitations) {
        if (QUuid(invitation.value(QStringLiteral("event_id")).toString()) == m_scene.eventId
            && invitation.value(QStringLiteral("delivery_status")).toString() == QLatin1String("pending"))
            press.due.append(invitation.value(QStringLiteral("invitation_id")).toString().toUpper());
    }
    const auto start = [this] {
        return screen_walk::press(detailButton(QStringLiteral("sendInvitations"))) && screen_walk::press(confirmation());
    };
    std::function<void()> again;
    if (twice)
        again = [start] { start(); };
    QCoro::Task<void> running = sendRun(
        press, start, again, [this] { return m_store.isSendingLegacyInvitations(); }, [this] { return legacySendShown(); });
    co_await std::move(running);
}

// The save-the-date band's send through its confirmation, on the event
// still in planning (the band shows only until an event is active); twice:
// the confirmation's button pressed twice at once.
QCoro::Task<void> EventsEditorWalkStore::sendStd(bool twice)
{
    if (!onDetail(EventDetailTab::overview, m_scene.stdEventId) || !stdBandShown())
        co_return;
    EditorSendPress press = editorSendPress(QStringLiteral("the save-the-date's send"), EventsService::kSendEventStdFunction);
    for (const QJsonObject &guest : m_mail->legacyGuests) {
        const QString id = guest.value(QStringLiteral("id")).toString().toUpper();
        if (QUuid(guest.value(QStringLiteral("event_id")).toString()) == m_scene.stdEventId
            && m_mail->mailsTo(press.function, id) == 0)
            press.due.append(id);
    }
    const auto start = [this, twice] {
        if (!screen_walk::press(detailButton(QStringLiteral("stdSend"))))
            return false;
        QAbstractButton *confirm = confirmation();
        const bool pressed = twice ? walkPressTwice(confirm) > 0 : screen_walk::press(confirm);
        screen_walk::runDeferredDeletions();
        return pressed;
    };
    std::function<void()> again;
    if (twice)
        again = [] {};
    QCoro::Task<void> running =
        sendRun(press, start, again, [this] { return m_store.isSendingStd(); }, [this] { return stdShown(); });
    co_await std::move(running);
}

// The status panel's "[ SEND REMINDER ]" through its confirmation; twice:
// the panel's button again while the send runs.
QCoro::Task<void> EventsEditorWalkStore::sendReminders(bool twice)
{
    if (!onDetail(EventDetailTab::overview))
        co_return;
    EditorSendPress press = editorSendPress(QStringLiteral("the reminders' send"), EventsService::kSendEventInviteFunction);
    press.scope = recipientsOf(m_scene.toRemind);
    const auto start = [this] {
        return screen_walk::press(detailButton(QStringLiteral("sendReminder"))) && screen_walk::press(confirmation());
    };
    std::function<void()> again;
    if (twice)
        again = [start] { start(); };
    QCoro::Task<void> running =
        sendRun(press, start, again, [this] { return m_store.isSendingReminders(); }, [this] { return reminderShown(); });
    co_await std::move(running);
}

// The reminders' result offers "[ RETRY ]" for the e-mails a batch
// answered as failed.
QCoro::Task<void> EventsEditorWalkStore::retryReminders()
{
    EditorSendPress press = editorSendPress(QStringLiteral("the reminders' retry"), EventsService::kSendEventInviteFunction);
    press.scope = recipientsOf(m_scene.toRemind);
    QCoro::Task<void> running = sendRun(
        press, [this] { return screen_walk::press(screen_walk::shown(sheetContent(), QStringLiteral("retryFailedReminders"))); },
        {}, [this] { return m_store.isSendingReminders(); }, [this] { return reminderShown(); });
    co_await std::move(running);
}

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
    m_mail->mails.append({QString::fromLatin1(EventsService::kSendEventInviteFunction),
                          invitation->value(QStringLiteral("invitation_id")).toString().toUpper(),
                          invitation->value(QStringLiteral("recipient_email")).toString()});
    invitation->insert(QStringLiteral("reminder_sent_at"), QStringLiteral("2031-01-10T09:00:00Z"));
    co_return;
}

} // namespace orvo::test
