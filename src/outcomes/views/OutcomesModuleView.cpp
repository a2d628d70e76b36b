/*
 * Builds the Outcomes screen once in the constructor and from then on brings it up to date in one
 * place, sync(), which runs on the store's changed signal. Clicks and typing don't turn the pages
 * themselves: they call the store, and its signal carries the new state back through sync(). Loads
 * and selections run as tasks that check a QPointer to the store before using it. Stacks are
 * switched by casting enums to page indexes, so pages must be added in the order of the enum
 * values. One record is current at a time, and retireRecord() takes it away before another event's
 * is made.
 */
#include "outcomes/views/OutcomesModuleView.h"

#include "design/access/ConsoleKeys.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomesState.h"
#include "design/images/TovelImageCache.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesChrome.h"
#include "outcomes/views/OutcomesEventList.h"
#include "outcomes/views/OutcomesLedgerView.h"
#include "outcomes/views/OutcomesReviewQueueView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

constexpr int kListMinWidth = 260;
constexpr int kListIdealWidth = 300;
constexpr int kListMaxWidth = 360;

DynamicColor ink(palette::Name name)
{
    return palette::entry(name);
}

} // namespace

OutcomesModuleView::OutcomesModuleView(OutcomesState &state, TenantContext context, QWidget *parent,
                                       TovelImageCache *images)
    : QWidget(parent)
    , m_state(&state)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("outcomesModule"));
    setThemedBackground(this, ink(palette::Name::canvas));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    // Header bar.
    QWidget *header = themedPane(ink(palette::Name::surface), this);
    header->setFixedHeight(40);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    headerRow->setSpacing(8);
    headerRow->addWidget(themedLabel(QStringLiteral("OUTCOMES"), outcomesTracked(interFont(22, FontWeight::Black), -0.5),
                                     ink(palette::Name::textPrimary), header));
    m_subarea = themedLabel(QString(), outcomesTracked(monoFont(10, FontWeight::Bold), 0.5), ink(palette::Name::textSecondary),
                            header, QStringLiteral("outcomesSubarea"));
    headerRow->addWidget(m_subarea);
    headerRow->addStretch(1);
    auto *pending = new QToolButton(header);
    pending->setObjectName(QStringLiteral("outcomesPendingReview"));
    pending->setAutoRaise(true);
    pending->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pending->setIcon(tintedSymbolIcon(QStringLiteral("tray.and.arrow.down"), ink(palette::Name::warning)));
    pending->setIconSize(QSize(10, 10));
    pending->setFont(monoFont(9, FontWeight::Bold));
    setThemedInk(pending, ink(palette::Name::warning));
    pending->setCursor(Qt::PointingHandCursor);
    connect(pending, &QToolButton::clicked, this, [this] {
        if (m_state)
            m_state->setSubarea(OutcomesSubarea::reviewQueue);
    });
    m_pending = pending;
    headerRow->addWidget(pending);
    frame->addWidget(header);
    frame->addWidget(themedDivider(this));

    m_pages = new QStackedWidget(this);
    frame->addWidget(m_pages, 1);

    // Event Outcomes: the list column and the outcome pane.
    m_split = new QSplitter(Qt::Horizontal, m_pages);
    m_split->setObjectName(QStringLiteral("eventOutcomesSplit"));
    m_split->setChildrenCollapsible(false);
    QWidget *column = themedPane(ink(palette::Name::canvas), m_split);
    column->setObjectName(QStringLiteral("eventListColumn"));
    column->setMinimumWidth(kListMinWidth);
    column->setMaximumWidth(kListMaxWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto *searchBar = new QWidget(column);
    auto *searchRow = new QHBoxLayout(searchBar);
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->setSpacing(4);
    auto *glass = new QLabel(searchBar);
    setTintedSymbol(glass, QStringLiteral("magnifyingglass"), 11, ink(palette::Name::textMuted));
    searchRow->addWidget(glass);
    m_search = new QLineEdit(searchBar);
    m_search->setObjectName(QStringLiteral("eventSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Search events\u2026"));
    m_search->setFrame(false);
    m_search->setFont(interFont(12));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_state)
            m_state->setSearchQuery(text);
    });
    searchRow->addWidget(m_search, 1);
    columnLayout->addWidget(searchBar);
    columnLayout->addWidget(themedDivider(column));

    m_listStack = new QStackedWidget(column);
    QWidget *loading = centredStack(m_listStack, {outcomesBusyBar(m_listStack)}, 0);
    m_list = new QListView(m_listStack);
    m_list->setObjectName(QStringLiteral("eventList"));
    m_list->setAccessibleName(QStringLiteral("Events"));
    // Parented to the list, as is the delegate below, because a view takes ownership of neither.
    m_model = new OutcomesEventListModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new OutcomesEventRowDelegate(m_list));
    // The view measures one row and uses its size for the rest, so the delegate must give each row
    // the same height.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    // The view's own selection stays empty: the chosen event reaches the model through
    // setSelectedId(), and the current index is only the keyboard's place. That lets the arrows
    // move without choosing an event.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setThemedBackground(m_list->viewport(), ink(palette::Name::canvas));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { selectRow(index.row()); });
    // The arrows move the ring; Return chooses the ringed event, as a click does.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) { selectRow(index.row()); });
    QLabel *empty = themedLabel(QStringLiteral("// NO_EVENTS"), outcomesTracked(monoFont(11), 0.2),
                                ink(palette::Name::textMuted), m_listStack, QStringLiteral("outcomesNoEvents"));
    QWidget *emptyPage = new QWidget(m_listStack);
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->setContentsMargins(32, 32, 32, 32);
    emptyLayout->addWidget(empty, 0, Qt::AlignHCenter | Qt::AlignTop);
    emptyLayout->addStretch(1);
    QLabel *failedText = themedLabel(QStringLiteral("The events could not be loaded."), interFont(12),
                                     ink(palette::Name::textSecondary), m_listStack);
    auto *retry = new QPushButton(QStringLiteral("Retry"), m_listStack);
    retry->setObjectName(QStringLiteral("outcomesRetry"));
    takeKeysFromTabOnly(*retry);
    connect(retry, &QPushButton::clicked, this, [this] { enterEventOutcomes(); });
    m_retry = retry;
    QWidget *failedPage = centredStack(m_listStack, {failedText, retry}, 8);
    // Added in the order of ListContent: loading 0, list 1, empty 2, failed 3. A page put in
    // between needs its enum value at the same place.
    m_listStack->addWidget(loading);
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(emptyPage);
    m_listStack->addWidget(failedPage);
    columnLayout->addWidget(m_listStack, 1);

    m_detailStack = new QStackedWidget(m_split);
    m_detailStack->setObjectName(QStringLiteral("eventDetailPane"));
    QLabel *loadingText = themedLabel(QStringLiteral("Loading event outcomes\u2026"), outcomesTracked(monoFont(11), 0.2),
                                      ink(palette::Name::textMuted), m_detailStack);
    m_detailStack->addWidget(centredStack(m_detailStack, {outcomesBusyBar(m_detailStack), loadingText}, 8));
    auto *chart = new QLabel(m_detailStack);
    setTintedSymbol(chart, QStringLiteral("chart.bar.doc.horizontal"), 36, ink(palette::Name::textMuted));
    QLabel *select = themedLabel(QStringLiteral("Select an event to view outcomes"), interFont(13),
                                 ink(palette::Name::textMuted), m_detailStack);
    m_detailStack->addWidget(centredStack(m_detailStack, {chart, select}, 24));
    // The record of the selected event, made once per event.
    m_recordPlace = new QWidget(m_detailStack);
    m_recordPlace->setObjectName(QStringLiteral("outcomeRecordPlace"));
    auto *placeLayout = new QVBoxLayout(m_recordPlace);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    m_detailStack->addWidget(m_recordPlace);

    m_split->addWidget(column);
    m_split->addWidget(m_detailStack);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    // Only provisional, since QSplitter scales these numbers to the width it has; sizeSplitOnce()
    // sets the real start.
    m_split->setSizes({kListIdealWidth, 10000});
    // The split, the queue and the ledger go in as pages 0, 1 and 2, which must match the
    // OutcomesSubarea values that sync() casts to an index.
    m_pages->addWidget(m_split);

    m_queue = new OutcomesReviewQueueView(state, m_pages);
    m_queue->setImageCache(images);
    m_images = images;
    m_pages->addWidget(m_queue);
    m_ledger = new OutcomesLedgerView(state, m_pages);
    m_pages->addWidget(m_ledger);

    connect(&state, &OutcomesState::changed, this, &OutcomesModuleView::sync);
    // Comes last because sync() uses the widgets made above. The view isn't visible yet, so this
    // fills the page without starting a load.
    sync();
}

