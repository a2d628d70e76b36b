#include "events/views/seating/SeatingEditorView.h"

#include "workspace/WorkspaceWrites.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/SeatingLabels.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/views/seating/SeatingAddRowSheet.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingToolkitBar.h"
#include "events/views/seating/guests/SeatingGuestOverlays.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"
#include "events/views/EventsViewKit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace orvo {

namespace ec = events_colors;

namespace {

// Takes a rebuilt part out of the tree at once and deletes it later, since a
// click inside it may be running.
void seatingDiscard(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QLabel *seatingBadge(const QString &text, DynamicColor ink, DynamicColor ground, QWidget *parent, const QString &name)
{
    auto *badge = themedLabel(text, withTracking(monoFont(9, FontWeight::Bold), 0.5), ink, parent, name);
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 3px; padding: 3px 8px; }")
                             .arg(ground.current().name(QColor::HexArgb)));
    return badge;
}

QLabel *seatingSymbol(const QString &symbol, DynamicColor tint, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(tintedSymbolIcon(symbol, std::move(tint)).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// A compact header button whose caption takes a colour of its own.
class SeatingHeaderButton final : public OrvoCompactButton
{
public:
    SeatingHeaderButton(const QString &text, Kind kind, std::optional<DynamicColor> ink, QWidget *parent)
        : OrvoCompactButton(text, kind, parent)
    {
        if (ink) {
            Look look = compactLook(kind);
            look.label = *ink;
            setLook(look);
        }
    }
};

// The guest panel's collapsed tab: the letters of GUESTS stacked.
class SeatingPanelTab final : public QAbstractButton
{
public:
    explicit SeatingPanelTab(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("seatingPanelTab"));
        setText(QStringLiteral("G\nU\nE\nS\nT\nS"));
        setFixedWidth(28);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette::canvas());
        painter.fillRect(QRect(0, 0, 1, height()), palette::border());
        painter.setFont(withTracking(monoFont(9, FontWeight::Bold), 2));
        painter.setPen(palette::textSecondary());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

namespace {

// Why nothing is laid out, locked or shared now; empty while it may be.
QString seatingWriteRefusal(const EventsState *state)
{
    return workspaceWriteRefusalText(state ? state->appState() : nullptr);
}

// Refused with its reason, or offered again.
void seatingFollowRefusal(QAbstractButton &button, const QString &refusal)
{
    button.setEnabled(refusal.isEmpty());
    button.setToolTip(refusal);
}

} // namespace

SeatingEditorView::SeatingEditorView(EventsState &state, EventRow event, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("seatingEditor"));
    setFocusPolicy(Qt::StrongFocus);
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

    auto *progress = new QWidget(m_main);
    progress->setObjectName(QStringLiteral("seatingProgress"));
    auto *progressColumn = new QVBoxLayout(progress);
    auto *bar = new QProgressBar(progress);
    bar->setRange(0, 0);
    bar->setFixedWidth(160);
    bar->setTextVisible(false);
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
    m_bar = new SeatingToolkitBar(*m_model, m_canvasHost);
    m_bar->raise();
    m_overlays = new SeatingGuestOverlays(*m_guests, *this, *m_canvasHost);
    m_canvasHost->installEventFilter(this);

    m_toast = themedLabel(QString(), withTracking(monoFont(11), 0.2), ec::ink(), this, QStringLiteral("seatingToast"));
    m_toast->hide();

    m_canvas->onSelect = [this](QUuid id) { m_model->selectElement(id); };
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
    connect(m_model, &SeatingEditorModel::dragMoved, m_canvas,
            [this] { m_canvas->showDragOrigins(m_model->drag().displayOrigins()); });
    m_canvas->onScrolled = [this] { m_model->viewportChanged(); };
    QPointer<SeatingCanvas> canvas(m_canvas);
    QPointer<QStackedWidget> main(m_main);
    QPointer<QWidget> area(m_canvasArea);
    m_model->setScrollBridge(SeatingScrollBridge{
        [canvas, main, area]() -> std::optional<QPointF> {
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

    m_confirmSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return confirmContent(dialog); },
        [this] {
            m_shownConfirm.reset();
            m_model->dismissConfirm();
        });
    m_addRowSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return addRowContent(dialog); },
        [this] {
            if (m_state && m_state->showCreateElementSheet) {
                m_state->showCreateElementSheet = false;
                m_state->publish();
            }
        });
    repaintOnThemeChange(this);
    sync();
}

