/*
 * Shows the desk's agreed loans beside the one that is open, and brings up a review sheet when a
 * movement is being prepared. The view keeps its own search and filter, while the loans, the open
 * loan and the draft movement are read from SamplesState. A change there, a new search or filter,
 * a workspace write notice or showing the view leads to refresh, which redoes the list and then
 * the detail. A click on a row selects the loan on the desk instead of changing the detail here.
 * List rows are painted from a filtered copy of the loans, and the detail is updated in place
 * where it can be, so scrolling and typed notes survive ordinary updates.
 */
#include "samples/views/loans/SamplesLoansView.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/RetiredWidget.h"
#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/records/SamplesLabels.h"
#include "samples/records/SamplesLoans.h"
#include "samples/views/areas/SamplesAreaParts.h"
#include "samples/views/areas/SamplesUpdateStatus.h"
#include "samples/views/areas/SamplesRowPainting.h"
#include "samples/views/loans/SamplesLoanDetail.h"
#include "design/sheet/SheetHost.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractListModel>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

using namespace samples_painting;
using samples_painting::PillTone;

namespace {

// Must hold all the text the row painter draws. With 12 off the top and bottom, 88 remain, and the
// exceptions line starts at 72 and ends at 87, so a taller font or another line needs a larger
// value.
constexpr int kLoanRowHeight = 112;

// The first text of each pair is the key that setFilter stores and matches() compares, so a key
// changed here must change there too. "all" has no branch in matches() and passes through to its
// final true.
const samples_area::FilterOptions &loanFilterOptions()
{
    static const samples_area::FilterOptions options{{QStringLiteral("all"), QStringLiteral("All statuses")},
                                                            {QStringLiteral("prepare"), QStringLiteral("To prepare")},
                                                            {QStringLiteral("out"), QStringLiteral("Out on loan")},
                                                            {QStringLiteral("inspection"),
                                                             QStringLiteral("Inspection / hold")},
                                                            {QStringLiteral("closed"), QStringLiteral("Closed")}};
    return options;
}

// One unit in one of the phases is enough, so a loan with mixed units can appear under several
// filters. A loan without units gives false.
bool anyPhase(const SamplesLoan &loan, std::initializer_list<const char *> phases)
{
    for (const SamplesLoanUnit &unit : loan.units) {
        for (const char *phase : phases) {
            if (unit.phase == QLatin1String(phase))
                return true;
        }
    }
    return false;
}

// Adds the plural for every count but one: 1 gives "1 exception", 2 gives "2 exceptions". Both
// callers leave the line out when there are none.
QString exceptionsLine(qsizetype n)
{
    return QString::number(n) + QStringLiteral(" exception") + (n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// Holds the loans that passed the filters, in row order. The painter, the click handler and
// rowEnabled all look a row up here, so a row number is good only until the next setLoans that
// changes the list.
class SamplesLoansView::LoanRows final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setLoans(QList<SamplesLoan> loans)
    {
        // Refresh runs for any change on the desk, often with the same loans. A reset makes a Qt
        // item view drop its selection and current row, so an equal list must not cause one.
        if (loans == m_loans)
            return;
        beginResetModel();
        m_loans = std::move(loans);
        endResetModel();
    }
    // The row must be in range, as nothing is checked here. The reference points into the model's
    // list and must not be kept across setLoans.
    const SamplesLoan &loan(int row) const { return m_loans.at(row); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_loans.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_loans.size())
            return {};
        // The id has the same text form that refreshList gives to setSelectedId; the two must stay
        // alike for the open loan's row to be found.
        if (role == kTableRowIdRole)
            return uuidText(m_loans.at(index.row()).loanId);
        const SamplesLoan &loan = m_loans.at(index.row());
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return loan.brief.value_or(QStringLiteral("Loan"));
        // What the row paints under its title, for assistive technology.
        if (role == Qt::AccessibleDescriptionRole)
            return samplesLoanStatusText(loan, QDate::currentDate()) + QStringLiteral(" · Return ") + samplesDayLabel(loan.requestedReturnOn)
                + (loan.incidents.isEmpty() ? QString() : QStringLiteral(" · ") + exceptionsLine(loan.incidents.size()));
        return {};
    }

private:
    QList<SamplesLoan> m_loans;
};

// Builds the fixed widgets once; later calls to refresh only fill, show or hide them. The refresh
// at the end cannot open the review sheet, because the view is not visible yet.
SamplesLoansView::SamplesLoansView(SamplesState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("samplesLoansView"));
    setThemedBackground(this, tone(palette::Name::canvas));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_rows = new LoanRows(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(samples_area::heading(QStringLiteral("Loans"), QStringLiteral("From preparation to an inspected return."),
                                            this, new SamplesUpdateStatus(state)));
    m_moduleOff = samples_area::label(QStringLiteral("Samples is off. Existing loans can still be completed."), interFont(12),
                            palette::Name::textSecondary, this, QStringLiteral("moduleOff"));
    m_moduleOff->setContentsMargins(24, 12, 24, 12);
    layout->addWidget(m_moduleOff);
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    layout->addLayout(body, 1);

    const samples_area::ListColumn side
        = samples_area::listColumn(QStringLiteral("AGREED LOANS"), QStringLiteral("Project or piece"),
                                   QStringLiteral("loanStatus"), QStringLiteral("Loan status"), loanFilterOptions(),
                                   this);
    QWidget *column = side.panel;
    QVBoxLayout *list = side.layout;
    m_filterMenu = side.filter;
    m_searchBar = side.search;
    connect(m_searchBar, &DeskSearchToolbar::queryEdited, this, &SamplesLoansView::setSearch);
    connect(m_filterMenu, &OrvoFilterMenu::choiceTriggered, this,
            [this](const QVariant &key) { setFilter(key.toString()); });

    // The status page is added first and the rows page second. refreshList switches between them
    // by index, 0 and 1, so the order of the two addWidget calls matters.
    m_listStack = new QStackedWidget(column);
    QWidget *statusPage = samples_area::statusPage(m_listTitle, m_listDetail, QStringLiteral("loansStatus"),
                                                   QStringLiteral("loansStatusDetail"), m_listStack);
    m_listStack->addWidget(statusPage);
    auto *rowsPage = new QWidget(m_listStack);
    auto *rowsColumn = new QVBoxLayout(rowsPage);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    m_stale = samples_area::label(QStringLiteral("Loans are out of date. Movement stays off until the list reloads."),
                        interFont(12), palette::Name::warning, rowsPage, QStringLiteral("staleLoans"));
    m_stale->setMargin(16);
    m_partial = samples_area::label(QStringLiteral("This loan list covers the loaded requests only."), interFont(12),
                          palette::Name::textPrimary, rowsPage, QStringLiteral("partialLoans"));
    m_partial->setContentsMargins(16, 0, 16, 6);
    m_moreRequests = new OrvoCompactButton(QStringLiteral("[ LOAD MORE REQUESTS ]"),
                                           OrvoCompactButton::Kind::secondary, rowsPage);
    m_moreRequests->setObjectName(QStringLiteral("loadMoreRequests"));
    // The state is the context of the call, and the empty continuation does nothing here. New
    // loans reach the list through the changed signal like any other update.
    connect(m_moreRequests, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            QCoro::connect(m_state->loadRequests(false), m_state.data(), [] {});
    });
    m_noMatch = samples_area::label(QStringLiteral("No loaded loans match."), interFont(12), palette::Name::textSecondary,
                          rowsPage, QStringLiteral("noLoanMatch"));
    // The label's own margin: a frame polished while smaller than its contents
    // margins (hidden, not yet laid out) drops them.
    m_noMatch->setMargin(24);
    m_outside = samples_area::label(QStringLiteral("The open loan is outside these filters."), interFont(11),
                          palette::Name::textSecondary, rowsPage, QStringLiteral("loanOutsideFilters"));
    m_outside->setContentsMargins(24, 0, 24, 12);
    // These notes stand above the table in this order. refreshList decides on each of them
    // separately, so several can show at once, such as a stale and a partial list.
    for (QWidget *note : std::initializer_list<QWidget *>{m_stale, m_partial, m_moreRequests, m_noMatch, m_outside})
        rowsColumn->addWidget(note);
    m_list = new PaintedTable(260, rowsPage);
    m_list->setObjectName(QStringLiteral("loanList"));
    m_list->header()->hide();
    // Read by its column's caption.
    m_list->listView()->setAccessibleName(QStringLiteral("Agreed loans"));
    // Paints from the model at the time of painting, so a change that leaves the model alone, such
    // as the desk becoming busy, needs an explicit repaint. refreshList does that through
    // m_rowsGate.
    m_list->setModel(m_rows, kLoanRowHeight, [this](QPainter &painter, const QRectF &rect, int row) {
        const SamplesLoan &loan = m_rows->loan(row);
        const QRectF inner = rect.adjusted(12, 12, -12, -12);
        painter.save();
        if (!rowEnabled(row))
            painter.setOpacity(0.45);
        drawText(painter, QRectF(inner.left(), inner.top(), inner.width(), 19), interFont(14, FontWeight::Bold),
                 palette::textPrimary(), loan.brief.value_or(QStringLiteral("Loan")));
        const QDate today = QDate::currentDate();
        const bool overdue = samplesLoanOverdue(loan, today);
        // Closed is tested first, so a closed loan stays neutral even with exceptions on it. Any
        // other loan is positive only with no exceptions and not overdue; one overdue loan without
        // exceptions already gets attention.
        const PillTone tone = loan.status == QLatin1String("closed")  ? PillTone::neutral
            : loan.incidents.isEmpty() && !overdue                    ? PillTone::positive
                                                                      : PillTone::attention;
        paintPill(painter, QPointF(inner.left(), inner.top() + 26), samplesLoanStatusText(loan, today), tone);
        drawText(painter, QRectF(inner.left(), inner.top() + 52, inner.width(), 15), interFont(11),
                 palette::textSecondary(), QStringLiteral("Return ") + samplesDayLabel(loan.requestedReturnOn));
        if (!loan.incidents.isEmpty())
            drawText(painter, QRectF(inner.left(), inner.top() + 72, inner.width(), 15), interFont(11),
                     palette::warning(), exceptionsLine(loan.incidents.size()));
        // Takes back the 0.45 opacity of a row that is off, which would otherwise carry over to
        // whatever this painter draws next.
        painter.restore();
    });
    // The dimming is only paint, so the click tests rowEnabled again. The detail follows when the
    // state reports the new selection.
    connect(m_list, &PaintedTable::rowClicked, this, [this](int row) {
        if (m_state && rowEnabled(row))
            m_state->selectLoan(m_rows->loan(row).loanId);
    });
    rowsColumn->addWidget(m_list, 1);
    auto *footer = new QWidget(rowsPage);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 24, 24, 24);
    m_footer = samples_area::label(QString(), interFont(11), palette::Name::textSecondary, footer, QStringLiteral("loanCount"));
    footerRow->addWidget(m_footer);
    rowsColumn->addWidget(footer);
    m_listStack->addWidget(rowsPage);
    list->addWidget(m_listStack, 1);
    body->addWidget(column);

    // The detail side: the status without a loan, the loan, or its review.
    m_detailStack = new QStackedWidget(this);
    QLabel *placeholderTitle = nullptr;
    QLabel *placeholderDetail = nullptr;
    QWidget *placeholder = samples_area::statusPage(placeholderTitle, placeholderDetail, QStringLiteral("loanPlaceholder"),
                                                    QStringLiteral("loanPlaceholderDetail"), m_detailStack);
    samples_area::showStatus(placeholderTitle, placeholderDetail, QStringLiteral("Select a loan"),
                             QStringLiteral("A loan appears here after a request has an agreed loan."));
    // The placeholder has to be page 0, the index refreshDetail uses when no loan is open.
    m_detailStack->addWidget(placeholder);
    m_detailScroll = new QScrollArea(m_detailStack);
    m_detailScroll->setObjectName(QStringLiteral("loanDetailScroll"));
    m_detailScroll->setWidgetResizable(true);
    m_detailScroll->setFrameShape(QFrame::NoFrame);
    setThemedBackground(m_detailScroll->viewport(), tone(palette::Name::canvas));
    m_detailStack->addWidget(m_detailScroll);
    body->addWidget(m_detailStack, 1);

    connect(m_state.data(), &SamplesState::changed, this, &SamplesLoansView::refresh);
    refresh();
}

