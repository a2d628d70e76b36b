/*
 * Builds a two-column screen: a searchable, filterable list of requests on the left, and on the
 * right a stack that holds a placeholder, a scrolling pane and a decision review. Nearly
 * everything shown is read from the shared SamplesState. User actions start tasks on that state,
 * its changed signal calls refresh, and refresh rebuilds the list and the detail side from what
 * the state then holds. The view itself keeps just the search text, the chosen status, and the
 * choices staged for the request it last showed. Those choices are dropped as soon as another
 * request is selected.
 */
#include "samples/views/requests/SamplesRequestsView.h"

#include "appstate/AppState.h"
#include "workspace/WorkspaceWrites.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/areas/SamplesAreaParts.h"
#include "samples/views/areas/SamplesUpdateStatus.h"
#include "samples/views/areas/SamplesRowPainting.h"
#include "samples/views/requests/SamplesFulfilmentReplies.h"
#include "samples/views/requests/SamplesReviewParts.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace orvo {

using namespace samples_painting;
using samples_area::label;

namespace {

// The row painter relies on this height. A 12 pixel inset at top and bottom leaves 92 - 24 = 68,
// and the date line, drawn 52 down and 15 high, ends at 67. Changing either the height or an
// offset means checking the other.
constexpr int kRequestRowHeight = 92;


// Apart from "all", each key is compared directly with a request's status in requestMatches, so it
// must be spelled exactly like the status value. The same list builds the filter and later shows
// the current choice.
const samples_area::FilterOptions &requestStatusOptions()
{
    static const samples_area::FilterOptions options{{QStringLiteral("all"), QStringLiteral("All statuses")},
                                                            {QStringLiteral("submitted"), QStringLiteral("Needs review")},
                                                            {QStringLiteral("decided"), QStringLiteral("Reviewed")}};
    return options;
}

// Uses the filter's own wording for submitted requests, so the pill and the "Needs review" choice
// read alike. Other statuses take the shared label.
QString statusPillText(const QString &status)
{
    return status == QLatin1String("submitted") ? QStringLiteral("Needs review") : samplesStatusLabel(status);
}


} // namespace

// The list's rows: the filtered, sorted summaries by request id.
class SamplesRequestsView::RequestRows final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setRequests(QList<SamplesRequestSummary> requests)
    {
        // Refresh runs on every state change, often with the same rows. Returning here avoids a
        // model reset, which would make attached views discard their indexes and current item for
        // nothing.
        if (requests == m_requests)
            return;
        beginResetModel();
        m_requests = std::move(requests);
        endResetModel();
    }
    // The row must be in range, since at() does not tolerate a bad index. The click handler checks
    // this through rowEnabled before it calls.
    const SamplesRequestSummary &request(int row) const { return m_requests.at(row); }
    // A flat list has children under the invalid root index only, so a valid parent must report
    // zero rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_requests.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_requests.size())
            return {};
        const SamplesRequestSummary &request = m_requests.at(index.row());
        // This text is what setSelectedId is matched against in refreshList, so both sides must
        // format the id with uuidText.
        if (role == kTableRowIdRole)
            return uuidText(request.requestId);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return request.brief.value_or(QStringLiteral("Untitled request"));
        return {};
    }

private:
    // Holds the rows in display order. A row number is good only until the next setRequests, so
    // anything kept for longer should be the request id.
    QList<SamplesRequestSummary> m_requests;
};

