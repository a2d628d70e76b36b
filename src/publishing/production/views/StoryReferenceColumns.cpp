/*
 * Arranges two layout items as a wide main column and a narrower side column.
 * StoryColumnWidths::across does the arithmetic for both heightForWidth and setGeometry, and both
 * round down alike, so the height promised to the parent matches the height used in placement.
 * Item 0 is the main column and item 1 the side; a missing one counts as zero height.
 */
#include "publishing/production/views/StoryReferenceColumns.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

int columnsItemHeight(const QLayoutItem *item, int width)
{
    // Without a usable width the item's plain size hint stands in; a null item measures 0.
    if (!item || width <= 0)
        return item ? item->sizeHint().height() : 0;
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

StoryColumnWidths StoryColumnWidths::across(qreal width)
{
    StoryColumnWidths out;
    // At width 1000 main is 952 * 2.2 / 3.2 = 654.5, the side starts at 678.5 and takes 321.5. At
    // width 30 main is 0 and the side gets the remaining 6.
    out.main = std::max(width - 48, qreal(0)) * 2.2 / 3.2;
    out.side = std::max(width - out.main - 24, qreal(0));
    out.sideX = out.main + 24;
    return out;
}

StoryReferenceColumns::StoryReferenceColumns(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

StoryReferenceColumns::~StoryReferenceColumns()
{
    // A layout owns its items, so they are taken out and deleted until takeAt returns null.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void StoryReferenceColumns::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *StoryReferenceColumns::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *StoryReferenceColumns::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int StoryReferenceColumns::heightForWidth(int width) const
{
    const StoryColumnWidths widths = StoryColumnWidths::across(width);
    return std::max(columnsItemHeight(itemAt(0), int(std::floor(widths.main))),
                    columnsItemHeight(itemAt(1), int(std::floor(widths.side))));
}

QSize StoryReferenceColumns::sizeHint() const
{
    return QSize(kOpenWidth, heightForWidth(kOpenWidth));
}

QSize StoryReferenceColumns::minimumSize() const
{
    return QSize(0, 0);
}

void StoryReferenceColumns::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const StoryColumnWidths widths = StoryColumnWidths::across(rect.width());
    // Rounding down keeps the columns inside the rectangle: at 1000 they are 654 wide at 0 and 321
    // wide at 678, ending at 999.
    const int mainWidth = int(std::floor(widths.main));
    const int sideX = int(std::floor(widths.sideX));
    const int sideWidth = int(std::floor(widths.side));
    if (QLayoutItem *main = itemAt(0))
        main->setGeometry(QRect(rect.left(), rect.top(), mainWidth, columnsItemHeight(main, mainWidth)));
    if (QLayoutItem *side = itemAt(1))
        side->setGeometry(QRect(rect.left() + sideX, rect.top(), sideWidth, columnsItemHeight(side, sideWidth)));
}

} // namespace orvo
