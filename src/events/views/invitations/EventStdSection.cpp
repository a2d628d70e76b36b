/*
 * Draws the save-the-date band as one body widget that is replaced whole when the store or the
 * workspace's write state changes. Both signals lead to rebuild(), which takes a snapshot from
 * inputs() and builds either the disabled card or the collapsible frame. Sending, activating and
 * deactivating go through a sheet host, whose confirmation makes the call; enabling and disabling
 * go straight to the store. The buttons do not use a call's result: the next store change redraws
 * the band from m_state, with m_event as the section's own copy of the event.
 */
#include "events/views/invitations/EventStdSection.h"

#include "design/access/ConsoleKeys.h"
#include "design/access/HeldFocus.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/PutBackThenShow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "events/EventsState.h"
#include "events/preview/views/PreviewSpinner.h"
#include "events/views/CollapsibleEventFrame.h"
#include "events/views/EventsViewKit.h"
#include "events/views/invitations/EditStdHeroSheet.h"
#include "events/views/invitations/StdSectionKit.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

#include <QCoro/QCoroTask>

namespace orvo {

namespace ec = events_colors;

using namespace std_section_view;

// Order matters here: rebuild() places its body in m_column, so the layout has to exist before the
// closing call that draws the band for the first time.
EventStdSection::EventStdSection(EventsState &state, std::optional<TenantContext> context, TovelImageCache *images,
                                 EventRow event, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_context(std::move(context))
    , m_images(images)
    , m_event(std::move(event))
{
    setObjectName(QStringLiteral("stdSection"));
    setThemedBackground(this, ec::background());
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 0, 24, 16);
    m_column->setSpacing(0);
    // Shared by the four hosts. It holds a QPointer rather than a bare this, so a host that
    // reports its end while the section is going away emits nothing.
    const auto ended = [self = QPointer<EventStdSection>(this)] {
        if (self)
            emit self->sheetEnded();
    };
    // The hosts are made once and kept by the section, not by the body that rebuild() replaces, so
    // a redraw during an open sheet leaves the host pointers valid for the button handlers.
    m_heroSheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            // The builder runs when the sheet is wanted, not now, and the store may be gone by
            // then; null stands for no content.
            if (!m_state)
                return nullptr;
            auto *sheet = new EditStdHeroSheet(*m_state, m_event, m_images, &dialog);
            // The edit sheet cannot close itself: it asks, and the section withdraws the request
            // from the host before telling its listeners that the sheet ended.
            connect(sheet, &EditStdHeroSheet::closeRequested, this, [this] {
                m_heroSheet->setRequested(false);
                emit sheetEnded();
            });
            return sheet;
        },
        ended);
    m_sendSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return confirmation(dialog, Confirm::send); }, ended);
    m_activateSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return confirmation(dialog, Confirm::activate); }, ended);
    m_deactivateSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return confirmation(dialog, Confirm::deactivate); }, ended);
    // A store change goes through sync(), which refreshes the event copy before drawing. A change
    // in the workspace's write state, followed on the next line, leaves the event as it was and
    // only needs the buttons drawn again.
    connect(&state, &WorkspaceStore::changed, this, &EventStdSection::sync);
    followWorkspaceWrites(state.appState(), this, [this] { rebuild(); });
    rebuild();
}

EventStdSection::~EventStdSection()
{
    // Cuts the store's signals while this object is still whole. QObject would also drop them, but
    // only in its own destructor, after the members that sync() and rebuild() use have been
    // destroyed.
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
}

bool EventStdSection::hasOpenSheet() const
{
    // Being requested and being shown are separate states of a host, and either one counts: with
    // no sheet requested but one still on screen, the answer is true.
    for (const SheetHost *sheet : {m_heroSheet, m_sendSheet, m_activateSheet, m_deactivateSheet}) {
        if (sheet && (sheet->isRequested() || sheet->isShown()))
            return true;
    }
    return false;
}

