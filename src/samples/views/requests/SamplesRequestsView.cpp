#include "samples/views/requests/SamplesRequestsView.h"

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

constexpr int kRequestRowHeight = 92;


const samples_area::FilterOptions &requestStatusOptions()
{
    static const samples_area::FilterOptions options{{QStringLiteral("all"), QStringLiteral("All statuses")},
                                                            {QStringLiteral("submitted"), QStringLiteral("Needs review")},
                                                            {QStringLiteral("decided"), QStringLiteral("Reviewed")}};
    return options;
}

QString statusPillText(const QString &status)
{
    return status == QLatin1String("submitted") ? QStringLiteral("Needs review") : samplesStatusLabel(status);
}

const QString kUnchanged = QStringLiteral(
    "The request changed or could not refresh. Close this review and check the remaining items again.");

} // namespace

// The list's rows: the filtered, sorted summaries by request id.
class SamplesRequestsView::RequestRows final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setRequests(QList<SamplesRequestSummary> requests)
    {
        if (requests == m_requests)
            return;
        beginResetModel();
        m_requests = std::move(requests);
        endResetModel();
    }
    const SamplesRequestSummary &request(int row) const { return m_requests.at(row); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_requests.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_requests.size())
            return {};
        const SamplesRequestSummary &request = m_requests.at(index.row());
        if (role == kTableRowIdRole)
            return uuidText(request.requestId);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return request.brief.value_or(QStringLiteral("Untitled request"));
        return {};
    }

private:
    QList<SamplesRequestSummary> m_requests;
};

SamplesRequestsView::SamplesRequestsView(SamplesState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("samplesRequestsView"));
    setThemedBackground(this, tone(palette::Name::canvas));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_rows = new RequestRows(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(samples_area::heading(QStringLiteral("Requests"),
                                            QStringLiteral("Review the project. Decide on each physical unit."), this));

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
    m_listStack->addWidget(statusPage);

    auto *rowsPage = new QWidget(m_listStack);
    auto *rowsColumn = new QVBoxLayout(rowsPage);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    m_noMatch = label(QStringLiteral("No loaded requests match."), interFont(12), palette::Name::textSecondary,
                      rowsPage, QStringLiteral("noMatch"));
    m_noMatch->setContentsMargins(24, 24, 24, 24);
    m_outside = label(QStringLiteral("The open request is outside these filters."), interFont(11),
                      palette::Name::textSecondary, rowsPage, QStringLiteral("outsideFilters"));
    m_outside->setContentsMargins(24, 0, 24, 12);
    m_staleList = label(QStringLiteral("These requests are out of date. Decisions stay off."), interFont(12),
                        palette::Name::textPrimary, rowsPage, QStringLiteral("staleRequests"));
    m_staleList->setContentsMargins(16, 16, 16, 16);
    for (QLabel *note : {m_noMatch, m_outside, m_staleList})
        rowsColumn->addWidget(note);
    m_list = new PaintedTable(260, rowsPage);
    m_list->setObjectName(QStringLiteral("requestList"));
    m_list->header()->hide();
    m_list->setModel(m_rows, kRequestRowHeight, [this](QPainter &painter, const QRectF &rect, int row) {
        const SamplesRequestSummary &request = m_rows->request(row);
        const QRectF inner = rect.adjusted(12, 12, -12, -12);
        painter.save();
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
    m_detail->addWidget(placeholder);
    m_paneScroll = new QScrollArea(m_detail);
    m_paneScroll->setWidgetResizable(true);
    m_paneScroll->setFrameShape(QFrame::NoFrame);
    setThemedBackground(m_paneScroll->viewport(), tone(palette::Name::canvas));
    m_detail->addWidget(m_paneScroll);

    m_review = themedPane(tone(palette::Name::surface), m_detail);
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
    connect(m_reviewSend, &QAbstractButton::clicked, this,
            [this] { QCoro::connect(sendDecisions(), this, [] {}); });
    m_detail->addWidget(m_review);
    body->addWidget(m_detail, 1);

    connect(m_state.data(), &SamplesState::changed, this, &SamplesRequestsView::refresh);
    refresh();
}

SamplesRequestsView::~SamplesRequestsView()
{
    if (!m_state)
        return;
    // The store's publication must not reach a view being torn down.
    disconnect(m_state.data(), nullptr, this, nullptr);
    m_state->setStagedRequestChoices(false);
}

QList<SamplesRequestSummary> SamplesRequestsView::sortedRequests(const QList<SamplesRequestSummary> &requests)
{
    QList<SamplesRequestSummary> sorted = requests;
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
    if (status != QLatin1String("all") && request.status != status)
        return false;
    const QString trimmed = search.trimmed();
    if (trimmed.isEmpty())
        return true;
    const QString text = request.brief.value_or(QString()) + QLatin1Char(' ') + uuidText(request.requestId);
    return text.toLower().contains(trimmed.toLower());
}

QList<SamplesRequestSummary> SamplesRequestsView::visibleRequests() const
{
    QList<SamplesRequestSummary> shown;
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
    if (!m_state->busy() && !m_state->requestsPending() && !m_sending)
        return true;
    return m_state->selectedRequest() == m_rows->request(row).requestId;
}

void SamplesRequestsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_openedOnShow || !m_state)
        return;
    m_openedOnShow = true;
    // Once per appearance: a list arriving later opens nothing by itself.
    if (m_state->selectedRequest() || !m_state->requests().value())
        return;
    const QList<SamplesRequestSummary> sorted = sortedRequests(*m_state->requests().value());
    if (!sorted.isEmpty())
        QCoro::connect(m_state->selectRequest(sorted.first().requestId), m_state.data(), [] {});
}

