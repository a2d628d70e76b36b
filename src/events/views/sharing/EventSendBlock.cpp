/*
 * Builds the send controls of an event's detail, and the sheets that confirm a send or report how
 * a reminder went. sendBlockShown takes a snapshot of the store and eventSendBlock makes its
 * widgets from that snapshot; its buttons ask EventSendSheets for a confirmation and start no send
 * themselves. Confirming closes the sheet, and sendsStart then runs the store's coroutine without
 * waiting for it. Progress and outcome come back through the store: the block shows them from a
 * newer snapshot, and a reminder message brings up the result sheet while the host is visible.
 */
#include "events/views/sharing/EventSendBlock.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "events/EventsState.h"
#include "events/views/EventsViewKit.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

#include <QCoro/QCoroTask>

namespace orvo {

namespace ec = events_colors;

namespace event_sends {

namespace {

// "1 guest", "3 guests".
QString sendsCounted(qint64 count, const QString &noun)
{
    // The noun brings its own leading space and takes a plain "s": 1 with " guest" gives "1
    // guest", while 0 gives "0 guests".
    return QString::number(count) + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// Counted afresh from the store on each call, with nothing cached, which is why the refresh
// functions of the open sheets can call it again after a change and trust the numbers to be
// current.
SendCounts sendCounts(const EventsState &state)
{
    SendCounts counts;
    counts.reminderLegacy = state.legacyReminderInvitationIds().size();
    counts.reminderMembers = state.remindableMemberIds().size();
    counts.postponed = state.decideLaterMemberIds().size();
    counts.emailable = state.legacyGuestsWithEmailCount();
    // Just these two statuses count as emailed; an invitation in another state is on record but
    // does not raise the number.
    for (const LegacyEventInvitation &invitation : state.legacyInvitations) {
        if (invitation.deliveryStatus == QStringLiteral("sent") || invitation.deliveryStatus == QStringLiteral("delivered"))
            ++counts.alreadyEmailed;
    }
    // This hangs on records, not on delivery: once a single invitation exists, whatever its
    // status, the texts speak of newly added guests.
    counts.firstSend = state.legacyInvitations.isEmpty();
    counts.busy = state.isSendingLegacyInvitations() || state.isSendingReminders();
    return counts;
}

// Gathers in one value what the block shows, so that eventSendBlock needs no access to the store.
// A field added to the block has to be filled in here too.
SendBlockShown sendBlockShown(const EventsState &state, const EventRow &event)
{
    SendBlockShown shown;
    shown.status = event_texts::status(event);
    shown.hasLegacyGuests = !state.legacyGuests.isEmpty();
    shown.counts = sendCounts(state);
    shown.blocked = writeRefusalIf(workspaceWritesRefused(state.appState()), state.appState());
    shown.feedback = state.legacySendFeedback;
    shown.error = state.legacyInvitationsError;
    return shown;
}

// A cancelled event has no block. Otherwise legacy guests are enough by themselves, even with
// nothing left to send, and without them somebody has to be left to remind.
bool showsSendBlock(const QString &status, bool hasLegacyGuests, const SendCounts &counts)
{
    return status != QLatin1String("cancelled") && (hasLegacyGuests || counts.reminderAudience() > 0);
}

QString invitationsQuestion(bool firstSend, qint64 count)
{
    // With firstSend false and a count of 1 this reads "Send the invitation to 1 newly added
    // guest?".
    return QStringLiteral("Send the invitation to ")
        + sendsCounted(count, firstSend ? QStringLiteral(" guest") : QStringLiteral(" newly added guest"))
        + QLatin1Char('?');
}

QString invitationsExplanation(bool firstSend)
{
    return firstSend ? QStringLiteral("These legacy guests will receive their invitation email with a link to RSVP.")
                     : QStringLiteral("Only guests added to the list since the last send will receive the invitation "
                                      "email — guests already invited are skipped.");
}

QString reminderSummary(qint64 legacy, qint64 members)
{
    // An audience of zero gets no clause. With 2 legacy guests and 1 member the text is "2 legacy
    // guests will receive a reminder email, and 1 Orvo member will receive a push notification."
    QStringList clauses;
    if (legacy >= 1)
        clauses.append(sendsCounted(legacy, QStringLiteral(" legacy guest")) + QStringLiteral(" will receive a reminder email"));
    if (members >= 1)
        clauses.append(sendsCounted(members, QStringLiteral(" Orvo member"))
                       + QStringLiteral(" will receive a push notification"));
    if (clauses.isEmpty())
        return QStringLiteral("Everyone has already responded or been reminded.");
    return clauses.join(QStringLiteral(", and ")) + QLatin1Char('.');
}

QString postponedLine(qint64 postponed)
{
    return QString::number(postponed) + QStringLiteral(" viewed the invitation without deciding.");
}

int reminderSheetWidth(qint64 postponed)
{
    // The wider sheet has room for the third button, which reminderConfirmation adds under the
    // same condition, a postponed count of at least 1.
    return postponed > 0 ? 500 : 420;
}

} // namespace event_sends

namespace {

QLabel *sendsCentred(const QString &text, const QFont &font, DynamicColor color, QWidget *parent, const QString &name = {})
{
    QLabel *label = themedLabel(text, font, std::move(color), parent, name);
    label->setAlignment(Qt::AlignCenter);
    // The sheets have a fixed width, so a long text has to wrap and grow downwards.
    label->setWordWrap(true);
    return label;
}

// The frame of the sends' sheets: a centred column, 24 points apart, padded
// 32, of a fixed width, on the palette background.
QWidget *sendsSheetFrame(QDialog &dialog, int width, const QString &title, DynamicColor titleColor, QVBoxLayout *&column)
{
    QWidget *content = themedPane(ec::background(), &dialog);
    content->setObjectName(QStringLiteral("eventConfirmation"));
    content->setFixedWidth(width);
    // Handed back through the reference with the title already in it; the caller adds its texts
    // and buttons below. The pane returned is the parent for those widgets.
    column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->addWidget(sendsCentred(title, withTracking(monoFont(12, FontWeight::Bold), 0.2), std::move(titleColor), content,
                                   QStringLiteral("confirmTitle")));
    return content;
}

// What refuses a send now: the workspace's block.
std::optional<QString> sendsBlocked(const EventsState &state)
{
    return writeRefusalIf(workspaceWritesRefused(state.appState()), state.appState());
}

// Why a send cannot go: the workspace's block first, then its own reason.
std::optional<QString> sendsOffWhy(const EventsState &state, bool off, const QString &why)
{
    // The workspace's block is named even when the send has a reason of its own. None means that
    // nothing holds the send back.
    if (std::optional<QString> blocked = sendsBlocked(state))
        return blocked;
    return off ? std::optional(why) : std::nullopt;
}

// Both parameters are taken by value and so live in the coroutine's frame while the send runs;
// references could dangle once sendsStart has returned. The guarded pointer covers a store that is
// already gone.
QCoro::Task<void> sendsRun(QPointer<EventsState> state, std::function<QCoro::Task<void>(EventsState &)> start)
{
    if (!state)
        co_return;
    // The store is used here just to start the send. After the await this coroutine does not touch
    // it again.
    QCoro::Task<void> running = start(*state);
    co_await std::move(running);
}

// Starts a store send without waiting for it; the detail follows the store.
void sendsStart(EventsState &state, std::function<QCoro::Task<void>(EventsState &)> start)
{
    // The callback is empty because the outcome is read from the store and not from the task.
    QCoro::connect(sendsRun(QPointer<EventsState>(&state), std::move(start)), &state, [] {});
}

} // namespace

// --- EventSendSheets ---

EventSendSheets::EventSendSheets(EventsState &state, QWidget *host, ShownEvent shownEvent)
    : QObject(host)
    , m_state(&state)
    , m_host(host)
    , m_shownEvent(std::move(shownEvent))
{
    // The contents are made by the functions passed in, not here. Each returns null when it has
    // nothing to show: the store is gone or, for the two confirmations, no event is shown.
    m_invitations = new SheetHost(
        host, state.appState(), [this](QDialog &dialog) { return invitationsConfirmation(dialog); }, {});
    m_reminder = new SheetHost(
        host, state.appState(), [this](QDialog &dialog) { return reminderConfirmation(dialog); }, {});
    m_result = new SheetHost(host, state.appState(), [this](QDialog &dialog) { return reminderResult(dialog); },
                             [this] {
                                      // Closing the result ends it, as its button does.
                                      if (m_state && m_state->reminderMessage) {
                                          // Reached just while the message is still set, so a
                                          // button that has already cleared it does not cause a
                                          // second publish.
                                          m_state->reminderMessage.reset();
                                          m_state->publish();
                                      }
                                  });
    connect(&state, &WorkspaceStore::changed, this, &EventSendSheets::syncResult);
    // The result waits for the detail to be on screen.
    host->installEventFilter(this);
    // Picks up a result that was in the store before this object was made, since no change signal
    // would tell of it.
    syncResult();
}

bool EventSendSheets::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host.data() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        syncResult();
    // The event goes on to the host as usual; the filter watches and does not swallow it.
    return QObject::eventFilter(watched, event);
}

void EventSendSheets::askSendInvitations()
{
    m_invitations->setRequested(true);
}

void EventSendSheets::askReminder()
{
    m_reminder->setRequested(true);
}

void EventSendSheets::syncResult()
{
    if (!m_state || !m_host)
        return;
    // Both conditions are worked out again on each call. Store changes, the host's show and hide
    // and the constructor all lead here, so calls that repeat the last answer are normal.
    m_result->setRequested(m_state->reminderMessage.has_value() && m_host->isVisible());
}

QWidget *EventSendSheets::invitationsConfirmation(QDialog &dialog)
{
    // Read once, when the sheet is built. The send button keeps this event's id, so a selection
    // that moves on while the sheet is open does not redirect the send.
    const std::optional<EventRow> event = m_shownEvent ? m_shownEvent() : std::nullopt;
    if (!event || !m_state)
        return nullptr;
    QVBoxLayout *column = nullptr;
    QWidget *content = sendsSheetFrame(dialog, 420, QStringLiteral("SEND INVITATIONS"), ec::ink(), column);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    // Question and explanation start empty; refresh fills them before the sheet is returned.
    QLabel *question = sendsCentred(QString(), interFont(12, FontWeight::Semibold), ec::ink(), content,
                                    QStringLiteral("confirmQuestion"));
    QLabel *explanation =
        sendsCentred(QString(), interFont(12), ec::secondary(), content, QStringLiteral("confirmExplanation"));
    texts->addWidget(question);
    texts->addWidget(explanation);
    column->addLayout(texts);
    auto *buttons = new QHBoxLayout;
    auto *back = new OrvoSecondaryButton(QStringLiteral("[ NOT NOW ]"), content);
    back->setObjectName(QStringLiteral("confirmBack"));
    back->setShortcut(QKeySequence(Qt::Key_Escape));
    auto *send = new OrvoPrimaryButton(QStringLiteral("[ SEND ]"), content);
    send->setObjectName(QStringLiteral("confirmAction"));
    send->setShortcut(QKeySequence(Qt::Key_Return));
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(send);
    column->addLayout(buttons);

    // The counts follow the roster while the sheet is open.
    QPointer<EventsState> state = m_state;
    // Runs once by hand, then on each change of the store or of the workspace's writes. The labels
    // and the button can be plain pointers: content owns them and is also the context of the store
    // connection, which ends with it. The store may go first, hence the guarded pointer.
    auto refresh = [state, question, explanation, send] {
        if (!state)
            return;
        const event_sends::SendCounts counts = event_sends::sendCounts(*state);
        question->setText(event_sends::invitationsQuestion(counts.firstSend, counts.notYetEmailed()));
        explanation->setText(event_sends::invitationsExplanation(counts.firstSend));
        // When the last unsent guest is dealt with while the sheet is open, the button goes off
        // and says why, so the sheet does not start a send to nobody.
        setWriteControlState(*send, true,
                             sendsOffWhy(*state, counts.notYetEmailed() == 0,
                                         QStringLiteral("Every guest on the list has been sent the invitation.")));
    };
    refresh();
    connect(m_state.data(), &WorkspaceStore::changed, content, refresh);
    followWorkspaceWrites(m_state->appState(), content, refresh);
    QPointer<QDialog> sheet(&dialog);
    connect(back, &QAbstractButton::clicked, content, [sheet] {
        if (sheet)
            sheet->reject();
    });
    connect(send, &QAbstractButton::clicked, content, [this, eventId = event->id] {
        // Closed first: the progress shows in the action column.
        m_invitations->setRequested(false);
        if (m_state)
            sendsStart(*m_state, [eventId](EventsState &s) { return s.createAndSendLegacyInvitations(eventId); });
    });
    return content;
}

QWidget *EventSendSheets::reminderConfirmation(QDialog &dialog)
{
    const std::optional<EventRow> event = m_shownEvent ? m_shownEvent() : std::nullopt;
    if (!event || !m_state)
        return nullptr;
    // Taken once: the width, the texts and the presence of the third button stay as they were when
    // the sheet was built. Whether the buttons are on is what follows the store, through refresh
    // below. With 3 postponed the sheet is 500 wide and has the extra line and button; with 0 it
    // is 420 and has neither.
    const event_sends::SendCounts counts = event_sends::sendCounts(*m_state);
    QVBoxLayout *column = nullptr;
    QWidget *content = sendsSheetFrame(dialog, event_sends::reminderSheetWidth(counts.postponed),
                                       QStringLiteral("SEND REMINDER"), ec::ink(), column);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(sendsCentred(QStringLiteral("Send a reminder to guests who haven't responded yet?"),
                                  interFont(12, FontWeight::Semibold), ec::ink(), content, QStringLiteral("confirmQuestion")));
    texts->addWidget(sendsCentred(event_sends::reminderSummary(counts.reminderLegacy, counts.reminderMembers),
                                  interFont(12), ec::secondary(), content, QStringLiteral("reminderSummary")));
    if (counts.postponed >= 1)
        texts->addWidget(sendsCentred(event_sends::postponedLine(counts.postponed), interFont(12), ec::secondary(),
                                      content, QStringLiteral("postponedLine")));
    texts->addWidget(sendsCentred(QStringLiteral("Each guest can only be reminded once per event."), interFont(11),
                                  ec::tertiary(), content, QStringLiteral("reminderOnce")));
    column->addLayout(texts);

    auto *buttons = new QHBoxLayout;
    auto *back = new OrvoSecondaryButton(QStringLiteral("[ NOT NOW ]"), content);
    back->setObjectName(QStringLiteral("confirmBack"));
    back->setShortcut(QKeySequence(Qt::Key_Escape));
    buttons->addWidget(back);
    buttons->addStretch(1);
    QPointer<QDialog> sheet(&dialog);
    connect(back, &QAbstractButton::clicked, content, [sheet] {
        if (sheet)
            sheet->reject();
    });
    const QUuid eventId = event->id;
    // Stays null when nobody has postponed, and refresh tests it before use.
    QPointer<QAbstractButton> postponed;
    if (counts.postponed >= 1) {
        postponed = new OrvoSecondaryButton(QStringLiteral("[ REMIND POSTPONED ]"), content);
        postponed->setObjectName(QStringLiteral("remindPostponed"));
        postponed->setToolTip(QStringLiteral("Push only members who viewed the invitation without deciding."));
        buttons->addWidget(postponed);
        connect(postponed, &QAbstractButton::clicked, content, [this, eventId] {
            m_reminder->setRequested(false);
            if (m_state)
                sendsStart(*m_state, [eventId](EventsState &s) { return s.remindDecideLaterMembers(eventId); });
        });
    }
    auto *send = new OrvoPrimaryButton(QStringLiteral("[ SEND REMINDER ]"), content);
    send->setObjectName(QStringLiteral("confirmAction"));
    send->setShortcut(QKeySequence(Qt::Key_Return));
    buttons->addWidget(send);
    // Off with the reason on each button, and back on once the block lifts.
    QPointer<EventsState> state = m_state;
    auto refresh = [state, send, postponed] {
        if (!state)
            return;
        // The main button goes off when its audience falls to 0 as well as for the workspace's
        // block; the postponed button answers to the block alone.
        setWriteControlState(*send, true,
                             sendsOffWhy(*state, event_sends::sendCounts(*state).reminderAudience() == 0,
                                         QStringLiteral("Nobody is left to remind.")));
        if (postponed)
            setWriteControlState(*postponed, true, sendsBlocked(*state));
    };
    refresh();
    connect(m_state.data(), &WorkspaceStore::changed, content, refresh);
    followWorkspaceWrites(m_state->appState(), content, refresh);
    connect(send, &QAbstractButton::clicked, content, [this, eventId] {
        m_reminder->setRequested(false);
        if (m_state)
            sendsStart(*m_state, [eventId](EventsState &s) { return s.sendReminders(eventId); });
    });
    column->addLayout(buttons);
    return content;
}

QWidget *EventSendSheets::reminderResult(QDialog &dialog)
{
    if (!m_state)
        return nullptr;
    // Success and failure share this sheet. The flag picks heading and colour, while the text is
    // the store's message as it stands, or empty when there is none.
    const bool failed = m_state->reminderFailed;
    QVBoxLayout *column = nullptr;
    QWidget *content = sendsSheetFrame(dialog, 420, failed ? QStringLiteral("REMINDER NOT SENT") : QStringLiteral("REMINDERS SENT"),
                                       failed ? ec::alertRed() : ec::green(), column);
    column->addWidget(sendsCentred(m_state->reminderMessage.value_or(QString()), interFont(12), ec::secondary(), content,
                                   QStringLiteral("reminderMessage")));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // E-mails a batch answered as failed are offered again, and only they.
    const std::optional<EventRow> event = m_shownEvent ? m_shownEvent() : std::nullopt;
    // The count is asked for the event on show, so without one, or with nothing to retry, the
    // sheet has "[ OK ]" alone, centred between the two stretches.
    if (event && m_state->reminderRetryCount(event->id) > 0) {
        auto *retry = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), content);
        retry->setObjectName(QStringLiteral("retryFailedReminders"));
        buttons->addWidget(retry);
        const QUuid eventId = event->id;
        connect(retry, &QAbstractButton::clicked, content, [this, eventId] {
            if (!m_state)
                return;
            // Cleared before the retry starts, so that a message the retry sets is a new result
            // and not mixed up with the old one.
            m_state->reminderMessage.reset();
            m_state->publish();
            sendsStart(*m_state, [eventId](EventsState &s) { return s.retryFailedReminders(eventId); });
        });
    }
    auto *ok = new OrvoPrimaryButton(QStringLiteral("[ OK ]"), content);
    ok->setObjectName(QStringLiteral("confirmAction"));
    ok->setShortcut(QKeySequence(Qt::Key_Return));
    buttons->addWidget(ok);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(ok, &QAbstractButton::clicked, content, [this] {
        if (!m_state)
            return;
        // The sheet is not closed directly: with the message gone, syncResult no longer asks for
        // it.
        m_state->reminderMessage.reset();
        m_state->publish();
    });
    return content;
}

