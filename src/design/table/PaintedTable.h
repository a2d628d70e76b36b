#pragma once

#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QAbstractItemModel;
class QScrollArea;

namespace orvo {

// The role under which a table's model gives each row's text id.
constexpr int kTableRowIdRole = Qt::UserRole + 1;

// One caption of a table header. width -1 takes the remaining width.
struct PaintedTableColumn
{
    QString caption;
    int width = -1;
    Qt::Alignment alignment = Qt::AlignLeft;
    int leadingInset = 0;
};

class PaintedTable;

// The rows' list: painted by the table's delegate, one row at a time; no
// widget per row. The arrow keys reach the table as steps; clicks, the
// context menu and hover are reported by row.
class PaintedRowList final : public QListView
{
    Q_OBJECT

public:
    explicit PaintedRowList(QWidget *parent = nullptr);

    std::optional<int> hoveredRow() const noexcept { return m_hovered; }
    std::optional<int> pressedRow() const noexcept { return m_pressed; }

signals:
    void moveRequested(int step);
    void rowClicked(int row);
    void rowMenuRequested(int row, const QPoint &globalPosition);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    void setHovered(std::optional<int> row);
    void updateRow(std::optional<int> row);

    std::optional<int> m_hovered;
    std::optional<int> m_pressed;
};

// Paints a row's background by its state (selected green wash; hovered or
// pressed a faint wash; a two-point ring while focused), its content through
// `paintContent`, and the divider under it.
class PaintedRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using PaintContent = std::function<void(QPainter &, const QRectF &, int row)>;

    PaintedRowDelegate(PaintedTable &table, int rowHeight, PaintContent paintContent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    PaintedTable &m_table;
    int m_rowHeight;
    PaintContent m_paintContent;
};

// A table of painted rows: a caption header that stays above the rows, a
// divider, and a vertically scrolling row region built by a model and
// a painting delegate. Below `minimumWidth` header and rows scroll sideways
// together. The selected and focused rows are named by id; a scroll target
// brings a row into view only when it changes; the row at the top of the
// viewport is kept by id across model resets.
class PaintedTable final : public QWidget
{
    Q_OBJECT

public:
    PaintedTable(int minimumWidth, QWidget *parent = nullptr);
    ~PaintedTable() override;

    // The rows' list is read by the columns' captions unless its screen
    // names it.
    void setColumns(const QList<PaintedTableColumn> &columns);
    const QList<PaintedTableColumn> &columns() const noexcept { return m_columns; }
    void setModel(QAbstractItemModel *model, int rowHeight, PaintedRowDelegate::PaintContent paintContent);
    QAbstractItemModel *model() const { return m_model; }
    PaintedRowList *listView() const { return m_list; }
    QWidget *header() const { return m_header; }
    int minimumContentWidth() const noexcept { return m_minimumWidth; }
    // The width the column of header and rows is laid out at.
    int contentWidth() const;

    void setSelectedId(std::optional<QString> id);
    const std::optional<QString> &selectedId() const noexcept { return m_selectedId; }
    void setFocusedId(std::optional<QString> id);
    const std::optional<QString> &focusedId() const noexcept { return m_focusedId; }
    // Scrolls the row into view (the smallest move) when the target differs
    // from the last one; the same target again, or none, scrolls nothing.
    void setScrollTarget(std::optional<QString> id);

    // The id of the row at the top of the viewport, if any.
    std::optional<QString> topRowId() const;
    // Puts the row with that id at the top of the viewport; false when no row has it.
    bool scrollRowToTop(const QString &id);
    QString rowId(int row) const;
    std::optional<int> rowOf(const QString &id) const;
    // A model that indexes its ids finds a row at once; others are searched.
    void setRowLookup(std::function<std::optional<int>(const QString &)> lookup) { m_rowLookup = std::move(lookup); }

signals:
    void rowClicked(int row);
    void moveRequested(int step);
    void rowMenuRequested(int row, const QPoint &globalPosition);
    void topRowChanged(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the rows would show with their window: a table on a hidden
    // page is not laid out until it comes back.
    bool rowsShown() const;
    void updateTopRow();
    // Makes the list's current and selected row the selected id's.
    void followSelection();

    int m_minimumWidth;
    QList<PaintedTableColumn> m_columns;
    QScrollArea *m_sideways = nullptr;
    QWidget *m_header = nullptr;
    PaintedRowList *m_list = nullptr;
    PaintedRowDelegate *m_delegate = nullptr;
    QPointer<QAbstractItemModel> m_model;
    std::optional<QString> m_selectedId;
    std::optional<QString> m_focusedId;
    std::optional<QString> m_scrollTarget;
    std::optional<QString> m_anchorBeforeReset;
    std::optional<QString> m_lastTopRow;
    int m_lastTopOffset = 0;
    // The top row (and how far into it) a reset while hidden left to put back once shown.
    std::optional<std::pair<QString, int>> m_anchorWhileHidden;
    std::function<std::optional<int>(const QString &)> m_rowLookup;
};

} // namespace orvo
