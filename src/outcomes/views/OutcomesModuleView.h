#pragma once

#include "appstate/TenantContext.h"
#include "outcomes/OutcomeRecords.h"
#include "platform/async/TaskSlot.h"

#include <QHash>
#include <QUuid>

#include <optional>

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListView;
class QSplitter;
class QStackedWidget;

namespace orvo {

class OutcomeRecordView;
class OutcomesEventListModel;
class OutcomesLedgerView;
class OutcomesReviewQueueView;
class OutcomesState;
class TovelImageCache;

// The Outcomes module: a header (title, sub-area, the pending-review button)
// over the sub-area's content. Event Outcomes is a split of the searchable
// event list and the selected event's outcome record; the review queue and
// the ledger are pages of their own. Everything it
// shows comes from the store; every action is a store operation.
//
// Each time Event Outcomes comes on screen the events are read again (the
// old list stays meanwhile), then the workspace's review counts.
class OutcomesModuleView : public QWidget
{
    Q_OBJECT

public:
    enum class ListContent { loading, list, empty, failed };
    enum class DetailContent { loading, noSelection, record };

    // `images`: where the review queue and the client report download their
    // thumbnails; none shows placeholders.
    OutcomesModuleView(OutcomesState &state, TenantContext context, QWidget *parent = nullptr,
                       TovelImageCache *images = nullptr);
    ~OutcomesModuleView() override;

    ListContent listContent() const noexcept { return m_listContent; }
    DetailContent detailContent() const noexcept { return m_detailContent; }
    QLineEdit *searchField() const noexcept { return m_search; }
    QListView *eventList() const noexcept { return m_list; }
    OutcomesEventListModel *eventModel() const noexcept { return m_model; }
    QAbstractButton *pendingButton() const noexcept { return m_pending; }
    QAbstractButton *retryButton() const noexcept { return m_retry; }
    QSplitter *split() const noexcept { return m_split; }
    OutcomeRecordView *record() const noexcept { return m_record; }
    OutcomesLedgerView *ledger() const noexcept { return m_ledger; }
    OutcomesReviewQueueView *reviewQueue() const noexcept { return m_queue; }
    QString subareaText() const;
    // The shown sub-area's content page (0 Event Outcomes, 1 Review Queue, 2 Ledger).
    int subareaPage() const;
    // Selects the event of a row as a tap does.
    void selectRow(int row);
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    void sizeSplitOnce();
    void enterEventOutcomes();
    // The record leaves the screen for another event's (or none).
    void retireRecord();
    // The list's current row goes to a newly selected event.
    void followSelection(const std::optional<QUuid> &selected);

    QPointer<OutcomesState> m_state;
    TenantContext m_context;
    QLabel *m_subarea = nullptr;
    QAbstractButton *m_pending = nullptr;
    QStackedWidget *m_pages = nullptr;
    QSplitter *m_split = nullptr;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QListView *m_list = nullptr;
    OutcomesEventListModel *m_model = nullptr;
    QAbstractButton *m_retry = nullptr;
    QStackedWidget *m_detailStack = nullptr;
    QWidget *m_recordPlace = nullptr;
    OutcomeRecordView *m_record = nullptr;
    OutcomesLedgerView *m_ledger = nullptr;
    OutcomesReviewQueueView *m_queue = nullptr;
    QPointer<TovelImageCache> m_images;
    // The summary the record on screen was made for.
    std::optional<EventOutcomeSummary> m_recordSummary;
    // The operator summary as typed, per event, so a reload keeps it.
    QHash<QUuid, QString> m_noteDrafts;
    ListContent m_listContent = ListContent::loading;
    DetailContent m_detailContent = DetailContent::noSelection;
    bool m_onEventOutcomes = false;
    bool m_sized = false;
    // The event last selected, and the choice the current row last went to.
    std::optional<QUuid> m_chosen;
    std::optional<QUuid> m_followed;
    TaskSlot m_load;
    TaskSlot m_select;
};

} // namespace orvo
