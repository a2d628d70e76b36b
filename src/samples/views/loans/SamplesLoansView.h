#pragma once

#include "samples/records/SamplesLoans.h"

#include <QPointer>

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace orvo {

class AppState;
class DeskSearchToolbar;
class OrvoCompactButton;
class OrvoFilterMenu;
class PaintedTable;
class SamplesLoanDetail;
class SamplesMovementReview;
class SamplesState;
class SheetHost;

// The loans area: the agreed loans with a status filter and a search, and
// on the right the open loan (SamplesLoanDetail) or, while a movement is
// prepared or sent, its review (SamplesMovementReview).
class SamplesLoansView final : public QWidget
{
    Q_OBJECT

public:
    explicit SamplesLoansView(SamplesState &state, QWidget *parent = nullptr);
    ~SamplesLoansView() override;

    // Whether the loan is listed under `filter` and the search.
    static bool matches(const SamplesLoan &loan, const QString &search, const QString &filter, bool moduleEnabled);
    QList<SamplesLoan> filteredLoans() const;
    void setFilter(const QString &filter);
    void setSearch(const QString &search);

    // The review's confirm: the draft's steps not yet finished, then the reload.
    QCoro::Task<void> confirmMovement();
    // Writes follow the session's pause and the workspace's read-only state:
    // off, saying why.
    void followWorkspace(AppState *app);

    PaintedTable *loanList() const noexcept { return m_list; }
    // The open loan's detail; none without a loan.
    QWidget *detail() const;
    // The held movement's review, while its sheet shows.
    SamplesMovementReview *review() const;
    // Another loan may be opened from the list: not while the desk works or
    // loan work is unconfirmed (the open loan's row stays usable).
    bool rowEnabled(int row) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void refreshList();
    void refreshDetail();
    std::optional<QString> writeRefusal() const;
    SheetHost &reviewSheet();

    QPointer<SamplesState> m_state;
    QPointer<AppState> m_app;
    QString m_filter = QStringLiteral("all");
    QString m_search;

    class LoanRows;
    LoanRows *m_rows = nullptr;
    QLabel *m_moduleOff = nullptr;
    DeskSearchToolbar *m_searchBar = nullptr;
    OrvoFilterMenu *m_filterMenu = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_listTitle = nullptr;
    QLabel *m_listDetail = nullptr;
    QLabel *m_stale = nullptr;
    QLabel *m_partial = nullptr;
    OrvoCompactButton *m_moreRequests = nullptr;
    QLabel *m_noMatch = nullptr;
    QLabel *m_outside = nullptr;
    PaintedTable *m_list = nullptr;
    QLabel *m_footer = nullptr;
    // What turned the rows off or on when they were last painted.
    std::optional<std::pair<bool, std::optional<QUuid>>> m_rowsGate;
    QStackedWidget *m_detailStack = nullptr;
    QScrollArea *m_detailScroll = nullptr;
    QPointer<SamplesLoanDetail> m_loanDetail;
    QPointer<SamplesMovementReview> m_review;
    SheetHost *m_reviewSheet = nullptr;
};

} // namespace orvo
