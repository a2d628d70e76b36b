/*
 * Shows a model's rows as painted strips under a caption header. The list turns mouse and key
 * events into row numbers and steps, and the table passes these on as signals without changing its
 * selection. Selection, focus and scroll position are held by row id, which rowOf turns into a
 * present row number; hover and press are held by number in the list. The delegate reads both back
 * as it paints. Around a model reset the top row's id and offset are saved first and put back
 * afterwards, or, for hidden rows, when the list shows again.
 */
#include "design/table/PaintedTable.h"

#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <utility>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The caption header: monospaced 9 bold, tracking 0.5, secondary; 16 in from
// the sides, 12 above and below.
class PaintedTableHeader final : public QWidget
{
public:
    explicit PaintedTableHeader(PaintedTable &table, QWidget *parent)
        : QWidget(parent)
        , m_table(table)
    {
        setObjectName(QStringLiteral("tableHeader"));
        const QFontMetricsF metrics(captionFont());
        // Rounded up so a fractional font height is not cut: 10.5 gives 11 + 24 = 35.
        setFixedHeight(int(std::ceil(metrics.height())) + 24);
        repaintOnThemeChange(this);
    }

    static QFont captionFont() { return withTracking(monoFont(9, FontWeight::Bold), 0.5); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(captionFont());
        painter.setPen(kc::textSecondary().current());
        const QList<PaintedTableColumn> &columns = m_table.columns();
        int fixed = 0;
        // A fixed width already includes its leading inset; a column without one adds only the
        // inset here and gets the rest as stretch. With 432 across, inner is 400; a 100 wide
        // column and a flexible one inset by 10 make fixed 110 and stretch 290, so the flexible
        // one is 300 wide with 290 for its caption.
        for (const PaintedTableColumn &column : columns)
            fixed += column.width > 0 ? column.width : column.leadingInset;
        // The rows are as wide as the list's viewport (the scroll bar aside).
        const qreal inner = m_table.listView()->viewport()->width() - 32;
        // Fixed columns wider than the space leave no stretch, not a negative one that would pull
        // later captions back.
        const qreal stretch = std::max<qreal>(0, inner - fixed);
        qreal x = 16;
        for (const PaintedTableColumn &column : columns) {
            const qreal w = column.width > 0 ? column.width : stretch + column.leadingInset;
            const QRectF cell(x + column.leadingInset, 0, std::max<qreal>(0, w - column.leadingInset), height());
            painter.drawText(cell, int(column.alignment | Qt::AlignVCenter) | Qt::TextSingleLine, column.caption);
            x += w;
        }
    }

private:
    PaintedTable &m_table;
};

} // namespace

PaintedRowList::PaintedRowList(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("rows"));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events come only while a button is held, and hover would not follow
    // the pointer.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setThemedBackground(viewport(), kc::ground());
}

void PaintedRowList::keyPressEvent(QKeyEvent *event)
{
    // While the list holds focus the arrows step through it, repeats too;
    // modifiers do not change a step. Every other key goes on as usual.
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        emit moveRequested(event->key() == Qt::Key_Down ? 1 : -1);
        event->accept();
        return;
    }
    // Ignored rather than given to QListView, so the list's own key handling (paging, type-ahead
    // search) stays out and the parent widget gets the key.
    event->ignore();
}

void PaintedRowList::mousePressEvent(QMouseEvent *event)
{
    // Only the press is noted; QListView's handler is not called, so a press does not change the
    // current row by itself.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at.isValid()) {
        m_pressed = at.row();
        updateRow(m_pressed);
    }
    event->accept();
}

void PaintedRowList::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken out before the signal, so a rowClicked handler already finds no pressed row. The press
    // ends whatever button or place the release has, but a click needs the left button and the
    // same row: pressed on 5 and released on 6 is none.
    const std::optional<int> pressed = m_pressed;
    m_pressed.reset();
    updateRow(pressed);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && pressed && at.isValid() && at.row() == *pressed)
        emit rowClicked(*pressed);
    event->accept();
}

void PaintedRowList::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    setHovered(at.isValid() ? std::optional<int>(at.row()) : std::nullopt);
    QListView::mouseMoveEvent(event);
}

void PaintedRowList::leaveEvent(QEvent *event)
{
    setHovered(std::nullopt);
    QListView::leaveEvent(event);
}

void PaintedRowList::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Every row is one height whatever it holds, so a changed row (a
    // portrait arriving) is repainted without QListView's own answer, which
    // lays every row out again: milliseconds a portrait at 190,000 rows.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void PaintedRowList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid())
        emit rowMenuRequested(at.row(), event->globalPos());
    event->accept();
}