// The state is disconnected first, so that a change it reports while the sheet is being deleted
// cannot run refresh on a view that is being taken apart.
SamplesLoansView::~SamplesLoansView()
{
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
    // The review goes before the view its content calls back into.
    delete m_reviewSheet;
}

QCoro::Task<void> SamplesLoansView::confirmMovement()
{
    if (!m_state)
        co_return;
    // The coroutine keeps its own pointer to the state in its frame, so nothing after the wait
    // reads the view, which may be gone by then.
    QPointer<SamplesState> state = m_state;
    co_await state->sendMovement();
}

// Call this before the review sheet is first made, since the sheet takes the app once, at its
// creation. A null app is accepted, and writeRefusal then reports no refusal.
void SamplesLoansView::followWorkspace(AppState *app)
{
    m_app = app;
    if (app)
        followWorkspaceWrites(app, this, [this] { refresh(); });
    refresh();
}

std::optional<QString> SamplesLoansView::writeRefusal() const
{
    return m_app ? workspaceWriteRefusalSentence(m_app) : std::nullopt;
}

// Null until a loan has first been opened. When the loan is closed on the desk's side and none is
// selected, the last detail is kept behind the placeholder, so a result here does not mean it is
// on screen.
QWidget *SamplesLoansView::detail() const
{
    return m_loanDetail;
}