void SamplesRequestsView::setChoices(QHash<QUuid, QString> choices)
{
    m_choices = std::move(choices);
    publishStaged();
    refresh();
}

void SamplesRequestsView::publishStaged()
{
    if (m_state)
        m_state->setStagedRequestChoices(!m_choices.isEmpty() || m_reviewing);
}

void SamplesRequestsView::choose(const SamplesRequestLine &line, const QString &value)
{
    if (!m_state || line.decision != QLatin1String("pending") || !m_state->canEditRequest() || m_sending)
        return;
    QHash<QUuid, QString> choices = m_choices;
    choices.remove(line.lineId);
    if (value == QLatin1String("approve") || value == QLatin1String("decline"))
        choices.insert(line.lineId, value);
    setChoices(std::move(choices));
    if (value == QLatin1String("offer"))
        m_state->prepareDecision(QStringLiteral("offer"), line);
}

void SamplesRequestsView::openReview()
{
    if (!m_state || m_choices.isEmpty() || !m_state->canEditRequest() || !m_state->progress().value())
        return;
    m_reviewed = *m_state->progress().value();
    // Lines decided meanwhile lose their choices: the review sends only pending ones.
    QHash<QUuid, QString> kept;
    for (const SamplesRequestLine &line : m_reviewed->lines) {
        if (line.decision == QLatin1String("pending") && m_choices.contains(line.lineId))
            kept.insert(line.lineId, m_choices.value(line.lineId));
    }
    m_choices = kept;
    m_confirmed.clear();
    m_decisionIssue.reset();
    m_reviewing = true;
    publishStaged();
    m_paneKey.clear();
    refresh();
}

void SamplesRequestsView::closeReview()
{
    if (m_sending || (m_state && m_state->decision()))
        return;
    m_reviewing = false;
    publishStaged();
    m_paneKey.clear();
    refresh();
}

void SamplesRequestsView::stop(QString issue)
{
    m_decisionIssue = std::move(issue);
    m_sending = false;
    refresh();
}

