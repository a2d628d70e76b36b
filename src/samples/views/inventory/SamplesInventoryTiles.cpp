/*
 * Sizes, scrolls and paints the inventory's tiles. The grid adds side margins and scrollable room
 * under the last row, while the delegate answers one size for all cells and paints each unit
 * inside its cell. The gap between tiles belongs to the cells: cellSize adds it and paint takes
 * half of it off each side, so the two must change together. The model's row number ties a tile to
 * its unit, its picture, the drop mark and the ring.
 */
#include "samples/views/inventory/SamplesInventoryTiles.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/areas/SamplesRowPainting.h"
#include "samples/views/inventory/SamplesInventoryModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace orvo {

using namespace samples_painting;

namespace samples_tiles {

QString joinPresent(std::initializer_list<std::optional<QString>> parts)
{
    // Missing and empty parts are dropped before joining, so a lone reference gets no stray
    // separator and no parts at all give an empty text.
    QStringList kept;
    for (const std::optional<QString> &part : parts) {
        if (part && !part->isEmpty())
            kept.append(*part);
    }
    return kept.join(QStringLiteral(" · "));
}

void paintDropBar(QPainter &painter, const QRectF &rect)
{
    painter.fillRect(QRectF(rect.left(), rect.top(), 3, rect.height()), palette::accent());
}

} // namespace samples_tiles

bool SamplesTileGrid::setSideMargins(int left, int right)
{
    const QMargins margins(left, 0, right, 0);
    // Setting the margins lays the viewport out again, so an unchanged pair stops here.
    if (viewportMargins() == margins)
        return false;
    setViewportMargins(margins);
    return true;
}

void SamplesTileGrid::setBottomRoom(int points)
{
    if (m_bottomRoom == points)
        return;
    m_bottomRoom = points;
    updateGeometries();
}

void SamplesTileGrid::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    // The list's own range stops short of the room: a position inside it
    // would be pulled back before the room is added again.
    const int kept = bar->value();
    QListView::updateGeometries();
    const int content = contentsSize().height();
    if (content <= 0)
        return;
    // With 1000 of content, 80 of room and a viewport of 600, the bar runs to 480 instead of 400.
    // Content that fits together with its room gives 0, and nothing scrolls.
    const int maximum = std::max(0, content + m_bottomRoom - viewport()->height());
    if (bar->maximum() != maximum)
        bar->setRange(0, maximum);
    // The base call may have pulled 450 back to 400; it is restored while the new range still
    // holds it. A position beyond the range stays where the bar put it.
    if (bar->value() != kept && kept <= maximum)
        bar->setValue(kept);
}

// The model is held by reference and must outlive the delegate. Both callbacks are called on each
// paint without a test, so neither may be empty.
SamplesTileDelegate::SamplesTileDelegate(SamplesInventoryModel &model, std::function<std::optional<int>()> dropRow,
                                         std::function<std::optional<int>()> revealedRow, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_dropRow(std::move(dropRow))
    , m_revealedRow(std::move(revealedRow))
{
}

// Only stores the sizes and does not tell the view, so the caller must have the grid laid out
// again for new cells to show.
void SamplesTileDelegate::setTile(int width, int pictureHeight)
{
    m_width = width;
    m_pictureHeight = pictureHeight;
}

QSize SamplesTileDelegate::cellSize() const
{
    // At the default sizes a cell is 220 + 18 = 238 wide and 220 + 132 + 18 = 370 high.
    return {m_width + samples_tiles::kGap, m_pictureHeight + samples_tiles::kTextHeight + samples_tiles::kGap};
}

QSize SamplesTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return cellSize(); }

void SamplesTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    const SamplesStockUnit &unit = m_model.unit(row);
    const qreal half = samples_tiles::kGap / 2.0;
    const QRectF tile = QRectF(option.rect).adjusted(half, half, -half, -half);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool hovered = option.state & QStyle::State_MouseOver;
    QPainterPath outline;
    // Half a point inward, so the one-point border falls inside the tile instead of straddling its
    // edge.
    outline.addRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    painter->fillPath(outline, hovered ? palette::surfaceInset() : palette::surface());
    painter->setPen(QPen(hovered ? palette::borderStrong() : palette::border(), 1));
    painter->drawPath(outline);

    // Inset by the border's width, and as high as setTile said rather than measured from the cell.
    const QRectF picture(tile.left() + 1, tile.top() + 1, tile.width() - 2, m_pictureHeight - 2);
    paintPlate(*painter, picture, m_model.thumbnail(row), 10);
    if (!unit.exposed) {
        const QFont font = monoFont(9);
        const QString tag = QStringLiteral("PRIVATE");
        const QSizeF size(QFontMetricsF(font).horizontalAdvance(tag) + 16, QFontMetricsF(font).height() + 10);
        // Sized from the text and placed from the right, so the tag keeps 12 from the picture's
        // edge. It is drawn after the picture in order to lie on it.
        const QRectF box(picture.right() - 12 - size.width(), picture.top() + 12, size.width(), size.height());
        QPainterPath plate;
        plate.addRoundedRect(box, 4, 4);
        painter->fillPath(plate, palette::surface());
        drawText(*painter, box, font, palette::textSecondary(), tag, Qt::AlignCenter);
    }

    const qreal left = tile.left() + 16;
    const qreal width = tile.width() - 32;
    // Measured from the tile's top, less the picture's height, the brand starts at 15, the name at
    // 38, the reference line at 69 and the status at 94. Cells are not measured from their texts,
    // so another line must fit within kTextHeight or raise it.
    qreal y = picture.bottom() + 16;
    drawText(*painter, QRectF(left, y, width, 14), withTracking(monoFont(10), 0.8), palette::textSecondary(),
             unit.brandName.toUpper());
    y += 14 + 9;
    drawText(*painter, QRectF(left, y, width, 22), interFont(16, FontWeight::Bold), palette::textPrimary(),
             unit.pieceName);
    y += 22 + 9;
    drawText(*painter, QRectF(left, y, width, 16), interFont(12), palette::textSecondary(),
             samples_tiles::joinPresent({unit.agencyReference, unit.size}));
    y += 16 + 9;
    paintPill(*painter, QPointF(left, y), samplesStatusLabel(unit.custody),
              unit.custody != QLatin1String("in_stock"));
    // The item just created: ringed as a selected row is washed.
    if (m_revealedRow() == row) {
        painter->setPen(QPen(palette::accent(), 2));
        painter->drawPath(outline);
    }
    // An empty optional equals no row, so without a drop target no tile gets the bar. It comes
    // last and lies over the border and the ring.
    if (m_dropRow() == row)
        samples_tiles::paintDropBar(*painter, tile);
    painter->restore();
}

} // namespace orvo
