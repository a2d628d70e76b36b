#pragma once

#include "relationships/RelationshipRecords.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace orvo {

class OrvoCompactButton;
class TovelRelationshipState;

// The opportunity's next step as a full card: the step, who owns it, and
// "[ DONE ]" or "[ UNDO ]", each a quiet edit through the store (the card
// shows the step the store publishes after applying it).
class RelationshipNextStepCard final : public QWidget
{
    Q_OBJECT

public:
    RelationshipNextStepCard(TovelRelationshipState &state, const TovelOpportunity &opportunity,
                             std::optional<QString> owner, QWidget *parent = nullptr);

    QLabel *stepText() const { return m_step; }
    OrvoCompactButton *toggle() const { return m_toggle; }

private:
    QPointer<TovelRelationshipState> m_state;
    QLabel *m_step = nullptr;
    OrvoCompactButton *m_toggle = nullptr;
};

} // namespace orvo