std_section::Inputs EventStdSection::inputs() const
{
    // Taken afresh by each builder instead of being cached, so the texts, the lit state and the
    // buttons of one rebuild rest on what the store holds at that time.
    std_section::Inputs in;
    in.eventStatus = m_event.status;
    // Without a store only the event's status is filled in; the state and the guest counts keep
    // the defaults of Inputs.
    if (!m_state)
        return in;
    in.state = m_state->stdState;
    in.memberGuestCount = m_state->guests.size();
    in.legacyGuestCount = m_state->legacyGuests.size();
    in.legacyGuestsWithEmail = m_state->legacyGuestsWithEmailCount();
    return in;
}

void EventStdSection::setExpanded(bool expanded)
{
    // Setting the value already held draws nothing, so a repeated call does not replace the body
    // or move the focus.
    if (m_expanded == expanded)
        return;
    // The flag lives here and not in the frame, because each rebuild makes a new frame and passes
    // it this value; kept in the frame, the open state would be lost at the next store change.
    m_expanded = expanded;
    rebuild();
}

QString EventStdSection::textOf(const QString &objectName) const
{
    // Looks in the current body only. Labels are tried before buttons, so a label wins if both
    // carry the name, and an unknown name gives an empty string.
    if (!m_body)
        return {};
    if (auto *label = m_body->findChild<QLabel *>(objectName))
        return label->text();
    if (auto *button = m_body->findChild<QAbstractButton *>(objectName))
        return button->text();
    return {};
}

QAbstractButton *EventStdSection::button(const QString &objectName) const
{
    // Null when the control is not drawn in the present state, such as "stdSend" while a send is
    // running. The pointer is good only until the next rebuild, so callers should ask again
    // instead of keeping it.
    return m_body ? m_body->findChild<QAbstractButton *>(objectName) : nullptr;
}

bool EventStdSection::readOnly() const
{
    // Two independent reasons, either of which is enough: the tenant context, when one was given,
    // is read-only, or the workspace refuses writes. With no context only the second is asked.
    const AppState *app = m_state ? m_state->appState() : nullptr;
    return (m_context && workspaceContextReadOnly(app, *m_context)) || workspaceWritesRefused(app);
}

void EventStdSection::sync()
{
    if (!m_state)
        return;
    // The copy is refreshed only from the same event. If the operator selects another one, m_event
    // keeps its id, so the calls made from this band still name the event it was built for.
    if (m_state->selectedEvent && m_state->selectedEvent->id == m_event.id)
        m_event = *m_state->selectedEvent;
    rebuild();
}

void EventStdSection::rebuild()
{
    // The old drawing stays up until the new one shows: one holding the
    // operator's focus hands it over first (hidden first, it would pass the
    // focus along the Tab chain and scroll the page to each stop).
    const QPointer<QWidget> old = m_body;
    const HeldFocus focus = HeldFocus::in(old);
    if (old)
        m_column->removeWidget(old);
    // One snapshot picks the body: an enabled save-the-date gets the status frame, otherwise the
    // card that offers to enable it. The builders are given this section as parent, so the new
    // body has an owner before it joins the layout.
    const std_section::Inputs in = inputs();
    m_body = std_section::isEnabled(in) ? buildStatusFrame(this) : buildDisabledCard(this);
    // Shown now, not on the layout's next turn: laid out without it the page
    // would shrink meanwhile and clamp the operator's scroll.
    PutBackThenShow back(*m_column);
    back.putBack(m_body);
    back.show();
    focus.handTo(m_body);
    // Null on the first build, when there is nothing to retire.
    if (old) {
        // Deleted later: a click inside it may be running.
        old->hide();
        // Once detached, the old body is no longer deleted along with the section, so the
        // deleteLater() that follows is what frees it. Hiding it first matters as well, since a
        // widget without a parent is a top-level window.
        old->setParent(nullptr);
        old->deleteLater();
    }
}