void PaintedRowList::setHovered(std::optional<int> row)
{
    // Moves within one row stop here and repaint nothing; crossing into another repaints just the
    // two rows.
    if (row == m_hovered)
        return;
    const std::optional<int> old = m_hovered;
    m_hovered = row;
    updateRow(old);
    updateRow(row);
}

void PaintedRowList::updateRow(std::optional<int> row)
{
    // A remembered row number can outlive its row when the model shrinks; one past the end is
    // skipped.
    if (row && model() && *row < model()->rowCount())
        viewport()->update(visualRect(model()->index(*row, 0)));
}

PaintedRowDelegate::PaintedRowDelegate(PaintedTable &table, int rowHeight, PaintContent paintContent)
    : QStyledItemDelegate(&table)
    , m_table(table)
    , m_rowHeight(rowHeight)
    , m_paintContent(std::move(paintContent))
{
}

QSize PaintedRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // One more point for the divider under the row.
    return {0, m_rowHeight + 1};
}

void PaintedRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRectF all(option.rect);
    // The content area leaves out the divider's point: with a height of 44 and a top of 90,
    // content fills 90 to 134 and the divider 134 to 135.
    const QRectF row(all.left(), all.top(), all.width(), m_rowHeight);
    const QString id = index.data(kTableRowIdRole).toString();
    // With nothing selected the optional is empty and equals no id, not even an empty one. The
    // focus test works the same way.
    const bool selected = m_table.selectedId() == id;
    const bool focused = m_table.focusedId() == id;
    const PaintedRowList *list = m_table.listView();
    const bool hovered = list->hoveredRow() == index.row();
    const bool pressed = list->pressedRow() == index.row();
    // The view uses one painter for all rows, so whatever paintContent changes must be undone
    // before the next row.
    painter->save();
    if (selected)
        painter->fillRect(row, kc::greenWashStrong().current());
    else if (hovered || pressed)
        painter->fillRect(row, kc::textPrimaryWash().current());
    if (m_paintContent)
        m_paintContent(*painter, row, index.row());
    // Drawn after the content, so the ring lies over it. A pen 2 wide is centred on its path, so
    // moving the path in by 1 keeps the whole ring inside the row, clear of the divider.
    if (focused) {
        QPen ring(kc::halfTone().current(), 2);
        ring.setJoinStyle(Qt::MiterJoin);
        painter->setPen(ring);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(row.adjusted(1, 1, -1, -1));
    }
    painter->fillRect(QRectF(all.left(), all.top() + m_rowHeight, all.width(), 1), palette::rule());
    painter->restore();
}

