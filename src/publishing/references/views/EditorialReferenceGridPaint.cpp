// How the reference grid paints its tiles: a folder's cover or "Empty
// folder", a reference's picture (centred in its frame), spinner or "Preview
// unavailable", the names on two lines at most, and the control plates.
#include "publishing/references/views/EditorialReferenceGrid.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/references/EditorialMoodboardState.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace orvo {

// Lays the name out with the text engine for at most two lines and returns their text. A short
// name gives one entry, so callers must go by the list's size and not assume two.
QStringList referenceTileLines(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    // A name without spaces breaks where it must, as one with them does.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (int n = 0; n < 2; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Setting the width is what breaks the line: its start and length are read only after
        // this, and the next createLine carries on from where it ended.
        line.setLineWidth(width);
        // The second line takes all the text that is left, not just what fits, so that elidedText
        // can mark the cut. A name needing three lines would otherwise lose its end with no
        // ellipsis.
        lines << (n == 1 ? metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width)
                         : text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

namespace {

// `text` in the painter's font on two lines at most within `box`.
void paintTwoLines(QPainter &painter, const QRect &box, const QString &text)
{
    const QFontMetrics metrics(painter.font());
    const QStringList lines = referenceTileLines(text, painter.font(), box.width());
    // The box gives the left edge, top and width; its height is not consulted. Line n sits n line
    // spacings below the top.
    for (int n = 0; n < lines.size(); ++n)
        painter.drawText(QRect(box.left(), box.top() + n * metrics.lineSpacing(), box.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines.at(n));
}

} // namespace

void EditorialReferenceGrid::paintEvent(QPaintEvent *event)
{
    if (tileCount() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the rows the exposed area crosses are painted.
    const Columns columns = columnsFor(width());
    const int step = tileHeight() + kRowGap;
    // Rows are counted from the widget's top edge, each with the gap below it. With a step of 200,
    // an exposed area from y 450 to 899 paints rows 2 to 4.
    const int firstRow = std::max(0, event->rect().top() / step);
    const int lastRow = event->rect().bottom() / step;
    QList<EditorialAssetReference> wanted;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns.count; ++column) {
            const int index = row * columns.count + column;
            // `lastRow` may lie past the last tile, as it comes from the exposed area alone. The
            // break leaves only the inner loop, and any later row stops at its first column.
            if (index >= tileCount())
                break;
            // Folders come first in the tile order and references follow. With 3 folders, tile 5
            // is reference 2, hence the subtraction of folderCount() wherever a reference is
            // looked up.
            if (isFolderTile(index)) {
                paintFolderTile(painter, index);
                if (const std::optional<EditorialAssetReference> &cover = m_folders.at(index).cover)
                    want(*cover, wanted);
                continue;
            }
            paintTile(painter, index);
            want(m_references.at(index - folderCount()), wanted);
        }
    }
    // Asked for after the paint: the store announces, which must not repaint
    // from inside this one.
    if (!wanted.isEmpty())
        QMetaObject::invokeMethod(this, [this, wanted] { emit thumbnailsWanted(wanted); }, Qt::QueuedConnection);
}

// Collects a reference whose thumbnail the store has no entry for, once, however often the tile is
// repainted. `m_asked` holds the requests still without an answer.
void EditorialReferenceGrid::want(const EditorialAssetReference &reference, QList<EditorialAssetReference> &wanted)
{
    // Any entry counts as an answer, an unavailable one too. Forgetting the request here lets the
    // picture be asked for again if its entry later leaves the store.
    if (!m_state || m_state->thumbnails().contains(reference.id))
        m_asked.remove(reference.id);
    else if (!m_asked.contains(reference.id)) {
        // Noted at once, before the queued signal goes out, so a folder cover that also has its
        // own tile is not listed twice in one paint.
        m_asked.insert(reference.id);
        wanted.append(reference);
    }
}

void EditorialReferenceGrid::paintPlate(QPainter &painter, const QRect &plate)
{
    QPainterPath platePath;
    platePath.addRoundedRect(QRectF(plate), 5, 5);
    painter.fillPath(platePath, atOpacity(palette::surface(), 0.94));
}

// The painter is shared by all the tiles and is not saved here, so pen and font are set anew
// before each piece of text.
void EditorialReferenceGrid::paintFolderTile(QPainter &painter, int index)
{
    const FolderTile &shown = m_folders.at(index);
    const QRect tile = tileRect(index);
    // The drop highlight while a drag is over the folder and it may take one.
    if (m_targetedFolder == shown.folder.id && m_state && m_state->canEdit()) {
        QPainterPath lit;
        // The half-pixel inset keeps the 1-wide outline, which straddles its path, inside the
        // tile. The highlight goes down first, so the cover and the name lie on top of it.
        lit.addRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(lit, palette::selectionFill());
        painter.setPen(QPen(palette::accent(), 1));
        painter.drawPath(lit);
    }
    const QRect frame(tile.left(), tile.top(), tile.width(), kPictureHeight);
    if (shown.cover) {
        paintPicture(painter, frame, *shown.cover);
    } else {
        QPainterPath well;
        well.addRoundedRect(QRectF(frame), 6, 6);
        painter.fillPath(well, atOpacity(palette::surfaceInset(), 0.6));
        const QFont caption = interFont(12);
        const int lineHeight = QFontMetrics(caption).lineSpacing();
        const int iconSide = 30;
        // Symbol, a gap of 10 and the caption are centred as one block. With a caption line of 15
        // the block is 55 high and starts 27 above the centre.
        const int top = frame.center().y() - (iconSide + 10 + lineHeight) / 2;
        tintedSymbolIcon(QStringLiteral("folder"), palette::entry(palette::Name::textSecondary))
            .paint(&painter, QRect(frame.center().x() - iconSide / 2, top, iconSide, iconSide));
        painter.setFont(caption);
        painter.setPen(palette::textSecondary());
        painter.drawText(QRect(frame.left(), top + iconSide + 10, frame.width(), lineHeight), Qt::AlignCenter,
                         QStringLiteral("Empty folder"));
    }

    // The name row: the folder symbol, the name on two lines at most, the count at the end.
    const QFont nameFont = interFont(13, FontWeight::Medium);
    const QFontMetrics nameMetrics(nameFont);
    // QRect::bottom() is the last row inside the frame, so the 1 steps to the first row below it.
    const int rowTop = frame.bottom() + 1 + kTitleGap;
    // Centred on the first line of the name, not on both: with a line spacing of 18 the symbol
    // starts 2 down.
    const QRect symbol(tile.left(), rowTop + (nameMetrics.lineSpacing() - 14) / 2, 14, 14);
    tintedSymbolIcon(QStringLiteral("folder"), palette::entry(palette::Name::textPrimary)).paint(&painter, symbol);
    const QFont countFont = monoFont(10);
    const QString count = QString::number(shown.folder.itemCount);
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
    painter.setFont(countFont);
    painter.setPen(palette::textSecondary());
    painter.drawText(QRect(tile.right() - countWidth, rowTop, countWidth + 1, nameMetrics.lineSpacing()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, count);
    // The name keeps clear of the symbol and the count on both of its lines. With the tile's right
    // edge at 199, the symbol's at 13 and a count 12 wide, the name runs from 22 to 179 and the
    // count's box starts at 187. A tile too narrow gives a width of 0, not a negative one.
    const QRect name(symbol.right() + 1 + 8, rowTop, std::max(0, tile.right() - countWidth - 8 - symbol.right() - 8),
                     2 * nameMetrics.lineSpacing());
    painter.setFont(nameFont);
    painter.setPen(palette::textPrimary());
    paintTwoLines(painter, name, shown.folder.name);

    const QRect menu = menuButtonRect(index);
    // The plate is painted after the picture and before the symbol, since each covers what is
    // already there.
    paintPlate(painter, menu.adjusted(-kPlatePadding, -kPlatePadding, kPlatePadding, kPlatePadding));
    // The integer centre of an even-sided rectangle leans up and left, so 7 and not 8 is taken off
    // for a side of 16. In a button 24 wide the symbol covers 4 to 19, with 4 free on either side.
    tintedSymbolIcon(QStringLiteral("ellipsis"), palette::entry(palette::Name::textPrimary))
        .paint(&painter, QRect(menu.center() - QPoint(7, 7), QSize(16, 16)));
}

// `index` must be that of a reference tile: a folder's index would turn negative in the lookup.
void EditorialReferenceGrid::paintTile(QPainter &painter, int index)
{
    const EditorialAssetReference &reference = m_references.at(index - folderCount());
    const QRect tile = tileRect(index);
    const QRect frame(tile.left(), tile.top(), tile.width(), kPictureHeight);
    paintPicture(painter, frame, reference);

    painter.setFont(interFont(12));
    // The name is dimmed when there is a selected version that cannot be opened. A reference with
    // no selected version keeps the full colour.
    painter.setPen(canOpen(reference) || !reference.selectedVersion ? palette::textPrimary()
                                                                    : atOpacity(palette::textPrimary(), 0.6));
    const QFontMetrics metrics(painter.font());
    const QRect title(tile.left(), frame.bottom() + 1 + kTitleGap, tile.width(), 2 * metrics.lineSpacing());
    paintTwoLines(painter, title, tileName(index));

    // The control plate in the top-trailing corner.
    const QRect menu = menuButtonRect(index);
    const QRect remove = deleteButtonRect(index);
    paintPlate(painter, menu.united(remove).adjusted(-kPlatePadding, -kPlatePadding, kPlatePadding, kPlatePadding));
    // Without a state the tile counts as read-only. The trash symbol is still drawn then, in its
    // disabled look, so the plate keeps its shape.
    const bool editable = m_state && m_state->canEdit();
    const QSize icon(16, 16);
    tintedSymbolIcon(QStringLiteral("ellipsis"), palette::entry(palette::Name::textPrimary))
        .paint(&painter, QRect(menu.center() - QPoint(7, 7), icon));
    tintedSymbolIcon(QStringLiteral("trash"), palette::entry(palette::Name::textPrimary))
        .paint(&painter, QRect(remove.center() - QPoint(7, 7), QSize(14, 14)), Qt::AlignCenter,
               editable ? QIcon::Normal : QIcon::Disabled);
}

// Used for references and folder covers alike. The clip, font and pen set here are undone by the
// restore at the end, so every branch must run through to it.
void EditorialReferenceGrid::paintPicture(QPainter &painter, const QRect &frame,
                                          const EditorialAssetReference &reference)
{
    QPainterPath well;
    well.addRoundedRect(QRectF(frame), 6, 6);
    painter.save();
    painter.setClipPath(well);
    painter.fillPath(well, atOpacity(palette::surfaceInset(), 0.6));
    using Content = EditorialMoodboardState::Thumbnail::Content;
    // The conditional yields a temporary hash, which the const reference keeps alive to the end of
    // the function. `entry` points into it and stays valid for as long.
    const auto &thumbnails = m_state ? m_state->thumbnails() : QHash<QUuid, EditorialMoodboardState::Thumbnail>();
    const auto entry = thumbnails.constFind(reference.id);
    // A ready entry with a null image fails this test and ends at the spinner, as does a reference
    // with no entry yet.
    if (entry != thumbnails.cend() && entry->content == Content::ready && !entry->image.isNull()) {
        const QPixmap pixmap = scaledThumbnail(reference.id, entry->image, frame.size());
        // Centred on the frame's true middle, on whole device pixels (no
        // blur): the integer centre of a rectangle leans up and to the left.
        const qreal ratio = pixmap.devicePixelRatio();
        const QSizeF shown = pixmap.deviceIndependentSize();
        // At a ratio of 2, a picture 150 wide in a frame 201 wide starts 25.5 in, which is device
        // pixel 51.
        const QPointF origin(frame.left() + std::round((frame.width() - shown.width()) * ratio / 2) / ratio,
                             frame.top() + std::round((frame.height() - shown.height()) * ratio / 2) / ratio);
        // The target is in logical units and the source in the pixmap's own pixels, so the picture
        // is copied pixel for pixel and not scaled again.
        painter.drawPixmap(QRectF(origin, shown), pixmap, QRectF(pixmap.rect()));
    } else if (entry != thumbnails.cend() && entry->content == Content::unavailable) {
        painter.setFont(interFont(12));
        painter.setPen(palette::textSecondary());
        painter.drawText(frame, Qt::AlignCenter, QStringLiteral("Preview unavailable"));
    } else {
        // A small spinner's ring while the picture is on its way.
        QPen pen(palette::textSecondary(), 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QRectF ring(QPointF(frame.center()) - QPointF(8, 8), QSizeF(16, 16));
        // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and runs
        // clockwise through three quarters of the ring to nine o'clock.
        painter.drawArc(ring, 90 * 16, -270 * 16);
    }
    painter.restore();
}

// Keeps one scaled pixmap per reference, so a repaint does not repeat the smooth scaling. A
// changed source image or frame size replaces it.
QPixmap EditorialReferenceGrid::scaledThumbnail(const QUuid &reference, const QImage &image, const QSize &frame)
{
    // A reference seen for the first time gets an empty entry here, which the null check on the
    // pixmap then sends on to be filled.
    Scaled &scaled = m_scaled[reference];
    if (scaled.image == image.cacheKey() && scaled.frame == frame && !scaled.pixmap.isNull())
        return scaled.pixmap;
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels and then marked with the ratio. At a ratio of 2, a 480×640 image in
    // a 200×150 frame becomes 225×300 pixels and shows 112.5×150.
    QImage fitted = image.scaled(frame * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    scaled = Scaled{image.cacheKey(), frame, QPixmap::fromImage(std::move(fitted))};
    return scaled.pixmap;
}

} // namespace orvo
