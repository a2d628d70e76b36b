#include "samples/views/loans/SamplesLoansView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/areas/SamplesAreaParts.h"
#include "samples/views/areas/SamplesRowPainting.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

using namespace samples_painting;

namespace {

constexpr int kLoanRowHeight = 84;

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

// Texts on buttons and ticks read "&" as a shortcut mark.
QString asTyped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

class SamplesLoansView::LoanRows final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setLoans(QList<SamplesLoan> loans)
    {
        if (loans == m_loans)
            return;
        beginResetModel();
        m_loans = std::move(loans);
        endResetModel();
    }
    const SamplesLoan &loan(int row) const { return m_loans.at(row); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_loans.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_loans.size())
            return {};
        if (role == kTableRowIdRole)
            return uuidText(m_loans.at(index.row()).loanId);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_loans.at(index.row()).brief.value_or(QStringLiteral("Sample loan"));
        return {};
    }

private:
    QList<SamplesLoan> m_loans;
};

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
                                            this));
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
    m_stale->setContentsMargins(16, 16, 16, 16);
    m_partial = samples_area::label(QStringLiteral("This loan list covers the loaded requests only."), interFont(12),
                          palette::Name::textPrimary, rowsPage, QStringLiteral("partialLoans"));
    m_partial->setContentsMargins(16, 0, 16, 6);
    m_moreRequests = new OrvoCompactButton(QStringLiteral("[ LOAD MORE REQUESTS ]"),
                                           OrvoCompactButton::Kind::secondary, rowsPage);
    m_moreRequests->setObjectName(QStringLiteral("loadMoreRequests"));
    connect(m_moreRequests, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            QCoro::connect(m_state->loadRequests(false), m_state.data(), [] {});
    });
    m_noMatch = samples_area::label(QStringLiteral("No loaded loans match."), interFont(12), palette::Name::textSecondary,
                          rowsPage, QStringLiteral("noLoanMatch"));
    m_noMatch->setContentsMargins(24, 24, 24, 24);
    m_outside = samples_area::label(QStringLiteral("The open loan is outside these filters."), interFont(11),
                          palette::Name::textSecondary, rowsPage, QStringLiteral("loanOutsideFilters"));
    m_outside->setContentsMargins(24, 0, 24, 12);
    for (QWidget *note : std::initializer_list<QWidget *>{m_stale, m_partial, m_moreRequests, m_noMatch, m_outside})
        rowsColumn->addWidget(note);
    m_list = new PaintedTable(260, rowsPage);
    m_list->setObjectName(QStringLiteral("loanList"));
    m_list->header()->hide();
    m_list->setModel(m_rows, kLoanRowHeight, [this](QPainter &painter, const QRectF &rect, int row) {
        const SamplesLoan &loan = m_rows->loan(row);
        const QRectF inner = rect.adjusted(12, 12, -12, -12);
        drawText(painter, QRectF(inner.left(), inner.top(), inner.width(), 19), interFont(14, FontWeight::Bold),
                 palette::textPrimary(), loan.brief.value_or(QStringLiteral("Sample loan")));
        paintPill(painter, QPointF(inner.left(), inner.top() + 26), samplesStatusLabel(loan.status),
                  loan.status != QLatin1String("closed"));
        const qsizetype n = loan.units.size();
        drawText(painter, QRectF(inner.left(), inner.top() + 50, inner.width(), 15), interFont(11),
                 palette::textSecondary(),
                 QString::number(n) + QStringLiteral(" physical unit") + (n == 1 ? QString() : QStringLiteral("s")));
    });
    connect(m_list, &PaintedTable::rowClicked, this, [this](int row) {
        if (m_state)
            m_state->selectLoan(m_rows->loan(row).loanId);
    });
    rowsColumn->addWidget(m_list, 1);
    m_footer = samples_area::label(QString(), interFont(11), palette::Name::textSecondary, rowsPage, QStringLiteral("loanCount"));
    m_footer->setContentsMargins(24, 24, 24, 24);
    rowsColumn->addWidget(m_footer);
    m_listStack->addWidget(rowsPage);
    list->addWidget(m_listStack, 1);
    body->addWidget(column);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    setThemedBackground(scroll->viewport(), tone(palette::Name::canvas));
    m_detailHost = new QWidget(scroll);
    m_detailLayout = new QVBoxLayout(m_detailHost);
    m_detailLayout->setContentsMargins(26, 26, 26, 26);
    scroll->setWidget(m_detailHost);
    body->addWidget(scroll, 1);

    connect(m_state.data(), &SamplesState::changed, this, &SamplesLoansView::refresh);
    refresh();
}

SamplesLoansView::~SamplesLoansView()
{
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
}

