#pragma once

#include "relationships/LeadSteps.h"
#include "relationships/leads/LeadRows.h"
#include "relationships/leads/TovelNewOpportunity.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>

class QPainter;
class QRectF;

namespace orvo {

// The Leads list's rows as the table paints them: a snapshot of the listed
// rows with their steps and owners, replaced whole on every change.
class LeadListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 52;
    // Column widths, shared with the page's header captions and clicks.
    static constexpr int kStageWidth = 130;
    static constexpr int kTierWidth = 56;
    static constexpr int kStepWidth = 250;
    static constexpr int kOwnerWidth = 38;
    static constexpr int kOwnerPortrait = 26;

    explicit LeadListModel(QObject *parent = nullptr);

    void setRows(QList<LeadRow> rows, QHash<QUuid, TovelLeadStep> steps, QList<LeadOwnerChoice> owners);
    const QList<LeadRow> &rows() const noexcept { return m_rows; }
    std::optional<int> rowOf(const QUuid &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Name and angle, stage chip, tier, next step with its age, owner.
    void paintRow(QPainter &painter, const QRectF &rect, int row, const QDateTime &now) const;

private:
    QList<LeadRow> m_rows;
    QHash<QUuid, int> m_index;
    QHash<QUuid, TovelLeadStep> m_steps;
    QList<LeadOwnerChoice> m_owners;
};

} // namespace orvo
