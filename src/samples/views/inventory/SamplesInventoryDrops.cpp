// The inventory's rows as drop targets: a dragged piece of a row's
// collection, moved before or after it while the reorder gate is open.
#include "samples/views/inventory/SamplesInventoryView.h"

#include "design/table/PaintedTable.h"
#include "samples/SamplesState.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryReorder.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace orvo {

// Any viewport but the grid's is taken for the table's. The position is in viewport coordinates,
// and a point on no item gives no row.
std::optional<int> SamplesInventoryView::rowAt(QWidget *viewport, const QPoint &position) const
{
    const QAbstractItemView *view = viewport == m_grid->viewport()
        ? static_cast<const QAbstractItemView *>(m_grid)
        : static_cast<const QAbstractItemView *>(m_table->listView());
    const QModelIndex index = view->indexAt(position);
    return index.isValid() ? std::optional<int>(index.row()) : std::nullopt;
}

// In viewport coordinates like rowAt, so the result serves both for grabbing the drag's picture
// and for measuring how far down the row a drop fell.
QRect SamplesInventoryView::rowRect(QWidget *viewport, int row) const
{
    const QAbstractItemView *view = viewport == m_grid->viewport()
        ? static_cast<const QAbstractItemView *>(m_grid)
        : static_cast<const QAbstractItemView *>(m_table->listView());
    return view->visualRect(m_model->index(row));
}

void SamplesInventoryView::setDropRow(std::optional<int> row)
{
    // Hovering calls this on each drag move, so the early return limits repaints to moves that
    // change the marked row.
    if (m_dropRow == row)
        return;
    m_dropRow = row;
    m_grid->viewport()->update();
    m_table->listView()->viewport()->update();
}

namespace {

QStringList droppedTexts(const QMimeData *mime)
{
    QStringList texts;
    if (!mime)
        return texts;
    if (mime->hasText())
        texts.append(mime->text());
    // Links count apart from the text: a text with one link makes at least two entries, and
    // dropPiece refuses any number but one.
    for (const QUrl &url : mime->urls())
        texts.append(url.toString());
    return texts;
}

} // namespace

bool SamplesInventoryView::eventFilter(QObject *watched, QEvent *event)
{
    auto *viewport = qobject_cast<QWidget *>(watched);
    if (!viewport || !m_state || (viewport != m_grid->viewport() && viewport != m_table->listView()->viewport()))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        if (viewport == m_grid->viewport())
            layoutGrid();
        break;
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        // Kept with its viewport, so a move in the other view cannot start a drag from it. The
        // event is not consumed, so the view still handles the click.
        if (press->button() == Qt::LeftButton)
            m_pressAt = std::pair{viewport, press->position().toPoint()};
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressAt.reset();
        break;
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        // With a start distance of 10, a press at (20, 20) and a move to (24, 25) give 4 + 5 = 9,
        // which starts nothing yet.
        if (!m_pressAt || m_pressAt->first != viewport || !(move->buttons() & Qt::LeftButton)
            || (move->position().toPoint() - m_pressAt->second).manhattanLength() < QApplication::startDragDistance())
            break;
        // The row under the press, not under the pointer, which may have crossed to a neighbour by
        // now. The press is cleared before exec, whose own event loop can bring further events
        // through this filter; a refused row is not tried again until the next press.
        const std::optional<int> row = rowAt(viewport, m_pressAt->second);
        m_pressAt.reset();
        const std::optional<QUuid> actor = m_state->actorId();
        if (!row || !actor || !samples_reorder::decorates(*m_state, m_model->unit(*row)))
            break;
        auto *drag = new QDrag(viewport);
        auto *mime = new QMimeData;
        mime->setText(samples_reorder::dragText(m_state->tenantId(), *actor, m_model->unit(*row).pieceId));
        drag->setMimeData(mime);
        drag->setPixmap(viewport->grab(rowRect(viewport, *row)));
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // An enter event is a kind of move event in Qt, so one cast serves both cases.
        auto *hover = static_cast<QDragMoveEvent *>(event);
        const std::optional<int> row = rowAt(viewport, hover->position().toPoint());
        // Both checks are needed: dropPiece looks only at the payload and the loaded units and
        // does not ask whether the gate is open.
        const bool takes = row && samples_reorder::decorates(*m_state, m_model->unit(*row))
            && samples_reorder::dropPiece(*m_state, m_model->unit(*row), droppedTexts(hover->mimeData()));
        setDropRow(takes ? row : std::nullopt);
        if (takes)
            hover->acceptProposedAction();
        else if (event->type() == QEvent::DragMove)
            hover->ignore();
        else
            // Entering is accepted so that moves over other rows are reported.
            hover->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        // No further move follows a leave, so the mark would stay on the row if it were not
        // cleared here.
        setDropRow(std::nullopt);
        return true;
    case QEvent::Drop: {
        auto *dropped = static_cast<QDropEvent *>(event);
        setDropRow(std::nullopt);
        const std::optional<int> row = rowAt(viewport, dropped->position().toPoint());
        if (!row) {
            dropped->ignore();
            return true;
        }
        // A copy, because unit() returns a reference into the model's list, which setUnits
        // replaces.
        const SamplesStockUnit unit = m_model->unit(*row);
        const QRect rect = rowRect(viewport, *row);
        // The checks run again here, whatever the last hover showed. The height is counted from
        // the row's own top: a drop at 250 on a row from 200 to 280 passes 50 of 80, so the piece
        // lands after it.
        if (samples_reorder::drop(*m_state, unit, droppedTexts(dropped->mimeData()),
                                  dropped->position().y() - rect.top(), rect.height()))
            dropped->acceptProposedAction();
        else
            dropped->ignore();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