// Gives the review only while its sheet is shown, so one left from a withdrawn sheet is not
// returned.
SamplesMovementReview *SamplesLoansView::review() const
{
    return m_reviewSheet && m_reviewSheet->isShown() ? m_review.data() : nullptr;
}

// Makes the sheet on first use and keeps it for later movements. Code that only wants to withdraw
// the sheet tests m_reviewSheet instead, so that it does not create one.
SheetHost &SamplesLoansView::reviewSheet()
{
    if (!m_reviewSheet) {
        // Closed by the operator (Escape, its close symbol, the window's
        // close): the movement is cancelled, as its [ CANCEL ] does.
        m_reviewSheet = new SheetHost(
            this, m_app.data(),
            [this](QDialog &) -> QWidget * {
                // Read when the content is built, not when the sheet is made, so each review gets
                // the draft and loan of that moment. Without either there is no content, and
                // m_review may stay null.
                if (!m_state || !m_state->movement() || !m_state->selectedLoanRecord())
                    return nullptr;
                m_review = new SamplesMovementReview(*m_state, *m_state->movement(), *m_state->selectedLoanRecord());
                m_review->sync(writeRefusal());
                return m_review;
            },
            [this] {
                // A movement already sent is left alone; closing the sheet cancels only a draft
                // that has not gone out.
                if (m_state && m_state->movement() && !m_state->movement()->sent)
                    m_state->cancelMovement();
            });
    }
    return *m_reviewSheet;
}