SeatingEditorView::~SeatingEditorView()
{
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_guests, nullptr, this, nullptr);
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
        if (label->isVisibleTo(this) || (!label->isHidden() && !isVisible()))
            return label->text();
    }
    for (QAbstractButton *button : findChildren<QAbstractButton *>(objectName)) {
        if (!button->isHidden())
            return button->text();
    }
    return {};
}

void SeatingEditorView::sync()
{
    if (!m_state)
        return;
    if (m_createLayout)
        seatingFollowRefusal(*m_createLayout, seatingWriteRefusal(m_state));
    rebuildHeader();
    rebuildRows();
    const std::optional<SeatingLayout> &layout = m_state->seatingLayout;
    if (m_state->isLoadingSeating) {
        m_main->setCurrentIndex(0);
    } else if (m_state->seatingError && !layout) {
        if (m_shownError != m_state->seatingError) {
            m_shownError = m_state->seatingError;
            QWidget *fresh = buildErrorState(*m_state->seatingError);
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
        m_toast->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; padding: 10px 16px; }")
                                   .arg(palette::border().name()));
        m_toast->adjustSize();
        m_toast->show();
        m_toast->raise();
    } else {
        m_toast->hide();
    }
    placeOverlays();
    m_overlays->sync();
    if (!m_toast->isHidden())
        m_toast->raise();

    const std::optional<QString> confirm =
        m_model->confirm() ? std::optional(m_model->confirm()->id()) : std::nullopt;
    if (confirm != m_shownConfirm) {
        if (m_shownConfirm)
            m_confirmSheet->setRequested(false);
        m_shownConfirm = confirm;
        if (confirm)
            m_confirmSheet->setRequested(true);
    }
    if (m_addRowSheet->isRequested() != m_state->showCreateElementSheet)
        m_addRowSheet->setRequested(m_state->showCreateElementSheet);

    if (!m_canvasAppeared && m_main->currentWidget() == m_canvasArea && isVisible()) {
        m_canvasAppeared = true;
        m_model->canvasAppeared(QSizeF(m_canvas->viewport()->size()));
    }
}

