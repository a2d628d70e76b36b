#include "design/table/RowMenuList.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <algorithm>

namespace orvo {

RowMenuList::RowMenuList(QWidget *parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void RowMenuList::fitHeightToRows(int rowHeight)
{
    setFixedHeight(std::max(0, model() ? model()->rowCount() : 0) * rowHeight);
}

void RowMenuList::keyPressEvent(QKeyEvent *event)
{
    const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space
                       || event->key() == Qt::Key_Menu
                       || (event->key() == Qt::Key_F10 && event->modifiers().testFlag(Qt::ShiftModifier));
    if (opens && currentIndex().isValid()) {
        openMenu(currentIndex().row());
        event->accept();
        return;
    }
    const int before = currentIndex().row();
    QListView::keyPressEvent(event);
    if (currentIndex().isValid() && currentIndex().row() != before)
        emit keyedRow(visualRect(currentIndex()));
}

void RowMenuList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid())
        return;
    openMenu(index.row());
    event->accept();
}

} // namespace orvo
