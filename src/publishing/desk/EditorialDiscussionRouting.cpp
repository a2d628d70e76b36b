/*
 * Takes the operator from a conversation to the record it concerns, and back again. openSource
 * filters the request, stores it as the view state's destination and starts route, which branches
 * on the subject type. That stored destination is the shared state: a route that has waited goes
 * on only while isCurrent still finds its thread there, so clearing or replacing it ends the older
 * run. The shortlist branch alone records where the desk was; returnFromDiscussion uses that
 * record up and hands the Issue and entry to restore.
 */
#include "publishing/desk/EditorialDiscussionRouting.h"

#include "publishing/desk/EditorialDeskState.h"
#include "relationships/TovelRelationshipState.h"

#include <QPointer>

namespace orvo {

// Desk and view are held by reference and must outlive this object. The tenant starts as the view
// context's and stays so until setTenant replaces it.
EditorialDiscussionRouting::EditorialDiscussionRouting(EditorialDeskState &desk, EditorialDeskViewState &view,
                                                       QObject *parent)
    : QObject(parent), m_desk(desk), m_view(view), m_tenant(view.inputs().context.tenantId)
{
}

void EditorialDiscussionRouting::setDestination(std::optional<EditorialDiscussionDestination> destination)
{
    m_view.update(m_view.discussionDestination, std::move(destination));
}

bool EditorialDiscussionRouting::openSource(const EditorialDiscussionDestination &destination)
{
    if (destination.tenant != m_tenant)
        return false;
    const std::optional<EditorialAccess> &access = m_desk.access();
    if (!access || !access->actorId || access->actorId != destination.actor)
        return false;
    if (m_desk.pending() || m_desk.writing())
        return false;
    if (m_view.sheet || m_desk.openedStory() || m_view.discussionOpportunity)
        return false;
    // Stored before route starts, because route checks isCurrent after its first wait and would
    // stop at once without a destination.
    setDestination(destination);
    QCoro::connect(route(destination), this, [] {});
    return true;
}

// The thread id decides between destinations: if thread B is opened while the route for thread A
// still waits, A's next check finds B stored and stops without touching the desk.
bool EditorialDiscussionRouting::isCurrent(const EditorialDiscussionDestination &destination) const
{
    const std::optional<EditorialAccess> &access = m_desk.access();
    if (!access || !access->actorId || access->actorId != destination.actor || access->tenantId != destination.tenant)
        return false;
    return m_view.discussionDestination && m_view.discussionDestination->threadId == destination.threadId;
}

QCoro::Task<void> EditorialDiscussionRouting::route(EditorialDiscussionDestination destination)
{
    // The object may be destroyed during a wait, so self is tested before isCurrent or any member
    // is used. The destination is taken by value and lives in the coroutine's frame, which keeps
    // the type reference valid across waits.
    QPointer<EditorialDiscussionRouting> self(this);
    const QString &type = destination.subjectType;
    if (type == QLatin1String(kStory)) {
        m_desk.storyReadsRequested = true;
        co_await m_desk.reloadIfFilterChanged();
        if (!self || !isCurrent(destination))
            co_return;
        if (const std::optional<EditorialStoryWorkspace> &stories = m_desk.storyData()) {
            for (const EditorialStory &story : stories->stories) {
                if (story.id == destination.subjectId) {
                    m_desk.openStory(story.id);
                    co_return;
                }
            }
        }
        // No Story with this id in the data just read: the destination is dropped so that it does
        // not stay waiting for a Story that never opens.
        setDestination(std::nullopt);
        co_return;
    }
    if (type == QLatin1String(kShortlistEntry)) {
        // Without its Issue the entry's button opens the thread once the operator selects it.
        if (!destination.issueId)
            co_return;
        // The place to return to is recorded before showPage, setFilters and selectIssue change
        // it; recorded later, it would describe the shortlist just opened.
        m_view.discussionPreviousIssue = m_desk.selectedIssue();
        m_view.discussionPreviousEntry = m_desk.selectedEntry();
        m_view.discussionPreviousPage = m_desk.deskPage();
        m_view.discussionPreviousAllIssues = m_desk.filters().allContributorIssues;
        m_view.discussionPreviousInspector = m_desk.filters().inspectorVisible;
        m_view.update(m_view.discussionHasOrigin, true);
        m_desk.showPage(QStringLiteral("Team Shortlist"));
        EditorialDeskState::Filters filters = m_desk.filters();
        filters.allContributorIssues = false;
        m_desk.setFilters(filters);
        co_await m_desk.selectIssue(*destination.issueId);
        if (!self || !isCurrent(destination))
            co_return;
        m_desk.selectEntry(destination.subjectId);
        // An entry without a record after selection cannot be shown, so the operator goes back to
        // the recorded place instead of being left on another Issue.
        if (!m_desk.selectedEntryRecord()) {
            returnFromDiscussion();
            co_return;
        }
        m_desk.showPage(QStringLiteral("Team Shortlist"));
        // Read afresh, since the copy made before the wait could overwrite filters changed
        // meanwhile.
        filters = m_desk.filters();
        filters.inspectorVisible = true;
        m_desk.setFilters(filters);
        co_return;
    }
    if (type == QLatin1String(kLead)) {
        TovelRelationshipState *relationships = m_desk.relationships();
        if (relationships) {
            // A read already running is joined rather than doubled.
            if (relationships->hasReceiptRead())
                co_await relationships->waitForReceiptRead();
            else
                co_await relationships->refresh();
        }
        if (!self || !isCurrent(destination))
            co_return;
        // Fetched again because the pointer taken before the wait may no longer be the desk's.
        relationships = m_desk.relationships();
        if (relationships && relationships->data()) {
            for (const TovelOpportunity &opportunity : relationships->data()->opportunities) {
                if (opportunity.id == destination.subjectId) {
                    m_view.update(m_view.discussionOpportunity, std::optional<QUuid>(opportunity.id));
                    co_return;
                }
            }
        }
        setDestination(std::nullopt);
        co_return;
    }
    // A subject type with no branch here leaves nothing to open.
    setDestination(std::nullopt);
}

// Clearing the destination first also stops a shortlist route still waiting. Without a recorded
// origin, as after a Story or lead route, nothing else changes. The origin flag drops before the
// restore starts, so a second call does not restore twice.
void EditorialDiscussionRouting::returnFromDiscussion()
{
    setDestination(std::nullopt);
    if (!m_view.discussionHasOrigin)
        return;
    m_view.update(m_view.discussionHasOrigin, false);
    const std::optional<QUuid> issue = std::exchange(m_view.discussionPreviousIssue, std::nullopt);
    const std::optional<QUuid> entry = std::exchange(m_view.discussionPreviousEntry, std::nullopt);
    if (m_view.discussionPreviousPage) {
        m_desk.setDeskPage(*m_view.discussionPreviousPage);
        m_view.discussionPreviousPage.reset();
    }
    EditorialDeskState::Filters filters = m_desk.filters();
    filters.allContributorIssues = m_view.discussionPreviousAllIssues;
    filters.inspectorVisible = m_view.discussionPreviousInspector;
    m_desk.setFilters(filters);
    QCoro::connect(restore(issue, entry), this, [] {});
}

// After the wait only the guarded desk pointer is used, never this object. The ids come by value
// because the view's own copies are already emptied.
QCoro::Task<void> EditorialDiscussionRouting::restore(std::optional<QUuid> issue, std::optional<QUuid> entry)
{
    QPointer<EditorialDeskState> desk(&m_desk);
    // The Issue and entry belong to the workspace the desk held when it left.
    const std::optional<QUuid> tenant = m_desk.tenant();
    const qint64 epoch = m_desk.epoch();
    const auto same = [&] { return desk && desk->tenant() == tenant && desk->epoch() == epoch; };
    // No Issue was selected before, so the routed one is cleared and the desk loaded again.
    if (!issue) {
        m_desk.clearSelectedIssue();
        co_await m_desk.load(false, false, false);
    } else {
        co_await m_desk.selectIssue(*issue);
    }
    if (same())
        desk->selectEntry(entry);
}

// The previous page and filter choices may stay behind: they are read only while the origin flag
// is set, and the shortlist route rewrites them before setting it.
void EditorialDiscussionRouting::reset()
{
    setDestination(std::nullopt);
    m_view.update(m_view.discussionOpportunity, std::optional<QUuid>());
    m_view.update(m_view.discussionHasOrigin, false);
    m_view.update(m_view.discussionPreviousIssue, std::optional<QUuid>());
    m_view.update(m_view.discussionPreviousEntry, std::optional<QUuid>());
}

// Only the destination goes; the Story route records no origin to restore.
void EditorialDiscussionRouting::storyClosed()
{
    setDestination(std::nullopt);
}

void EditorialDiscussionRouting::opportunityClosed()
{
    setDestination(std::nullopt);
}

} // namespace orvo
