#pragma once

#include "relationships/LeadSteps.h"
#include "relationships/leads/LeadRows.h"
#include "relationships/leads/TovelNewOpportunity.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRectF>

class QPainter;

namespace orvo {

class OperatorPortraitSource;

// The Leads list's rows as the table paints them: a snapshot of the listed
// rows with their steps and owners, replaced whole on every change.
class LeadListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 62;
    static constexpr int kStageWidth = 128;
    static constexpr int kOwnerWidth = 38;
    // The narrowest the table is laid out: the list's least beside the
    // inspector. Narrower than that it scrolls sideways.
    static constexpr int kNarrowest = 360;
    static constexpr int kOwnerPortrait = 26;
    static constexpr int kTalentPortrait = 32;
    static constexpr int kInset = 16; // the table's own padding
    static constexpr int kSpacing = 8;

    // Column widths for rows `width` wide, shared with the page's header
    // captions and clicks: the name a little over a quarter, the tier
    // (brands) or brand tie-in (talent) a seventh or less, the stage and the
    // owner fixed, the next step taking what is left. Narrower than the
    // table's natural width the name gives first, then the next step folds
    // away (0; the inspector shows the selected lead's), then for talent the
    // brand tie-in: the row always fits its width.
    struct Widths
    {
        qreal name = 0;
        qreal second = 0;
        qreal stage = kStageWidth;
        qreal step = 0;
        qreal owner = kOwnerWidth;
    };
    static Widths widths(qreal width, bool talent);

    // Where a row's cells lie, its rectangle given.
    struct Cells
    {
        QRectF name;
        QRectF second;
        QRectF stage;
        QRectF step;
        QRectF owner;
    };
    static Cells cells(const QRectF &row, bool talent = false);
    // The stage chip and the tier chip (brands only, else empty) as painted
    // in a row's cells: a press inside opens the row's menu.
    QRectF stageChip(int row, const QRectF &rect) const;
    QRectF tierChip(int row, const QRectF &rect) const;
    // The next step's drawn text (or its "—") in row `row` at `rect`: the
    // control a click opens in place; the rest of the cell is the row's.
    QRectF stepLabel(int row, const QRectF &rect) const;

    explicit LeadListModel(QObject *parent = nullptr);

    void setRows(QList<LeadRow> rows, QHash<QUuid, TovelLeadStep> steps, QList<LeadOwnerChoice> owners);
    const QList<LeadRow> &rows() const noexcept { return m_rows; }
    // The stage and tier chips drawn faint while what their menus write is
    // refused (the workspace, or the operator's right to the area).
    void setChipsRefused(bool stage, bool tier);
    std::optional<int> rowOf(const QUuid &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Portrait (talent), name and title; tier chip or brand tie-in; stage
    // chip; next step with its age; owner (their photo from `owners`, asked
    // for as it paints, their initials meanwhile). A confirmed lead is outlined.
    void paintRow(QPainter &painter, const QRectF &rect, int row, const QDateTime &now,
                  OperatorPortraitSource *owners = nullptr) const;

private:
    QList<LeadRow> m_rows;
    // Rows by id, made once a list has been asked for more than a few: a
    // change of order or filter that looks up one selection or none does
    // not pay for every row's entry.
    mutable QHash<QUuid, int> m_index;
    mutable bool m_indexed = false;
    mutable int m_lookups = 0;
    QHash<QUuid, TovelLeadStep> m_steps;
    QList<LeadOwnerChoice> m_owners;
    bool m_stageRefused = false;
    bool m_tierRefused = false;
};

} // namespace orvo
