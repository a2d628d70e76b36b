#pragma once

#include "relationships/RelationshipRecords.h"
#include "relationships/leads/LeadInspectorRecords.h"
#include "relationships/leads/LeadRows.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace orvo {

class LeadStoryDesk;
class SheetHost;
class TovelRelationshipState;

// What a lead's Story sheet shows for the chosen action: the Story form for
// "develop", the Story links for "link". It adds no frame of its own.
QWidget *makeLeadStoryDestination(LeadStoryAction action, LeadStoryDesk *desk, TovelRelationshipState &state,
                                  const TovelOpportunity &opportunity, const TovelContinuingRelationship &relationship,
                                  std::function<void()> close, QWidget *parent);

// A page's lead sheets over the desk: the Story sheet for the action chosen
// in a lead's Story menu, and "Record an update" for a lead. Each sheet is
// shown over `host`'s window while its lead is held.
class LeadStorySheets final : public QObject
{
    Q_OBJECT

public:
    LeadStorySheets(TovelRelationshipState &state, LeadStoryDesk *desk, QWidget *host);

    void presentStory(LeadStoryAction action, const LeadRow &row);
    void presentUpdate(const LeadRow &row);

    SheetHost *storySheet() const { return m_story; }
    SheetHost *updateSheet() const { return m_update; }
    // The update form's unfinished-edit flag.
    bool updateDirty() const noexcept { return m_updateDirty; }

private:
    QPointer<TovelRelationshipState> m_state;
    QPointer<LeadStoryDesk> m_desk;
    std::optional<std::pair<LeadStoryAction, LeadRow>> m_storyFor;
    std::optional<LeadRow> m_updateFor;
    bool m_updateDirty = false;
    SheetHost *m_story = nullptr;
    SheetHost *m_update = nullptr;
};

} // namespace orvo
