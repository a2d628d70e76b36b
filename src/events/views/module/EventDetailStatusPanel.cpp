// The detail's "EVENT STATUS" frame: the status, reminder and wallet
// columns, the status actions and their confirmations.
#include "events/views/module/EventDetailView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/kit/WrappingLabel.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/EventsViewKit.h"
#include "events/views/guests/EventGuestsView.h"
#include "events/views/guests/GuestSheetsPresenter.h"
#include "events/views/invitations/EventInvitationPreviewTab.h"
#include "events/views/invitations/EventStdSection.h"
#include "events/views/overview/EventOverviewTab.h"
#include "events/views/sharing/EventSendBlock.h"
#include "events/views/sharing/GuestListCollabSheet.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <memory>

namespace orvo {

namespace ec = events_colors;

namespace {

// The label gets all the stretch and the dot none, so the text has the rest of the row to wrap in
// while the dot keeps its size.
QWidget *eventsDotLine(DynamicColor dot, const QString &text, const QFont &font, DynamicColor ink, QWidget *parent,
                       const QString &name)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new EventsDot(std::move(dot), line), 0, Qt::AlignVCenter);
    // The line wraps rather than widen the panel past a narrow window.
    row->addWidget(new WrappingLabel(text, font, std::move(ink), line, name), 1, Qt::AlignVCenter);
    return line;
}

QLabel *eventsCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.2), ec::secondary(), parent);
}

// Asks the store for the new status and reports the answer on the confirmation. The arguments are
// taken by value, as the coroutine outlives the call that starts it, and the pointers are
// QPointers because the dialog and its label may be destroyed during the wait.
QCoro::Task<void> eventsStatusChange(QPointer<EventsState> state, QPointer<QDialog> dialog, QPointer<QLabel> notice,
                                     QUuid eventId, QString status)
{
    if (!state)
        co_return;
    // An earlier failure is cleared before the new attempt, so the operator doesn't read an old
    // message while the change is out.
    if (notice) {
        notice->clear();
        notice->hide();
    }
    QCoro::Task<EventsState::EventChangeAnswer> change = state->setEventStatus(eventId, status, std::nullopt);
    const EventsState::EventChangeAnswer answer = co_await std::move(change);
    // Saved, it closes; a refusal or an unclear end stays on the
    // confirmation the operator pressed, where a press again (checked first
    // when unclear) is theirs to make.
    if (const std::optional<QString> failure = answer.failure()) {
        // With the dialog already gone there is nowhere to show the failure, and the coroutine
        // just ends.
        if (dialog && notice) {
            notice->setText(*failure);
            notice->show();
        }
        co_return;
    }
    if (dialog)
        dialog->accept();
}

} // namespace

// Wraps the status line and the full columns in one collapsible frame. The frame receives two
// builders rather than finished widgets: the summary is a single dot line, the content holds the
// status, reminder and wallet columns with the actions at the right. Both builders capture the
// event, line and dot they need by copy, because the references passed in may not outlive this
// call.
QWidget *EventDetailView::buildStatusPanel(const EventRow &event, const StatusShown &shown, QWidget *parent)
{
    const QString line = shown.line;
    const DynamicColor dot = shown.dot;
    // The toggle callback is handed to the frame, so it tests this pointer instead of trusting
    // that the view still exists.
    QPointer<EventDetailView> self(this);
    auto summary = [line, dot](QWidget *host) {
        return eventsDotLine(dot, line, withTracking(monoFont(10), 0.2), ec::secondary(), host,
                             QStringLiteral("statusSummary"));
    };
    auto content = [this, event, line, dot, sends = shown.sends](QWidget *host) -> QWidget * {
        auto *body = new QWidget(host);
        auto *row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        auto *columns = new QHBoxLayout;
        columns->setSpacing(32);
        auto addColumn = [&](const QString &caption, QWidget *value) {
            auto *box = new QVBoxLayout;
            box->setSpacing(4);
            box->addWidget(eventsCaption(caption, body));
            box->addWidget(value);
            // Top-aligned however tall the action column beside them grows.
            box->addStretch(1);
            columns->addLayout(box);
        };
        addColumn(QStringLiteral("// STATUS"), eventsDotLine(dot, line, withTracking(monoFont(11), 0.2), ec::ink(),
                                                             body, QStringLiteral("statusLine")));
        addColumn(QStringLiteral("// REMINDER"),
                  eventsDotLine(event_texts::reminderDot(event), event_texts::reminderLabel(event),
                                withTracking(monoFont(11), 0.2), ec::ink(), body, QStringLiteral("reminderLine")));
        columns->addWidget(buildWalletColumn(event, body), 0, Qt::AlignTop);
        row->addLayout(columns);
        // The stretch separates the two groups: the columns stay left and the actions go to the
        // right edge.
        row->addStretch(1);
        row->addWidget(buildActionColumn(event, sends, body), 0, Qt::AlignTop);
        return body;
    };
    // The event's id is kept beside the panel, so the member pointer can be matched to the event
    // it was built for.
    m_statusPanelEventId = event.id;
    m_statusPanel = new CollapsibleEventFrame(
        QStringLiteral("EVENT STATUS"), ec::secondary(), shown.border, shown.expanded,
        summary, content,
        [self](bool expanded) {
            if (!self)
                return;
            // The operator's choice is stored before the rebuild, so that it is already in place
            // when the panel is made again.
            self->m_manualExpand = expanded;
            self->rebuild();
        },
        parent);
    return m_statusPanel;
}