QCoro::Task<void> SamplesRequestsView::sendDecisions()
{
    if (m_sending || !m_reviewed || !m_state)
        co_return;
    QPointer<SamplesRequestsView> self(this);
    QPointer<SamplesState> state = m_state;
    const SamplesRequestProgress reviewed = *m_reviewed;
    m_sending = true;
    m_decisionIssue.reset();
    refresh();
    for (const SamplesRequestLine &line : reviewed.lines) {
        if (!m_choices.contains(line.lineId) || m_confirmed.contains(line.lineId))
            continue;
        const QString choice = m_choices.value(line.lineId);
        if (const std::optional<SamplesDecisionDraft> &draft = state->decision()) {
            // Only the same decision, still unconfirmed, is sent again.
            const QString key = draft->kind + QLatin1Char(':') + uuidText(draft->lineId);
            if (draft->requestId != reviewed.requestId || draft->lineId != line.lineId || draft->kind != choice
                || !state->isOperationPending(key)) {
                stop(QStringLiteral("Finish the pending decision before sending another item."));
                co_return;
            }
        } else {
            // The request as the server holds it now, not as the review found it.
            const bool reread = co_await state->reloadRequestsAndReopen(reviewed.requestId);
            if (!self || !state)
                co_return;
            if (!reread) {
                // The read's own refusal (a paused session, say) says more than a guess.
                stop(state->notice() && !state->notice()->detail.isEmpty() ? state->notice()->detail : kUnchanged);
                co_return;
            }
            const std::optional<SamplesRequestProgress> &now = state->progress().value();
            if (state->progress().kind() != SamplesState::ProgressLoad::Case::loaded || !now
                || now->requestId != reviewed.requestId || now->brief != reviewed.brief
                || now->requestedCollectOn != reviewed.requestedCollectOn
                || now->requestedReturnOn != reviewed.requestedReturnOn
                || now->requestedDeliveryNote != reviewed.requestedDeliveryNote) {
                stop(kUnchanged);
                co_return;
            }
            const auto current = std::find_if(now->lines.cbegin(), now->lines.cend(),
                                              [&](const SamplesRequestLine &l) { return l.lineId == line.lineId; });
            if (current == now->lines.cend() || current->decision != QLatin1String("pending")
                || current->requestedPieceName != line.requestedPieceName || current->requestedSize != line.requestedSize
                || current->requestedBrandName != line.requestedBrandName
                || current->requestedCollectionName != line.requestedCollectionName) {
                stop(kUnchanged);
                co_return;
            }
            if (m_confirmed.isEmpty() && now->revision != reviewed.revision) {
                stop(QStringLiteral("The request has changed since this review opened. Close it and review the latest "
                                    "version."));
                co_return;
            }
            state->prepareDecision(choice, *current);
            if (!state->decision()) {
                stop(kUnchanged);
                co_return;
            }
        }
        co_await state->sendDecision(true);
        if (!self || !state)
            co_return;
        if (state->lastDecisionReceipt() != line.lineId) {
            stop(state->notice() ? state->notice()->detail
                                 : QStringLiteral("This decision has not been confirmed. Nothing else was sent."));
            co_return;
        }
        m_confirmed.insert(line.lineId);
        if (!state->progress().isCurrent()) {
            stop(QStringLiteral("This piece was sent. Reconnect before sending the remaining decisions."));
            co_return;
        }
        refresh();
    }
    const bool reloaded = co_await state->reloadRequestsAndReopen(reviewed.requestId);
    if (!self)
        co_return;
    if (reloaded) {
        m_choices.clear();
        m_confirmed.clear();
        m_reviewing = false;
        m_reviewed.reset();
    } else {
        m_decisionIssue = QStringLiteral("Decisions were sent. The latest request could not load yet.");
    }
    m_sending = false;
    publishStaged();
    m_paneKey.clear();
    refresh();
}

void SamplesRequestsView::refresh()
{
    if (!m_state)
        return;
    // Another request opened: its lines have no choices yet.
    if (m_state->selectedRequest() != m_shownRequest) {
        m_shownRequest = m_state->selectedRequest();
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
        m_rows->setRequests({});
    };
    switch (kind) {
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
    case Case::loaded:
    case Case::stale:
        break;
    }
    m_listStack->setCurrentIndex(1);
    const QList<SamplesRequestSummary> shown = visibleRequests();
    m_rows->setRequests(shown);
    m_noMatch->setVisible(shown.isEmpty());
    const std::optional<QUuid> &open = state.selectedRequest();
    const bool openShown = open && std::any_of(shown.cbegin(), shown.cend(), [&](const SamplesRequestSummary &r) {
        return r.requestId == *open;
    });
    m_outside->setVisible(open && !openShown);
    m_staleList->setVisible(kind == Case::stale);
    m_list->setSelectedId(openShown ? std::optional<QString>(uuidText(*open)) : std::nullopt);
    m_list->listView()->viewport()->update();
    const qsizetype loaded = state.requests().value() ? state.requests().value()->size() : 0;
    m_moreCount->setText(state.requestsMore()
                             ? QStringLiteral("%1 matches in loaded requests. More are on the server.").arg(shown.size())
                             : QStringLiteral("%1 of %2 loaded requests").arg(shown.size()).arg(loaded));
    m_loadMore->setVisible(state.requestsMore().has_value());
    m_loadMore->setEnabled(state.requests().isCurrent() && !state.busy());
}

void SamplesRequestsView::refreshDetail()
{
    const SamplesState &state = *m_state;
    if (m_reviewing && m_reviewed) {
        rebuildReview();
        m_detail->setCurrentWidget(m_review);
        return;
    }
    using Case = SamplesState::ProgressLoad::Case;
    const auto placeholder = [this](const QString &title, const QString &detail) {
        m_detailTitle->setText(title);
        m_detailText->setText(detail);
        m_detailText->setVisible(!detail.isEmpty());
        m_detail->setCurrentIndex(0);
        m_paneKey.clear();
    };
    switch (state.progress().kind()) {
    case Case::idle:
        placeholder(QStringLiteral("Select a request"), {});
        return;
    case Case::loading:
        placeholder(QStringLiteral("Loading this request"), {});
        return;
    case Case::empty:
        placeholder(QStringLiteral("This request has no readable progress"), {});
        return;
    case Case::failed:
        placeholder(samplesFailureText(state.progress().failureCode()).title,
                    QStringLiteral("This request did not load. It is not empty."));
        return;
    case Case::loaded:
    case Case::stale:
        break;
    }
    if (m_projectRequest != state.progress().value()->requestId) {
        m_projectRequest = state.progress().value()->requestId;
        m_projectOpen = false;
    }
    rebuildPane(*state.progress().value());
    m_detail->setCurrentWidget(m_paneScroll);
    revealReply(*state.progress().value());
}

