/*
 * Builds the widget tree of the seating editor once, then brings it in line with the store and the
 * two models in a single method, sync(). Gestures on the canvas go out through callbacks to the
 * editor model or the guest model; their change signals, the store's and the workspace's writes
 * lead back to sync(), which pushes fresh content into the canvas, panel, toast and sheets. Four
 * stacked pages are addressed by index, so the order in which the constructor adds them is relied
 * on elsewhere. The tool bar and toast sit outside the layouts and are positioned by hand after
 * each resize or sync.
 */
#include "events/views/seating/SeatingEditorView.h"

#include "events/views/seating/SeatingEditorKit.h"

#include "design/access/ConsoleKeys.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/SeatingLabels.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingToolkitBar.h"
#include "events/views/seating/guests/SeatingGuestOverlays.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"
#include "events/views/EventsViewKit.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace orvo {

namespace ec = events_colors;

SeatingEditorView::SeatingEditorView(EventsState &state, EventRow event, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("seatingEditor"));
    // A click on the panel's or the toolkit's buttons leaves the keys in the
    // guest search. The editor is no Tab stop of its own: its keys are the
    // canvas's and its controls'.
    takeFocusFromGround(*this);
    setAccessibleName(QStringLiteral("Seating editor"));
    setMinimumHeight(620);
    setThemedBackground(this, ec::background());
    m_model = new SeatingEditorModel(state, std::move(event), this);
    m_guests = new SeatingGuestModel(*m_model);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_header = new QWidget(this);
    m_column->addWidget(m_header);
    m_column->addWidget(themedDivider(this));
    m_rows = new QWidget(this);
    m_column->addWidget(m_rows);
    m_main = new QStackedWidget(this);
    m_column->addWidget(m_main, 1);

    // Pages are added in a fixed order: progress is 0, error 1, empty 2 and canvas 3. sync() and
    // mainArea() use these bare numbers, so a page inserted in between shifts them all.
    auto *progress = new QWidget(m_main);
    progress->setObjectName(QStringLiteral("seatingProgress"));
    auto *progressColumn = new QVBoxLayout(progress);
    QProgressBar *bar = busyBar(progress);
    bar->setFixedWidth(160);
    progressColumn->addWidget(bar, 0, Qt::AlignCenter);
    m_main->addWidget(progress);
    m_errorState = new QWidget(m_main);
    m_main->addWidget(m_errorState);
    m_main->addWidget(buildEmptyState());

    m_canvasArea = new QWidget(m_main);
    m_canvasArea->setObjectName(QStringLiteral("seatingCanvasArea"));
    auto *areaRow = new QHBoxLayout(m_canvasArea);
    areaRow->setContentsMargins(0, 0, 0, 0);
    areaRow->setSpacing(0);
    m_canvasHost = new QWidget(m_canvasArea);
    auto *hostLayout = new QVBoxLayout(m_canvasHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_canvas = new SeatingCanvas(m_canvasHost);
    hostLayout->addWidget(m_canvas);
    areaRow->addWidget(m_canvasHost, 1);
    m_panel = new QWidget(m_canvasArea);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    areaRow->addWidget(m_panel);
    m_main->addWidget(m_canvasArea);
    // The bar is a child of the canvas host but not in its layout, so it floats over the canvas
    // and has no place until placeOverlays() gives it one.
    m_bar = new SeatingToolkitBar(*m_model, m_canvasHost);
    m_bar->raise();
    m_overlays = new SeatingGuestOverlays(*m_guests, *this, *m_canvasHost);
    // The host can change size while the editor does not, for instance when the panel beside it
    // gets wider, so resizeEvent() alone would miss that case.
    m_canvasHost->installEventFilter(this);

    m_toast = themedLabel(QString(), withTracking(monoFont(11), 0.2), ec::ink(), this, QStringLiteral("seatingToast"));
    // Its plate follows the theme while it shows (a style sheet kept the
    // colour of the theme it was set in).
    m_toast->setContentsMargins(16, 10, 16, 10);
    setThemedPlate(m_toast, {palette::entry(palette::Name::border), std::nullopt, 4});
    m_toast->hide();

    m_canvas->onSelect = [this](QUuid id) { m_model->selectElement(id); };
    // Adding a row is a coroutine. The model is the context of its continuation, which does
    // nothing; the view learns of the result through the changed signals.
    m_canvas->onAddRowAfter = [this](const SeatingElement &row) {
        QCoro::connect(m_model->addRowAfter(row), m_model, [] {});
    };
    m_canvas->onSeatTap = [this](const SeatingSeat &seat, const SeatingElement &,
                                 const std::optional<SeatingAssignment> &assignment) {
        m_guests->handleSeatTap(seat, assignment);
    };
    m_canvas->onZoomRequest = [this](double zoom) { m_model->setZoom(zoom); };
    m_canvas->onElementDrag = [this](const SeatingElement &element, QSizeF translation, bool shift) {
        m_model->elementDragChanged(element, translation, shift);
    };
    m_canvas->onElementDragEnd = [this](const SeatingElement &element) { m_model->elementDragEnded(element); };
    m_canvas->onElementDragCancel = [this] { m_model->elementDragCancelled(); };
    // A drag step goes from the canvas to the model and comes back as dragMoved, which updates the
    // shown origins directly instead of passing through sync() and its rebuilds.
    connect(m_model, &SeatingEditorModel::dragMoved, m_canvas,
            [this] { m_canvas->showDragOrigins(m_model->drag().displayOrigins()); });
    m_canvas->onScrolled = [this] { m_model->viewportChanged(); };
    // The bridge is handed to the model, so its lambdas hold guarded pointers instead of this:
    // once a widget is gone they report no origin or do nothing.
    QPointer<SeatingCanvas> canvas(m_canvas);
    QPointer<QStackedWidget> main(m_main);
    QPointer<QWidget> area(m_canvasArea);
    m_model->setScrollBridge(SeatingScrollBridge{
        [canvas, main, area]() -> std::optional<QPointF> {
            // While another page is current the canvas has no meaningful scroll position, so none
            // is reported.
            if (!canvas || !main || main->currentWidget() != area)
                return std::nullopt;
            return canvas->scrollOrigin();
        },
        [canvas](QPointF origin, bool animated) {
            if (canvas)
                canvas->scrollToOrigin(origin, animated);
        }});
    connect(m_model, &SeatingEditorModel::zoomChanged, m_canvas, &SeatingCanvas::setZoom);
    connect(m_model, &SeatingEditorModel::changed, this, &SeatingEditorView::sync);
    connect(m_guests, &SeatingGuestModel::changed, this, &SeatingEditorView::sync);
    connect(&state, &WorkspaceStore::changed, this, &SeatingEditorView::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });

    // The first callback fills the dialog, the second runs the closing side. It clears
    // m_shownConfirm before dismissConfirm(), so a sync() that follows finds both sides empty and
    // does not try to close the sheet again.
    m_confirmSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return confirmContent(dialog); },
        [this] {
            m_shownConfirm.reset();
            m_model->dismissConfirm();
        });
    m_addRowSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return addRowContent(dialog); },
        [this] {
            // The flag is tested first so that the store is published only when this really turns
            // it from true to false.
            if (m_state && m_state->showCreateElementSheet) {
                m_state->showCreateElementSheet = false;
                m_state->publish();
            }
        });
    repaintOnThemeChange(this);
    sync();
}

