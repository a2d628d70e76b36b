#pragma once

#include "relationships/RelationshipRecords.h"

#include <QMenu>
#include <QPointer>

namespace orvo {

class TovelRelationshipState;

// A listed lead's stage menu: the stages the workspace offers for its kind;
// choosing one (the current one too) writes it with the outcome cleared,
// under the lead's revision the store shows at that moment.
class LeadStageMenu final : public QMenu
{
    Q_OBJECT

public:
    LeadStageMenu(TovelRelationshipState &state, const TovelOpportunity &opportunity, bool talent,
                  QWidget *parent = nullptr);

    // Off for an archived lead, else while the store refuses the edit.
    static bool enabled(const TovelRelationshipState &state, const TovelOpportunity &opportunity);

private:
    QPointer<TovelRelationshipState> m_state;
    QUuid m_lead;
};

// A brand relationship's tier menu: "T1", "T2", "T3"; choosing one (the
// current one too) writes the classification.
class LeadTierMenu final : public QMenu
{
    Q_OBJECT

public:
    LeadTierMenu(TovelRelationshipState &state, const TovelContinuingRelationship &relationship,
                 QWidget *parent = nullptr);

    // Off when the caller says so (an archived lead), for an archived
    // relationship, else while the store refuses the edit.
    static bool enabled(const TovelRelationshipState &state, const TovelContinuingRelationship &relationship,
                        bool disabled);

private:
    QPointer<TovelRelationshipState> m_state;
    QUuid m_relationship;
};

} // namespace orvo