void SamplesRequestsView::rebuildPane(const SamplesRequestProgress &progress)
{
    const SamplesState &state = *m_state;
    const bool editable = state.canEditRequest() && !m_sending;
    const std::optional<SamplesRequester> &requester = state.requester().value();
    // The pane's inputs, so that a publication changing none of them keeps
    // the pickers (and an open one) as they are.
    QStringList key{QString::number(int(state.progress().kind())), QString::number(progress.revision),
                    uuidText(progress.requestId), QString::number(editable),
                    QString::number(int(state.requester().kind())),
                    requester ? uuidText(requester->requestId) + requester->name.value_or(QString()) : QString(),
                    QString::number(int(state.share().kind())),
                    QString::number(int(state.referenceImage().kind)) + state.referenceImage().code
                        + QString::number(state.referencePicture().cacheKey()),
                    QString::number(m_projectOpen)};
    // The share and the thread's terms count by their own comparison.
    const std::optional<SamplesShare> &share = state.share().value();
    const std::optional<SamplesContext> &thread = state.context().value();
    const std::optional<SamplesRequestTerms> terms
        = thread && thread->requestId == progress.requestId ? thread->terms : std::nullopt;
    if (share != m_paneShare || terms != m_paneTerms) {
        m_paneShare = share;
        m_paneTerms = terms;
        ++m_paneInputs;
    }
    key << QString::number(m_paneInputs);
    const std::optional<QList<SamplesStockUnit>> &stock = state.stock().value();
    QList<std::optional<SamplesStockUnit>> lineUnits;
    for (const SamplesRequestLine &line : progress.lines) {
        key << uuidText(line.lineId) + line.decision + m_choices.value(line.lineId);
        lineUnits.append(samples_review::lineUnit(line, share, stock));
        const std::optional<SamplesStockUnit> &unit = lineUnits.last();
        // A picture replaced by another (a new catalogue image) counts too.
        key << (unit ? uuidText(unit->pieceId) + QString::number(int(state.thumbnails().value(unit->pieceId).kind))
                           + QString::number(state.thumbnailPicture(unit->pieceId).cacheKey())
                     : QString());
    }
    const QString joined = key.join(QLatin1Char('|'));
    if (joined == m_paneKey && m_pane)
        return;
    m_paneKey = joined;

    auto *pane = themedPane(tone(palette::Name::surfaceRaised), nullptr);
    pane->setObjectName(QStringLiteral("reviewPane"));
    setThemedPlate(pane, ThemedPlate{tone(palette::Name::surfaceRaised), tone(palette::Name::border), 11});
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(24);
    if (state.progress().kind() == SamplesState::ProgressLoad::Case::stale)
        column->addWidget(label(QStringLiteral("This request is out of date. Decisions stay off until it reloads."),
                                interFont(12), palette::Name::warning, pane, QStringLiteral("staleRequest")));

    // Header: kicker, title, requester, counts and the status pill.
    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    const bool manual = progress.origin == QLatin1String("manual");
    header->addWidget(label(manual ? QStringLiteral("AGENCY REQUEST") : QStringLiteral("MEMBER REQUEST"),
                            withTracking(monoFont(10), 0.8), palette::Name::textSecondary, pane,
                            QStringLiteral("requestKicker")));
    header->addWidget(label(progress.brief.value_or(QStringLiteral("Sample request")),
                            withTracking(interFont(24, FontWeight::Bold), -0.7), palette::Name::textPrimary, pane,
                            QStringLiteral("requestTitle")));
    if (!manual) {
        using RCase = SamplesState::RequesterLoad::Case;
        const RCase rkind = state.requester().kind();
        const bool own = requester && requester->requestId == progress.requestId;
        QWidget *line = nullptr;
        if (own && requester->name && !requester->name->isEmpty()) {
            line = label(*requester->name, interFont(15, FontWeight::Medium), palette::Name::textPrimary, pane,
                         QStringLiteral("requesterName"));
        } else if (rkind == RCase::failed || rkind == RCase::stale || (own && rkind != RCase::loading)
                   || rkind == RCase::empty) {
            // Our own requester without a name, or no requester: nothing more
            // will arrive by itself, so the operator is offered the read.
            auto *retry = new OrvoCompactButton(QStringLiteral("Requester details unavailable · Retry"),
                                                OrvoCompactButton::Kind::secondary, pane);
            retry->setObjectName(QStringLiteral("requesterRetry"));
            const QUuid requestId = progress.requestId;
            connect(retry, &QAbstractButton::clicked, this, [this, requestId] {
                if (m_state)
                    QCoro::connect(m_state->loadRequester(requestId), m_state.data(), [] {});
            });
            line = retry;
        } else {
            line = label(QStringLiteral("Loading stylist…"), interFont(12), palette::Name::textSecondary, pane,
                         QStringLiteral("requesterLoading"));
        }
        header->addWidget(line);
    }
    const qsizetype n = progress.lines.size();
    QString counts = QString::number(n) + QStringLiteral(" physical unit") + (n == 1 ? QString() : QStringLiteral("s"));
    if (const std::optional<SamplesShare> &submitted = state.share().value())
        counts += QStringLiteral(" · %1 submitted looks").arg(submitted->looks.size());
    header->addWidget(label(counts, interFont(12), palette::Name::textSecondary, pane, QStringLiteral("lineCount")));
    auto *headerRow = new QHBoxLayout;
    headerRow->addLayout(header, 1);
    const bool needsReview = std::any_of(progress.lines.cbegin(), progress.lines.cend(),
                                         [](const SamplesRequestLine &line) { return line.decision == u"pending"; });
    headerRow->addWidget(new samples_review::StatusPill(needsReview ? QStringLiteral("Needs review")
                                                                    : QStringLiteral("Reviewed"),
                                                        needsReview, pane),
                         0, Qt::AlignTop);
    column->addLayout(headerRow);

    QHBoxLayout *facts = new QHBoxLayout;
    facts->setSpacing(20);
    const auto fact = [&](const QString &title, const QString &value) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(label(title.toUpper(), withTracking(monoFont(9), 0.8), palette::Name::textSecondary, pane));
        box->addWidget(label(value, interFont(13), palette::Name::textPrimary, pane));
        facts->addLayout(box);
    };
    fact(QStringLiteral("Collect"), samplesDayLabel(progress.requestedCollectOn));
    fact(QStringLiteral("Return by"), samplesDayLabel(progress.requestedReturnOn));
    fact(QStringLiteral("Delivery"), progress.requestedDeliveryNote.value_or(QStringLiteral("Not specified")));
    facts->addStretch(1);
    column->addLayout(facts);
    if (progress.message && !progress.message->isEmpty())
        column->addWidget(label(*progress.message, interFont(12), palette::Name::textPrimary, pane,
                                QStringLiteral("memberMessage")));
    if (terms) {
        auto *shoot = new QHBoxLayout;
        shoot->setSpacing(20);
        const auto swap = facts;
        facts = shoot;
        if (terms->shootOn)
            fact(QStringLiteral("Shoot"), samplesDayLabel(terms->shootOn));
        if (terms->photographer)
            fact(QStringLiteral("Photographer"), *terms->photographer);
        if (terms->shootLocation)
            fact(QStringLiteral("Shoot location"), *terms->shootLocation);
        facts = swap;
        shoot->addStretch(1);
        column->addLayout(shoot);
    }
    column->addWidget(submittedProject(pane));
    column->addWidget(label(QStringLiteral("Availability and the LOR are checked when you send."), interFont(11),
                            palette::Name::textSecondary, pane));

    // One row per requested unit; pending ones carry the picker.
    for (qsizetype at = 0; at < progress.lines.size(); ++at) {
        const SamplesRequestLine &line = progress.lines.at(at);
        auto *row = new QWidget(pane);
        row->setObjectName(QStringLiteral("line:") + uuidText(line.lineId));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 18, 0, 18);
        rowLayout->setSpacing(16);
        auto *thumbnail = new samples_review::PictureWell(85, 85, row);
        thumbnail->setObjectName(QStringLiteral("lineThumbnail"));
        if (const std::optional<SamplesStockUnit> &unit = lineUnits.at(at))
            thumbnail->setPicture(state.thumbnailPicture(unit->pieceId),
                                  imageMessage(state.thumbnails().value(
                                      unit->pieceId, SamplesImageState::missing())));
        else
            thumbnail->setPicture({}, imageMessage(SamplesImageState::missing()));
        rowLayout->addWidget(thumbnail, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(7);
        texts->addWidget(label(line.requestedPieceName.value_or(QStringLiteral("Piece unavailable")),
                               interFont(14, FontWeight::Bold), palette::Name::textPrimary, row));
        texts->addWidget(label(line.requestedBrandName.value_or(QStringLiteral("Brand unavailable"))
                                   + QStringLiteral(" · ")
                                   + line.requestedCollectionName.value_or(QStringLiteral("Collection unavailable"))
                                   + QStringLiteral(" · ") + line.requestedSize.value_or(QStringLiteral("No size")),
                               interFont(12), palette::Name::textSecondary, row));
        if (line.decision != QLatin1String("pending"))
            texts->addWidget(label(samplesStatusLabel(line.decision), monoFont(10), palette::Name::textSecondary, row,
                                   QStringLiteral("decision")));
        if (line.requestedCatalogue == QStringLiteral("unavailable"))
            texts->addWidget(label(QStringLiteral("The requested catalogue details are not available."), interFont(12),
                                   palette::Name::textPrimary, row));
        const auto agreement = [&](const QString &lead, const std::optional<QString> &piece,
                                   const std::optional<QString> &size, const std::optional<QString> &from,
                                   const std::optional<QString> &to) {
            if (piece)
                texts->addWidget(label(lead + *piece + QLatin1Char(' ') + size.value_or(QString()) + QStringLiteral(" · ")
                                           + samplesDayLabel(from) + QStringLiteral(" → ") + samplesDayLabel(to),
                                       interFont(12), palette::Name::textPrimary, row));
        };
        agreement(QStringLiteral("Agreed "), line.agreedPieceName, line.agreedSize, line.agreedCollectOn,
                  line.agreedReturnOn);
        agreement(QStringLiteral("Offered "), line.alternativePieceName, line.alternativeSize, line.alternativeCollectOn,
                  line.alternativeReturnOn);
        if (line.phase)
            texts->addWidget(label(samplesStatusLabel(line.phase), interFont(12, FontWeight::Bold),
                                   palette::Name::textPrimary, row));
        // The texts stand at the top, beside the thumbnail's height.
        texts->addStretch(1);
        rowLayout->addLayout(texts, 1);
        if (line.decision == QLatin1String("pending")) {
            auto *picker = new QComboBox(row);
            picker->setObjectName(QStringLiteral("decisionPicker"));
            picker->setAccessibleName(QStringLiteral("Decision for ")
                                      + line.requestedPieceName.value_or(QStringLiteral("item")));
            picker->setFixedWidth(155);
            const QList<std::pair<QString, QString>> options{{QStringLiteral("Choose decision"), QString()},
                                                             {QStringLiteral("Approve"), QStringLiteral("approve")},
                                                             {QStringLiteral("Decline"), QStringLiteral("decline")},
                                                             {QStringLiteral("Offer alternative…"),
                                                              QStringLiteral("offer")}};
            for (const auto &[text, value] : options)
                picker->addItem(text, value);
            picker->setCurrentIndex(std::max(0, picker->findData(m_choices.value(line.lineId))));
            picker->setEnabled(editable);
            connect(picker, &QComboBox::activated, this, [this, picker, line](int index) {
                const QString value = picker->itemData(index).toString();
                QMetaObject::invokeMethod(this, [this, line, value] { choose(line, value); }, Qt::QueuedConnection);
            });
            rowLayout->addWidget(picker, 0, Qt::AlignTop);
        }
        column->addWidget(row);
        column->addWidget(themedDivider(pane));
    }

    auto *bar = new QHBoxLayout;
    bar->setSpacing(22);
    bar->addWidget(label(QStringLiteral("Approval reserves each piece for the agreed dates."), interFont(11),
                         palette::Name::textSecondary, pane),
                   1);
    QString title = QStringLiteral("Review decisions");
    if (!m_choices.isEmpty())
        title += QStringLiteral(" (%1)").arg(m_choices.size());
    auto *review = new OrvoPrimaryButton(QStringLiteral("[ ") + title.toUpper() + QStringLiteral(" ]"), pane);
    review->setObjectName(QStringLiteral("reviewDecisions"));
    review->setEnabled(!m_choices.isEmpty() && state.canEditRequest());
    connect(review, &QAbstractButton::clicked, this, &SamplesRequestsView::openReview);
    bar->addWidget(review);
    column->addLayout(bar);
    // The thread outlives the pane's rebuilds, keeping what is being typed;
    // another request starts an empty one.
    if (m_thread && m_thread->requestId() != progress.requestId)
        delete m_thread;
    if (!m_thread)
        m_thread = new SamplesFulfilmentReplies(*m_state, progress, pane);
    else if (m_threadLines != progress.lines)
        m_thread->setRequest(progress);
    m_threadLines = progress.lines;
    column->addWidget(m_thread);
    column->addStretch(1);

    // The scroll area owns the pane; the old one goes with its replacement.
    const int scrolled = m_paneScroll->verticalScrollBar() ? m_paneScroll->verticalScrollBar()->value() : 0;
    delete m_paneScroll->takeWidget();
    m_pane = pane;
    m_paneScroll->setWidget(pane);
    m_paneScroll->verticalScrollBar()->setValue(scrolled);
}

