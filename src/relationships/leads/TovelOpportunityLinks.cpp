/*
 * Keeps one story choice for a lead and turns it into a link or unlink write. choose() snapshots
 * the lead's revision and link state, caption() and action() read that snapshot, and submit()
 * sends it once canSubmit() has checked the store and the desk again. Listeners hear changed()
 * when the query, the choice or the desk changes.
 */
#include "relationships/leads/TovelOpportunityLinks.h"

#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"

namespace orvo {

TovelOpportunityLinks::TovelOpportunityLinks(LeadStoryDesk *desk, TovelRelationshipState &state,
                                             TovelOpportunity opportunity, std::function<void()> close, QObject *parent)
    : LeadOwnWriteSheet(state, QStringLiteral("story_link"), std::move(close), parent)
    , m_desk(desk)
    , m_opportunity(std::move(opportunity))
{
    if (desk)
        connect(desk, &LeadStoryDesk::changed, this, &TovelOpportunityLinks::changed);
}

const TovelOpportunity *TovelOpportunityLinks::currentOpportunity() const
{
    if (!m_state || !m_state->data())
        return nullptr;
    // Only the id counts: the store's copy may be newer than the one opened.
    return m_state->data()->findOpportunity(m_opportunity.id);
}

bool TovelOpportunityLinks::isLinked(const QUuid &story) const
{
    const TovelOpportunity *lead = currentOpportunity();
    return lead && lead->storyIds.contains(story);
}

void TovelOpportunityLinks::setQuery(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    m_selection.reset();
    emit changed();
}

void TovelOpportunityLinks::choose(const LeadLinkStory &story)
{
    const TovelOpportunity *lead = currentOpportunity();
    if (!lead)
        return;
    // If the lead is at revision 7 and already holds the story, this stores {id, 7, true}. The
    // write is then story_unlink with revision 7, even if the store has moved on to 8 by the time
    // it is sent.
    m_selection = Selection{story.id, lead->revision, lead->storyIds.contains(story.id)};
    emit changed();
}

QString TovelOpportunityLinks::caption() const
{
    return m_selection && m_selection->linked ? QStringLiteral("[ UNLINK ]") : QStringLiteral("[ LINK ]");
}

QString TovelOpportunityLinks::action() const
{
    return m_selection && m_selection->linked ? QStringLiteral("story_unlink") : QStringLiteral("story_link");
}

bool TovelOpportunityLinks::canSubmit() const
{
    if (!m_selection || !m_state)
        return false;
    const TovelOpportunity *lead = currentOpportunity();
    if (!lead || lead->archived)
        return false;
    if (!m_desk || m_desk->storyPhase() != EditorialLoad::loaded)
        return false;
    const std::optional<QList<LeadLinkStory>> stories = m_desk->stories();
    if (!stories)
        return false;
    // Stays false when the chosen story is archived or has left the desk's list, so either case
    // blocks the write.
    bool open = false;
    for (const LeadLinkStory &story : *stories)
        if (story.id == m_selection->storyID) {
            open = !story.archived;
            break;
        }
    return open && m_state->canPerform(action()) && !m_state->isBusy();
}

EditorialJSON::Object TovelOpportunityLinks::payload(const Selection &selection) const
{
    return {{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(m_opportunity.id))},
            {QStringLiteral("revision"), EditorialJSON::number(selection.revision)},
            {QStringLiteral("story_id"), EditorialJSON::string(lowerUuidText(selection.storyID))}};
}

QCoro::Task<void> TovelOpportunityLinks::submit()
{
    // A refused submit hands back a task that does nothing, so the caller can await the result in
    // both cases.
    if (!canSubmit())
        return []() -> QCoro::Task<void> { co_return; }();
    m_submitted = action();
    // The base was constructed with story_link, so an unlink has to replace the action before
    // send() runs.
    m_write.setAction(*m_submitted);
    return send(payload(*m_selection));
}

void TovelOpportunityLinks::loadStories()
{
    if (!m_desk || m_desk->storyPhase() != EditorialLoad::idle)
        return;
    QCoro::connect(m_desk->readStories(), m_desk.data(), [] {});
}

QCoro::Task<void> TovelOpportunityLinks::retry()
{
    // This object can be destroyed while the desk is reading, so after that await its members are
    // reached only through self.
    QPointer<TovelOpportunityLinks> self(this);
    if (QPointer<LeadStoryDesk> desk = m_desk)
        co_await desk->readStories();
    if (!self || !self->m_state)
        co_return;
    QPointer<TovelRelationshipState> state = self->m_state;
    if (state->hasReceiptRead())
        co_await state->waitForReceiptRead();
    else
        co_await state->refresh();
}

} // namespace orvo
