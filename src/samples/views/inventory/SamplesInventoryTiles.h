#pragma once

// The inventory's grid: the list that centres its columns, and the painted
// tile of a unit (picture, the "PRIVATE" tag, brand, piece, reference line,
// status), with the bar of a drop and the ring of the item just created.

#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <initializer_list>
#include <optional>

namespace orvo {

class SamplesInventoryModel;

namespace samples_tiles {

// Columns 220 to 360 points wide, 18 apart, at least 26 from either side;
// the tile's texts take 132 under the picture.
inline constexpr int kGap = 18;
inline constexpr int kMinimum = 220;
inline constexpr int kMaximum = 360;
inline constexpr int kSide = 26;
inline constexpr int kTextHeight = 132;
// From a tile's top to the bottom of its piece name, less the picture.
inline constexpr int kNameBelowPicture = 62;

// The present, non-empty texts joined with " · ".
QString joinPresent(std::initializer_list<std::optional<QString>> parts);
// The bar on a row's leading edge where a dragged piece would land.
void paintDropBar(QPainter &painter, const QRectF &rect);

} // namespace samples_tiles

class SamplesTileGrid final : public QListView
{
public:
    using QListView::QListView;

    QMargins margins() const { return viewportMargins(); }
    // Whether the margins changed.
    bool setSideMargins(int left, int right);
    // The room under the last row scrolls with the tiles, so the rows run
    // to the footer instead of stopping a fixed band above it.
    void setBottomRoom(int points);

protected:
    void updateGeometries() override;

private:
    int m_bottomRoom = 0;
};

class SamplesTileDelegate final : public QStyledItemDelegate
{
public:
    SamplesTileDelegate(SamplesInventoryModel &model, std::function<std::optional<int>()> dropRow,
                        std::function<std::optional<int>()> revealedRow, QObject *parent);

    // A tile as wide as `width`, its picture `pictureHeight` high (square
    // while the viewport leaves room for the names under it).
    void setTile(int width, int pictureHeight);
    QSize cellSize() const;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    SamplesInventoryModel &m_model;
    std::function<std::optional<int>()> m_dropRow;
    std::function<std::optional<int>()> m_revealedRow;
    int m_width = samples_tiles::kMinimum;
    int m_pictureHeight = samples_tiles::kMinimum;
};

} // namespace orvo