void SamplesRequestsView::rebuildReview()
{
    const SamplesRequestProgress &reviewed = *m_reviewed;
    m_reviewTitle->setText(reviewed.brief.value_or(QString()));
    m_reviewDays->setText(QStringLiteral("Collect ") + samplesDayLabel(reviewed.requestedCollectOn)
                          + QStringLiteral(" · return ") + samplesDayLabel(reviewed.requestedReturnOn));
    while (QLayoutItem *item = m_reviewRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const SamplesRequestLine &line : reviewed.lines) {
        if (!m_choices.contains(line.lineId) && !m_confirmed.contains(line.lineId))
            continue;
        const QString choice = m_choices.value(line.lineId);
        QString pill = samplesStatusLabel(choice);
        if (!m_sending && m_confirmed.contains(line.lineId))
            pill = choice == QLatin1String("approve") ? QStringLiteral("Approved") : QStringLiteral("Declined");
        auto *row = new QWidget(m_review);
        row->setObjectName(QStringLiteral("review:") + uuidText(line.lineId));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(label(line.requestedPieceName.value_or(QStringLiteral("Requested unit")),
                                   interFont(14, FontWeight::Bold), palette::Name::textPrimary, row),
                             1);
        rowLayout->addWidget(label(pill, monoFont(10), palette::Name::textSecondary, row, QStringLiteral("pill")));
        m_reviewRows->addWidget(row);
    }
    m_reviewIssue->setText(m_decisionIssue.value_or(QString()));
    m_reviewIssue->setVisible(m_decisionIssue.has_value());
    const bool held = m_sending || (m_state && m_state->decision());
    m_reviewClose->setText(m_choices.isEmpty() ? QStringLiteral("[ CLOSE ]") : QStringLiteral("[ CANCEL ]"));
    m_reviewClose->setEnabled(!held);
    m_reviewSend->setVisible(!m_choices.isEmpty());
    m_reviewSend->setEnabled(!m_sending && m_state && !m_state->busy());
    QString word = m_sending ? QStringLiteral("Sending…")
        : (m_state && m_state->decision()) ? QStringLiteral("Continue sending")
                                           : QStringLiteral("Send decisions");
    m_reviewSend->setText(QStringLiteral("[ ") + word.toUpper() + QStringLiteral(" ]"));
}