SamplesRequestsView::SamplesRequestsView(SamplesState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("samplesRequestsView"));
    setThemedBackground(this, tone(palette::Name::canvas));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Created before the table and before the first refresh, as both use it. The view owns it as
    // its parent.
    m_rows = new RequestRows(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(samples_area::heading(QStringLiteral("Requests"),
                                            QStringLiteral("Review the project. Decide on each physical unit."), this,
                                            new SamplesUpdateStatus(state)));

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    layout->addLayout(body, 1);

    // The list column.
    const samples_area::ListColumn side
        = samples_area::listColumn(QStringLiteral("REQUESTED PROJECTS"), QStringLiteral("Search projects"),
                                   QStringLiteral("requestStatus"), QStringLiteral("Request status"),
                                   requestStatusOptions(), this);
    QWidget *column = side.panel;
    QVBoxLayout *list = side.layout;
    m_statusFilter = side.filter;
    m_searchBar = side.search;
    m_searchBar->setObjectName(QStringLiteral("requestSearch"));
    // Typing narrows the requests already loaded. It sends no search to the state.
    connect(m_searchBar, &DeskSearchToolbar::queryEdited, this, [this](const QString &query) {
        m_search = query;
        refresh();
    });
    connect(m_statusFilter, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &key) {
        m_status = key.toString();
        refresh();
    });

    m_listStack = new QStackedWidget(column);
    QWidget *statusPage = samples_area::statusPage(m_listStatus, m_listStatusDetail, QStringLiteral("listStatus"),
                                                   QStringLiteral("listStatusDetail"), m_listStack);
    // Added first, so it has index 0, and the rows page below gets index 1. refreshList switches
    // between them by these numbers, so the order of the two addWidget calls matters.
    m_listStack->addWidget(statusPage);

    auto *rowsPage = new QWidget(m_listStack);
    auto *rowsColumn = new QVBoxLayout(rowsPage);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    m_noMatch = label(QStringLiteral("No loaded requests match."), interFont(12), palette::Name::textSecondary,
                      rowsPage, QStringLiteral("noMatch"));
    // The label's own margin: a frame polished while smaller than its contents
    // margins (hidden, not yet laid out) drops them.
    m_noMatch->setMargin(24);
    m_outside = label(QStringLiteral("The open request is outside these filters."), interFont(11),
                      palette::Name::textSecondary, rowsPage, QStringLiteral("outsideFilters"));
    m_outside->setContentsMargins(24, 0, 24, 12);
    m_staleList = label(QStringLiteral("These requests are out of date. Decisions stay off."), interFont(12),
                        palette::Name::textPrimary, rowsPage, QStringLiteral("staleRequests"));
    m_staleList->setMargin(16);
    // The three notes sit above the table, and refreshList shows or hides each of them separately,
    // so more than one can appear at once.
    for (QLabel *note : {m_noMatch, m_outside, m_staleList})
        rowsColumn->addWidget(note);
    m_list = new PaintedTable(260, rowsPage);
    m_list->setObjectName(QStringLiteral("requestList"));
    m_list->header()->hide();
    // Read by its column's caption.
    m_list->listView()->setAccessibleName(QStringLiteral("Requested projects"));
    // Draws straight from the model's record rather than through data(), so a new field on the row
    // needs a change here and not in the roles.
    m_list->setModel(m_rows, kRequestRowHeight, [this](QPainter &painter, const QRectF &rect, int row) {
        const SamplesRequestSummary &request = m_rows->request(row);
        const QRectF inner = rect.adjusted(12, 12, -12, -12);
        painter.save();
        // Dims the rows whose clicks the handler below ignores. Both ask rowEnabled, so look and
        // behaviour agree.
        if (!rowEnabled(row))
            painter.setOpacity(0.45);
        drawText(painter, QRectF(inner.left(), inner.top(), inner.width(), 19), interFont(14, FontWeight::Bold),
                 palette::textPrimary(), request.brief.value_or(QStringLiteral("Untitled request")));
        paintPill(painter, QPointF(inner.left(), inner.top() + 26), statusPillText(request.status),
                  request.status != QLatin1String("decided"));
        drawText(painter, QRectF(inner.left(), inner.top() + 52, inner.width(), 15), interFont(11),
                 palette::textSecondary(),
                 samplesDayLabel(request.requestedCollectOn) + QStringLiteral(" – ")
                     + samplesDayLabel(request.requestedReturnOn));
        painter.restore();
    });
    connect(m_list, &PaintedTable::rowClicked, this, [this](int row) {
        if (!m_state || !rowEnabled(row))
            return;
        // The state is the context object for the task, not this view, so the completion is tied
        // to the state's lifetime. The empty callback is enough because the result comes back
        // through the changed signal.
        QCoro::connect(m_state->selectRequest(m_rows->request(row).requestId), m_state.data(), [] {});
    });
    rowsColumn->addWidget(m_list, 1);
    auto *more = new QWidget(rowsPage);
    auto *moreRow = new QHBoxLayout(more);
    moreRow->setContentsMargins(24, 24, 24, 24);
    m_moreCount = label(QString(), interFont(11), palette::Name::textSecondary, more, QStringLiteral("requestCount"));
    m_loadMore = new OrvoCompactButton(QStringLiteral("[ LOAD MORE ]"), OrvoCompactButton::Kind::secondary, more);
    m_loadMore->setObjectName(QStringLiteral("loadMoreRequests"));
    moreRow->addWidget(m_moreCount, 1);
    moreRow->addWidget(m_loadMore);
    connect(m_loadMore, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            QCoro::connect(m_state->loadRequests(false), m_state.data(), [] {});
    });
    rowsColumn->addWidget(more);
    m_listStack->addWidget(rowsPage);
    list->addWidget(m_listStack, 1);
    body->addWidget(column);

    // The detail side: placeholders, the review pane, the decision review.
    m_detail = new QStackedWidget(this);
    auto *placeholder = new QWidget(m_detail);
    m_detailTitle = label(QString(), interFont(17, FontWeight::Bold), palette::Name::textPrimary, placeholder,
                          QStringLiteral("detailTitle"));
    m_detailText = label(QString(), interFont(12), palette::Name::textSecondary, placeholder,
                         QStringLiteral("detailText"));
    auto *placeholderColumn = new QVBoxLayout(placeholder);
    placeholderColumn->addWidget(centredStack(placeholder, {m_detailTitle, m_detailText}, 8));
    // The stack order is placeholder 0, pane 1, review 2. Code that switches pages by index
    // depends on it.
    m_detail->addWidget(placeholder);
    m_paneScroll = new QScrollArea(m_detail);
    m_paneScroll->setWidgetResizable(true);
    m_paneScroll->setFrameShape(QFrame::NoFrame);
    setThemedBackground(m_paneScroll->viewport(), tone(palette::Name::canvas));
    m_detail->addWidget(m_paneScroll);

    m_reviewScroll = new QScrollArea(m_detail);
    m_reviewScroll->setWidgetResizable(true);
    m_reviewScroll->setFrameShape(QFrame::NoFrame);
    m_reviewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setThemedBackground(m_reviewScroll->viewport(), tone(palette::Name::surface));
    // Made without a parent. The scroll area takes ownership when setWidget is called further
    // down, after the contents are built.
    m_review = themedPane(tone(palette::Name::surface), nullptr);
    m_review->setObjectName(QStringLiteral("decisionReview"));
    auto *reviewColumn = new QVBoxLayout(m_review);
    reviewColumn->setContentsMargins(26, 26, 26, 22);
    reviewColumn->setSpacing(18);
    reviewColumn->addWidget(label(QStringLiteral("Review decisions"), interFont(20, FontWeight::Bold),
                                  palette::Name::textPrimary, m_review));
    m_reviewTitle = label(QString(), interFont(13), palette::Name::textSecondary, m_review);
    m_reviewDays = label(QString(), interFont(13), palette::Name::textPrimary, m_review, QStringLiteral("reviewDays"));
    reviewColumn->addWidget(m_reviewTitle);
    reviewColumn->addWidget(m_reviewDays);
    // An empty slot that holds the place of the decision rows between the dates and the note on
    // reservations.
    m_reviewRows = new QVBoxLayout;
    m_reviewRows->setSpacing(10);
    reviewColumn->addLayout(m_reviewRows);
    reviewColumn->addWidget(label(
        QStringLiteral("Approved pieces are reserved for these dates. Unselected pieces stay pending."), interFont(12),
        palette::Name::textSecondary, m_review));
    m_reviewIssue = label(QString(), interFont(12), palette::Name::warning, m_review, QStringLiteral("decisionIssue"));
    reviewColumn->addWidget(m_reviewIssue);
    reviewColumn->addStretch(1);
    auto *reviewBar = new QHBoxLayout;
    m_reviewClose = new OrvoSecondaryButton(QString(), m_review);
    m_reviewClose->setObjectName(QStringLiteral("reviewClose"));
    m_reviewSend = new OrvoPrimaryButton(QString(), m_review);
    m_reviewSend->setObjectName(QStringLiteral("reviewSend"));
    reviewBar->addWidget(m_reviewClose);
    reviewBar->addStretch(1);
    reviewBar->addWidget(m_reviewSend);
    reviewColumn->addLayout(reviewBar);
    connect(m_reviewClose, &QAbstractButton::clicked, this, &SamplesRequestsView::closeReview);
    // Unlike selecting and loading, this task uses the view as its context, since sendDecisions
    // belongs to the view.
    connect(m_reviewSend, &QAbstractButton::clicked, this,
            [this] { QCoro::connect(sendDecisions(), this, [] {}); });
    m_reviewScroll->setWidget(m_review);
    m_detail->addWidget(m_reviewScroll);
    body->addWidget(m_detail, 1);

    connect(m_state.data(), &SamplesState::changed, this, &SamplesRequestsView::refresh);
    // The signal reports later changes only, so the first contents are filled in here. It has to
    // come last because refresh touches widgets created throughout the constructor.
    refresh();
}

