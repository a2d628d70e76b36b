#pragma once

#include <QListView>

namespace orvo {

// A list whose rows are painted with their own actions and a row menu: it
// takes the keys (Return, Enter, Space, the menu key and Shift+F10 open the
// current row's menu, as a right click opens the clicked row's), shows no
// scroll bars of its own (the page scrolls it, growing to its rows) and says
// where the keys moved to, for the page to bring that row into view.
class RowMenuList : public QListView
{
    Q_OBJECT

public:
    explicit RowMenuList(QWidget *parent = nullptr);

    // The row's menu, at the row.
    virtual void openMenu(int row) = 0;

signals:
    // The keys moved to another row: its place in the list.
    void keyedRow(const QRect &rect);

protected:
    // As tall as its model's rows, each `rowHeight` high.
    void fitHeightToRows(int rowHeight);
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace orvo
