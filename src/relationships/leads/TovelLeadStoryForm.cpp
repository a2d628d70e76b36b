/*
 * Opens the desk's new-Story form for a lead and turns the fields it hands back into a write on
 * that lead. request() freezes the lead and packs callbacks that lead back here; developStory()
 * waits for a quiet edit still under way, takes over the lead it left, checks again and sends.
 * Once the write completes, the desk is asked to read its Stories. The frozen lead matters because
 * its revision goes out with the Story.
 */
#include "relationships/leads/TovelLeadStoryForm.h"

#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"

namespace orvo {

std::optional<LeadStoryAction> leadStoryActionFromKey(const QString &key)
{
    if (key == QLatin1String("develop"))
        return LeadStoryAction::develop;
    if (key == QLatin1String("link"))
        return LeadStoryAction::link;
    return std::nullopt;
}

TovelLeadStoryForm::TovelLeadStoryForm(LeadStoryDesk *desk, TovelRelationshipState &state, TovelOpportunity opportunity,
                                       TovelContinuingRelationship relationship, std::function<void()> close,
                                       QObject *parent)
    : LeadOwnWriteSheet(state, QStringLiteral("develop_story"), std::move(close), parent)
    , m_desk(desk)
    , m_opportunity(std::move(opportunity))
    , m_relationship(std::move(relationship))
{
}

QString TovelLeadStoryForm::updateServiceText()
{
    return QStringLiteral("Update the relationship service to create a Story from this opportunity.");
}

void TovelLeadStoryForm::prepare()
{
    // Later calls keep the first copy, so currentLead() does not follow the store while the form
    // is open.
    if (!m_opened)
        m_opened = m_opportunity;
}

bool TovelLeadStoryForm::developAvailable() const
{
    // A missing version counts as 0, so neither it nor version 1 is enough.
    return m_state && m_state->data() && m_state->data()->leadControlsVersion.value_or(0) > 1;
}

QList<EditorialIssue> TovelLeadStoryForm::linkedIssues() const
{
    QList<EditorialIssue> issues;
    if (!m_state || !m_state->data())
        return issues;
    const QList<QUuid> &ids = currentLead().issueIds;
    // Walks the workspace's Issues rather than the lead's ids, so an id the workspace does not
    // hold drops out.
    for (const EditorialIssue &issue : m_state->data()->issues)
        if (!issue.archived && ids.contains(issue.id))
            issues.append(issue);
    return issues;
}

std::optional<QUuid> TovelLeadStoryForm::initialIssue() const
{
    const QList<EditorialIssue> issues = linkedIssues();
    // With two or more linked Issues none is preselected, as nothing here tells which one is
    // meant.
    return issues.size() == 1 ? std::optional<QUuid>(issues.first().id) : std::nullopt;
}

std::optional<EditorialIdentity> TovelLeadStoryForm::leadTalent() const
{
    return m_relationship.kind == QLatin1String("talent") ? m_relationship.identity : std::nullopt;
}

bool TovelLeadStoryForm::canSaveLead() const
{
    if (!m_state)
        return false;
    // The lead as the store publishes it now, where it still holds it.
    const TovelOpportunity *published = m_state->data() ? m_state->data()->findOpportunity(m_opportunity.id) : nullptr;
    // Falls back to the sheet's own copy when the store has no data or no longer holds the lead.
    const bool archived = published ? published->archived : m_opportunity.archived;
    return !archived && m_state->canPerform(m_write.action());
}

EditorialJSON::Object TovelLeadStoryForm::developPayload(EditorialJSON::Object fields) const
{
    const TovelOpportunity &lead = currentLead();
    // Set after the form's own fields, so an "id" or "revision" among those cannot redirect the
    // write.
    fields.insert(QStringLiteral("id"), EditorialJSON::string(lowerUuidText(lead.id)));
    fields.insert(QStringLiteral("revision"), EditorialJSON::number(lead.revision));
    return fields;
}

QCoro::Task<void> TovelLeadStoryForm::developStory(EditorialJSON::Object fields)
{
    // The form can be destroyed while this coroutine is suspended, so after each wait `self` is
    // checked before any member is used.
    QPointer<TovelLeadStoryForm> self(this);
    // A quiet edit of the lead still sending goes first; the Story then
    // follows the lead as the operator's own edit left it.
    if (m_state && m_state->quiet() && m_state->pending()) {
        // Held in a local pointer, because `m_state` cannot be read once the form is gone.
        QPointer<TovelRelationshipState> state = m_state;
        co_await state->quietEditsSettled();
        if (!self || !state)
            co_return;
        if (state->quiet() && state->pending())
            co_return; // stopped: the store's notice or conflict says why
        // A lead opened at revision 4 that the quiet edit moved to 5 is sent with 5. If the store
        // no longer holds it, the earlier copy stays.
        if (const TovelOpportunity *published = state->data() ? state->data()->findOpportunity(m_opportunity.id) : nullptr)
            m_opened = *published;
    }
    // Checked after the wait, during which the lead may have been archived or the action refused.
    if (!self->canSaveLead())
        co_return;
    co_await self->send(self->developPayload(std::move(fields)));
}

void TovelLeadStoryForm::guardedClose()
{
    if (m_state && m_state->writing())
        return;
    if (m_close)
        m_close();
}

bool TovelLeadStoryForm::refusesDismissal() const
{
    return m_state && m_state->isBusy();
}

LeadNewStoryRequest TovelLeadStoryForm::request()
{
    // Freezes the lead first, so the form prefills from the same copy that the later write starts
    // from.
    prepare();
    LeadNewStoryRequest made;
    made.state = m_state;
    made.lead = currentLead();
    made.leadTalent = leadTalent();
    made.initialIssue = initialIssue();
    // The desk's form may outlive this object, so the callbacks hold a guarded pointer and do
    // nothing once it is null.
    QPointer<TovelLeadStoryForm> self(this);
    made.saveLead = [self](EditorialJSON::Object fields) -> QCoro::Task<void> {
        if (self)
            co_await self->developStory(std::move(fields));
    };
    made.canSaveLead = [self] { return self && self->canSaveLead(); };
    made.close = [self] {
        if (self)
            self->guardedClose();
    };
    return made;
}

// The read runs detached with the desk as its context, so this sheet may close meanwhile. Without
// a desk nothing is read.
void TovelLeadStoryForm::ownWriteCompleted()
{
    // The new Story shows in the desk's lists; it is not opened.
    if (QPointer<LeadStoryDesk> desk = m_desk)
        QCoro::connect(desk->readStories(), desk.data(), [] {});
}

} // namespace orvo