OutcomesModuleView::~OutcomesModuleView() = default;

QString OutcomesModuleView::subareaText() const
{
    return m_subarea->text();
}

int OutcomesModuleView::subareaPage() const
{
    return m_pages->currentIndex();
}

QSize OutcomesModuleView::sizeHint() const
{
    // A module page fills what the shell gives it; alone it asks for a room's worth.
    return {900, 560};
}

void OutcomesModuleView::selectRow(int row)
{
    if (!m_state || row < 0 || row >= m_model->rowCount())
        return;
    // Copied, because a read can reset the model's rows before the task is done with the event.
    const EventRow event = m_model->eventAt(row);
    QPointer<OutcomesState> state = m_state;
    // Not a coroutine itself: it hands on the store's task or, when the store has gone, an empty
    // one. That inner lambda captures nothing, as a coroutine doesn't keep its lambda's captures
    // alive.
    m_select.start([state, event](CancelToken) -> QCoro::Task<void> {
        if (state)
            return state->selectEvent(event);
        return []() -> QCoro::Task<void> { co_return; }();
    });
}

// m_chosen is the last selection seen, m_followed the last one whose place in the list is settled.
// Say A is followed and B is selected while a search hides it, with no current row: m_chosen
// becomes B, m_followed stays A, and a later sync() that lists B moves the ring there and sets
// m_followed to B.
void OutcomesModuleView::followSelection(const std::optional<QUuid> &selected)
{
    // A new choice made elsewhere than on its row (restored, opened from
    // another screen) takes the ring; the arrows keep it between choices. One
    // not listed yet takes it once listed, unless the keys were placed meanwhile.
    const bool fresh = selected != m_chosen;
    m_chosen = selected;
    // A settled choice is left alone, so later passes don't pull the ring back from where the
    // arrows took it. Clearing m_followed along with the selection lets the same event be followed
    // again when it is chosen after none.
    if (!selected || selected == m_followed) {
        m_followed = selected;
        return;
    }
    if (!fresh && m_list->currentIndex().isValid()) {
        m_followed = selected;
        return;
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->eventAt(row).id == *selected) {
            m_list->selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
            m_followed = selected;
            return;
        }
    }
}

void OutcomesModuleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    sizeSplitOnce();
    // sync() starts no load while the view is hidden, so a sub-area changed meanwhile gets its
    // load here.
    if (m_state && m_state->subarea() == OutcomesSubarea::eventOutcomes)
        enterEventOutcomes();
}

void OutcomesModuleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sizeSplitOnce();
}

// Called on show and on resize, as either may be the first moment when the view is visible and the
// split wide enough. A split 900 wide is set to 300 and 600; after that the operator's own
// dragging stands.
void OutcomesModuleView::sizeSplitOnce()
{
    // The list column starts at its ideal width once the split has its own.
    if (m_sized || !isVisible() || m_split->width() <= kListIdealWidth)
        return;
    m_sized = true;
    m_split->setSizes({kListIdealWidth, m_split->width() - kListIdealWidth});
}

void OutcomesModuleView::enterEventOutcomes()
{
    QPointer<OutcomesState> state = m_state;
    m_load.start([state](CancelToken) -> QCoro::Task<void> {
        if (state)
            return state->enterEventOutcomes();
        return []() -> QCoro::Task<void> { co_return; }();
    });
}

// The order counts: the list is filled first, then the ring is placed, then the record is settled.
// The returns after the list skip only record work.
void OutcomesModuleView::sync()
{
    if (!m_state)
        return;
    const OutcomesState &s = *m_state;
    const bool onEventOutcomes = s.subarea() == OutcomesSubarea::eventOutcomes;
    m_subarea->setText(QStringLiteral("/ ") + rawValue(s.subarea()).toUpper());
    m_pages->setCurrentIndex(int(s.subarea()));
    // Coming back to Event Outcomes reads the events again.
    const bool entering = onEventOutcomes && !m_onEventOutcomes && isVisible();
    // Written before the load starts: the changed signal it sends runs sync() again inside this
    // call, and that inner pass must find entering false or it would start another load. The inner
    // pass does the rest, so this one can stop.
    m_onEventOutcomes = onEventOutcomes;
    if (entering) {
        // The load publishes at once; this pass goes on with what it shows.
        enterEventOutcomes();
        return;
    }

    const std::optional<ReviewQueueCounts> &counts = s.workspaceReviewCounts();
    // Hidden until counts have been read, at zero, and on the other pages.
    const bool pending = onEventOutcomes && counts && counts->pendingCount > 0;
    m_pending->setVisible(pending);
    if (pending)
        m_pending->setText(QString::number(counts->pendingCount) + QStringLiteral(" pending"));

    // setText() puts the cursor at the end and drops the undo history, so text that already
    // matches, as it does while the operator types, is left alone.
    if (m_search->text() != s.searchQuery())
        m_search->setText(s.searchQuery());
    // The row the keys were on is found again by its event after a reset of
    // the list (a read that changed the events), not lost with the old rows.
    std::optional<QUuid> keysOn;
    // Must be read before setEvents(), as a model reset clears the view's current index. An event
    // that has left the list finds no match below, and the ring isn't restored.
    if (const QModelIndex current = m_list->currentIndex(); current.isValid() && current.row() < m_model->rowCount())
        keysOn = m_model->eventAt(current.row()).id;
    m_model->setEvents(s.events(), s.eventsVersion(), s.filteredEventIndexes());
    m_model->setSelectedId(s.selectedEventId());
    if (keysOn && !m_list->currentIndex().isValid()) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->eventAt(row).id == *keysOn) {
                m_list->selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
                break;
            }
        }
    }
    // Runs after the ring is restored, so that a choice still waiting for its row finds the ring
    // in place and doesn't take it.
    followSelection(s.selectedEventId());
    // A reload keeps the list it had on screen; the spinner shows only
    // while there is nothing yet.
    if (s.isLoadingEvents() && s.events().isEmpty())
        m_listContent = ListContent::loading;
    else if (s.eventsLoadFailed() && s.events().isEmpty())
        m_listContent = ListContent::failed;
    else if (m_model->rowCount() > 0)
        m_listContent = ListContent::list;
    else if (!s.hasLoaded() && !s.eventsLoadFailed())
        m_listContent = ListContent::loading;
    else
        m_listContent = ListContent::empty;
    // With 12 events and a search that matches none, the events aren't empty but the model has 0
    // rows, so once hasLoaded() is true the empty page shows. A failed reload with rows still
    // listed shows the list.
    m_listStack->setCurrentIndex(int(m_listContent));

    // The record on screen stays through a read of its own event again; a
    // newer summary of it updates it in place.
    const bool recordReloading =
        s.isLoadingSummary() && m_record && s.selectedEventId() == m_record->summary().event.id;
    // Tested before the plain loading case. With A on screen, a new read of A keeps the record,
    // while choosing B shows the loading page and retires A's record below.
    if (recordReloading)
        m_detailContent = DetailContent::record;
    else if (s.isLoadingSummary())
        m_detailContent = DetailContent::loading;
    else if (!s.summary())
        m_detailContent = DetailContent::noSelection;
    else
        m_detailContent = DetailContent::record;
    m_detailStack->setCurrentIndex(int(m_detailContent));
    // While another event loads, the store's summary counts as none, whatever it still holds.
    const std::optional<EventOutcomeSummary> &summary = s.isLoadingSummary() ? std::nullopt : s.summary();
    // A pass set off by something else, such as a search, ends here and leaves the record
    // untouched.
    if (recordReloading || summary == m_recordSummary)
        return;
    m_recordSummary = summary;
    if (summary && m_record && m_record->summary().event.id == summary->event.id) {
        m_record->setSummary(*summary);
        return;
    }
    retireRecord();
    if (summary) {
        const QUuid eventId = summary->event.id;
        OutcomeRecordView::NoteDraft draft;
        // The draft lives in this view, not in the record, so a record made again for the same
        // event can get the typed text back. No entry gives nullopt, while text the operator
        // cleared gives an empty string, so the two can be told apart.
        draft.read = [this, eventId]() -> std::optional<QString> {
            const auto kept = m_noteDrafts.constFind(eventId);
            return kept == m_noteDrafts.constEnd() ? std::nullopt : std::optional<QString>(*kept);
        };
        draft.write = [this, eventId](const QString &text) { m_noteDrafts.insert(eventId, text); };
        m_record = new OutcomeRecordView(*m_state, *summary, m_context.tenantName, std::move(draft), m_recordPlace);
        m_record->setImageCache(m_images);
        m_recordPlace->layout()->addWidget(m_record);
        // Shown and placed on this turn: a layout shows a widget it takes
        // only on a later one, and the frame between would draw the record
        // folded to nothing.
        m_record->show();
        placeNowWithin(*m_recordPlace);
    }
}

void OutcomesModuleView::retireRecord()
{
    if (!m_record)
        return;
    OutcomeRecordView *old = m_record;
    m_record = nullptr;
    old->hide();
    // Leaves the parent as it is, so a record kept below is still deleted with this view at the
    // latest.
    m_recordPlace->layout()->removeWidget(old);
    // A sheet whose send is out keeps its record (off screen) until that
    // sheet has gone: its typing and its answer are the operator's.
    if (old->sheetHost()->isRequested() && old->sheetHost()->refusesClose()) {
        connect(old, &OutcomeRecordView::sheetClosed, old, &QObject::deleteLater);
        return;
    }
    // Deleted from the event loop, so record code still on the call stack can finish first.
    old->deleteLater();
}

} // namespace orvo
