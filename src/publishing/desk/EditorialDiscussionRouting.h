#pragma once

#include "publishing/desk/EditorialDeskViewState.h"

#include <QObject>
#include <QUuid>

#include <QCoro/QCoroTask>

namespace orvo {

class EditorialDeskState;

// How the desk opens the record a conversation belongs to and takes the
// operator back afterwards: a destination for this tenant and operator,
// arriving while the desk is idle, opens its Story, its shortlist entry (on
// its Issue, in the inspector) or its lead; the view state's
// discussionDestination then tells the matching discussion button to open
// the thread. Every step after an await first checks that the destination is
// still the current one; the way back checks that the desk still holds the
// tenant and epoch it left, so a workspace switch meanwhile never selects
// the old workspace's Issue. GUI thread.
class EditorialDiscussionRouting final : public QObject
{
    Q_OBJECT

public:
    static constexpr char kStory[] = "editorial_story";
    static constexpr char kShortlistEntry[] = "publishing_shortlist_entry";
    static constexpr char kLead[] = "editorial_lead";

    EditorialDiscussionRouting(EditorialDeskState &desk, EditorialDeskViewState &view, QObject *parent = nullptr);

    // The tenant of the desk's context (the desk's own, once shown).
    void setTenant(QUuid tenant) { m_tenant = tenant; }

    // The shell asked to open a conversation's source: dropped unless it is
    // for this tenant and operator and the desk is idle (nothing pending or
    // writing, no sheet, Story or relationship page up). Answers whether it
    // was taken; the routing then runs on its own.
    bool openSource(const EditorialDiscussionDestination &destination);
    bool isCurrent(const EditorialDiscussionDestination &destination) const;
    // The routed thread or the inspector closed: restores the page, Issue,
    // entry, inspector and all-issues choice the desk moved from.
    void returnFromDiscussion();
    // A tenant change or a loss of access.
    void reset();
    // The hooks on the Story sheet and the relationship page closing.
    void storyClosed();
    void opportunityClosed();

    // The last routing and the last way back, for whoever awaits them.
    QCoro::Task<void> route(EditorialDiscussionDestination destination);
    QCoro::Task<void> restore(std::optional<QUuid> issue, std::optional<QUuid> entry);

private:
    void setDestination(std::optional<EditorialDiscussionDestination> destination);

    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
    QUuid m_tenant;
};

} // namespace orvo
