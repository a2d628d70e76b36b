/*
 * Shows the captured candidates held by OutcomesState as a filtered list beside a detail pane, and
 * sends the reviewer's decision back to that state. Show events, chip presses and decisions start
 * coroutines in task slots, and the state's changed signal runs sync(), which brings badge, chips,
 * list, detail and buttons in line with the state. Selection, refusal reasons and thumbnails are
 * kept here by candidate id, so they outlast a reloaded list. The constructor must finish the
 * widget tree before its first sync(), which uses most of those widgets without a null check.
 */
#include "outcomes/views/OutcomesReviewQueueView.h"

#include "outcomes/views/OutcomesReviewQueueParts.h"

#include "appstate/AppState.h"
#include "design/kit/ActionText.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesChrome.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>


namespace orvo {

using namespace review_queue;

namespace {

using palette::Name;

struct Filter
{
    const char *caption;
    const char *value; // none: every status
};
// sync() pairs kFilters[i] with m_filters[i] by position, and the constructor appends one chip per
// entry in this order. A chip appended outside that loop would make sync() read past the end of
// this array.
constexpr Filter kFilters[] = {
    {"ALL", nullptr}, {"PENDING", "pending"}, {"APPROVED", "approved"}, {"HELD", "held"}, {"REJECTED", "rejected"},
};

} // namespace

OutcomesReviewQueueView::OutcomesReviewQueueView(OutcomesState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("outcomesReviewQueue"));
    setThemedBackground(this, palette::entry(Name::canvas));
    // Repaints the table every 80 ms, about 12 times a second, so that the loading row's ring
    // turns. loadThumbnails() starts the timer with a download and stops it when that picture
    // lands.
    m_thumbSpin.setInterval(80);
    connect(&m_thumbSpin, &QTimer::timeout, this, [this] {
        if (m_table)
            m_table->update();
    });
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    frame->addWidget(split);

    // The queue column.
    QWidget *column = themedPane(palette::entry(Name::canvas), split);
    column->setMinimumWidth(280);
    column->setMaximumWidth(400);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto *header = new QWidget(column);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    headerRow->addWidget(themedLabel(QStringLiteral("REVIEW QUEUE"), outcomesTracked(interFont(15, FontWeight::Black), -0.5),
                                     palette::entry(Name::textPrimary), header));
    headerRow->addStretch(1);
    // In the page's colour: dark on the dark theme's bright amber, light on
    // the light theme's deep one (a fixed dark ink read at 3.3:1 there).
    m_pending = themedLabel(QString(), monoFont(10, FontWeight::Bold), palette::entry(Name::canvas), header,
                            QStringLiteral("reviewPendingBadge"));
    m_pending->setContentsMargins(6, 2, 6, 2);
    setThemedPlate(m_pending, {palette::entry(Name::warning), std::nullopt, 4});
    headerRow->addWidget(m_pending);
    columnLayout->addWidget(header);
    columnLayout->addWidget(themedDivider(column));
    auto *filters = new QWidget(column);
    auto *filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(16, 8, 16, 8);
    filterRow->setSpacing(4);
    for (const Filter &filter : kFilters) {
        auto *chip = new QToolButton(filters);
        chip->setText(QLatin1String(filter.caption));
        chip->setAutoRaise(true);
        // A press toggles a checkable button by itself, even the chip already chosen. sync() sets
        // the marks again from the state's filter, which keeps one chip checked.
        chip->setCheckable(true);
        chip->setFont(outcomesTracked(monoFont(9, FontWeight::Medium), 0.3));
        const std::optional<QString> value =
            filter.value ? std::optional<QString>(QLatin1String(filter.value)) : std::nullopt;
        // The filter is set before the load starts. The task holds the state by QPointer, so a
        // state destroyed before the body runs is skipped.
        connect(chip, &QToolButton::clicked, this, [this, value] {
            if (!m_state)
                return;
            m_state->setReviewFilter(value);
            QPointer<OutcomesState> held = m_state;
            m_filterLoad.start([held](CancelToken) -> QCoro::Task<void> {
                if (held)
                    co_await held->loadReviewQueue(std::nullopt);
            });
        });
        m_filters.append(chip);
        filterRow->addWidget(chip);
    }
    filterRow->addStretch(1);
    columnLayout->addWidget(filters);
    columnLayout->addWidget(themedDivider(column));