void SeatingEditorView::rebuildHeader()
{
    const QString key = QStringList{QString::number(m_model->hasLayout()), QString::number(m_model->isShared()),
                                    QString::number(m_model->isLayoutLocked()), seatingWriteRefusal(m_state)}
                            .join(QChar(0x1f));
    if (m_header && key == m_headerKey)
        return;
    m_headerKey = key;
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("seatingHeader"));
    header->setMinimumHeight(44);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(themedLabel(QStringLiteral("SEAT ASSIGNMENTS"), withTracking(monoFont(10, FontWeight::Bold), 0.2),
                                 ec::secondary(), header, QStringLiteral("seatingCaption")));
    const bool hasLayout = m_model->hasLayout();
    if (hasLayout) {
        if (m_model->isShared())
            title->addWidget(seatingBadge(QStringLiteral("SHARED"), ec::green(), ec::greenTint(), header,
                                          QStringLiteral("seatingShareBadge")));
        else
            title->addWidget(seatingBadge(QStringLiteral("NOT SHARED"), ec::secondary(), palette::entry(palette::Name::surfaceInset), header,
                                          QStringLiteral("seatingShareBadge")));
    }
    row->addLayout(title);
    row->addStretch(1);
    if (hasLayout) {
        const bool locked = m_model->isLayoutLocked();
        auto *lock = new SeatingHeaderButton(locked ? QStringLiteral("[ UNLOCK LAYOUT ]") : QStringLiteral("[ LOCK LAYOUT ]"),
                                             OrvoCompactButton::Kind::secondary,
                                             locked ? ec::amber() : ec::secondary(), header);
        lock->setObjectName(QStringLiteral("seatingLock"));
        connect(lock, &QAbstractButton::clicked, this, [this] { QCoro::connect(m_model->toggleLock(), m_model, [] {}); });
        row->addWidget(lock);
        const bool shared = m_model->isShared();
        auto *share = new SeatingHeaderButton(
            shared ? QStringLiteral("[ STOP SHARING ]") : QStringLiteral("[ SHARE SEATING ]"),
            shared ? OrvoCompactButton::Kind::destructive : OrvoCompactButton::Kind::secondary,
            shared ? std::nullopt : std::optional(ec::green()), header);
        share->setObjectName(QStringLiteral("seatingShare"));
        connect(share, &QAbstractButton::clicked, this, [this, shared] {
            m_model->presentConfirm(shared ? SeatingConfirm::Kind::revoke : SeatingConfirm::Kind::share);
        });
        row->addWidget(share);
        // Nothing is locked or shared while writes are refused.
        if (const QString refusal = seatingWriteRefusal(m_state); !refusal.isEmpty()) {
            for (QAbstractButton *button : {static_cast<QAbstractButton *>(lock), static_cast<QAbstractButton *>(share)})
                seatingFollowRefusal(*button, refusal);
        }
    }
    auto *refresh = new QToolButton(header);
    refresh->setObjectName(QStringLiteral("seatingRefresh"));
    refresh->setAutoRaise(true);
    refresh->setIcon(tintedSymbolIcon(QStringLiteral("arrow.clockwise"), ec::secondary()));
    refresh->setToolTip(QStringLiteral("Refresh"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { QCoro::connect(m_model->refresh(), m_model, [] {}); });
    row->addWidget(refresh);
    delete m_column->replaceWidget(m_header, header);
    seatingDiscard(m_header);
    m_header = header;
    header->show();
}

void SeatingEditorView::rebuildRows()
{
    const bool hasLayout = m_model->hasLayout();
    const QString key = QStringList{hasLayout && m_state->seatingError ? *m_state->seatingError : QStringLiteral("\x1e"),
                                    hasLayout && m_state->seatingMailFeedback ? *m_state->seatingMailFeedback
                                                                              : QStringLiteral("\x1e"),
                                    m_state->hasSeatEmailRetry(m_model->event().id) ? QStringLiteral("retry")
                                                                                    : QString(),
                                    seatingWriteRefusal(m_state)}
                            .join(QChar(0x1f));
    if (m_rows && key == m_rowsKey)
        return;
    m_rowsKey = key;
    auto *rows = new QWidget(this);
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_state->seatingError && m_model->hasLayout()) {
        auto *error = new QWidget(rows);
        error->setObjectName(QStringLiteral("seatingErrorRow"));
        setThemedBackground(error, ec::surface());
        auto *line = new QHBoxLayout(error);
        line->setContentsMargins(16, 16, 16, 16);
        line->addWidget(seatingSymbol(QStringLiteral("exclamationmark.triangle"), ec::amber(), 14, error));
        auto *text = themedLabel(*m_state->seatingError, interFont(12), ec::ink(), error,
                                 QStringLiteral("seatingErrorText"));
        text->setWordWrap(true);
        line->addWidget(text, 1);
        auto *retry = new OrvoCompactButton(QStringLiteral("[ RETRY ]"), OrvoCompactButton::Kind::secondary, error);
        retry->setObjectName(QStringLiteral("seatingErrorRetry"));
        connect(retry, &QAbstractButton::clicked, this, [this] {
            if (m_state)
                QCoro::connect(m_state->loadSeatingLayout(m_model->event().id), m_model, [] {});
        });
        line->addWidget(retry);
        column->addWidget(error);
        column->addWidget(themedDivider(rows));
    }
    // What the seat e-mails of a share did, where the operator is looking.
    if (m_state->seatingMailFeedback && m_model->hasLayout()) {
        const QString &feedback = *m_state->seatingMailFeedback;
        auto *notice = new QWidget(rows);
        setThemedBackground(notice, ec::surface());
        auto *line = new QHBoxLayout(notice);
        line->setContentsMargins(16, 10, 16, 10);
        const bool allSent = feedback.endsWith(QStringLiteral(", 0 failed"));
        QLabel *said = themedLabel(feedback, withTracking(monoFont(11), 0.2), allSent ? ec::green() : ec::amber(),
                                   notice, QStringLiteral("seatingMailFeedback"));
        said->setWordWrap(true);
        line->addWidget(said, 1);
        // The guests the answer says were not mailed can be sent to again.
        if (m_state->hasSeatEmailRetry(m_model->event().id)) {
            auto *again = new OrvoCompactButton(QStringLiteral("[ SEND AGAIN ]"), OrvoCompactButton::Kind::secondary,
                                                notice);
            again->setObjectName(QStringLiteral("seatingMailRetry"));
            // Sending is a change: refused with the workspace's reason.
            seatingFollowRefusal(*again, seatingWriteRefusal(m_state));
            connect(again, &QAbstractButton::clicked, this, [this] {
                if (m_state)
                    QCoro::connect(m_state->retrySeatAssignmentEmails(m_model->event().id), m_model, [] {});
            });
            line->addWidget(again);
        }
        column->addWidget(notice);
        column->addWidget(themedDivider(rows));
    }
    delete m_column->replaceWidget(m_rows, rows);
    seatingDiscard(m_rows);
    m_rows = rows;
    rows->show();
}