SamplesRequestsView::~SamplesRequestsView()
{
    if (!m_state)
        return;
    // The store's publication must not reach a view being torn down.
    disconnect(m_state.data(), nullptr, this, nullptr);
    // The state outlives the view here. The staged choices go with the view, so flags left on
    // would describe something that no longer exists.
    m_state->setStagedRequestChoices(false);
    m_state->setDecisionBatchActive(false);
}

// Accepts null, after which writeRefusal reports no refusal. The refresh at the end makes the
// screen reflect the new app at once, without waiting for a write or a state change.
void SamplesRequestsView::followWorkspace(AppState *app)
{
    m_app = app;
    if (app)
        followWorkspaceWrites(app, this, [this] { refresh(); });
    refresh();
}

std::optional<QString> SamplesRequestsView::writeRefusal() const
{
    // An empty result means there is no reason known here to refuse, which is also the answer
    // while no app has been set.
    return m_app ? workspaceWriteRefusalSentence(m_app) : std::nullopt;
}

QList<SamplesRequestSummary> SamplesRequestsView::sortedRequests(const QList<SamplesRequestSummary> &requests)
{
    QList<SamplesRequestSummary> sorted = requests;
    // Undecided requests come before decided ones, and within each group the later submittedAt
    // comes first. The times are compared as text, so "2031-05-02" precedes "2031-05-01", and this
    // follows the calendar only while they share one sortable format. A missing time counts as an
    // empty string and sinks to the end of its group. Equal entries keep the order they were
    // loaded in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const SamplesRequestSummary &a, const SamplesRequestSummary &b) {
        const bool aDecided = a.status == QLatin1String("decided");
        const bool bDecided = b.status == QLatin1String("decided");
        if (aDecided != bDecided)
            return !aDecided;
        return a.submittedAt.value_or(QString()) > b.submittedAt.value_or(QString());
    });
    return sorted;
}