    // The pages are added in the order of ListContent: loading 0, list 1, empty 2. sync() casts
    // the enum straight to a page index, so the two orders must change together.
    m_listStack = new QStackedWidget(column);
    QProgressBar *bar = outcomesBusyBar(m_listStack);
    m_listStack->addWidget(centredStack(m_listStack, {bar}, 0));
    m_table = new PaintedTable(0, m_listStack);
    m_table->header()->hide();
    // Without its header nothing else names the list.
    m_table->listView()->setAccessibleName(QStringLiteral("Review queue"));
    m_model = new OutcomesReviewModel(m_table);
    // Rows are painted from this view's own maps at paint time. A candidate without a downloaded
    // picture gives a null image, and a new thumbnail or selection needs a repaint, not a model
    // reset.
    m_table->setModel(m_model, kQueueRowHeight, [this](QPainter &painter, const QRectF &rect, int row) {
        if (const ReviewQueueItem *item = m_model->item(row))
            paintQueueRow(painter, rect, *item, m_thumbs.value(item->id), m_selected && m_selected->id == item->id,
                          m_thumbLoading == item->id);
    });
    connect(m_table, &PaintedTable::rowClicked, this, &OutcomesReviewQueueView::selectRow);
    m_listStack->addWidget(m_table);
    auto *tray = new QLabel(m_listStack);
    setTintedSymbol(tray, QStringLiteral("tray"), 28, palette::entry(Name::textMuted));
    m_filterHint = themedLabel(QStringLiteral("Try adjusting the filter"), monoFont(10), palette::entry(Name::textMuted),
                               m_listStack);
    m_listStack->addWidget(centredStack(m_listStack,
                                        {tray, themedLabel(QStringLiteral("No items to review"), interFont(12),
                                                           palette::entry(Name::textMuted), m_listStack),
                                         m_filterHint},
                                        16));
    columnLayout->addWidget(m_listStack, 1);

    // Sets m_detailStack, which is added to the splitter just below, so it has to run first. The
    // two addWidget() calls then fix the order: column at 0, detail at 1, the index given the
    // stretch.
    buildDetailPane(split);
    split->addWidget(column);
    split->addWidget(m_detailStack);
    split->setStretchFactor(1, 1);
    // When the sizes do not fit the window they act as weights, so the detail gets nearly
    // everything. The column's minimum of 280 and maximum of 400 still bound its share.
    split->setSizes({320, 10000});

    // m_confirmReject holds the candidate the question was asked about. Going back, confirming and
    // the host's last callback each clear it, so an ended question leaves no candidate behind.
    m_rejectSheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            auto *sheet = new OrvoRemovalSheet(
                {QStringLiteral("Reject candidate"), QStringLiteral("Reject this candidate?"),
                 QStringLiteral("It will not become evidence, and the decision is final \u2014 a rejected item cannot "
                                "be approved later. If you are not certain, hold it instead and come back to it."),
                 QStringLiteral("Reject"), true},
                &dialog);
            sheet->titleLabel()->setText(QStringLiteral("REJECT CANDIDATE"));
            setThemedInk(sheet->titleLabel(), palette::entry(Name::warning));
            // The note goes with the decision: said only when there is one.
            if (m_note && !m_note->toPlainText().isEmpty()) {
                QLabel *kept = themedLabel(QStringLiteral("Your note will be saved with the rejection."), interFont(12),
                                           palette::entry(Name::textMuted), sheet, QStringLiteral("rejectNoteKept"));
                kept->setAlignment(Qt::AlignHCenter);
                kept->setWordWrap(true);
                sheet->setFeedback(kept);
            }
            connect(sheet, &OrvoRemovalSheet::back, this, [this] {
                m_confirmReject.reset();
                m_rejectSheet->setRequested(false);
            });
            m_confirmRejectButton = sheet->removeButton();
            m_confirmRejectButton->setObjectName(QStringLiteral("rejectConfirm"));
            outcomesApplyWriteRefusal(m_confirmRejectButton, true, outcomesSheetWriteRefusal(m_state ? m_state->appState() : nullptr));
            connect(sheet, &OrvoRemovalSheet::remove, this, [this] {
                // Asked again at the press, since the workspace may have stopped taking writes
                // after the sheet was built.
                if (m_state && outcomesSheetWriteRefusal(m_state->appState()))
                    return;
                // Copied out first, because the reset on the next line empties the member.
                const std::optional<ReviewQueueItem> item = m_confirmReject;
                m_confirmReject.reset();
                m_rejectSheet->setRequested(false);
                // decide() acts on whatever is selected now. If the question was about A and B has
                // since been selected, nothing is rejected.
                if (item && m_selected && m_selected->id == item->id)
                    decide(QStringLiteral("rejected"));
            });
            return sheet;
        },
        [this] { m_confirmReject.reset(); });

    // A change in the state and a change in whether the workspace takes writes both end in the
    // same full refresh. The direct call fills the view before either has happened.
    connect(&state, &OutcomesState::changed, this, &OutcomesReviewQueueView::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
}