// The child widgets and models are destroyed by the base class after this body has run and the
// members are gone. A signal sent during that teardown would otherwise call sync() on a
// half-destroyed editor. The store is not owned here and may already be gone, hence the check.
SeatingEditorView::~SeatingEditorView()
{
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_guests, nullptr, this, nullptr);
    // This callback is no signal connection, so disconnect() does not cover it, and the canvas may
    // still scroll while it is torn down.
    m_canvas->onScrolled = nullptr;
}

QString SeatingEditorView::mainArea() const
{
    switch (m_main->currentIndex()) {
    case 0:
        return QStringLiteral("progress");
    case 1:
        return QStringLiteral("error");
    case 2:
        return QStringLiteral("empty");
    default:
        break;
    }
    return QStringLiteral("canvas");
}

QString SeatingEditorView::textOf(const QString &objectName) const
{
    for (QLabel *label : findChildren<QLabel *>(objectName)) {
        // While the editor itself is not shown, a label counts unless it was hidden explicitly,
        // even if it lies on a stack page that is not current.
        if (label->isVisibleTo(this) || (!label->isHidden() && !isVisible()))
            return label->text();
    }
    for (QAbstractButton *button : findChildren<QAbstractButton *>(objectName)) {
        if (!button->isHidden())
            return button->text();
    }
    return {};
}

