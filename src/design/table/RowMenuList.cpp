#include "design/table/RowMenuList.h"

#include "design/kit/ShownNow.h"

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
    const int height = std::max(0, model() ? model()->rowCount() : 0) * rowHeight;
    if (minimumHeight() == height && maximumHeight() == height)
        return;
    const bool grows = height > minimumHeight();
    setFixedHeight(height);
    // A page growing round the list takes its height at once: a key pressed
    // next scrolls to a row the page already reaches. A shrink stays with the
    // layouts' own turns, so what replaces the rows (a panel, a bar) is
    // placed with it and a scroll near the end is not pulled up between.
    if (grows)
        placeNow(*this);
}

void RowMenuList::keyPressEvent(QKeyEvent *event)
{
    // The rows stand where the page shows them before a key moves along
    // them: a list just shown or grown may not be placed yet, and its own
    // view would scroll instead of the page.
    placeNow(*this);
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