// --- the send block ---

QWidget *eventSendBlock(const event_sends::SendBlockShown &shown, EventSendSheets &sheets, QWidget *parent)
{
    const event_sends::SendCounts &counts = shown.counts;
    if (!event_sends::showsSendBlock(shown.status, shown.hasLegacyGuests, counts))
        return nullptr;
    // Sends are on for "active" alone. Other statuses apart from cancelled can still show the
    // block, with the send button off and a hint under it.
    const bool live = shown.status == QLatin1String("active");
    // Why a send button is off, on the button itself (its own tooltip only
    // describes it): the workspace's block first, then a send under way.
    const std::optional<QString> &blocked = shown.blocked;
    const std::optional<QString> offWhy =
        blocked ? blocked : counts.busy ? std::optional(QStringLiteral("A send is under way.")) : std::nullopt;
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("sendBlock"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The progress or outcome sits on its own line over the buttons, so a
    // long outcome never squeezes the status columns beside the actions.
    auto *progress = new QHBoxLayout;
    progress->setSpacing(8);
    progress->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    const QFont small = withTracking(monoFont(9), 0.2);
    auto outcome = [&](const QString &text, DynamicColor color, const QString &name) {
        QLabel *label = themedLabel(text, small, std::move(color), block, name);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A wrapping label can be squeezed very narrow by a layout, so it gets a floor. A text 120
        // wide keeps at least 120; one of 600 gets at least 280 and wraps within 340.
        label->setMinimumWidth(std::min(label->fontMetrics().horizontalAdvance(text), 280));
        label->setMaximumWidth(340);
        progress->addWidget(label);
    };
    // One of the three is shown at most: a send under way hides the last outcome, and feedback
    // hides an error.
    if (counts.busy) {
        QProgressBar *busy = busyBar(block);
        busy->setFixedSize(40, 6);
        progress->addWidget(busy);
        progress->addWidget(themedLabel(QStringLiteral("SENDING..."), small, ec::secondary(), block,
                                        QStringLiteral("sendFeedback")));
    } else if (shown.feedback) {
        outcome(shown.feedback->text, event_texts::outcomeColor(*shown.feedback), QStringLiteral("sendFeedback"));
    } else if (shown.error) {
        // A send that failed or stopped part-way says so here, where the
        // operator pressed it.
        outcome(*shown.error, ec::alertRed(), QStringLiteral("sendError"));
    }
    // The stretch added at the start is one item, so a count above 1 means something was put
    // beside it. A layout not handed to column has no owner and is deleted instead; the button row
    // below is treated the same way.
    if (progress->count() > 1)
        column->addLayout(progress);
    else
        delete progress;
    if (counts.notYetEmailed() >= 1) {
        auto *send = new OrvoSecondaryButton(counts.firstSend ? QStringLiteral("[ SEND INVITATIONS ]")
                                                              : QStringLiteral("[ SEND TO NEW GUESTS ]"),
                                             block);
        send->setObjectName(QStringLiteral("sendInvitations"));
        // Not live, its own tooltip says why, unless the workspace refuses.
        send->setToolTip(live ? QStringLiteral("Send the invitation to guests who haven't received it yet.")
                              : QStringLiteral("Activate the event before sending email invitations."));
        // On an event that is not live the busy reason is left out, so a send under way does not
        // take the place of the advice to activate the event.
        setWriteControlState(*send, live, live ? offWhy : blocked);
        QObject::connect(send, &QAbstractButton::clicked, &sheets, &EventSendSheets::askSendInvitations);
        row->addWidget(send);
    }
    // On an event that is not live the reminder button is not built at all, unlike the send button
    // above, which stays in view but off.
    if (live && counts.reminderAudience() > 0) {
        auto *remind = new OrvoSecondaryButton(QStringLiteral("[ SEND REMINDER ]"), block);
        remind->setObjectName(QStringLiteral("sendReminder"));
        remind->setToolTip(QStringLiteral("Send a one-time reminder to guests who haven't responded yet (email for "
                                          "legacy guests, push for Orvo members)."));
        setWriteControlState(*remind, true, offWhy);
        QObject::connect(remind, &QAbstractButton::clicked, &sheets, &EventSendSheets::askReminder);
        row->addWidget(remind);
    }
    if (row->count() > 1)
        column->addLayout(row);
    else
        delete row;
    // The same count brings up the send button, so the hint stands under a button that is off: 5
    // guests not yet emailed on an event that is not active give both.
    if (!live && counts.notYetEmailed() > 0) {
        QLabel *hint = themedLabel(QStringLiteral("Activate the event to enable email invitation sends."), small,
                                   ec::tertiary(), block, QStringLiteral("sendHint"));
        hint->setAlignment(Qt::AlignRight);
        column->addWidget(hint);
    }
    return block;
}

} // namespace orvo
