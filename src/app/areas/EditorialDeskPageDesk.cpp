/*
 * Presents the editorial desk to the relationship page and holds the desk reads that the Leads
 * page and the lead sheets share with it. Each answer is read live from the desk; the stored
 * snapshot serves to decide whether a desk change is passed on.
 */
#include "app/areas/EditorialDeskPageDesk.h"

#include "publishing/desk/EditorialDeskState.h"

namespace orvo {

QList<LeadOwnerChoice> editorialDeskOwnerChoices(const EditorialDeskState *desk)
{
    QList<LeadOwnerChoice> list;
    // The desk's colleague list stays empty by design: its Story owners are the choices.
    if (desk && desk->storyData()) {
        for (const EditorialChoice &choice : desk->storyData()->owners)
            list.append(LeadOwnerChoice{choice.id, choice.name});
    }
    return list;
}

QCoro::Task<void> editorialDeskReadStories(QPointer<EditorialDeskState> desk)
{
    if (!desk)
        co_return;
    // Set before awaiting, so the request is on record when the reload starts. The desk pointer is
    // a parameter by value and stays in the coroutine's frame across the wait.
    desk->storyReadsRequested = true;
    co_await desk->reloadIfFilterChanged();
}

EditorialDeskPageDesk::EditorialDeskPageDesk(EditorialDeskState &desk, QObject *parent)
    : RelationshipPageDesk(parent)
    , m_desk(&desk)
{
    // Taken before connecting, so the first signal is compared with real answers and not with a
    // default Seen.
    m_seen = read();
    connect(&desk, &EditorialDeskState::changed, this, [this] {
        Seen now = read();
        if (now == m_seen)
            return;
        // Stored before emitting, so if a listener sets off another desk change, that one is
        // compared with the new answers.
        m_seen = std::move(now);
        emit changed();
    });
}

EditorialDeskPageDesk::Seen EditorialDeskPageDesk::read() const
{
    return Seen(storyPhase(), stories(), owners());
}

EditorialLoad EditorialDeskPageDesk::storyPhase() const
{
    return m_desk ? m_desk->storyPhase() : EditorialLoad::idle;
}

std::optional<QList<RelationshipPageStory>> EditorialDeskPageDesk::stories() const
{
    if (!m_desk || !m_desk->storyData())
        return std::nullopt;
    QList<RelationshipPageStory> list;
    for (const EditorialStory &story : m_desk->storyData()->stories)
        list.append({story.id, story.title, story.issueId, story.stageLabel()});
    return list;
}

QList<LeadOwnerChoice> EditorialDeskPageDesk::owners() const
{
    return editorialDeskOwnerChoices(m_desk);
}

QCoro::Task<void> EditorialDeskPageDesk::readStories()
{
    return editorialDeskReadStories(m_desk);
}

} // namespace orvo