QWidget *EventStdSection::buildDisabledCard(QWidget *parent)
{
    // Half-strength card fill under a dashed rule.
    auto *card = new EventsPanel({ec::surface().atOpacity(0.5), ec::hairline().atOpacity(0.6), 4, true}, parent);
    card->setObjectName(QStringLiteral("stdDisabledCard"));
    auto *outer = new QVBoxLayout(card);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *icon = new QLabel(card);
    setTintedSymbol(icon, QStringLiteral("calendar.badge.clock"), 12, ec::tertiary());
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(stdText(QStringLiteral("// SAVE_THE_DATE"), 10, true, ec::secondary(), card));
    texts->addWidget(stdText(QStringLiteral("Date-hold not enabled for this event."), 10, false, ec::tertiary(), card,
                             QStringLiteral("stdDisabledText")));
    row->addLayout(texts);
    row->addStretch(1);
    // While the switch is running the spinner takes the button's place, so enabling cannot be
    // pressed twice. The button returns with the redraw that follows the store's next change after
    // the flag has dropped.
    if (m_state->isUpdatingStdEnabled) {
        auto *spinner = new PreviewSpinner(card);
        spinner->setObjectName(QStringLiteral("stdEnableProgress"));
        row->addWidget(spinner, 0, Qt::AlignVCenter);
    } else {
        auto *enable = new OrvoSecondaryButton(QStringLiteral("[ ENABLE SAVE-THE-DATE ]"), card);
        enable->setObjectName(QStringLiteral("stdEnable"));
        setWriteControlState(*enable, true, writeRefusalIf(readOnly(), m_state->appState()));
        // The id is read at the click, not when the card is drawn. The task is tied to the store's
        // lifetime and its continuation is empty: success and failure both reach the band through
        // store changes, a failure as the stdError text below.
        connect(enable, &QAbstractButton::clicked, this, [this] {
            if (m_state)
                QCoro::connect(m_state->setStdEnabled(m_event.id, true), m_state.data(), [] {});
        });
        row->addWidget(enable, 0, Qt::AlignVCenter);
    }
    outer->addLayout(row);
    // A failed enable says why where the operator pressed it.
    if (m_state->stdError) {
        auto *error = stdText(*m_state->stdError, 9, false, ec::alertRed(), card, QStringLiteral("stdError"));
        error->setWordWrap(true);
        outer->addWidget(error);
    }
    return card;
}

QWidget *EventStdSection::buildStatusFrame(QWidget *parent)
{
    const std_section::Inputs in = inputs();
    // The dot is blue as soon as one of the two channels is out: a sent legacy e-mail with no live
    // member card lights it, and so does the reverse. It is grey when neither is.
    const bool lit = std_section::isLegacySent(in) || std_section::isMemberDateHoldLive(in);
    const QString summaryText = std_section::summaryText(in);
    QPointer<EventStdSection> self(this);
    // The frame is given functions that build its parts, not finished widgets. This one copies its
    // two values, so it needs nothing from the section when it runs and shows the snapshot of this
    // rebuild.
    auto summary = [lit, summaryText](QWidget *host) -> QWidget * {
        auto *line = new QWidget(host);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new EventsDot(lit ? blue() : ec::mutedGrey(), line), 0, Qt::AlignVCenter);
        row->addWidget(stdText(summaryText, 10, false, ec::secondary(), line, QStringLiteral("stdSummary")), 0,
                       Qt::AlignVCenter);
        return line;
    };
    // Unlike the summary, the content calls back into the section and reads the store when it
    // runs, hence the QPointer. If the section is gone it still returns a widget, just an empty
    // one.
    auto content = [self](QWidget *host) -> QWidget * {
        auto *body = new QWidget(host);
        if (!self)
            return body;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->addWidget(self->buildLegacyBlock(body));
        auto *rule = themedPane(ec::hairline().atOpacity(0.4), body);
        rule->setFixedHeight(1);
        column->addWidget(rule);
        column->addWidget(self->buildMemberBlock(body));
        return body;
    };
    return new CollapsibleEventFrame(QStringLiteral("SAVE THE DATE STATUS"), blue(), blue().atOpacity(0.5), m_expanded,
                                     summary, content,
                                     [self](bool expanded) {
                                         // Toggling runs from inside the frame's own callback, and
                                         // setExpanded() rebuilds and so retires that very frame.
                                         // This is one reason why rebuild() defers the deletion.
                                         if (self)
                                             self->setExpanded(expanded);
                                     },
                                     parent);
}

