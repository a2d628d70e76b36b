#pragma once

#include "samples/records/SamplesLoans.h"

#include <QPointer>

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace orvo {

class DeskSearchToolbar;
class OrvoCompactButton;
class OrvoFilterMenu;
class PaintedTable;
class SamplesState;

// The loans area: the agreed loans with a status filter and a search, the
// open loan's units to tick with the movements they allow and why not, the
// review of a movement before it is confirmed, and the loan's history.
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

    PaintedTable *loanList() const noexcept { return m_list; }
    QWidget *detail() const noexcept { return m_detailPane; }

private:
    void refresh();
    void refreshList();
    void rebuildDetail();

    QPointer<SamplesState> m_state;
    QString m_filter = QStringLiteral("all");
    QString m_search;
    QString m_detailKey;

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
    QWidget *m_detailHost = nullptr;
    QVBoxLayout *m_detailLayout = nullptr;
    QWidget *m_detailPane = nullptr;
};

} // namespace orvo
