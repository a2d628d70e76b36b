/*
 * Puts the relationship store's message on screen and hands the operator's answer back to the
 * store. The constructor builds the widgets once, wires them and calls refresh(), which from then
 * on runs at each changed signal of the store. A click only calls the store; what the block shows
 * next is worked out in refresh() from the store's state, not in the click handler. messageOf()
 * picks the text, and having no text hides the whole block, buttons included. The store is held
 * through a QPointer, so each use tests it first.
 */
#include "relationships/views/TovelRelationshipFeedback.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "relationships/TovelRelationshipState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Plain text keeps any markup in a store message or an edit from being rendered; it shows as
// typed.
QLabel *feedbackLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(interFont(12));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

// The preserved edit's own words: "detail" when it is text, else "next_action".
QString feedbackDetailText(const EditorialMutation &pending)
{
    const auto detail = pending.payload.constFind(QStringLiteral("detail"));
    // A "detail" that is missing or not a string falls through to "next_action". An empty string
    // still counts as text, so it is returned and refresh() then hides the detail line.
    if (detail != pending.payload.constEnd() && detail->kind() == EditorialJSON::Kind::String)
        return detail->toString();
    const auto next = pending.payload.constFind(QStringLiteral("next_action"));
    if (next != pending.payload.constEnd() && next->kind() == EditorialJSON::Kind::String)
        return next->toString();
    return {};
}

} // namespace

TovelRelationshipFeedback::TovelRelationshipFeedback(TovelRelationshipState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_message(feedbackLabel(this))
    , m_detail(feedbackLabel(this))
    , m_actions(new QWidget(this))
    , m_check(new OrvoCompactButton(QStringLiteral("[ CHECK CHANGE ]"), OrvoCompactButton::Kind::secondary, m_actions))
    , m_retry(new OrvoCompactButton(QStringLiteral("[ RETRY ]"), OrvoCompactButton::Kind::secondary, m_actions))
    , m_keep(new OrvoCompactButton(QStringLiteral("[ KEEP CURRENT ]"), OrvoCompactButton::Kind::secondary, m_actions))
    , m_apply(new OrvoCompactButton(QStringLiteral("[ APPLY MY INPUT ]"), OrvoCompactButton::Kind::secondary, m_actions))
    , m_discard(new OrvoCompactButton(QStringLiteral("[ DISCARD SAVED INPUT ]"), OrvoCompactButton::Kind::secondary, this))
    , m_readAgain(new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, this))
    , m_discardConfirmation(new OrvoWindowConfirmation(
          this, QStringLiteral("Discard saved input?"),
          QStringLiteral("The saved input could not be opened. Discarding it removes it for good."),
          QStringLiteral("Discard"), QStringLiteral("Cancel"), true))
{
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(m_message);
    column->addWidget(m_detail);
    // The first four buttons sit in m_actions and show only while an edit waits for a decision.
    // Discard and try again stand outside it, since their conditions are separate from that.
    column->addWidget(m_actions);
    column->addWidget(m_discard, 0, Qt::AlignLeft);
    column->addWidget(m_readAgain, 0, Qt::AlignLeft);
    auto *row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (OrvoCompactButton *button : {m_check, m_retry, m_keep, m_apply})
        row->addWidget(button, 0, Qt::AlignVCenter);
    row->addStretch(1);

    // The store guards every action again; the view neither keeps nor awaits them.
    connect(m_check, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            m_state->checkOutcome();
    });
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            m_state->sendPending();
    });
    connect(m_keep, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            m_state->keepCurrent();
    });
    connect(m_apply, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            m_state->applyPreservedInput();
    });
    // This click only opens the confirmation; the input is discarded from its confirmed signal.
    connect(m_discard, &QAbstractButton::clicked, this, [this] { m_discardConfirmation->setPresented(true); });
    connect(m_readAgain, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            m_state->refresh();
    });
    connect(m_discardConfirmation, &OrvoWindowConfirmation::confirmed, this, [this] {
        if (m_state)
            m_state->discardUnreadableInput();
    });
    connect(&state, &WorkspaceStore::changed, this, &TovelRelationshipFeedback::refresh);
    // The signal reports later changes only, so the first state has to be read here.
    refresh();
}

void TovelRelationshipFeedback::refresh()
{
    if (!m_state) {
        setVisible(false);
        return;
    }
    const TovelRelationshipState &state = *m_state;
    const std::optional<QString> refusal = state.writeRefusal();
    const std::optional<QString> text = messageOf(state);
    if (!text) {
        setVisible(false);
        return;
    }
    m_message->setText(*text);
    // The same test stands in messageOf(); change both together, or the buttons may appear beside
    // a message that is not about the edit.
    const bool deciding = state.pending().has_value() && state.isBusy() && !state.quiet();
    const QString detail = deciding ? feedbackDetailText(*state.pending()) : QString();
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    m_actions->setVisible(deciding);
    m_check->setEnabled(!state.writing());
    // Retry and apply exclude each other through conflict(). With a conflict not yet reviewed only
    // check shows; once reviewed, check, keep and apply show. Without a conflict it is check and
    // retry, and keep joins them once reviewed.
    m_retry->setVisible(!state.conflict());
    setWriteControlState(*m_retry, !state.writing() && !state.saved(), refusal);
    m_keep->setVisible(state.reviewed());
    m_apply->setVisible(state.reviewed() && state.conflict());
    setWriteControlState(*m_apply, !state.writing(), refusal);
    m_discard->setVisible(state.recoveryBlocked());
    m_discard->setEnabled(!state.writing());
    m_readAgain->setVisible(state.journalUnopened());
    if (!state.recoveryBlocked())
        m_discardConfirmation->setPresented(false);
    setVisible(true);
}

std::optional<QString> TovelRelationshipFeedback::messageOf(const TovelRelationshipState &state)
{
    // The store's own words first; else why nothing can be changed now.
    const bool deciding = state.pending().has_value() && state.isBusy() && !state.quiet();
    // With a notice A and a refresh notice B both set, a waiting edit gives A, and any other state
    // gives B.
    if (deciding && state.notice())
        return state.notice();
    if (state.refreshNotice())
        return state.refreshNotice();
    if (state.notice())
        return state.notice();
    // The reason for refusing writes is given only after a completed load; before that the block
    // stays hidden unless one of the notices above is set.
    return state.phase() == EditorialLoad::loaded ? state.writeRefusal() : std::nullopt;
}

void TovelRelationshipFeedback::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::surfaceInset());
}

} // namespace orvo