OutcomesReviewQueueView::~OutcomesReviewQueueView() = default;

QAbstractButton *OutcomesReviewQueueView::filterButton(const QString &caption) const
{
    for (QAbstractButton *chip : m_filters)
        if (chip->text() == caption)
            return chip;
    return nullptr;
}

void OutcomesReviewQueueView::showEvent(QShowEvent *event)
{
    // Qt also sends a show event when a minimised window is restored, so the queue is read again
    // then too.
    QWidget::showEvent(event);
    reload();
}

void OutcomesReviewQueueView::reload()
{
    QPointer<OutcomesState> state = m_state;
    m_load.start([state](CancelToken) -> QCoro::Task<void> {
        if (state)
            co_await state->loadReviewQueue(std::nullopt);
    });
}

// Keeps a copy of the candidate, not the model's pointer, because sync() hands the model a new
// list. A row without an item leaves the current selection as it was.
void OutcomesReviewQueueView::selectRow(int row)
{
    const ReviewQueueItem *item = m_model->item(row);
    if (!item)
        return;
    m_selected = *item;
    // A refused decision's reason stays with its own candidate.
    const auto refusal = m_refusals.constFind(item->id);
    m_message->setText(refusal != m_refusals.cend() ? *refusal : QString());
    m_message->setVisible(refusal != m_refusals.cend());
    showDetail();
    m_table->setSelectedId(uuidText(item->id));
}

// Sends one decision for the selected candidate and does nothing while another is in progress. The
// outcome is handled after the await: a refusal keeps the candidate selected with its reason, a
// success forgets its note and deselects it.
void OutcomesReviewQueueView::decide(const QString &action)
{
    if (!m_state || !m_selected || m_state->isReviewingItem())
        return;
    // Taken by value, since the selection can move to another candidate while the write is on its
    // way.
    const ReviewQueueItem item = *m_selected;
    const QString typed = m_note->toPlainText();
    // A note of spaces only is sent as no note. Any other is sent exactly as typed, so " ok "
    // keeps its spaces.
    const std::optional<QString> note = typed.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(typed);
    m_message->hide();
    m_refusals.remove(item.id);
    QPointer<OutcomesState> state = m_state;
    QPointer<OutcomesReviewQueueView> self(this);
    m_decision.start([state, self, item, action, note](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        const bool done = co_await state->reviewItem(item.id, action, note, item.triggerId);
        // Either object may have been destroyed during the await, so both are checked before they
        // are touched.
        if (!self || !state)
            co_return;
        if (!done) {
            // Not decided: the candidate and its note stay, with the reason.
            const std::optional<WriteOutcome> &outcome = state->writeOutcome(OutcomesWrite::reviewDecision);
            const QString reason = outcome ? outcome->message() : QString::fromLatin1(WriteOutcome::kNotSavedText);
            self->m_refusals.insert(item.id, reason);
            // If the reviewer has moved from A to B meanwhile, A's reason is only stored;
            // selectRow() shows it when A is selected again.
            if (self->m_selected && self->m_selected->id == item.id) {
                self->m_message->setText(reason);
                self->m_message->show();
            }
            self->sync();
            co_return;
        }
        // Only the decided candidate's note goes.
        self->m_notes.remove(item.id);
        self->m_refusals.remove(item.id);
        if (self->m_selected && self->m_selected->id == item.id)
            self->m_selected.reset();
        // Clears the highlight even when another candidate has been selected since. The sync()
        // that follows puts that one's highlight back from m_selected.
        self->m_table->setSelectedId(std::nullopt);
        self->sync();
    });
    // Refreshes the buttons right after the start, so they follow isReviewingItem() without
    // waiting for the result.
    sync();
}

