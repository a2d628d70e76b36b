/*
 * Places items in wrapping rows. arrange() does the arithmetic without touching a widget, and the
 * height query, the size hint and the actual placement all feed it itemSizes(), so they agree on
 * where rows break. The layout owns the items added to it: takeAt hands one over to its caller,
 * and the destructor deletes those left.
 */
#include "design/layout/FlowLayout.h"

#include <QWidget>

#include <cmath>
#include <limits>

namespace orvo {

FlowLayout::FlowLayout(qreal spacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QList<QPointF> FlowLayout::arrange(const QList<QSizeF> &sizes, qreal width, qreal spacing, qreal *height)
{
    QList<QPointF> positions;
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    for (const QSizeF &size : sizes) {
        // The x > 0 test keeps a too-wide first item from opening an empty row. With width 100,
        // spacing 8 and widths 40, 50 and 30, the second starts at 48 and ends at 98; the third
        // would start at 106, so it moves to the next row.
        if (x > 0 && x + size.width() > width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        positions.append({x, y});
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
    }
    if (height)
        *height = y + rowHeight;
    return positions;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QList<QSizeF> FlowLayout::itemSizes() const
{
    QList<QSizeF> sizes;
    for (QLayoutItem *item : m_items) {
        // A hidden widget keeps a zero-size entry, because setGeometry matches sizes and positions
        // to m_items by index.
        if (item->widget() && item->widget()->isHidden())
            sizes.append(QSizeF(0, 0));
        else
            sizes.append(QSizeF(item->sizeHint()));
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    qreal height = 0;
    arrange(itemSizes(), width, m_spacing, &height);
    return int(std::ceil(height));
}

QSize FlowLayout::sizeHint() const
{
    qreal height = 0;
    const QList<QSizeF> sizes = itemSizes();
    // An infinite width never breaks, so this is the height of a single row.
    arrange(sizes, std::numeric_limits<qreal>::infinity(), m_spacing, &height);
    qreal width = 0;
    for (const QSizeF &size : sizes)
        width += size.width() + m_spacing;
    // The sum holds one spacing too many: 40 and 50 with spacing 8 add up to 106, less 8 is 98.
    // Without items the difference is negative and becomes 0.
    return QSize(int(std::ceil(std::max<qreal>(0, width - m_spacing))), int(std::ceil(height)));
}

QSize FlowLayout::minimumSize() const
{
    // The largest single minimum, not a sum, so the layout can shrink until each row holds one
    // item.
    QSize widest;
    for (QLayoutItem *item : m_items)
        widest = widest.expandedTo(item->minimumSize());
    return widest;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QList<QSizeF> sizes = itemSizes();
    const QList<QPointF> positions = arrange(sizes, rect.width(), m_spacing, nullptr);
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setGeometry(QRect(QPoint(rect.x() + int(positions[i].x()), rect.y() + int(positions[i].y())),
                                      sizes[i].toSize()));
}

} // namespace orvo
