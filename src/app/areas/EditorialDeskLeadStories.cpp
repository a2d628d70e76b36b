/*
 * Adapts the editorial desk to the interface that the lead sheets use, translating its Stories and
 * opening its new-Story form. It holds the desk weakly and answers with idle, no list or no form
 * once the desk is gone. The desk's changed signal is passed straight on, unfiltered.
 */
#include "app/areas/EditorialDeskLeadStories.h"

#include "app/areas/EditorialDeskPageDesk.h"

#include "publishing/desk/EditorialDeskState.h"
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "relationships/TovelRelationshipState.h"

#include <QHash>

namespace orvo {

EditorialDeskLeadStories::EditorialDeskLeadStories(EditorialDeskState &desk, QObject *parent)
    : LeadStoryDesk(parent)
    , m_desk(&desk)
{
    connect(&desk, &EditorialDeskState::changed, this, &LeadStoryDesk::changed);
}

EditorialLoad EditorialDeskLeadStories::storyPhase() const
{
    return m_desk ? m_desk->storyPhase() : EditorialLoad::idle;
}

std::optional<QList<LeadLinkStory>> EditorialDeskLeadStories::stories() const
{
    // No value means the Stories are not known, which differs from an empty list, where the desk
    // has answered and holds none.
    if (!m_desk || !m_desk->storyData())
        return std::nullopt;
    // Issue names come from the workspace, which may be absent while Stories are present. A Story
    // whose Issue is not found gets an empty name, the same as a Story with no Issue.
    QHash<QUuid, QString> issues;
    if (m_desk->workspace())
        for (const EditorialIssue &issue : m_desk->workspace()->issues)
            issues.insert(issue.id, issue.name);
    QList<LeadLinkStory> list;
    for (const EditorialStory &story : m_desk->storyData()->stories)
        list.append({story.id, story.title, story.archived,
                     story.issueId ? issues.value(*story.issueId) : QString()});
    return list;
}

QCoro::Task<void> EditorialDeskLeadStories::readStories()
{
    return editorialDeskReadStories(m_desk);
}

QWidget *EditorialDeskLeadStories::newStoryForm(LeadNewStoryRequest request, QWidget *parent)
{
    if (!m_desk)
        return nullptr;
    EditorialNewStoryOrigin origin;
    origin.initialIssue = request.initialIssue;
    origin.lead = request.lead;
    origin.leadTalent = request.leadTalent;
    origin.saveLead = std::move(request.saveLead);
    origin.leadSaveAllowed = std::move(request.canSaveLead);
    auto *view = new EditorialNewStoryFormView(*m_desk, std::move(origin), std::move(request.close), parent);
    // The create button follows the relationship store's answer as well.
    if (request.state)
        connect(request.state, &TovelRelationshipState::changed, &view->form(), &EditorialNewStoryForm::stateChanged);
    return view;
}

} // namespace orvo