// Stacks, from the top, the button or notice that fits the event's status, the new-date result and
// the send block. The status decides the first row: planning offers activation, active offers the
// way back, cancelled shows how its e-mails are going, and another status leaves the row empty.
// The buttons change nothing themselves; they request a confirmation sheet, and the change starts
// from there.
QWidget *EventDetailView::buildActionColumn(const EventRow &event, const event_sends::SendBlockShown &sends,
                                            QWidget *parent)
{
    auto *column = new QWidget(parent);
    column->setObjectName(QStringLiteral("actionColumn"));
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusRow->addStretch(1);
    const QString status = event_texts::status(event);
    if (status == QLatin1String("planning")) {
        auto *activate = new OrvoPrimaryButton(QStringLiteral("[ ACTIVATE EVENT ]"), column);
        activate->setObjectName(QStringLiteral("activateEvent"));
        connect(activate, &QAbstractButton::clicked, this, [this] { m_activateSheet->setRequested(true); });
        statusRow->addWidget(activate);
    } else if (status == QLatin1String("active")) {
        auto *revert = new OrvoSecondaryButton(QStringLiteral("[ REVERT TO PLANNING ]"), column);
        revert->setObjectName(QStringLiteral("revertToPlanning"));
        connect(revert, &QAbstractButton::clicked, this, [this] { m_revertSheet->setRequested(true); });
        statusRow->addWidget(revert);
    } else if (status == QLatin1String("cancelled")) {
        // Only this event's notices: another cancelled event's are told under it.
        const auto feedback = m_state->cancellationSendFeedback.constFind(event.id);
        // A running send is tested first, so the busy bar takes the place of a result left from an
        // earlier one. With neither a send nor a result the row stays empty.
        if (m_state->isSendingCancellationOf(event.id)) {
            QProgressBar *busy = busyBar(column);
            busy->setFixedSize(40, 6);
            statusRow->addWidget(busy);
            statusRow->addWidget(themedLabel(QStringLiteral("SENDING CANCELLATION EMAILS..."),
                                             withTracking(monoFont(9), 0.2), ec::secondary(), column,
                                             QStringLiteral("cancellationFeedback")));
        } else if (feedback != m_state->cancellationSendFeedback.cend()) {
            statusRow->addWidget(themedLabel(feedback->text, withTracking(monoFont(9), 0.2), event_texts::outcomeColor(*feedback),
                                             column, QStringLiteral("cancellationFeedback")));
        }
    }
    // One change of an event at a time (the store refuses a status change
    // beside another): the button waits, saying why, while one is out.
    const std::optional<QString> changeOut = m_state->eventChangeRefusal(event.id);
    // Both buttons are made with the column as parent, so a search of direct children finds them.
    // The name test keeps the waiting state to these two, and since at most one exists for a given
    // status, the loop serves either without a pointer kept from the branches above.
    for (QAbstractButton *button : column->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->objectName() == QLatin1String("activateEvent") || button->objectName() == QLatin1String("revertToPlanning"))
            setWriteControlState(*button, true, changeOut);
    }
    stack->addLayout(statusRow);
    // The new-date e-mail's outcome has a place of its own, apart from the
    // reminders' result, under its own event only.
    if (m_state->newDateMessage && m_state->newDateEventId == event.id) {
        auto *newDateRow = new QHBoxLayout;
        newDateRow->addStretch(1);
        newDateRow->addWidget(themedLabel(*m_state->newDateMessage, withTracking(monoFont(9), 0.2),
                                          m_state->newDateFailed ? ec::alertRed() : ec::green(), column,
                                          QStringLiteral("newDateFeedback")));
        stack->addLayout(newDateRow);
    }
    // The send block is optional; a null result means no row is added for it.
    if (QWidget *block = eventSendBlock(sends, *m_sendSheets, column))
        stack->addWidget(block);
    stack->addStretch(1);
    // Qt disables children along with their parent, so one call on the column covers the status
    // button and the send block together. The reason goes on the column as its tooltip, or an
    // empty text when there is none to give.
    if (readOnly()) {
        column->setEnabled(false);
        column->setToolTip(writeRefusalIf(true, m_state->appState()).value_or(QString()));
    }
    return column;
}