QCoro::Task<void> SamplesLoansView::confirmMovement()
{
    if (!m_state)
        co_return;
    QPointer<SamplesState> state = m_state;
    co_await state->sendMovement();
}

bool SamplesLoansView::matches(const SamplesLoan &loan, const QString &search, const QString &filter,
                               bool moduleEnabled)
{
    if (!moduleEnabled && (loan.status == QLatin1String("closed") || loan.status == QLatin1String("cancelled")))
        return false;
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty()) {
        QStringList parts{loan.brief.value_or(QString()), uuidText(loan.loanId)};
        for (const SamplesLoanUnit &unit : loan.units)
            parts << unit.pieceName.value_or(QString()) << unit.brandName.value_or(QString())
                  << unit.collectionName.value_or(QString()) << unit.size.value_or(QString());
        if (!parts.join(QLatin1Char(' ')).toLower().contains(trimmed.toLower()))
            return false;
    }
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
    if (m_searchBar->field()->text() != search)
        m_searchBar->setQuery(search);
    refresh();
}

void SamplesLoansView::refresh()
{
    if (!m_state)
        return;
    refreshList();
    rebuildDetail();
}

void SamplesLoansView::refreshList()
{
    const SamplesState &state = *m_state;
    m_moduleOff->setVisible(!state.moduleEnabled());
    samples_area::showFilter(m_filterMenu, loanFilterOptions(), m_filter);
    using Case = SamplesState::LoansLoad::Case;
    const auto showStatus = [this](const QString &title, const QString &detail) {
        samples_area::showStatus(m_listTitle, m_listDetail, title, detail);
        m_listStack->setCurrentIndex(0);
        m_rows->setLoans({});
    };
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
    m_outside->setVisible(open && !openShown);
    m_list->setSelectedId(openShown ? std::optional<QString>(uuidText(*open)) : std::nullopt);
    m_footer->setText(QStringLiteral("%1 of %2 loaded loans")
                          .arg(shown.size())
                          .arg(state.loans().value() ? state.loans().value()->size() : 0));
}