// Can be called at any time and repeatedly: what is costly or visible to the user, such as the
// error page and the sheets, is touched only when its source differs from what was last shown.
void SeatingEditorView::sync()
{
    if (!m_state)
        return;
    if (m_createLayout)
        seatingFollowRefusal(*m_createLayout, seatingWriteRefusal(m_state));
    rebuildHeader();
    rebuildRows();
    const std::optional<SeatingLayout> &layout = m_state->seatingLayout;
    // Loading wins over everything else. An error takes the page only while there is no layout, so
    // a failed reload leaves the existing canvas in view.
    if (m_state->isLoadingSeating) {
        m_main->setCurrentIndex(0);
    } else if (m_state->seatingError && !layout) {
        if (m_shownError != m_state->seatingError) {
            m_shownError = m_state->seatingError;
            QWidget *fresh = buildErrorState(*m_state->seatingError);
            // The new page goes in before the old one comes out: the old error page moves to 2,
            // empty to 3 and canvas to 4, and the removal brings the last two back to 2 and 3.
            m_main->insertWidget(1, fresh);
            m_main->removeWidget(m_errorState);
            seatingDiscard(m_errorState);
            m_errorState = fresh;
        }
        m_main->setCurrentIndex(1);
    } else if (!layout) {
        m_main->setCurrentIndex(2);
    } else {
        m_main->setCurrentIndex(3);
    }
    SeatingCanvasContent content;
    content.elements = m_model->elements();
    content.assignmentsBySeat = seating::assignmentsBySeatId(layout);
    content.locked = m_model->isLayoutLocked();
    content.selectedElementId = m_model->selectedElementId();
    content.pulsingSeatId = m_guests->pulsingSeatId();
    if (const std::optional<seating::MoveMode> &move = m_guests->moveMode()) {
        content.moveActive = true;
        content.moveFromSeatId = move->fromSeatId;
    }
    m_canvas->setContent(std::move(content));
    m_bar->fitWidth(m_canvasHost->width() - 32);
    rebuildPanel();
    if (const std::optional<QString> &toast = m_model->toastMessage()) {
        m_toast->setText(*toast);
        m_toast->adjustSize();
        m_toast->show();
        m_toast->raise();
    } else {
        m_toast->hide();
    }
    placeOverlays();
    m_overlays->sync();
    // Raised once more because placing the bar and syncing the overlays may have changed the
    // stacking since.
    if (!m_toast->isHidden())
        m_toast->raise();

    const std::optional<QString> confirm =
        m_model->confirm() ? std::optional(m_model->confirm()->id()) : std::nullopt;
    // Confirmations are compared by id. If B replaces A, the sheet is first withdrawn and then
    // requested again, so that its content is built for B; with the same id the open sheet stays
    // untouched.
    if (confirm != m_shownConfirm) {
        if (m_shownConfirm)
            m_confirmSheet->setRequested(false);
        m_shownConfirm = confirm;
        if (confirm)
            m_confirmSheet->setRequested(true);
    }
    if (m_addRowSheet->isRequested() != m_state->showCreateElementSheet)
        m_addRowSheet->setRequested(m_state->showCreateElementSheet);

    // Reported once in the editor's life, and only when the canvas page is current and the editor
    // visible. The constructor's sync() comes too early for this; the one in showEvent() makes up
    // for it.
    if (!m_canvasAppeared && m_main->currentWidget() == m_canvasArea && isVisible()) {
        m_canvasAppeared = true;
        m_model->canvasAppeared(QSizeF(m_canvas->viewport()->size()));
    }
}

SeatingGuestSidebar *SeatingEditorView::guestSidebar() const
{
    // The sidebar is expected as the first item of the panel; any other widget there, or an empty
    // panel, gives null.
    QLayout *layout = m_panel->layout();
    return layout->count() > 0 ? qobject_cast<SeatingGuestSidebar *>(layout->itemAt(0)->widget()) : nullptr;
}

void SeatingEditorView::placeOverlays()
{
    if (m_bar) {
        const QSize size = m_bar->sizeHint();
        // The bar keeps at least 16 pixels free on both sides. With a hint 500 wide, a host of 800
        // gives width 500 at x 150, and a host of 400 gives width 368 at x 16.
        const int width = std::min(size.width(), std::max(0, m_canvasHost->width() - 32));
        m_bar->setGeometry((m_canvasHost->width() - width) / 2, m_canvasHost->height() - size.height() - 16, width,
                           size.height());
        m_bar->raise();
    }
    // The toast is positioned in the editor's coordinates from its own width, so sync() must call
    // adjustSize() before this runs.
    if (m_toast && !m_toast->isHidden())
        m_toast->move(width() - m_toast->width() - 24, 12);
}

bool SeatingEditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvasHost && event->type() == QEvent::Resize) {
        m_model->setCanvasSize(QSizeF(m_canvas->viewport()->size()));
        m_bar->fitWidth(m_canvasHost->width() - 32);
        placeOverlays();
    }
    return QWidget::eventFilter(watched, event);
}

void SeatingEditorView::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed only if the guest model had something to cancel; otherwise the base class
    // leaves the event for the parent widgets.
    if (event->key() == Qt::Key_Escape && m_guests->handleEscape()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SeatingEditorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_model->setCanvasSize(QSizeF(m_canvas->viewport()->size()));
    m_bar->fitWidth(m_canvasHost->width() - 32);
    placeOverlays();
}

void SeatingEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    sync();
}

void SeatingEditorView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->saveCanvasState();
}

} // namespace orvo