// Builds the wallet pass column, whose value is also the button that flips it. Nothing is changed
// locally on a click: the store is asked, and the column shows the value of the event row it is
// built from.
QWidget *EventDetailView::buildWalletColumn(const EventRow &event, QWidget *parent)
{
    // An event without a stored value counts as enabled, so its first click asks the store for
    // false.
    const bool enabled = event.walletPassEnabled.value_or(true);
    auto *column = new QWidget(parent);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(eventsCaption(QStringLiteral("// WALLET PASS"), column));
    auto *toggle = new EventsPlainButton(column);
    toggle->setObjectName(QStringLiteral("walletToggle"));
    toggle->setText(enabled ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"));
    // While the update is out a busy bar stands in the dot's place, and the control below is
    // switched off for the same reason, so a second click can't start another update.
    if (m_state->isUpdatingWalletEnabled()) {
        QProgressBar *busy = busyBar(toggle);
        busy->setFixedSize(16, 6);
        toggle->row()->addWidget(busy);
    } else {
        toggle->row()->addWidget(new EventsDot(enabled ? ec::green() : ec::mutedGrey(), toggle));
    }
    // The label reads its words back from the button, so the visible value and the button's own
    // text can't drift apart.
    toggle->row()->addWidget(themedLabel(toggle->text(), withTracking(monoFont(11), 0.2), ec::ink(), toggle,
                                         QStringLiteral("walletValue")));
    auto *swap = new QLabel(toggle);
    swap->setPixmap(tintedSymbolIcon(QStringLiteral("arrow.left.arrow.right"), ec::tertiary()).pixmap(8, 8));
    toggle->row()->addWidget(swap);
    toggle->setToolTip(enabled ? QStringLiteral("Apple Wallet passes are offered to RSVP-accepted guests. Click to disable.")
                               : QStringLiteral("Apple Wallet passes are disabled for this event. Click to enable."));
    setWriteControlState(*toggle, !m_state->isUpdatingWalletEnabled(), writeRefusalIf(readOnly(), m_state->appState()));
    // The id and the value shown are copied into the handler, so a click asks for the opposite of
    // what the operator saw on this button. The callback of the task is empty and tied to the
    // store, not to the view.
    connect(toggle, &QAbstractButton::clicked, this, [this, id = event.id, enabled] {
        if (m_state)
            QCoro::connect(m_state->setWalletEnabled(id, !enabled), m_state.data(), [] {});
    });
    eventsLabelsKeepTheirInk(toggle);
    stack->addWidget(toggle);
    return column;
}

// Builds the content of the activation or revert sheet: the question, a hidden failure line, a
// confirm button that follows the store and, for activation only, the audience counts. Returns
// null when no event is shown or the store is gone, so the caller has to expect no content.
QWidget *EventDetailView::statusConfirmation(QDialog &dialog, bool activate)
{
    const std::optional<EventRow> event = shownEvent();
    if (!event || !m_state)
        return nullptr;
    EventConfirmation confirm;
    if (activate) {
        confirm.title = QStringLiteral("ACTIVATE EVENT");
        confirm.titleColor = ec::green();
        confirm.question = QStringLiteral("You are about to activate “") + event->title + QStringLiteral("”.");
        confirm.explanation = QStringLiteral("Invitations will immediately become visible to all invited Orvo members, "
                                             "and email invitations to legacy guests can be sent.");
        confirm.confirmText = QStringLiteral("[ ACTIVATE EVENT ]");
    } else {
        confirm.title = QStringLiteral("REVERT TO PLANNING");
        confirm.titleColor = ec::ink();
        confirm.question = QStringLiteral("Revert “") + event->title + QStringLiteral("” to planning mode?");
        confirm.explanation = QStringLiteral(
            "This will immediately remove all invitations from Orvo member inboxes. Guest list data and RSVPs are "
            "preserved — you can re-activate the event at any time to re-issue invitations.");
        confirm.confirmText = QStringLiteral("[ CONFIRM REVERT ]");
    }
    QPointer<QDialog> sheet(&dialog);
    const QString status = activate ? QStringLiteral("active") : QStringLiteral("planning");
    // The confirm callback must be passed to eventConfirmation() before the failure label can
    // exist, since the label needs the content as its parent. This shared holder bridges the gap:
    // the callback copies the holder now, the label is put into it further down, and a press reads
    // it then. The QPointer inside turns null if the label is destroyed.
    auto notice = std::make_shared<QPointer<QLabel>>();
    QWidget *content = eventConfirmation(
        dialog, confirm, [sheet] { if (sheet) sheet->reject(); },
        [this, sheet, status, notice] { runStatusChange(sheet, *notice, status); });
    // The cast is unchecked and relies on eventConfirmation() giving its content a vertical box
    // layout; another layout there would break this and the insertion at the end.
    auto *column = static_cast<QVBoxLayout *>(content->layout());
    auto *failure = themedLabel(QString(), monoFont(11), ec::alertRed(), content, QStringLiteral("confirmError"));
    failure->setWordWrap(true);
    failure->setAlignment(Qt::AlignCenter);
    // Hidden until eventsStatusChange() has a failure to show, so an empty label takes no room in
    // the layout.
    failure->hide();
    // Inserting at count - 1 places the line just above the last item: with 4 items it goes to
    // index 3 and the former last one moves to index 4.
    column->insertWidget(column->count() - 1, failure);
    *notice = failure;
    // The press waits, saying why, while the event's change is out (this
    // one's included) or the workspace takes none.
    if (auto *doIt = content->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))) {
        QPointer<QAbstractButton> button(doIt);
        const QUuid id = event->id;
        // Works out the button's state afresh at each call. The workspace's refusal is asked first
        // and the event's own change only when there is none, so the operator reads the broader
        // reason when both apply.
        auto follow = [this, button, id] {
            if (!button || !m_state)
                return;
            std::optional<QString> why = writeRefusalIf(readOnly(), m_state->appState());
            if (!why)
                why = m_state->eventChangeRefusal(id);
            setWriteControlState(*button, true, why);
        };
        // Called once now, as the two subscriptions below only report later changes. The content
        // is the context of the store's connection, so that one ends with the sheet.
        follow();
        connect(m_state.data(), &WorkspaceStore::changed, content, follow);
        followWorkspaceWrites(m_state->appState(), content, follow);
    }
    if (activate) {
        // The audience: member guests and legacy guests of the event.
        auto *box = new QWidget(content);
        box->setObjectName(QStringLiteral("audienceBox"));
        setThemedPlate(box, {ec::surface(), ec::hairline(), 4});
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(32);
        row->addStretch(1);
        // Adds one cell of the audience box, the number above its label, both centred.
        auto addCount = [&](qsizetype count, const QString &label, const QString &name) {
            auto *cell = new QVBoxLayout;
            cell->setSpacing(2);
            cell->addWidget(themedLabel(QString::number(count), monoFont(15, FontWeight::Bold), ec::ink(), box, name),
                            0, Qt::AlignHCenter);
            cell->addWidget(themedLabel(label, withTracking(monoFont(9), 0.3), ec::tertiary(), box), 0,
                            Qt::AlignHCenter);
            row->addLayout(cell);
        };
        // The counts are read once, while the sheet is built; the lists' later changes don't reach
        // these labels.
        addCount(m_state->guests.size(), QStringLiteral("Orvo MEMBERS"), QStringLiteral("memberCount"));
        addCount(m_state->legacyGuests.size(), QStringLiteral("LEGACY GUESTS"), QStringLiteral("legacyCount"));
        row->addStretch(1);
        // Index 2 makes the box the third item from the top. This insertion comes after the
        // failure line's, whose place was counted from the end, so that line keeps its position
        // above the last item.
        static_cast<QVBoxLayout *>(content->layout())->insertWidget(2, box);
    }
    return content;
}

// Starts the change for the event shown at the moment of the press, and does nothing when no event
// is shown or the store is gone.
void EventDetailView::runStatusChange(QDialog *dialog, QLabel *notice, QString status)
{
    const std::optional<EventRow> event = shownEvent();
    if (!event || !m_state)
        return;
    // The raw pointers become QPointers before the coroutine first waits, so a sheet closed
    // meanwhile is noticed rather than touched. The store is the context here, which leaves the
    // running change independent of this view's lifetime; the callback is empty because the
    // coroutine itself reports to the dialog.
    QCoro::connect(eventsStatusChange(m_state, QPointer<QDialog>(dialog), QPointer<QLabel>(notice), event->id,
                                      std::move(status)),
                   m_state.data(), [] {});
}

} // namespace orvo
