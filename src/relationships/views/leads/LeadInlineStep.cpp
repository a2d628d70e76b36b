/*
 * Edits one lead's next step in a line edit laid over a list cell. begin() takes the lead's id,
 * revision and completion flag, typing mirrors the text into the navigation's drafts, and Return
 * submits while Escape discards. The drafts live outside the field, so text interrupted by
 * cancel() comes back at the next begin() together with the revision it was typed against.
 */
#include "relationships/views/leads/LeadInlineStep.h"

#include "design/theme/Fonts.h"
#include "relationships/LeadSteps.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadWrites.h"

#include <QKeyEvent>

namespace orvo {

LeadInlineStep::LeadInlineStep(TovelRelationshipState &state, TovelLeadsNavigation &navigation, QWidget *parent)
    : QLineEdit(parent)
    , m_state(&state)
    , m_navigation(navigation)
{
    setObjectName(QStringLiteral("leadInlineStep"));
    setPlaceholderText(QStringLiteral("Next step"));
    setFont(interFont(12));
    hide();
    // textEdited fires for the user's typing and not for setText(), so merely opening the field
    // creates no draft.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_lead)
            m_navigation.drafts.steps.insert(*m_lead, {text, m_revision});
    });
}

bool LeadInlineStep::begin(const TovelOpportunity &opportunity, const std::optional<QString> &listed, const QRect &cell)
{
    if (!m_state || !lead_writes::allowed(*m_state, QStringLiteral("opportunity_edit"), opportunity.archived))
        return false;
    m_lead = opportunity.id;
    m_revision = opportunity.revision;
    m_completed = opportunity.nextStepCompleted;
    const auto draft = m_navigation.drafts.steps.constFind(opportunity.id);
    // A draft brings back its own revision: typed at 7 while the lead now stands at 9, it is still
    // sent under 7. A draft without one takes the lead's present revision.
    if (draft != m_navigation.drafts.steps.constEnd()) {
        setText(draft->text);
        m_revision = draft->revision.value_or(opportunity.revision);
    } else {
        setText(listed.value_or(QString()));
    }
    setGeometry(cell);
    setEnabled(true);
    show();
    raise();
    setFocus();
    return true;
}

void LeadInlineStep::cancel()
{
    // The draft map is left alone here; Escape and commit() take their entry out before calling
    // this.
    m_lead.reset();
    m_revision.reset();
    hide();
}

void LeadInlineStep::storeChanged()
{
    if (m_lead && m_state)
        setEnabled(m_state->canPerform(QStringLiteral("opportunity_edit")));
}

void LeadInlineStep::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape gives the text up; only an interruption (cancel()) keeps it.
        if (m_lead)
            m_navigation.drafts.steps.remove(*m_lead);
        cancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LeadInlineStep::commit()
{
    if (!m_state || !m_lead || !m_revision)
        return;
    // Just the id and the completion flag are filled in; nextStep() gets the revision and the text
    // beside them.
    TovelOpportunity lead;
    lead.id = *m_lead;
    lead.nextStepCompleted = m_completed;
    const QString typed = text();
    const QUuid id = *m_lead;
    // The draft goes first (the store shows the edit at once) and comes back when refused.
    const std::optional<TovelLeadsNavigation::Drafts::Log> draft =
        m_navigation.drafts.steps.contains(id) ? std::optional(m_navigation.drafts.steps.take(id)) : std::nullopt;
    // Return pressed before any typing finds no draft, so a refusal stores the field's text as a
    // new one. The field stays open then, with lead and revision kept for another try.
    if (!m_state->submit(QStringLiteral("opportunity_edit"), lead_writes::nextStep(lead, *m_revision, typed))) {
        m_navigation.drafts.steps.insert(id, draft.value_or(TovelLeadsNavigation::Drafts::Log{typed, m_revision}));
        return;
    }
    cancel();
}

} // namespace orvo
