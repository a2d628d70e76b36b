#pragma once

#include "relationships/RelationshipRecords.h"

#include <QLineEdit>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvo {

class TovelRelationshipState;
class TovelLeadsNavigation;

// A lead's next step rewritten in place in the Leads list: a field over the
// row's step cell, opened with the listed text (or the draft typed before),
// sending the text under the revision the lead had when editing began on
// Return, and giving up on Escape. An interrupted draft stays in the
// navigation with that revision.
class LeadInlineStep final : public QLineEdit
{
    Q_OBJECT

public:
    LeadInlineStep(TovelRelationshipState &state, TovelLeadsNavigation &navigation, QWidget *parent);

    // Opens over `cell` for the lead; nothing for an archived lead or while the store refuses.
    bool begin(const TovelOpportunity &opportunity, const std::optional<QString> &listed, const QRect &cell);
    void cancel();
    const std::optional<QUuid> &lead() const noexcept { return m_lead; }
    std::optional<qint64> revision() const noexcept { return m_revision; }
    // Follows the store: the field is off while it refuses the edit.
    void storeChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void commit();

    QPointer<TovelRelationshipState> m_state;
    TovelLeadsNavigation &m_navigation;
    std::optional<QUuid> m_lead;
    std::optional<qint64> m_revision;
    std::optional<bool> m_completed;
};

} // namespace orvo