QWidget *EventStdSection::buildLegacyBlock(QWidget *parent)
{
    const std_section::Inputs in = inputs();
    const bool sent = std_section::isLegacySent(in);
    const bool cancelled = std_section::isCancelled(in);
    std::optional<QString> sentLine = std_section::sentTimeText(in);
    // The counters go in the fixed order sent, saved, dismissed, the same as in the member block,
    // and are three zeros until the store has a state. The last text, "legacy:", differs from the
    // member block's "member:".
    const StdBlock parts = stdBlock(parent, {QStringLiteral("envelope"), QStringLiteral("// LEGACY (EMAIL)"), sent,
                                             std_section::legacyStatusText(in), QStringLiteral("stdLegacyStatus"),
                                             std::move(sentLine), QStringLiteral("legacy:")},
                                    in.state ? std::array{in.state->legacySent, in.state->legacySaved,
                                                          in.state->legacyDismissed}
                                             : std::array<qint64, 3>{});
    QWidget *block = parts.block;
    QVBoxLayout *actions = parts.actions;
    // Three cases: a running send shows only its progress row, a cancelled event shows neither row
    // nor buttons, and otherwise edit and send are offered. Feedback and errors further down are
    // drawn in all three.
    if (m_state->isSendingStd()) {
        actions->addWidget(stdProgressRow(QStringLiteral("SENDING..."), block, QStringLiteral("stdSending")), 0,
                           Qt::AlignRight);
    } else if (!cancelled) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        auto *edit = new OrvoSecondaryButton(QStringLiteral("[ EDIT STD ]"), block);
        edit->setObjectName(QStringLiteral("stdEdit"));
        // Worked out once and used for both buttons. Each adds its own condition: editing is off
        // while the picture is being saved, sending while no legacy recipient is left to mail.
        const std::optional<QString> blocked = writeRefusalIf(readOnly(), m_state->appState());
        setWriteControlState(*edit, true,
                             stdOffFor(blocked, m_state->isSavingStdHero(), "The save-the-date's picture is being saved."));
        // Clicking only asks for the sheet. The host then calls the builder given to it in the
        // constructor, which makes the sheet from the event copy held at that time.
        connect(edit, &QAbstractButton::clicked, this, [this] { m_heroSheet->setRequested(true); });
        auto *send = new OrvoPrimaryButton(std_section::sendButtonText(in), block);
        send->setObjectName(QStringLiteral("stdSend"));
        setWriteControlState(*send, true,
                             stdOffFor(blocked, !std_section::hasLegacyRecipients(in),
                                       "No legacy guest with an e-mail address is waiting for it."));
        connect(send, &QAbstractButton::clicked, this, [this] { m_sendSheet->setRequested(true); });
        buttons->addWidget(edit);
        buttons->addWidget(send);
        actions->addLayout(buttons);
    }
    if (m_state->stdSendFeedback) {
        const EventSendFeedback &feedback = *m_state->stdSendFeedback;
        actions->addWidget(stdText(feedback.text, 9, false, event_texts::outcomeColor(feedback), block,
                                   QStringLiteral("stdSendFeedback")),
                           0, Qt::AlignRight);
    }
    if (m_state->stdError) {
        auto *error = stdText(*m_state->stdError, 9, false, ec::alertRed(), block, QStringLiteral("stdError"));
        error->setWordWrap(true);
        error->setMaximumWidth(360);
        actions->addWidget(error, 0, Qt::AlignRight);
    }
    // Disabling is offered only before anything has gone out on either channel and while no send
    // runs. Once the legacy e-mail is sent or the member card is live, the button disappears
    // instead of turning grey.
    if (!sent && !std_section::isMemberDateHoldLive(in) && !m_state->isSendingStd()) {
        auto *disable = new QPushButton(QStringLiteral("[ DISABLE ]"), block);
        disable->setObjectName(QStringLiteral("stdDisable"));
        // Comes before the write state is applied, so that the button's focus behaviour is settled
        // when it is first enabled or turned off.
        takeKeysFromTabOnly(*disable);
        disable->setFlat(true);
        disable->setCursor(Qt::PointingHandCursor);
        disable->setFont(monoFont(9));
        setThemedInk(disable, ec::tertiary());
        // Not again while the switch runs: a second press would only repeat it.
        setWriteControlState(*disable, true,
                             stdOffFor(writeRefusalIf(readOnly(), m_state->appState()), m_state->isUpdatingStdEnabled,
                                       "The save-the-date is being switched."));
        connect(disable, &QAbstractButton::clicked, this, [this] {
            if (m_state)
                QCoro::connect(m_state->setStdEnabled(m_event.id, false), m_state.data(), [] {});
        });
        actions->addWidget(disable, 0, Qt::AlignRight);
    }
    // Takes up the spare height, keeping the actions at the top of their column.
    actions->addStretch(1);
    return block;
}

