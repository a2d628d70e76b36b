/*
 * Shows a lead's next step as a clickable step, a completed line with an undo, or nothing at all.
 * A click submits an edit to the store; news from the store or from the finish object then leads
 * to redraw(), which works out the body from the held opportunity and rebuilds it only when its
 * key has changed. The finish object keeps the step's text while the completion plays, so the step
 * stays in view after the store already has it as completed. The write has to come before the
 * finish begins.
 */
#include "relationships/views/leads/LeadNextStepControl.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/panel/EditorialPanel.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "relationships/RelationshipHistory.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadWrites.h"
#include "relationships/views/leads/LeadOwnerViews.h"
#include "relationships/views/leads/LeadStepFinish.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

namespace kc = kit_colors;

// The finishing and dissolving states are fixed for the button's life: the control's key holds
// both, so a change of either builds a new button.
LeadCompleteButton::LeadCompleteButton(const QString &step, bool finishing, bool dissolving, QWidget *parent)
    : QAbstractButton(parent)
    , m_finishing(finishing)
{
    setObjectName(QStringLiteral("leadCompleteStep"));
    setCursor(Qt::PointingHandCursor);
    // As the other desk buttons: reached by Tab, a click leaves focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Complete next step"));
    setAccessibleDescription(step);
    setToolTip(QStringLiteral("Mark this step complete"));
    // As narrow as its column, the step wrapping onto the lines it needs (a
    // button would ask for its whole text's width).
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("leadCompleteMark"));
    // The mark and the text let mouse events through to the button beneath, so a click on either
    // of them is a click of the button.
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_mark, 0, Qt::AlignTop);
    m_text = new WrappingLabel(step, interFont(14, FontWeight::Medium), kc::textPrimary(), this,
                               QStringLiteral("leadNextStepText"));
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_text, 1);
    if (dissolving) {
        // A fade of the text (no blur: one graphics effect per widget).
        auto *fade = new QGraphicsOpacityEffect(m_text);
        m_text->setGraphicsEffect(fade);
        // The animation belongs to the effect, and the effect to the label, so a rebuild in
        // mid-fade takes both down together. Once it runs out, only the animation is deleted: the
        // effect stays at opacity 0 and keeps the text invisible until the button is replaced.
        auto *out = new QPropertyAnimation(fade, "opacity", fade);
        out->setDuration(LeadStepFinish::kFadeMilliseconds);
        out->setStartValue(1.0);
        out->setEndValue(0.0);
        out->setEasingCurve(QEasingCurve::OutCubic);
        out->start(QAbstractAnimation::DeleteWhenStopped);
    }
    paintMark();
}

// Both hints come from the layout the constructor installs, because the step is in a child label
// and the button's own text is never set.
QSize LeadCompleteButton::sizeHint() const
{
    return layout()->sizeHint();
}

QSize LeadCompleteButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void LeadCompleteButton::paintEvent(QPaintEvent *)
{
    // Plain: the mark and the text are the whole look; focus shows as a thin outline.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kc::halfTone().current(), 1));
    // Half a pixel in on each side keeps the 1 px pen inside the widget: a button of 100 by 20
    // gets its outline from 0.5 to 99.5 across and 0.5 to 19.5 down.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void LeadCompleteButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The mark is a pixmap made in one tone, so it is made again when the button goes on or off or
    // the palette changes.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        paintMark();
}

void LeadCompleteButton::paintMark()
{
    // Filled and a little larger while the completion plays (not with reduced motion).
    const bool grown = m_finishing && !MotionPreference::shared().reduceMotion();
    const int side = grown ? 19 : 17;
    // The control turns the button off while the completion plays; testing m_finishing as well
    // keeps the mark green then, where any other disabled button gets the muted tone.
    const DynamicColor tone = isEnabled() || m_finishing ? kc::green() : kc::textMuted();
    const QIcon icon = tintedSymbolIcon(m_finishing ? QStringLiteral("checkmark.circle.fill")
                                                    : QStringLiteral("checkmark.circle"),
                                        tone);
    // The label keeps the larger size in both states: a 17 px mark sits centred with 1 px around
    // it, and growing to 19 does not push the text aside.
    m_mark->setFixedSize(19, 19);
    m_mark->setAlignment(Qt::AlignCenter);
    m_mark->setPixmap(icon.pixmap(QSize(side, side), devicePixelRatioF()));
}

