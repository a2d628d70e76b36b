#pragma once

#include <QLayout>
#include <QList>

namespace orvo {

// Lines short widgets (chips, tags) up left to right in their order and
// starts a new row when the next would pass the width; `spacing` stands
// between the items of a row and between rows. Items keep their ideal size;
// an item first in its row stays there even when it is wider than the row.
class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(qreal spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    // The positions of items of these sizes in a row of `width`, and the height they take.
    static QList<QPointF> arrange(const QList<QSizeF> &sizes, qreal width, qreal spacing, qreal *height);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSizeF> itemSizes() const;

    qreal m_spacing;
    QList<QLayoutItem *> m_items;
};

} // namespace orvo
