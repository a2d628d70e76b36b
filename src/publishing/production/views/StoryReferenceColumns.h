#pragma once

#include <QLayout>
#include <QList>

namespace orvo {

// The widths of the Story sheet's two columns across `width`: the main
// column takes 2.2/3.2 of the width less 48, then a 24-point gutter, then the
// side column the rest; never negative.
struct StoryColumnWidths
{
    qreal main = 0;
    qreal side = 0;
    qreal sideX = 0;
    static StoryColumnWidths across(qreal width);
};

// Lays exactly two widgets side by side, the main column then the side
// column, each at its natural height for its width, top-aligned; as tall as
// the taller. Without a width to go by it measures as 1000 wide.
class StoryReferenceColumns final : public QLayout
{
public:
    explicit StoryReferenceColumns(QWidget *parent = nullptr);
    ~StoryReferenceColumns() override;

    static constexpr int kOpenWidth = 1000;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QLayoutItem *> m_items;
};

} // namespace orvo