bool SamplesRequestsView::requestMatches(const SamplesRequestSummary &request, const QString &search,
                                         const QString &status)
{
    // The status test comes first and applies even when the search is blank.
    if (status != QLatin1String("all") && request.status != status)
        return false;
    const QString trimmed = search.trimmed();
    if (trimmed.isEmpty())
        return true;
    // The space keeps the end of the brief from running into the id: with brief "ab" and an id
    // starting "cd", a search for "abcd" finds nothing. Since both sides are trimmed or lowered
    // below, " Shoot " matches "Autumn shoot".
    const QString text = request.brief.value_or(QString()) + QLatin1Char(' ') + uuidText(request.requestId);
    return text.toLower().contains(trimmed.toLower());
}

QList<SamplesRequestSummary> SamplesRequestsView::visibleRequests() const
{
    QList<SamplesRequestSummary> shown;
    // The state may be gone, or may hold no list yet. Both give an empty result, so callers need
    // no check of their own.
    if (!m_state || !m_state->requests().value())
        return shown;
    for (const SamplesRequestSummary &request : sortedRequests(*m_state->requests().value())) {
        if (requestMatches(request, m_search, m_status))
            shown.append(request);
    }
    return shown;
}

bool SamplesRequestsView::rowEnabled(int row) const
{
    if (!m_state || row < 0 || row >= m_rows->rowCount())
        return false;
    // While the state is busy, requests are pending or decisions are being sent, switching to
    // another request is blocked. The selected row alone stays enabled, so it is not dimmed during
    // the wait.
    if (!m_state->busy() && !m_state->requestsPending() && !m_sending)
        return true;
    return m_state->selectedRequest() == m_rows->request(row).requestId;
}

void SamplesRequestsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_openedOnShow || !m_state)
        return;
    // Set before the checks below, so a showing that finds no list still uses up the one automatic
    // opening.
    m_openedOnShow = true;
    // Once per appearance: a list arriving later opens nothing by itself.
    if (m_state->selectedRequest() || !m_state->requests().value())
        return;
    // Takes the first of all loaded requests, ignoring search and filter. This is normally the
    // newest one still undecided.
    const QList<SamplesRequestSummary> sorted = sortedRequests(*m_state->requests().value());
    if (!sorted.isEmpty())
        QCoro::connect(m_state->selectRequest(sorted.first().requestId), m_state.data(), [] {});
}

void SamplesRequestsView::refresh()
{
    if (!m_state)
        return;
    // Another request opened: its lines have no choices yet.
    if (m_state->selectedRequest() != m_shownRequest) {
        // Updated before publishStaged, so that if publishing leads back into refresh, the ids
        // already match and this block is not entered again.
        m_shownRequest = m_state->selectedRequest();
        // With nothing staged or confirmed there is nothing to withdraw, so the state is not told.
        if (!m_choices.isEmpty() || !m_confirmed.isEmpty()) {
            m_choices.clear();
            m_confirmed.clear();
            publishStaged();
        }
    }
    refreshList();
    refreshDetail();
}

void SamplesRequestsView::refreshList()
{
    const SamplesState &state = *m_state;
    using Case = SamplesState::RequestsLoad::Case;
    const Case kind = state.requests().kind();
    samples_area::showFilter(m_statusFilter, requestStatusOptions(), m_status);
    const auto showStatus = [this](const QString &title, const QString &detail) {
        samples_area::showStatus(m_listStatus, m_listStatusDetail, title, detail);
        m_listStack->setCurrentIndex(0);
        // Emptied along with the page switch, so rowEnabled finds no rows from an earlier load
        // while a status message is showing.
        m_rows->setRequests({});
    };
    switch (kind) {
    // A load that has not started is shown like one in progress.
    case Case::idle:
    case Case::loading:
        showStatus(QStringLiteral("Loading requests"), {});
        return;
    case Case::failed:
        showStatus(samplesFailureText(state.requests().failureCode()).title,
                   QStringLiteral("This is not an empty request list."));
        return;
    case Case::empty:
        showStatus(QStringLiteral("No requests are loaded"), {});
        return;
    // Stale requests stay listed and can still be browsed. They differ by the note switched on
    // below.
    case Case::loaded:
    case Case::stale:
        break;
    }
    m_listStack->setCurrentIndex(1);
    const QList<SamplesRequestSummary> shown = visibleRequests();
    m_rows->setRequests(shown);
    m_noMatch->setVisible(shown.isEmpty());
    const std::optional<QUuid> &open = state.selectedRequest();
    // True only when a request is selected and passes the current filters. It drives both the
    // "outside these filters" note and the highlighted row.
    const bool openShown = open && std::any_of(shown.cbegin(), shown.cend(), [&](const SamplesRequestSummary &r) {
        return r.requestId == *open;
    });
    m_outside->setVisible(open && !openShown);
    m_staleList->setVisible(kind == Case::stale);
    m_list->setSelectedId(openShown ? std::optional<QString>(uuidText(*open)) : std::nullopt);
    // Dimming depends on the busy and sending flags, which are not model data. When the rows are
    // unchanged setRequests returns early, so without this repaint the old opacity could stay on
    // screen.
    m_list->listView()->viewport()->update();
    const qsizetype loaded = state.requests().value() ? state.requests().value()->size() : 0;
    // The total is given only when nothing more waits on the server. With 3 matches among 20
    // loaded, the text is "3 of 20 loaded requests", and otherwise it speaks of 3 matches and says
    // there are more.
    m_moreCount->setText(state.requestsMore()
                             ? QStringLiteral("%1 matches in loaded requests. More are on the server.").arg(shown.size())
                             : QStringLiteral("%1 of %2 loaded requests").arg(shown.size()).arg(loaded));
    m_loadMore->setVisible(state.requestsMore().has_value());
    // Asking for the next batch requires a current list and an idle state, so the button can be
    // visible yet disabled.
    m_loadMore->setEnabled(state.requests().isCurrent() && !state.busy());
}

} // namespace orvo
