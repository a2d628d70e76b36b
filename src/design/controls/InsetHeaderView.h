#pragma once

#include <QHeaderView>

namespace orvo {

// A table header whose titles start where the cells' text starts: the
// delegates of our tables draw their text inset from the cell's edge, and a
// title at the section's edge would sit left of its column.
class InsetHeaderView final : public QHeaderView
{
public:
    InsetHeaderView(Qt::Orientation orientation, int leadingInset, int trailingInset, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_leadingInset;
    int m_trailingInset;
};

} // namespace orvo