void SamplesLoansView::rebuildDetail()
{
    SamplesState &state = *m_state;
    const std::optional<SamplesLoan> loan = state.selectedLoanRecord();
    const std::optional<SamplesMovementDraft> &draft = state.movement();
    const SamplesState::MovementOptions options = state.movementOptions();
    // Rebuilt only when what it shows changes, so a tick being made is not redrawn under the pointer.
    QStringList key{loan ? uuidText(loan->loanId) : QString(), QString::number(state.busy()),
                    QString::number(state.loansPending()), options.message.value_or(QString())};
    if (loan) {
        for (const SamplesLoanUnit &unit : loan->units)
            key << uuidText(unit.unitId) + unit.phase + QString::number(state.selectedLoanUnits().contains(unit.unitId));
        key << QString::number(loan->movements.size());
    }
    for (const SamplesLoanAction &action : options.options)
        key << action.kind;
    if (draft)
        key << draft->kind << QString::number(draft->sent) << QString::number(draft->finished.size());
    const QString joined = key.join(QLatin1Char('|'));
    if (joined == m_detailKey && m_detailPane)
        return;
    m_detailKey = joined;
    delete m_detailPane;
    m_detailPane = new QWidget(m_detailHost);
    m_detailPane->setObjectName(QStringLiteral("loanDetail"));
    m_detailLayout->addWidget(m_detailPane);
    auto *column = new QVBoxLayout(m_detailPane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (!loan) {
        column->addWidget(samples_area::label(QStringLiteral("Select a loan"), interFont(17, FontWeight::Bold),
                                    palette::Name::textPrimary, m_detailPane, QStringLiteral("loanPlaceholder")));
        column->addStretch(1);
        return;
    }
    column->addWidget(samples_area::label(loan->brief.value_or(QStringLiteral("Sample loan")),
                                withTracking(interFont(24, FontWeight::Bold), -0.7), palette::Name::textPrimary,
                                m_detailPane, QStringLiteral("loanTitle")));
    column->addWidget(samples_area::label(samplesDayLabel(loan->requestedCollectOn) + QStringLiteral(" → ")
                                    + samplesDayLabel(loan->requestedReturnOn),
                                interFont(12), palette::Name::textSecondary, m_detailPane));

    if (draft && draft->loanId == loan->loanId) {
        // The movement review: what will be recorded, confirmed or dropped here.
        auto *review = themedPane(tone(palette::Name::surface), m_detailPane);
        review->setObjectName(QStringLiteral("movementReview"));
        auto *reviewColumn = new QVBoxLayout(review);
        reviewColumn->setContentsMargins(16, 16, 16, 16);
        reviewColumn->addWidget(samples_area::label(samplesMovementKindLabel(draft->kind), interFont(16, FontWeight::Bold),
                                          palette::Name::textPrimary, review, QStringLiteral("movementKind")));
        for (const SamplesMovementUnit &unit : draft->units)
            reviewColumn->addWidget(samples_area::label(unit.pieceName + (unit.size ? QStringLiteral(" · ") + *unit.size : QString())
                                                  + (draft->finished.contains(unit.id) ? QStringLiteral(" · Recorded")
                                                                                       : QString()),
                                              interFont(13), palette::Name::textPrimary, review));
        auto *buttons = new QHBoxLayout;
        auto *cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), review);
        cancel->setObjectName(QStringLiteral("cancelMovement"));
        cancel->setEnabled(!draft->sent && !state.busy());
        auto *confirm = new OrvoPrimaryButton(draft->sent ? QStringLiteral("[ CONTINUE MOVEMENT ]")
                                                          : QStringLiteral("[ CONFIRM MOVEMENT ]"),
                                              review);
        confirm->setObjectName(QStringLiteral("confirmMovement"));
        confirm->setEnabled(!state.busy());
        connect(cancel, &QAbstractButton::clicked, this, [this] {
            if (m_state)
                m_state->cancelMovement();
        });
        connect(confirm, &QAbstractButton::clicked, this,
                [this] { QCoro::connect(confirmMovement(), this, [] {}); });
        buttons->addWidget(cancel);
        buttons->addStretch(1);
        buttons->addWidget(confirm);
        reviewColumn->addLayout(buttons);
        column->addWidget(review);
    } else {
        for (const SamplesLoanUnit &unit : loan->units) {
            auto *tick = new QCheckBox(asTyped(unit.pieceName.value_or(QStringLiteral("Piece")) + QStringLiteral(" · ")
                                               + unit.size.value_or(QStringLiteral("No size")) + QStringLiteral(" · ")
                                               + samplesStatusLabel(unit.phase)),
                                       m_detailPane);
            tick->setObjectName(QStringLiteral("unit:") + uuidText(unit.unitId));
            tick->setChecked(state.selectedLoanUnits().contains(unit.unitId));
            tick->setEnabled(!state.busy());
            const QUuid unitId = unit.unitId;
            connect(tick, &QAbstractButton::clicked, this, [this, unitId] {
                if (m_state)
                    m_state->toggleLoanUnit(unitId);
            });
            column->addWidget(tick);
        }
        if (options.message)
            column->addWidget(samples_area::label(*options.message, interFont(12), palette::Name::textSecondary, m_detailPane,
                                        QStringLiteral("movementMessage")));
        auto *actions = new QHBoxLayout;
        for (const SamplesLoanAction &action : options.options) {
            auto *button = new OrvoSecondaryButton(asTyped(QStringLiteral("[ ") + action.title.toUpper()
                                                           + QStringLiteral(" ]")),
                                                   m_detailPane);
            button->setObjectName(QStringLiteral("movement:") + action.kind);
            const std::optional<QString> blocker = state.movementBlocker(action.kind);
            button->setEnabled(!blocker);
            if (blocker)
                button->setToolTip(plainToolTip(*blocker));
            const QString kind = action.kind;
            connect(button, &QAbstractButton::clicked, this, [this, kind] {
                if (m_state)
                    m_state->beginMovement(kind);
            });
            actions->addWidget(button);
        }
        actions->addStretch(1);
        column->addLayout(actions);
    }

    // The history, as recorded on the server.
    column->addWidget(samples_area::label(QStringLiteral("MOVEMENT HISTORY"), withTracking(monoFont(10), 0.8),
                                palette::Name::textSecondary, m_detailPane));
    if (loan->movements.isEmpty())
        column->addWidget(samples_area::label(QStringLiteral("No movement has been recorded."), interFont(12),
                                    palette::Name::textSecondary, m_detailPane, QStringLiteral("noHistory")));
    for (const SamplesMovementRecord &record : loan->movements) {
        QString piece;
        for (const SamplesLoanUnit &unit : loan->units) {
            if (unit.unitId == record.unitId)
                piece = unit.pieceName.value_or(QStringLiteral("Piece"));
        }
        column->addWidget(samples_area::label(samplesMovementKindLabel(record.kind) + QStringLiteral(" · ") + piece
                                        + QStringLiteral(" · ")
                                        + state.movementActorLabel(record.actorKind, record.actorUserId)
                                        + QStringLiteral(" · ") + samplesTimeLabel(record.observedAt),
                                    interFont(12), palette::Name::textPrimary, m_detailPane,
                                    QStringLiteral("historyRow")));
    }
    column->addStretch(1);
}

} // namespace orvo
