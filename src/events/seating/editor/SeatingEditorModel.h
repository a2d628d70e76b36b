#pragma once

#include "events/EventsState.h"
#include "events/records/EventRow.h"
#include "events/records/SeatingRecords.h"
#include "events/seating/SeatingRows.h"
#include "events/seating/transform/SeatingDrag.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

namespace orvo {

// The confirmation the seating editor asks for: at most one at a time.
struct SeatingConfirm
{
    enum class Kind { deleteElement, share, revoke, createLayout };
    Kind kind = Kind::share;
    std::optional<SeatingElement> element; // deleteElement only

    // "delete-" and the element's id in upper case, "share", "revoke" or "create-layout".
    QString id() const;
    bool operator==(const SeatingConfirm &other) const { return id() == other.id(); }
};

// The texts of one confirmation dialog.
struct SeatingConfirmTexts
{
    QString title;
    bool titleWarns = false; // amber instead of the secondary grey
    QString question;
    QStringList explanations;
    bool lastExplanationTertiary = false;
    QString confirmText;
    bool destructive = false;
};

// The scroll view as the editor sees it; the canvas widget fills it in.
struct SeatingScrollBridge
{
    std::function<std::optional<QPointF>()> origin; // none while there is no canvas
    std::function<void(QPointF origin, bool animated)> scrollTo;
};

// The view state of one event's seating editor and everything it does: the
// zoom and selection, the confirmation being asked, the toast, the viewport
// kept per event in the store, and the store operations the header,
// toolkit, inspector and rows start. It keeps no seating data of its own:
// the layout lives in the events store. A read of the layout never moves
// the canvas: its items are drawn again where they are, so no edit or read
// puts a scroll back afterwards (one taken before a long answer would undo
// the operator's scrolling since).
class SeatingEditorModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kToastMilliseconds = 3500;

    SeatingEditorModel(EventsState &state, EventRow event, QObject *parent = nullptr);

    EventsState *state() const { return m_state; }
    const EventRow &event() const { return m_event; }
    void setScrollBridge(SeatingScrollBridge bridge) { m_scroll = std::move(bridge); }

    // --- view state ---
    double zoomLevel() const { return m_zoom; }
    std::optional<QUuid> selectedElementId() const { return m_selected; }
    const std::optional<SeatingConfirm> &confirm() const { return m_confirm; }
    const std::optional<QString> &toastMessage() const { return m_toast; }
    QSizeF canvasSize() const { return m_canvasSize; }
    bool hasRestoredCanvasState() const { return m_hasRestored; }
    bool isRestoringCanvas() const { return m_isRestoring; }

    // --- what the layout says ---
    const std::optional<SeatingLayout> &layout() const;
    QList<SeatingElement> elements() const;
    bool hasLayout() const { return layout().has_value(); }
    bool isLayoutLocked() const;
    bool isShared() const;
    // "dinner" without a layout or a type.
    QString layoutType() const;
    std::optional<SeatingElement> selectedElement() const;
    // The layout kind a new layout gets from the event's type.
    static QString layoutKindForEventType(const std::optional<QString> &eventType);
    static SeatingConfirmTexts confirmTexts(const SeatingConfirm &confirm, const QString &layoutKind);

    // --- the toolkit and inspector ---
    struct ToolButton
    {
        QString label;
        QString action; // "round_table", "rect_table", "stage" or "add_row"
    };
    QList<ToolButton> toolkitButtons() const;
    bool toolkitEnabled() const { return !isLayoutLocked() && !isCreating(); }
    bool capacityButtonsEnabled() const;
    std::optional<QString> endSeatsButtonLabel() const;
    bool turnAndDeleteEnabled() const { return !isLayoutLocked() && m_selected.has_value(); }
    // Off while the same kind of edit of this layout is being saved.
    bool endSeatsEnabled() const;
    bool quarterTurnEnabled() const;
    bool isCreating() const;

    // --- actions ---
    void selectElement(std::optional<QUuid> elementId);
    void setZoom(double zoom); // a pinch or a programmatic change: kept in range
    void zoomOut();
    void zoomIn();
    void resetZoom();
    void fitLayoutToView();
    void toggleFullscreen();
    void showToast(const QString &message);
    // Escape: answers whether the key was used.
    bool handleEscape();

    void presentConfirm(SeatingConfirm::Kind kind);
    void requestElementDelete();
    void dismissConfirm();
    void openAddRowSheet();
    seating::AddRowForm startAddRowForm() const;

    // Store operations.
    QCoro::Task<void> refresh();
    QCoro::Task<void> toggleLock();
    QCoro::Task<void> confirmShare();
    QCoro::Task<void> confirmRevoke();
    QCoro::Task<void> confirmDeleteElement();
    QCoro::Task<void> confirmCreateLayout();
    // The toolkit's table and stage buttons ("round_table", "rect_table", "stage").
    QCoro::Task<void> addElement(QString elementType);
    // The add-row sheet's submission, placed after its section's rows.
    QCoro::Task<void> submitRow(seating::AddRowForm form);
    // The "+" of a row.
    QCoro::Task<void> addRowAfter(SeatingElement row);

    // --- element drag and edits ---
    const seating::SeatingDrag &drag() const { return m_drag; }
    // A movement of the drag gesture on an element (its translation since it
    // began, in screen points) and its end.
    void elementDragChanged(const SeatingElement &element, QSizeF translation, bool shiftHeld);
    void elementDragEnded(const SeatingElement &element);
    // The gesture was taken away without an end: nothing moves.
    void elementDragCancelled();
    // The inspector's "CAP −" / "CAP +", "ENDS n" and "↻".
    QCoro::Task<void> adjustSelectedCapacity(int delta);
    QCoro::Task<void> cycleSelectedEndSeats();
    void rotateSelectedElement();

    // --- viewport ---
    // The canvas came on screen with this size: takes the remembered zoom
    // and then restores or fits the viewport.
    void canvasAppeared(QSizeF size);
    void setCanvasSize(QSizeF size) { m_canvasSize = size; }
    void restoreCanvasState();
    void saveCanvasState();
    // Called when the canvas scrolled or zoomed.
    void viewportChanged();
    // Scrolls the canvas (kept inside the document); nothing without one.
    void scrollTo(QPointF origin, bool animated);

    // A lost create beside equal elements new since, nothing proving one is
    // this create's: how many, and the operator's word on them (kept as the
    // one made, or another made beside them).
    qsizetype createFoundUnowned() const;
    QCoro::Task<void> answerCreateFound(FoundRecordChoice choice);

signals:
    void changed();
    void zoomChanged(double zoom);
    // The drag moved: the canvas redraws the moving elements where it says.
    void dragMoved();

private:
    QCoro::Task<void> place(seating::NewElement element);
    void applyViewport(double zoom, QPointF origin, int attempt);
    void setZoomInternal(double zoom);

    QPointer<EventsState> m_state;
    EventRow m_event;
    SeatingScrollBridge m_scroll;
    double m_zoom = 1.0;
    std::optional<QUuid> m_selected;
    std::optional<SeatingConfirm> m_confirm;
    std::optional<QString> m_toast;
    QSizeF m_canvasSize;
    bool m_hasRestored = false;
    bool m_isRestoring = false;
    seating::SeatingDrag m_drag;
    // The last element sent, its turn too: what a found element's answer re-sends.
    std::optional<std::pair<CreateElementParam, double>> m_lastCreate;
};

} // namespace orvo