QWidget *EventStdSection::buildMemberBlock(QWidget *parent)
{
    const std_section::Inputs in = inputs();
    const bool live = std_section::isMemberDateHoldLive(in);
    const bool cancelled = std_section::isCancelled(in);
    const StdBlock parts = stdBlock(parent, {QStringLiteral("iphone"), QStringLiteral("// ORVO_APP"), live,
                                             std_section::memberStatusText(in), QStringLiteral("stdMemberStatus"),
                                             std::nullopt, QStringLiteral("member:")},
                                    in.state ? std::array{in.state->memberSent, in.state->memberSaved,
                                                          in.state->memberDismissed}
                                             : std::array<qint64, 3>{});
    QWidget *block = parts.block;
    QVBoxLayout *actions = parts.actions;
    // One store flag covers both directions, so the caption is derived from the present state: a
    // live card can only be on its way off, hence "DEACTIVATING...", and one that is not live on
    // its way on.
    if (m_state->isActivatingStdMembers()) {
        actions->addWidget(stdProgressRow(live ? QStringLiteral("DEACTIVATING...") : QStringLiteral("ACTIVATING..."),
                                          block, QStringLiteral("stdActivating")),
                           0, Qt::AlignRight);
    } else if (!cancelled) {
        // Activating needs at least one member on the guest list, while deactivating asks for no
        // count, so a live card can still be withdrawn after the last member has left the list.
        if (live) {
            auto *deactivate = new OrvoSecondaryButton(QStringLiteral("[ DEACTIVATE SAVE-THE-DATE ]"), block);
            deactivate->setObjectName(QStringLiteral("stdDeactivate"));
            setWriteControlState(*deactivate, true, writeRefusalIf(readOnly(), m_state->appState()));
            connect(deactivate, &QAbstractButton::clicked, this, [this] { m_deactivateSheet->setRequested(true); });
            actions->addWidget(deactivate, 0, Qt::AlignRight);
        } else {
            auto *activate = new OrvoPrimaryButton(QStringLiteral("[ ACTIVATE SAVE-THE-DATE ]"), block);
            activate->setObjectName(QStringLiteral("stdActivate"));
            setWriteControlState(*activate, true,
                                 stdOffFor(writeRefusalIf(readOnly(), m_state->appState()), std_section::memberCount(in) == 0,
                                           "No Orvo member is on the guest list yet."));
            connect(activate, &QAbstractButton::clicked, this, [this] { m_activateSheet->setRequested(true); });
            actions->addWidget(activate, 0, Qt::AlignRight);
        }
    }
    if (m_state->stdMemberFeedback) {
        // Said only once the switch is made.
        actions->addWidget(stdText(*m_state->stdMemberFeedback, 9, false, ec::green(), block,
                                   QStringLiteral("stdMemberFeedback")),
                           0, Qt::AlignRight);
    }
    actions->addStretch(1);
    return block;
}

} // namespace orvo