void SeatingEditorView::rebuildPanel()
{
    const bool collapsed = m_state->isSeatingPanelCollapsed;
    const QString wanted = collapsed ? QStringLiteral("seatingPanelTab") : QStringLiteral("seatingGuestSidebar");
    QLayout *layout = m_panel->layout();
    QWidget *current = layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
    // The sidebar follows the store by itself; only collapsing swaps it.
    if (current && current->objectName() == wanted)
        return;
    const int fromWidth = m_panel->width();
    if (current) {
        layout->removeWidget(current);
        seatingDiscard(current);
    }
    QWidget *shown = nullptr;
    if (collapsed) {
        auto *tab = new SeatingPanelTab(m_panel);
        connect(tab, &QAbstractButton::clicked, this, [this] { m_guests->expandPanel(); });
        shown = tab;
    } else {
        shown = new SeatingGuestSidebar(*m_guests, m_panel);
    }
    layout->addWidget(shown);
    shown->show();
    // Collapsing and expanding slide the column (0.15 s, ease in and out);
    // the first build and a hidden editor take the new width at once.
    if (m_panelAnimation)
        m_panelAnimation->stop();
    const int toWidth = std::max(shown->minimumWidth(), shown->sizeHint().width());
    if (!current || !isVisible() || fromWidth == toWidth) {
        m_panel->setMinimumWidth(0);
        m_panel->setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    auto *slide = new QVariantAnimation(this);
    slide->setObjectName(QStringLiteral("seatingPanelSlide"));
    slide->setDuration(150);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->setStartValue(fromWidth);
    slide->setEndValue(toWidth);
    connect(slide, &QVariantAnimation::valueChanged, m_panel,
            [panel = m_panel](const QVariant &width) { panel->setFixedWidth(width.toInt()); });
    connect(slide, &QVariantAnimation::finished, m_panel, [panel = m_panel] {
        panel->setMinimumWidth(0);
        panel->setMaximumWidth(QWIDGETSIZE_MAX);
    });
    m_panelAnimation = slide;
    m_panel->setFixedWidth(fromWidth);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

SeatingGuestSidebar *SeatingEditorView::guestSidebar() const
{
    QLayout *layout = m_panel->layout();
    return layout->count() > 0 ? qobject_cast<SeatingGuestSidebar *>(layout->itemAt(0)->widget()) : nullptr;
}

void SeatingEditorView::placeOverlays()
{
    if (m_bar) {
        const QSize size = m_bar->sizeHint();
        const int width = std::min(size.width(), std::max(0, m_canvasHost->width() - 32));
        m_bar->setGeometry((m_canvasHost->width() - width) / 2, m_canvasHost->height() - size.height() - 16, width,
                           size.height());
        m_bar->raise();
    }
    if (m_toast && !m_toast->isHidden())
        m_toast->move(width() - m_toast->width() - 24, 12);
}

QWidget *SeatingEditorView::buildErrorState(const QString &message)
{
    auto *state = new QWidget(m_main);
    state->setObjectName(QStringLiteral("seatingErrorState"));
    auto *column = new QVBoxLayout(state);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(seatingSymbol(QStringLiteral("exclamationmark.triangle"), ec::amber(), 28, state), 0,
                      Qt::AlignHCenter);
    auto *text = themedLabel(message, withTracking(monoFont(11), 0.2), ec::secondary(), state,
                             QStringLiteral("seatingErrorMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto *retry = new OrvoPrimaryButton(QStringLiteral("[ RETRY ]"), state);
    retry->setObjectName(QStringLiteral("seatingRetry"));
    connect(retry, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            QCoro::connect(m_state->loadSeatingLayout(m_model->event().id), m_model, [] {});
    });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return state;
}

QWidget *SeatingEditorView::buildEmptyState()
{
    auto *empty = new QWidget(m_main);
    empty->setObjectName(QStringLiteral("seatingEmptyState"));
    setThemedBackground(empty, palette::entry(palette::Name::seatingCanvas));
    auto *column = new QVBoxLayout(empty);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(themedLabel(QStringLiteral("// NO_ELEMENTS \u2014 Use toolkit to add tables or rows"),
                                  withTracking(monoFont(11), 0.2), ec::secondary(), empty,
                                  QStringLiteral("seatingEmptyText")),
                      0, Qt::AlignHCenter);
    auto *create = new OrvoPrimaryButton(QStringLiteral("[ CREATE LAYOUT ]"), empty);
    create->setObjectName(QStringLiteral("seatingCreateLayout"));
    m_createLayout = create;
    connect(create, &QAbstractButton::clicked, this,
            [this] { m_model->presentConfirm(SeatingConfirm::Kind::createLayout); });
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return empty;
}

QWidget *SeatingEditorView::confirmContent(QDialog &dialog)
{
    const std::optional<SeatingConfirm> confirm = m_model->confirm();
    if (!confirm)
        return nullptr;
    const SeatingConfirmTexts texts = SeatingEditorModel::confirmTexts(
        *confirm, SeatingEditorModel::layoutKindForEventType(m_model->event().eventType));
    EventConfirmation card;
    card.title = texts.title;
    card.titleColor = texts.titleWarns ? ec::amber() : ec::secondary();
    card.question = texts.question;
    card.explanation = texts.explanations.join(QStringLiteral("\n\n"));
    card.confirmText = texts.confirmText;
    card.destructive = texts.destructive;
    const SeatingConfirm::Kind kind = confirm->kind;
    return eventConfirmation(
        dialog, card, [this] { m_model->dismissConfirm(); },
        [this, kind] {
            switch (kind) {
            case SeatingConfirm::Kind::share:
                QCoro::connect(m_model->confirmShare(), m_model, [] {});
                break;
            case SeatingConfirm::Kind::revoke:
                QCoro::connect(m_model->confirmRevoke(), m_model, [] {});
                break;
            case SeatingConfirm::Kind::deleteElement:
                QCoro::connect(m_model->confirmDeleteElement(), m_model, [] {});
                break;
            case SeatingConfirm::Kind::createLayout:
                QCoro::connect(m_model->confirmCreateLayout(), m_model, [] {});
                break;
            }
        });
}

QWidget *SeatingEditorView::addRowContent(QDialog &)
{
    const auto close = [this] {
        if (!m_state)
            return;
        m_state->showCreateElementSheet = false;
        m_state->publish();
    };
    return new SeatingAddRowSheet(
        m_model->startAddRowForm(), m_model->elements(),
        [this, close](seating::AddRowForm form) {
            close();
            QCoro::connect(m_model->submitRow(std::move(form)), m_model, [] {});
        },
        close);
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
