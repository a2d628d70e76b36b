#include "design/controls/InsetHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace orvo {

InsetHeaderView::InsetHeaderView(Qt::Orientation orientation, int leadingInset, int trailingInset, QWidget *parent)
    : QHeaderView(orientation, parent)
    , m_leadingInset(leadingInset)
    , m_trailingInset(trailingInset)
{
}

void InsetHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The style draws the section as usual, and its title where the column's
    // cells put their text.
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    option.rect = rect.adjusted(m_leadingInset, 0, -m_trailingInset, 0);
    option.text = option.fontMetrics.elidedText(option.text, Qt::ElideRight, option.rect.width());
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
    painter->restore();
}

} // namespace orvo