// While the desk is busy or loans are pending, only the open loan's row stays on. With three rows
// and the second one open, the first and third turn off; with none open, all three do.
bool SamplesLoansView::rowEnabled(int row) const
{
    if (!m_state || row < 0 || row >= m_rows->rowCount())
        return false;
    if (!m_state->busy() && !m_state->loansPending())
        return true;
    return m_state->selectedLoan() == m_rows->loan(row).loanId;
}

// A loan has to pass the module, search and filter tests in turn. The result depends on the
// arguments alone.
bool SamplesLoansView::matches(const SamplesLoan &loan, const QString &search, const QString &filter,
                               bool moduleEnabled)
{
    // Comes before the filter, so with the module off even the "closed" filter shows nothing.
    if (!moduleEnabled && (loan.status == QLatin1String("closed") || loan.status == QLatin1String("cancelled")))
        return false;
    // A search of blanks only counts as no search.
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty()) {
        // The fields are joined with spaces and searched as one text, ignoring case. A search can
        // therefore run across neighbouring fields: piece "Coat" and brand "North" are found by
        // "coat north", but not by "north coat".
        QStringList parts{loan.brief.value_or(QString()), uuidText(loan.loanId)};
        for (const SamplesLoanUnit &unit : loan.units)
            parts << unit.pieceName.value_or(QString()) << unit.brandName.value_or(QString())
                  << unit.collectionName.value_or(QString()) << unit.size.value_or(QString());
        if (!parts.join(QLatin1Char(' ')).toLower().contains(trimmed.toLower()))
            return false;
    }
    // The first three filters look at the phases of the units, while "closed" looks at the loan's
    // own status. A loan with one unit to prepare and one out is found under both "prepare" and
    // "out".
    if (filter == QLatin1String("prepare"))
        return anyPhase(loan, {"to_prepare"});
    if (filter == QLatin1String("out"))
        return anyPhase(loan, {"out", "member_received", "return_handed"});
    if (filter == QLatin1String("inspection"))
        return anyPhase(loan, {"agency_received", "received_uninspected", "exception"});
    if (filter == QLatin1String("closed"))
        return loan.status == QLatin1String("closed");
    return true;
}