PaintedTable::PaintedTable(int minimumWidth, QWidget *parent)
    : QWidget(parent)
    , m_minimumWidth(minimumWidth)
{
    setObjectName(QStringLiteral("paintedTable"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_sideways = new QScrollArea(this);
    m_sideways->setObjectName(QStringLiteral("sideways"));
    m_sideways->setFrameShape(QFrame::NoFrame);
    // The column fills the viewport until its minimum width stops it: with a minimum of 900 it is
    // 1200 wide in a 1200 viewport, but stays 900 in one of 700, and the last 200 are reached by
    // scrolling sideways.
    m_sideways->setWidgetResizable(true);
    m_sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sideways->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setThemedBackground(m_sideways->viewport(), kc::ground());
    outer->addWidget(m_sideways);

    auto *column = new QWidget(m_sideways);
    column->setObjectName(QStringLiteral("tableColumn"));
    setThemedBackground(column, kc::ground());
    column->setMinimumWidth(m_minimumWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new PaintedTableHeader(*this, column);
    layout->addWidget(m_header);
    layout->addWidget(themedDivider(column));
    m_list = new PaintedRowList(column);
    // The list takes all the height left over and scrolls its rows itself, which keeps the header
    // in place.
    layout->addWidget(m_list, 1);
    m_sideways->setWidget(column);

    connect(m_list, &PaintedRowList::rowClicked, this, &PaintedTable::rowClicked);
    connect(m_list, &PaintedRowList::moveRequested, this, &PaintedTable::moveRequested);
    connect(m_list, &PaintedRowList::rowMenuRequested, this, &PaintedTable::rowMenuRequested);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &PaintedTable::updateTopRow);
    // When the vertical bar comes or goes the viewport's width changes, and with it the header's
    // column positions, though the header's own size does not.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, m_header, [this] { m_header->update(); });
    // The filter catches the list's Show event, where an anchor kept while hidden is put back.
    m_list->installEventFilter(this);
    repaintOnThemeChange(this);
    repaintOnThemeChange(m_list->viewport());
}

PaintedTable::~PaintedTable() = default;

void PaintedTable::setColumns(const QList<PaintedTableColumn> &columns)
{
    m_columns = columns;
    m_header->update();
    // Read by its columns' captions until its screen names it.
    const QString named = m_list->property("orvoNamedByColumns").toString();
    // The property holds the last name made from captions. A name equal to it may be replaced by
    // new captions; any other name was set elsewhere and is left alone.
    if (m_list->accessibleName().isEmpty() || m_list->accessibleName() == named) {
        QStringList captions;
        for (const PaintedTableColumn &column : columns) {
            if (!column.caption.trimmed().isEmpty())
                captions.append(column.caption.trimmed());
        }
        m_list->setAccessibleName(captions.join(QStringLiteral(", ")));
        m_list->setProperty("orvoNamedByColumns", m_list->accessibleName());
    }
}

void PaintedTable::setModel(QAbstractItemModel *model, int rowHeight, PaintedRowDelegate::PaintContent paintContent)
{
    // Otherwise the old model's resets and row changes would still move this table's scroll
    // position and selection.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_delegate = new PaintedRowDelegate(*this, rowHeight, std::move(paintContent));
    m_list->setItemDelegate(m_delegate);
    // Every row is as tall as the delegate says: given as the grid, a new
    // list's layout steps by it instead of asking each row its size (a third
    // of that pass at 160,000 rows). The rows stay as wide as the list.
    m_list->setGridSize(QSize(1, m_delegate->sizeHint(QStyleOptionViewItem(), QModelIndex()).height()));
    // The list connects to the model here, before the handlers below, and Qt calls slots in
    // connection order. On a reset the list has thus dropped its old state before the anchor and
    // selection are put back.
    m_list->setModel(model);
    if (!model)
        return;
    // The row at the top stays at the top across a reload, found by its id,
    // as far into it as the operator had scrolled.
    // Hidden, the rows are not asked where they are (that lays all of them
    // out): the last top row seen stays the anchor until they show again.
    auto offsetBeforeReset = std::make_shared<int>(0);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this, offsetBeforeReset] {
        if (!rowsShown()) {
            // Only the first reset while hidden sets the anchor; later ones keep it, so it still
            // names the row last seen.
            if (!m_anchorWhileHidden && m_lastTopRow)
                m_anchorWhileHidden = std::pair(*m_lastTopRow, m_lastTopOffset);
            return;
        }
        // Both are read while the old rows still exist. A top row starting 12 above the viewport's
        // edge has a visual top of -12, saved as offset 12.
        m_anchorBeforeReset = topRowId();
        const QModelIndex top = m_list->indexAt(QPoint(1, 1));
        *offsetBeforeReset = top.isValid() ? -m_list->visualRect(top).top() : 0;
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this, offsetBeforeReset] {
        if (!rowsShown() && !m_anchorBeforeReset)
            return;
        // Taken out as they are read, so an anchor serves one reset only. With no rows before the
        // reset there is no anchor, and nothing is scrolled.
        const std::optional<QString> anchor = std::exchange(m_anchorBeforeReset, std::nullopt);
        const int offset = std::exchange(*offsetBeforeReset, 0);
        // First the row's top edge goes to the viewport's, then the offset is added: a row at 900
        // with offset 12 ends at 912. The scroll bar clamps a sum past its end.
        if (anchor && scrollRowToTop(*anchor))
            m_list->verticalScrollBar()->setValue(m_list->verticalScrollBar()->value() + offset);
        else if (anchor)
            m_list->scrollToTop();
        // Called directly because valueChanged stays silent when the scroll value is the same,
        // though another row may now be at the top.
        updateTopRow();
    });
    // Rows coming, going or reordered: the selected row stays the current one.
    const auto follow = [this] { followSelection(); };
    // Connected after the anchor handler, so the selection is renewed once the scroll position is
    // settled. A reset clears the list's current row, which is why it has to be set again.
    connect(model, &QAbstractItemModel::modelReset, this, follow);
    connect(model, &QAbstractItemModel::rowsInserted, this, follow);
    connect(model, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(model, &QAbstractItemModel::rowsMoved, this, follow);
    connect(model, &QAbstractItemModel::layoutChanged, this, follow);
}

int PaintedTable::contentWidth() const
{
    return m_sideways->widget()->width();
}

void PaintedTable::setSelectedId(std::optional<QString> id)
{
    if (m_selectedId == id)
        return;
    const std::optional<QString> old = std::exchange(m_selectedId, std::move(id));
    for (const std::optional<QString> &changed : {old, m_selectedId}) {
        if (!changed)
            continue;
        // rowOf gives none without a model, so m_model is set here. An id no row has needs no
        // repaint.
        if (const std::optional<int> row = rowOf(*changed))
            m_list->viewport()->update(m_list->visualRect(m_model->index(*row, 0)));
    }
    followSelection();
}

void PaintedTable::followSelection()
{
    // The list's own current and selected row are what a screen reader and
    // the keyboard go by: they are the selected row, or none.
    QItemSelectionModel *selection = m_list->selectionModel();
    if (!m_model || !selection)
        return;
    const std::optional<int> row = m_selectedId ? rowOf(*m_selectedId) : std::nullopt;
    if (!row) {
        // Clears the current index as well as the selection, so no row is left current for an id
        // that is gone.
        selection->clear();
        return;
    }
    // The table places its rows itself: becoming current scrolls nothing.
    const bool autoScroll = m_list->hasAutoScroll();
    m_list->setAutoScroll(false);
    // The list's NoSelection mode limits only what its own input handling selects; the selection
    // model can still be set directly.
    selection->setCurrentIndex(m_model->index(*row, 0), QItemSelectionModel::ClearAndSelect);
    m_list->setAutoScroll(autoScroll);
}

void PaintedTable::setFocusedId(std::optional<QString> id)
{
    if (m_focusedId == id)
        return;
    m_focusedId = std::move(id);
    // Repaints the visible rows instead of looking up the old and new row by id.
    m_list->viewport()->update();
}

void PaintedTable::setScrollTarget(std::optional<QString> id)
{
    if (id == m_scrollTarget)
        return;
    // Passing none is remembered too, so setting the same id after it scrolls to that row again.
    m_scrollTarget = id;
    if (!id || !m_model)
        return;
    if (const std::optional<int> row = rowOf(*id)) {
        // A kept anchor would otherwise move the list away from this target when it next shows.
        m_anchorWhileHidden.reset();
        m_list->scrollTo(m_model->index(*row, 0), QAbstractItemView::EnsureVisible);
    }
}

QString PaintedTable::rowId(int row) const
{
    return m_model ? m_model->index(row, 0).data(kTableRowIdRole).toString() : QString();
}

std::optional<int> PaintedTable::rowOf(const QString &id) const
{
    if (!m_model)
        return std::nullopt;
    // A lookup's answer is final: when it gives none, the model is not searched.
    if (m_rowLookup)
        return m_rowLookup(id);
    // Searches from row 0 and stops at the first hit, so of rows sharing an id the topmost is
    // found. The cost grows with the row's position.
    const QModelIndexList found =
        m_model->match(m_model->index(0, 0), kTableRowIdRole, id, 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        return std::nullopt;
    return found.first().row();
}

std::optional<QString> PaintedTable::topRowId() const
{
    // A point just inside the corner finds a row that is only partly in view. With rows 45 high
    // scrolled by 100, it falls in row 2, which spans 90 to 135.
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    if (!top.isValid())
        return std::nullopt;
    return top.data(kTableRowIdRole).toString();
}

bool PaintedTable::scrollRowToTop(const QString &id)
{
    // A row placed while hidden is what shows, not the one kept from before.
    m_anchorWhileHidden.reset();
    const std::optional<int> row = rowOf(id);
    // Nothing has been scrolled at this point; the caller decides what a missing row means.
    if (!row)
        return false;
    m_list->scrollTo(m_model->index(*row, 0), QAbstractItemView::PositionAtTop);
    return true;
}

bool PaintedTable::rowsShown() const
{
    return m_list->isVisibleTo(m_list->window());
}

bool PaintedTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::Show && m_anchorWhileHidden) {
        // Copied out and cleared first, since scrollRowToTop resets the member while it still uses
        // the id passed to it.
        const auto [anchor, offset] = *std::exchange(m_anchorWhileHidden, std::nullopt);
        if (scrollRowToTop(anchor))
            m_list->verticalScrollBar()->setValue(m_list->verticalScrollBar()->value() + offset);
        else
            m_list->scrollToTop();
        updateTopRow();
    }
    return QWidget::eventFilter(watched, event);
}

void PaintedTable::updateTopRow()
{
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    // With no rows the last known top row and offset are kept, so they can still serve as an
    // anchor.
    if (!top.isValid())
        return;
    // Updated on every call, even within the same row, while the signal below goes out only when
    // the id changes.
    m_lastTopOffset = -m_list->visualRect(top).top();
    const QString id = top.data(kTableRowIdRole).toString();
    if (id == m_lastTopRow)
        return;
    m_lastTopRow = id;
    emit topRowChanged(id);
}

} // namespace orvo
