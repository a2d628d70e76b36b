/*
 * Passes the story catalogue's reads and writes straight to the desk store and keeps no copy of
 * any value. The filter setters all go through editFilters, while selection, opened story and
 * scroll anchor are forwarded one to one. Nothing is announced from here, so a caller learns of a
 * change from the store or by reading again.
 */
#include "publishing/catalogue/EditorialDeskStoryCatalogue.h"

#include "publishing/desk/EditorialDeskState.h"

#include <QCoro/QCoroTask>

namespace orvo {

// Defined in this source file because the setters below are its callers. The edit runs before the
// function returns, so their lambdas may capture the argument by reference.
template <typename Edit>
void EditorialDeskStoryCatalogue::editFilters(Edit edit)
{
    // The store takes its filters as one set, so this copies the set, changes one field and hands
    // it all back. With an owner and a sort order chosen, setStoryQuery("tax") leaves both as they
    // were.
    EditorialDeskState::Filters filters = m_desk.filters();
    edit(filters);
    m_desk.setFilters(std::move(filters));
}

const std::optional<EditorialStoryWorkspace> &EditorialDeskStoryCatalogue::storyData() const
{
    return m_desk.storyData();
}

EditorialLoad EditorialDeskStoryCatalogue::storyPhase() const
{
    return m_desk.storyPhase();
}

const std::optional<EditorialWorkspace> &EditorialDeskStoryCatalogue::workspace() const
{
    return m_desk.workspace();
}

QString EditorialDeskStoryCatalogue::storyQuery() const
{
    return m_desk.filters().storyQuery;
}

void EditorialDeskStoryCatalogue::setStoryQuery(const QString &query)
{
    editFilters([&](EditorialDeskState::Filters &f) { f.storyQuery = query; });
}

QString EditorialDeskStoryCatalogue::storyOwner() const
{
    return m_desk.filters().storyOwner;
}

void EditorialDeskStoryCatalogue::setStoryOwner(const QString &owner)
{
    editFilters([&](EditorialDeskState::Filters &f) { f.storyOwner = owner; });
}

QString EditorialDeskStoryCatalogue::storyIssue() const
{
    return m_desk.filters().storyIssue;
}

void EditorialDeskStoryCatalogue::setStoryIssue(const QString &issue)
{
    editFilters([&](EditorialDeskState::Filters &f) { f.storyIssue = issue; });
}

QString EditorialDeskStoryCatalogue::storyStage() const
{
    return m_desk.filters().storyStage;
}

QString EditorialDeskStoryCatalogue::storySort() const
{
    return m_desk.filters().storySort;
}

void EditorialDeskStoryCatalogue::setStorySort(const QString &sort)
{
    editFilters([&](EditorialDeskState::Filters &f) { f.storySort = sort; });
}

bool EditorialDeskStoryCatalogue::storyArchived() const
{
    return m_desk.filters().storyArchived;
}

void EditorialDeskStoryCatalogue::setStoryArchived(bool archived)
{
    editFilters([&](EditorialDeskState::Filters &f) { f.storyArchived = archived; });
}

std::optional<QUuid> EditorialDeskStoryCatalogue::selectedStory() const
{
    return m_desk.selectedStory();
}

void EditorialDeskStoryCatalogue::setSelectedStory(std::optional<QUuid> story)
{
    m_desk.setSelectedStory(std::move(story));
}

std::optional<QUuid> EditorialDeskStoryCatalogue::openedStory() const
{
    return m_desk.openedStory();
}

void EditorialDeskStoryCatalogue::openStory(QUuid story)
{
    m_desk.openStory(story);
}

std::optional<QString> EditorialDeskStoryCatalogue::storyScrollAnchor() const
{
    return m_desk.storyScrollPosition().id();
}

void EditorialDeskStoryCatalogue::setStoryScrollAnchor(std::optional<QString> anchor)
{
    m_desk.storyScrollPosition().setId(std::move(anchor));
}

bool EditorialDeskStoryCatalogue::canWrite() const
{
    return m_desk.canWrite();
}

void EditorialDeskStoryCatalogue::reloadStories()
{
    // The load is a coroutine task, so this returns before the stories have arrived. The empty
    // continuation ignores the result, and m_desk as its context means it is dropped if the desk
    // goes first.
    QCoro::connect(m_desk.load(true, false, false), &m_desk, [] {});
}

} // namespace orvo