// Keeps the desk's order. The result is empty both when no loans are held and when none match;
// refreshList tells these apart by the kind of load.
QList<SamplesLoan> SamplesLoansView::filteredLoans() const
{
    QList<SamplesLoan> shown;
    if (!m_state || !m_state->loans().value())
        return shown;
    for (const SamplesLoan &loan : *m_state->loans().value()) {
        if (matches(loan, m_search, m_filter, m_state->moduleEnabled()))
            shown.append(loan);
    }
    return shown;
}

void SamplesLoansView::setFilter(const QString &filter)
{
    m_filter = filter;
    refresh();
}

void SamplesLoansView::setSearch(const QString &search)
{
    m_search = search;
    // Text typed by the operator is already in the field and is not written back. Only a search
    // set from elsewhere needs the field to catch up.
    if (m_searchBar->field()->text() != search)
        m_searchBar->setQuery(search);
    refresh();
}

// A movement held while the view was hidden gets its sheet here, because refreshDetail asks for
// the sheet only when the view is visible.
void SamplesLoansView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

// Minimising the window also sends a hide event, but isVisible stays true and the sheet is left as
// it is. The refresh is queued so that it runs after the hiding is done and acts on the visibility
// of that moment.
void SamplesLoansView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Off screen only: the draft stays with the desk.
    if (m_reviewSheet && !isVisible())
        QMetaObject::invokeMethod(this, &SamplesLoansView::refresh, Qt::QueuedConnection);
}

// The one way into refreshList and refreshDetail, which both use m_state without testing it.
void SamplesLoansView::refresh()
{
    if (!m_state)
        return;
    refreshList();
    refreshDetail();
}

