#pragma once

#include "outcomes/OutcomeRecords.h"
#include "platform/async/TaskSlot.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace orvo {

class OutcomesState;
class PaintedTable;

// The ledger's rows for a painted table, with each recipient's id as the row id.
class OutcomesLedgerModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;
    void setEntries(const QList<LedgerRecipientEntry> &entries);
    const LedgerRecipientEntry *entry(int row) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<LedgerRecipientEntry> m_entries;
};

// The Ledger page: the recipients whose captures were approved across
// events, read-only, read again each time the page is shown. A failed read
// says so over the rows it kept.
class OutcomesLedgerView : public QWidget
{
    Q_OBJECT

public:
    enum class Body { loading, table, empty };

    explicit OutcomesLedgerView(OutcomesState &state, QWidget *parent = nullptr);
    ~OutcomesLedgerView() override;

    Body body() const noexcept { return m_body; }
    QLabel *countLabel() const noexcept { return m_count; }
    QLabel *failureLabel() const noexcept { return m_failure; }
    OutcomesLedgerModel *model() const noexcept { return m_model; }
    PaintedTable *table() const noexcept { return m_table; }
    QLabel *footnote() const noexcept { return m_footnote; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void handFocusToList();
    void sync();

    QPointer<OutcomesState> m_state;
    QLabel *m_count = nullptr;
    QLabel *m_failure = nullptr;
    QWidget *m_failureBox = nullptr;
    QStackedWidget *m_stack = nullptr;
    PaintedTable *m_table = nullptr;
    QLabel *m_footnote = nullptr;
    QWidget *m_footnoteBox = nullptr;
    OutcomesLedgerModel *m_model = nullptr;
    Body m_body = Body::empty;
    TaskSlot m_load;
};

} // namespace orvo