// Can be called at any time and any number of times: it reads the state afresh and starts no queue
// load, only thumbnail downloads not asked for yet.
void OutcomesReviewQueueView::sync()
{
    if (!m_state)
        return;
    const OutcomesState &s = *m_state;
    const std::optional<ReviewQueueCounts> &counts = s.reviewCounts();
    // Counts not yet known and a count of zero both hide the badge.
    const bool pending = counts && counts->pendingCount >= 1;
    m_pending->setVisible(pending);
    if (pending)
        m_pending->setText(QString::number(counts->pendingCount));
    for (int i = 0; i < m_filters.size(); ++i) {
        const Filter &filter = kFilters[i];
        const bool selected = filter.value ? s.reviewFilter() == QLatin1String(filter.value) : !s.reviewFilter();
        m_filters[i]->setChecked(selected);
        QFont font = m_filters[i]->font();
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        m_filters[i]->setFont(font);
        setThemedInk(m_filters[i], palette::entry(selected ? Name::accent : Name::textSecondary));
    }
    m_model->setItems(s.reviewItems());
    loadThumbnails();
    m_filterHint->setVisible(s.reviewFilter().has_value());
    // Loading wins over existing rows, so a refresh shows the busy bar even when the state still
    // holds the earlier items.
    if (s.isLoadingQueue())
        m_listContent = ListContent::loading;
    else if (!s.reviewItems().isEmpty())
        m_listContent = ListContent::list;
    else
        m_listContent = ListContent::empty;
    m_listStack->setCurrentIndex(int(m_listContent));

    // The detail follows its candidate by id through every load.
    if (m_selected) {
        // A match replaces the copy with the newly read values. Without one, for instance when the
        // filter now leaves the candidate out, the old copy stays selected and its detail stays
        // open.
        for (const ReviewQueueItem &item : s.reviewItems()) {
            if (item.id == m_selected->id) {
                m_selected = item;
                break;
            }
        }
        m_table->setSelectedId(uuidText(m_selected->id));
    }
    showDetail();
    const bool busy = s.isReviewingItem();
    const std::optional<QString> refusal = outcomesWriteRefusal(s.appState());
    for (QAbstractButton *button : {m_approve, m_hold, m_reject})
        outcomesApplyWriteRefusal(button, !busy, refusal);
    // A confirmation left open as the workspace turns read-only cannot reject.
    outcomesApplyWriteRefusal(m_confirmRejectButton, true, outcomesSheetWriteRefusal(s.appState()));
}

// Forgetting what was asked makes the next run request the listed pictures again through the new
// cache. Thumbnails already held stay until a new one replaces them.
void OutcomesReviewQueueView::setImageCache(TovelImageCache *images)
{
    m_images = images;
    m_thumbsAsked.clear();
    loadThumbnails();
}

void OutcomesReviewQueueView::loadThumbnails()
{
    if (!m_state || !m_images)
        return;
    QList<ReviewQueueItem> wanted;
    // Only the first kThumbsAtMost candidates get a picture; the rows after them keep the
    // placeholder.
    for (const ReviewQueueItem &item : m_state->reviewItems().mid(0, kThumbsAtMost)) {
        if (!m_thumbsAsked.contains(item.id))
            wanted.append(item);
    }
    if (wanted.isEmpty())
        return;
    // One after another, each marked as its download starts: a run replaced
    // by a later list leaves what it did not reach to that list's run, and
    // the one it is fetching still lands.
    QPointer<OutcomesReviewQueueView> self(this);
    QPointer<OutcomesState> state = m_state;
    QPointer<TovelImageCache> images = m_images;
    m_thumbLoads.start([self, state, images, wanted](CancelToken token) -> QCoro::Task<void> {
        for (const ReviewQueueItem &item : wanted) {
            if (!self || !state || !images || token.isCancelled())
                co_return;
            if (self->m_thumbsAsked.contains(item.id))
                continue;
            // Marked before the download and not unmarked if it fails, so a picture that cannot be
            // had is not requested again at each sync(). setImageCache() is what clears the marks.
            self->m_thumbsAsked.insert(item.id);
            // The row turns its progress ring while its picture is on its way.
            self->m_thumbLoading = item.id;
            self->m_thumbSpin.start();
            QCoro::Task<QImage> loading = captureThumbnailImage(state, images, item);
            const QImage image = co_await std::move(loading);
            if (!self)
                co_return;
            // A later run may have moved the ring to its own row. If A lands while B is loading,
            // the ring and the timer are left to B.
            if (self->m_thumbLoading == item.id) {
                self->m_thumbLoading.reset();
                self->m_thumbSpin.stop();
                self->m_table->update();
            }
            if (image.isNull())
                continue;
            // Scaled to cover a square of twice the drawn side, so the shorter edge fits it
            // exactly. An image twice as wide as tall ends up with that height and double the
            // width.
            self->m_thumbs.insert(item.id, image.scaled(kQueueThumbSide * 2, kQueueThumbSide * 2, Qt::KeepAspectRatioByExpanding,
                                                        Qt::SmoothTransformation));
            self->m_table->update();
        }
    });
}

} // namespace orvo