void SamplesLoansView::refreshList()
{
    const SamplesState &state = *m_state;
    m_moduleOff->setVisible(!state.moduleEnabled());
    samples_area::showFilter(m_filterMenu, loanFilterOptions(), m_filter);
    using Case = SamplesState::LoansLoad::Case;
    // Empties the rows along with showing the status, so no loan from an earlier load remains in
    // the model behind it.
    const auto showStatus = [this](const QString &title, const QString &detail) {
        samples_area::showStatus(m_listTitle, m_listDetail, title, detail);
        m_listStack->setCurrentIndex(0);
        m_rows->setLoans({});
    };
    // Failed, loading and empty loads end here with a status of their own. Stale loans go on to
    // the list like loaded ones and get a warning above them.
    switch (state.loans().kind()) {
    case Case::failed:
        showStatus(samplesFailureText(state.loans().failureCode()).title,
                   QStringLiteral("Loans could not be read. This is not an empty loan desk."));
        return;
    case Case::idle:
    case Case::loading:
        showStatus(QStringLiteral("Loading loans"), {});
        return;
    case Case::empty:
        if (state.loansPartial())
            showStatus(QStringLiteral("No loan in the loaded requests"),
                       QStringLiteral("More requests are not loaded, so this is not the full loan desk."));
        else
            showStatus(QStringLiteral("No loan has been opened"), {});
        return;
    case Case::loaded:
    case Case::stale:
        break;
    }
    m_listStack->setCurrentIndex(1);
    const QList<SamplesLoan> shown = filteredLoans();
    m_rows->setLoans(shown);
    // Stale requests raise the same warning as stale loans.
    m_stale->setVisible(state.loans().kind() == Case::stale
                        || state.requests().kind() == SamplesState::RequestsLoad::Case::stale);
    m_partial->setVisible(state.loansPartial());
    m_moreRequests->setVisible(state.loansPartial());
    m_moreRequests->setEnabled(state.requests().isCurrent() && !state.busy());
    m_noMatch->setVisible(shown.isEmpty());
    const std::optional<QUuid> &open = state.selectedLoan();
    const bool openShown = open && std::any_of(shown.cbegin(), shown.cend(), [&](const SamplesLoan &loan) {
        return loan.loanId == *open;
    });
    // A filter does not close the open loan: it stays in the detail, and this note explains why no
    // row is selected.
    m_outside->setVisible(open && !openShown);
    m_list->setSelectedId(openShown ? std::optional<QString>(uuidText(*open)) : std::nullopt);
    // Rows turn off and on with the desk's work: repainted when that moves.
    const std::pair<bool, std::optional<QUuid>> gate{state.busy() || state.loansPending(), open};
    // When only the busy state or the open loan moves, setLoans sees an equal list and does
    // nothing, so the rows would keep their old dimming without this repaint.
    if (m_rowsGate != gate) {
        m_rowsGate = gate;
        m_list->listView()->viewport()->update();
    }
    // The second number counts every loaded loan, including those hidden while the module is off:
    // two matches among five read "2 of 5 loaded loans".
    m_footer->setText(QStringLiteral("%1 of %2 loaded loans")
                          .arg(shown.size())
                          .arg(state.loans().value() ? state.loans().value()->size() : 0));
}

// Settles the sheet first and the detail after it, both with the refusal read once at the top, so
// the two cannot disagree.
void SamplesLoansView::refreshDetail()
{
    SamplesState &state = *m_state;
    const std::optional<SamplesLoan> loan = state.selectedLoanRecord();
    const std::optional<SamplesMovementDraft> &draft = state.movement();
    const std::optional<QString> refusal = writeRefusal();
    if (!loan) {
        if (m_reviewSheet)
            m_reviewSheet->setRequested(false);
        m_detailStack->setCurrentIndex(0);
        return;
    }
    // The held movement is reviewed in a sheet over the loan; built again
    // only for another draft or loan record, so a typed note stays.
    // Only over the loans on screen: a movement held while another area
    // shows waits there, and its sheet comes back with the loans.
    if (draft && isVisible()) {
        // Withdrawing the sheet before asking for it again is what gets a new review built for the
        // other draft or record.
        if (m_review && !m_review->shows(*draft, *loan))
            reviewSheet().setRequested(false);
        reviewSheet().setRequested(true);
        if (m_review)
            m_review->sync(refusal);
    } else if (m_reviewSheet) {
        m_reviewSheet->setRequested(false);
    }
    // A newer record of the same loan is shown in place.
    if (!m_loanDetail || !m_loanDetail->follow(*loan)) {
        // The scroll area owns the detail; the old one goes with its replacement.
        const int scrolled = m_detailScroll->verticalScrollBar()->value();
        // Taken before the old detail is replaced. The same loan can need a new detail, for
        // example when it has closed since, and then the operator's scroll position is put back;
        // another loan starts at the top.
        const bool same = m_loanDetail && m_loanDetail->loan().loanId == loan->loanId;
        // The loan's own unit rows may be what the operator just pressed.
        QPointer<QWidget> old = m_detailScroll->takeWidget();
        // takeWidget passes ownership to the caller, so the scroll area will no longer delete the
        // old detail.
        retireWidget(old);
        m_loanDetail = new SamplesLoanDetail(state, *loan, m_detailScroll);
        m_detailScroll->setWidget(m_loanDetail);
        if (same)
            m_detailScroll->verticalScrollBar()->setValue(scrolled);
    }
    // Needed after both paths, since follow takes in only the record, while the selection, choices
    // and refusal come from the desk through sync.
    m_loanDetail->sync(refusal);
    m_detailStack->setCurrentWidget(m_detailScroll);
}

} // namespace orvo
