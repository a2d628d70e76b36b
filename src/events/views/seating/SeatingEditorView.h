#pragma once

#include "events/records/EventRow.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;

namespace orvo {

class SheetHost;
class EventsState;
class SeatingCanvas;
class SeatingEditorModel;
class SeatingGuestModel;
class SeatingGuestOverlays;
class SeatingGuestSidebar;
class SeatingToolkitBar;

// The seating editor of one event: the header (sharing state, lock, share,
// refresh), the error and seat e-mail rows, and the main area: a progress
// indicator, the error or empty state, or the canvas with its floating tool
// bar beside the guest panel. Confirmations and the add-row sheet are
// sheets over the window; the toast sits at the top right. It follows the
// events store by itself; its view state lives in its model.
class SeatingEditorView final : public QWidget
{
    Q_OBJECT

public:
    SeatingEditorView(EventsState &state, EventRow event, QWidget *parent = nullptr);
    ~SeatingEditorView() override;

    SeatingEditorModel &model() const { return *m_model; }
    SeatingGuestModel &guests() const { return *m_guests; }
    SeatingGuestOverlays &guestOverlays() const { return *m_overlays; }
    // The guest sidebar while it is expanded.
    SeatingGuestSidebar *guestSidebar() const;
    SeatingCanvas *canvas() const { return m_canvas; }
    SeatingToolkitBar *toolkitBar() const { return m_bar; }
    SheetHost *confirmSheet() const { return m_confirmSheet; }
    SheetHost *addRowSheet() const { return m_addRowSheet; }
    // Which main area is shown: "progress", "error", "empty" or "canvas".
    QString mainArea() const;
    // The text of a visible label or button by object name; empty when hidden.
    QString textOf(const QString &objectName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();
    void rebuildHeader();
    void rebuildRows();
    void addCreateFoundChoice(QHBoxLayout &line, QWidget &row);
    void rebuildPanel();
    void placeOverlays();
    QWidget *buildErrorState(const QString &message);
    QWidget *buildEmptyState();
    QWidget *confirmContent(QDialog &dialog);
    QWidget *addRowContent(QDialog &dialog);

    QPointer<EventsState> m_state;
    // The empty state's [ CREATE LAYOUT ], refused while writes are.
    QPointer<QAbstractButton> m_createLayout;
    QPointer<QVariantAnimation> m_panelAnimation;
    SeatingEditorModel *m_model = nullptr;
    SeatingGuestModel *m_guests = nullptr;
    SeatingGuestOverlays *m_overlays = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_rows = nullptr;
    QStackedWidget *m_main = nullptr;
    QWidget *m_errorState = nullptr;
    QWidget *m_canvasArea = nullptr;
    QWidget *m_canvasHost = nullptr;
    SeatingCanvas *m_canvas = nullptr;
    SeatingToolkitBar *m_bar = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_toast = nullptr;
    SheetHost *m_confirmSheet = nullptr;
    SheetHost *m_addRowSheet = nullptr;
    std::optional<QString> m_shownConfirm;
    std::optional<QString> m_shownError;
    // What the header and the rows above the canvas were last built from;
    // each is built again only when its own differs.
    QString m_headerKey;
    QString m_rowsKey;
    bool m_canvasAppeared = false;
};

} // namespace orvo