// A finish passed in is only pointed to and may go before the control does; one made here is a
// child and dies with it. The first redraw() comes last because it needs m_layout.
LeadNextStepControl::LeadNextStepControl(TovelRelationshipState &state, TovelOpportunity opportunity, bool fullCard,
                                         std::optional<QString> owner, LeadStepFinish *finish, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_opportunity(std::move(opportunity))
    , m_fullCard(fullCard)
    , m_owner(std::move(owner))
    , m_finish(finish ? finish : new LeadStepFinish(this))
{
    setObjectName(QStringLiteral("leadNextStep"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&state, &TovelRelationshipState::changed, this, &LeadNextStepControl::storeChanged);
    connect(m_finish, &LeadStepFinish::changed, this, &LeadNextStepControl::redraw);
    redraw();
}

// Complete and undo both write through here. It returns false without a write when the store is
// gone or the lead carries no completion flag. The held opportunity is not touched: the new state
// shows once the store publishes it.
bool LeadNextStepControl::setStepCompleted(bool completed)
{
    if (!m_state || !m_opportunity.nextStepCompleted)
        return false;
    return m_state->submit(QStringLiteral("opportunity_edit"), lead_writes::stepCompleted(m_opportunity, completed));
}

void LeadNextStepControl::complete(const QString &step)
{
    // A refused write plays nothing; the store says why.
    if (!setStepCompleted(true))
        return;
    // Kept under the lead's id, which is how redraw() finds it again, also from a new control that
    // was given the same finish.
    if (m_finish)
        m_finish->begin(m_opportunity.id, step);
}

void LeadNextStepControl::storeChanged()
{
    if (!m_state)
        return;
    const auto found = m_state->steps().constFind(m_opportunity.id);
    // A lead no longer among the store's steps keeps its last known copy. The redraw still
    // follows, since the right to edit may have changed too.
    if (found != m_state->steps().constEnd())
        m_opportunity = found->opportunity;
    redraw();
}

void LeadNextStepControl::redraw()
{
    const std::optional<LeadStepFinish::State> finishing = m_finish ? m_finish->of(m_opportunity.id) : std::nullopt;
    const bool completed = m_opportunity.nextStepCompleted.value_or(false);
    const bool canEdit = m_state && lead_writes::allowed(*m_state, QStringLiteral("opportunity_edit"), m_opportunity.archived);
    QString stepText;
    Shown shown = Shown::nothing;
    // The order decides what wins. An open step "Call" shows as itself; once the store has it
    // completed, the finish still supplies "Call" while it plays; when the finish is over, the
    // completed line takes its place. An open lead with no step text and no finish shows nothing.
    if (!completed && !m_opportunity.nextAction.isEmpty()) {
        shown = Shown::step;
        stepText = m_opportunity.nextAction;
    } else if (finishing) {
        shown = Shown::step;
        stepText = finishing->text;
    } else if (completed) {
        shown = Shown::completed;
    }
    // A lead without the flag counts as not completed above, so its step still shows, but with the
    // button off.
    const bool reported = m_opportunity.nextStepCompleted.has_value();
    // Off because the console refuses changes now: the step says why.
    const QString refusal = !canEdit && m_state ? m_state->actionRefusal(QStringLiteral("opportunity_edit")).value_or(QString()) : QString();
    // The key has to name everything the body draws that can change, or the body goes stale. The
    // owner's name and m_fullCard are set once and stay out. An editable open step "Call" with no
    // due date or owner id gives "1|Call||0011||"; a finish turns the first 0 into 1 and so forces
    // a new button.
    const QString key = QString::number(int(shown)) + QLatin1Char('|') + stepText + QLatin1Char('|') + refusal + QLatin1Char('|')
                        + QString::number(finishing.has_value()) + QString::number(finishing && finishing->dissolving)
                        + QString::number(canEdit) + QString::number(reported) + QLatin1Char('|')
                        + m_opportunity.dueDate.value_or(QString()) + QLatin1Char('|')
                        + (m_opportunity.actionOwnerId ? m_opportunity.actionOwnerId->toString() : QString());
    // With nothing shown there is no body, so such a call goes on past this test and hides the
    // control again.
    if (m_body && key == m_builtKey)
        return;
    m_builtKey = key;
    m_shown = shown;
    if (m_body) {
        // The old body is hidden at once but deleted later: a redraw can come while one of its
        // buttons is still delivering a click, and that button must outlive its own signal. The
        // pointers are cleared so that the accessors never hand out a widget of the old body.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = nullptr;
    m_complete = nullptr;
    m_undo = nullptr;
    // Nothing to show takes no room; shown again only when this hid it, so the
    // caller's own placing is left alone.
    if (shown == Shown::nothing) {
        m_hidden = true;
        hide();
        return;
    }
    if (std::exchange(m_hidden, false))
        show();

    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    auto *outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 0);
    if (shown == Shown::completed) {
        outer->setContentsMargins(0, m_fullCard ? 10 : 0, 0, 0);
        auto *row = new QHBoxLayout;
        auto *mark = new QLabel(m_body);
        mark->setPixmap(tintedSymbolIcon(QStringLiteral("checkmark.circle.fill"), kc::green())
                            .pixmap(QSize(13, 13), devicePixelRatioF()));
        row->addWidget(mark);
        row->addWidget(themedLabel(QStringLiteral("Step completed"), interFont(11), kc::green(), m_body,
                                   QStringLiteral("leadStepCompleted")));
        row->addStretch(1);
        m_undo = new OrvoCompactButton(QStringLiteral("[ UNDO ]"), OrvoCompactButton::Kind::secondary, m_body);
        m_undo->setObjectName(QStringLiteral("leadUndoStep"));
        m_undo->setAccessibleName(QStringLiteral("Undo next step completion"));
        m_undo->setEnabled(canEdit);
        m_undo->setToolTip(refusal);
        connect(m_undo, &QAbstractButton::clicked, this, [this] { setStepCompleted(false); });
        row->addWidget(m_undo);
        outer->addLayout(row);
        return;
    }

    m_complete = new LeadCompleteButton(stepText, finishing.has_value(), finishing && finishing->dissolving, m_body);
    // Off while the completion plays, so a second click cannot submit the same edit again.
    m_complete->setEnabled(!finishing && reported && canEdit);
    // Off because the lead reports no completion: say so rather than the button's own help.
    if (!reported)
        m_complete->setToolTip(lead_writes::completionUnreportedText());
    else if (!refusal.isEmpty())
        m_complete->setToolTip(refusal);
    // The text is captured by value, as the click comes long after this call's local is gone.
    connect(m_complete, &QAbstractButton::clicked, this, [this, stepText] { complete(stepText); });
    if (!m_fullCard) {
        outer->addWidget(m_complete);
        return;
    }
    outer->setContentsMargins(0, 14, 0, 0);
    auto *panel = new EditorialPanel(kc::surfaceRaised(), m_body);
    panel->setObjectName(QStringLiteral("leadNextStepCard"));
    auto *card = new QWidget;
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    panel->setContent(card);
    stack->addWidget(themedLabel(QStringLiteral("NEXT STEP"), monoFont(10), kc::textMuted(), card));
    stack->addWidget(m_complete);
    if (m_owner || m_opportunity.dueDate) {
        auto *row = new QHBoxLayout;
        if (m_owner)
            row->addWidget(new LeadOwner(m_opportunity.actionOwnerId, m_owner, 24, card));
        // The stretch keeps the due date at the right even when there is no owner before it.
        row->addStretch(1);
        if (m_opportunity.dueDate)
            row->addWidget(themedLabel((QStringLiteral("Due ")
                                        + formatRelationshipDate(*m_opportunity.dueDate, QStringLiteral("d MMM")))
                                           .toUpper(),
                                       monoFont(10), kc::textMuted(), card, QStringLiteral("leadNextStepDue")));
        stack->addLayout(row);
    }
    outer->addWidget(panel);
}

} // namespace orvo
