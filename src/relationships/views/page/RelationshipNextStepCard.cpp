/*
 * Builds the whole card in its constructor from one copy of the lead step, taken from the store's
 * steps or, when the store has no entry, from the opportunity passed in. The step text, the
 * toggle's caption and whether it is enabled all derive from that copy. A click changes nothing on
 * the card itself; it submits an edit to the store, and nothing here updates the labels
 * afterwards.
 */
#include "relationships/views/page/RelationshipNextStepCard.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "relationships/LeadSteps.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadStages.h"
#include "relationships/leads/LeadWrites.h"
#include "relationships/views/page/RelationshipPageChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

RelationshipNextStepCard::RelationshipNextStepCard(TovelRelationshipState &state, const TovelOpportunity &opportunity,
                                                   std::optional<QString> owner, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("relationshipNextStep"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 12, 0, 0);
    QVBoxLayout *lines = nullptr;
    QWidget *plate = relationshipPagePlate(this, &lines, 8);
    outer->addWidget(plate);

    // The store's copy: a quiet edit shows at once.
    const TovelLeadStep step = state.steps().value(opportunity.id, TovelLeadStep{opportunity, std::nullopt, {}});
    const TovelOpportunity &shown = step.opportunity;
    auto *header = new QHBoxLayout;
    header->addWidget(relationshipPageCaption(QStringLiteral("Next step"), plate));
    header->addStretch(1);
    if (owner)
        header->addWidget(themedLabel(*owner, interFont(11), kc::textSecondary(), plate, QStringLiteral("nextStepOwner")));
    lines->addLayout(header);

    // A completion that was never reported counts as open here, so the button reads "[ DONE ]";
    // the `reported` check below then keeps it disabled and explains why in its tooltip.
    const bool completed = shown.nextStepCompleted.value_or(false);
    auto *row = new QHBoxLayout;
    // A completed step shows its own nextAction, an open one the store's list text. A missing or
    // empty text becomes a dash, so the row still has a line.
    const QString text = completed ? shown.nextAction : step.listText.value_or(QStringLiteral("\u2014"));
    m_step = relationshipPageText(text.isEmpty() ? QStringLiteral("\u2014") : text, 13, plate,
                                  completed ? kc::textSecondary() : kc::textPrimary(), QStringLiteral("nextStepText"));
    row->addWidget(m_step, 1);
    if (step.listText && !step.timestamp.isEmpty())
        row->addWidget(themedLabel(leadStepAge(step.timestamp), monoFont(9), kc::textSecondary(), plate));
    // With an empty nextAction there is nothing to complete, so toggle() stays null.
    if (!shown.nextAction.isEmpty()) {
        m_toggle = new OrvoCompactButton(completed ? QStringLiteral("[ UNDO ]") : QStringLiteral("[ DONE ]"),
                                         OrvoCompactButton::Kind::secondary, plate);
        m_toggle->setObjectName(QStringLiteral("nextStepToggle"));
        m_toggle->setAccessibleName(completed ? QStringLiteral("Undo next step completion")
                                              : QStringLiteral("Mark next step complete"));
        const bool reported = shown.nextStepCompleted.has_value();
        m_toggle->setEnabled(reported && lead_writes::allowed(state, QStringLiteral("opportunity_edit"), shown.archived));
        if (!reported)
            m_toggle->setToolTip(lead_writes::completionUnreportedText());
        // The handler holds a copy of the opportunity as it was shown, so a click reverses the
        // state the user saw: true submits false.
        connect(m_toggle, &QAbstractButton::clicked, this, [this, shown, completed] {
            if (m_state && shown.nextStepCompleted)
                m_state->submit(QStringLiteral("opportunity_edit"), lead_writes::stepCompleted(shown, !completed));
        });
        row->addWidget(m_toggle);
    }
    lines->addLayout(row);
}

} // namespace orvo