QWidget *SamplesRequestsView::submittedProject(QWidget *pane)
{
    const SamplesState &state = *m_state;
    using Case = SamplesState::ShareLoad::Case;
    auto *box = new QWidget(pane);
    box->setObjectName(QStringLiteral("submittedProject"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    switch (state.share().kind()) {
    case Case::idle:
    case Case::loading:
        column->addWidget(label(QStringLiteral("Loading the submitted project and references…"), interFont(12),
                                palette::Name::textPrimary, box, QStringLiteral("projectLoading")));
        return box;
    case Case::empty:
        column->addWidget(label(QStringLiteral("No project context was attached to this request."), interFont(12),
                                palette::Name::textSecondary, box, QStringLiteral("projectEmpty")));
        return box;
    case Case::failed:
        column->setSpacing(4);
        column->addWidget(label(QStringLiteral("The submitted project could not load."),
                                interFont(13, FontWeight::Bold), palette::Name::textPrimary, box,
                                QStringLiteral("projectFailed")));
        column->addWidget(label(samplesFailureText(state.share().failureCode()).detail,
                                interFont(12), palette::Name::textSecondary, box, QStringLiteral("projectFailedDetail")));
        return box;
    case Case::loaded:
    case Case::stale:
        break;
    }
    const SamplesShare &share = *state.share().value();
    for (const SamplesShareEvidence &evidence : share.evidence) {
        const bool trusted = evidence.isVerified();
        QLabel *row = label((trusted ? QStringLiteral("✓  ") : QStringLiteral("▤  "))
                                + samples_review::evidenceText(evidence),
                            interFont(12), trusted ? palette::Name::accent : palette::Name::textSecondary, box,
                            QStringLiteral("evidence"));
        row->setProperty("trusted", trusted);
        row->setContentsMargins(14, 14, 14, 14);
        setThemedPlate(row, ThemedPlate{tone(trusted ? palette::Name::accentWash : palette::Name::mutedSurface),
                                        std::nullopt, 6});
        column->addWidget(row);
    }
    // The looks and references, collapsed until the operator opens them.
    auto *toggle = new QToolButton(box);
    toggle->setObjectName(QStringLiteral("projectDisclosure"));
    toggle->setText(QStringLiteral("Submitted looks and references"));
    toggle->setFont(interFont(12));
    toggle->setCheckable(true);
    toggle->setChecked(m_projectOpen);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(m_projectOpen ? Qt::DownArrow : Qt::RightArrow);
    toggle->setAutoRaise(true);
    column->addWidget(toggle);
    connect(toggle, &QToolButton::toggled, this, [this](bool open) {
        // Rebuilt after the click has been handled, not under it.
        QMetaObject::invokeMethod(this, [this, open] {
            m_projectOpen = open;
            refresh();
        }, Qt::QueuedConnection);
    });
    if (!m_projectOpen)
        return box;
    auto *content = new QWidget(box);
    content->setObjectName(QStringLiteral("projectContent"));
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 14, 0, 0);
    inner->setSpacing(14);
    for (const SamplesShareLook &look : share.looks) {
        auto *lines = new QVBoxLayout;
        lines->setSpacing(4);
        lines->addWidget(label(look.name.value_or(QStringLiteral("Look")), interFont(13, FontWeight::Bold),
                               palette::Name::textPrimary, content, QStringLiteral("lookName")));
        for (const SamplesShareItem &item : look.items)
            lines->addWidget(label(samples_review::lookLine(item), interFont(12), palette::Name::textPrimary, content,
                                   QStringLiteral("lookItem")));
        inner->addLayout(lines);
    }
    for (const SamplesShareReference &reference : share.references) {
        auto *lines = new QVBoxLayout;
        lines->setSpacing(4);
        lines->addWidget(label(reference.note.value_or(QStringLiteral("Reference")), interFont(12),
                               palette::Name::textPrimary, content, QStringLiteral("referenceNote")));
        if (!reference.fileId) {
            lines->addWidget(label(QStringLiteral("No file is attached to this reference."), interFont(11),
                                   palette::Name::textSecondary, content, QStringLiteral("referenceNoFile")));
        } else {
            auto *open = new OrvoCompactButton(QStringLiteral("[ OPEN REFERENCE ]"), OrvoCompactButton::Kind::secondary,
                                               content);
            open->setObjectName(QStringLiteral("openReference"));
            const QUuid file = *reference.fileId;
            connect(open, &QAbstractButton::clicked, this, [this, file] {
                if (m_state)
                    QCoro::connect(m_state->loadReference(file), m_state.data(), [] {});
            });
            lines->addWidget(open, 0, Qt::AlignLeft);
        }
        inner->addLayout(lines);
    }
    // One preview for the whole request: the reference opened last.
    const SamplesImageState &reference = state.referenceImage();
    if (reference.kind != SamplesImageState::Case::idle) {
        auto *well = new samples_review::PictureWell(420, 240, content);
        well->setObjectName(QStringLiteral("referenceImage"));
        well->setPicture(state.referencePicture(), imageMessage(reference));
        inner->addWidget(well);
        if (reference.kind == SamplesImageState::Case::failed && reference.code == QLatin1String("pdf"))
            inner->addWidget(label(QStringLiteral("PDF files are not opened in this desk."), interFont(12),
                                   palette::Name::textPrimary, content, QStringLiteral("referencePdf")));
    }
    column->addWidget(content);
    return box;
}

void SamplesRequestsView::setHighlightedMessage(std::optional<QUuid> message)
{
    m_highlightedMessage = message;
    if (m_thread)
        m_thread->setHighlightedMessage(message);
}

void SamplesRequestsView::revealReply(const SamplesRequestProgress &progress)
{
    const SamplesState &state = *m_state;
    const quint64 serial = state.replyRevealSerial();
    if (serial == m_revealSerial)
        return;
    m_revealSerial = serial;
    const std::optional<QUuid> &message = state.revealedMessage();
    // A reveal for another request than the one shown leaves all as it is.
    if (!message || state.selectedRequest() != progress.requestId)
        return;
    setHighlightedMessage(*message);
    // Scrolled once the rebuilt pane has its geometry: the reply at the centre.
    QTimer::singleShot(0, this, [this, id = *message] {
        if (!m_thread)
            return;
        auto *row = m_thread->findChild<QWidget *>(QStringLiteral("reply:") + uuidText(id));
        if (!row)
            return;
        m_pane->layout()->activate();
        const int margin = std::max(0, (m_paneScroll->viewport()->height() - row->height()) / 2);
        m_paneScroll->ensureWidgetVisible(row, 0, margin);
    });
    // Two seconds later the highlight goes, unless a newer reveal took over.
    QTimer::singleShot(2000, this, [this, serial] {
        if (m_revealSerial == serial)
            setHighlightedMessage(std::nullopt);
    });
}

} // namespace orvo
