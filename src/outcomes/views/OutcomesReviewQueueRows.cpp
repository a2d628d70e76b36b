// The review queue's list: its painted rows, the thumbnails they show and
// where a candidate's picture comes from.
#include "outcomes/views/OutcomesReviewQueueParts.h"
#include "outcomes/views/OutcomesReviewQueueView.h"

#include "design/images/TovelImageCache.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomesState.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTime>

namespace orvo {

namespace review_queue {

using palette::Name;

namespace {

// The painted rows need a plain QColor for the current theme, where the detail's labels use the
// DynamicColor from statusInk. The two pick the same palette colours and should be changed
// together.
QColor statusColor(const QString &status)
{
    if (status == QStringLiteral("approved"))
        return palette::accent();
    if (status == QStringLiteral("rejected"))
        return palette::danger();
    if (status == QStringLiteral("pending"))
        return palette::warning();
    return palette::textSecondary();
}


// A small indeterminate progress ring, turning with the clock.
void paintProgressRing(QPainter &painter, const QPointF &centre, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette::textMuted(), 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The angle comes from the milliseconds within the current second, so the ring makes one turn
    // a second: at 250 ms it stands at 90 degrees. It moves only when the area is painted again,
    // as no timer is kept here.
    const int turn = int(QTime::currentTime().msecsSinceStartOfDay() % 1000) * 360 / 1000;
    // drawArc counts in sixteenths of a degree and runs anticlockwise for positive angles, so the
    // negated start turns the ring clockwise. The span of 270 degrees leaves a quarter open, which
    // makes the turning visible.
    painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -turn * 16, 270 * 16);
    painter.restore();
}

} // namespace

// Draws one of three states: the image if there is one, the ring while loading, else the initials.
// An image wins over the loading flag.
void paintThumbnail(QPainter &painter, const QRectF &frame, const QImage &image, const ReviewQueueItem &item,
                    qreal radius, bool loading)
{
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(frame, radius, radius);
    painter.setClipPath(clip);
    if (loading && image.isNull()) {
        // Downloading: the progress ring on a lighter ground.
        painter.fillRect(frame, palette::entry(Name::mutedSurface).atOpacity(0.4).current());
        // This branch returns early, so it has to balance the save itself. The ring is drawn after
        // the rounded clip is gone.
        painter.restore();
        // The radius is 6 for both row frames, since 40 / 4 = 10 and 26 / 4 = 6.5 are larger.
        // Frames narrower than 24 get a smaller ring.
        paintProgressRing(painter, frame.center(), std::min<qreal>(6, frame.width() / 4));
        return;
    }
    painter.fillRect(frame, palette::entry(Name::mutedSurface).current());
    if (!image.isNull()) {
        outcomesPaintImageFilling(painter, frame, image);
    } else {
        painter.setPen(palette::textMuted());
        painter.setFont(monoFont(8, FontWeight::Bold));
        // The first two characters of the label stand in for the picture: a label "Web" gives
        // "WE".
        painter.drawText(frame, Qt::AlignCenter, item.platformLabel().left(2).toUpper());
    }
    painter.restore();
}

namespace {

// The counterpart of platformInk for painting, with the same fixed brand colours. A platform added
// to one needs adding to the other.
QColor platformColor(const QString &platform)
{
    if (platform == QLatin1String("instagram"))
        return QColor::fromRgbF(0.83f, 0.18f, 0.55f);
    if (platform == QLatin1String("tiktok"))
        return palette::textPrimary();
    if (platform == QLatin1String("youtube"))
        return QColor::fromRgbF(1.0f, 0.2f, 0.2f);
    if (platform == QLatin1String("web"))
        return palette::accent();
    return palette::textSecondary();
}

// A caption on its tinted capsule; the width it took.
qreal paintBadge(QPainter &painter, QPointF at, qreal height, const QString &text, const QFont &font, QColor ink,
                 qreal fillOpacity)
{
    // The 8 extra pixels are 4 on each side of the centred text.
    const qreal width = QFontMetricsF(font).horizontalAdvance(text) + 8;
    const QRectF box(at.x(), at.y(), width, height);
    // An opacity of 0 leaves out the capsule and draws the bare text, as for an explicit match.
    // The width still includes the padding.
    if (fillOpacity > 0) {
        QColor fill = ink;
        fill.setAlphaF(fillOpacity);
        QPainterPath capsule;
        capsule.addRoundedRect(box, 3, 3);
        painter.fillPath(capsule, fill);
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
    return width;
}

// The row: the picture, then the name with its platform and status, the
// excerpt, and the markers (how it matched, its surface, recipient, media).
} // namespace

void paintQueueRow(QPainter &painter, const QRectF &rect, const ReviewQueueItem &item, const QImage &thumb, bool selected,
                   bool loading)
{
    const QRectF frame = reviewQueueThumbnailFrame(rect, item);
    paintThumbnail(painter, frame, thumb, item, 4, loading);
    const ReviewQueueRowText text = reviewQueueRowText(item);
    // The texts start at the same place whatever the picture's width.
    const QRectF inner = rect.adjusted(16 + kQueueThumbSide + 8, 6, -16, -6);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Title line.
    const QFont markFont = outcomesTracked(monoFont(7, FontWeight::Bold), 0.5);
    const QString status = item.reviewStatus.toUpper();
    const qreal lineHeight = 14;
    const qreal statusWidth = QFontMetricsF(markFont).horizontalAdvance(status) + 10;
    paintBadge(painter, QPointF(inner.right() - statusWidth, inner.top() + 1), lineHeight - 2, status, markFont,
               statusColor(item.reviewStatus), 0.1);
    // The platform's dot spans 1 to 7 pixels from the text's left edge, and the name begins at 12,
    // clear of it.
    painter.setBrush(platformColor(item.sourcePlatform));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(inner.left() + 4, inner.top() + lineHeight / 2), 3, 3);
    const QFont nameFont = text.nameIsHandle ? monoFont(9, FontWeight::Bold)
                                             : interFont(11, selected ? FontWeight::Bold : FontWeight::Medium);
    const qreal nameLeft = inner.left() + 12;
    // The name gets what the dot and the status leave. In a row 300 wide the texts run from 64 to
    // 284; with a statusWidth of 50 the name has 284 - 50 - 6 - 76 = 152 pixels. A very narrow row
    // gives 0 rather than a negative width.
    const qreal nameWidth = std::max<qreal>(0, inner.right() - statusWidth - 6 - nameLeft);
    painter.setFont(nameFont);
    painter.setPen(palette::textPrimary());
    painter.drawText(QRectF(nameLeft, inner.top(), nameWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(text.name, Qt::ElideRight, nameWidth));

    // Excerpt line.
    qreal y = inner.top() + lineHeight + 3;
    // Without an excerpt y stays where it is, and the markers move up into its place.
    if (text.excerpt) {
        const QFont excerptFont = interFont(10);
        const QFontMetricsF metrics(excerptFont);
        const qreal height = metrics.lineSpacing() * text.excerptLines;
        QString shown = *text.excerpt;
        // A single line is flattened first, so line breaks in the text become spaces, and is then
        // cut with an ellipsis. A longer excerpt wraps, and the clip below cuts off what exceeds
        // its lines.
        if (text.excerptLines == 1)
            shown = metrics.elidedText(shown.simplified(), Qt::ElideRight, inner.width());
        painter.setFont(excerptFont);
        painter.setPen(palette::textSecondary());
        painter.setClipRect(QRectF(inner.left(), y, inner.width(), height));
        painter.drawText(QRectF(inner.left(), y, inner.width(), height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         shown);
        // The markers lie below the excerpt's clip and would not appear if it stayed on.
        painter.setClipping(false);
        y += height + 3;
    }

    // Markers line.
    const qreal markHeight = 12;
    qreal x = inner.left();
    const QColor amber = palette::warning();
    // Each marker moves x past its own width and a gap of 6, so the next one starts where this one
    // ended. An inferred match has the star and a tinted capsule, an explicit one plain accent
    // text.
    x += paintBadge(painter, QPointF(x, y), markHeight,
                    text.inferred ? QStringLiteral("\u2726 ") + text.match : text.match,
                    outcomesTracked(monoFont(7, FontWeight::Bold), 0.3), text.inferred ? amber : palette::accent(),
                    text.inferred ? 0.12 : 0)
         + 6;
    if (text.surface) {
        const QColor ink = *text.surface == QLatin1String("STORY") ? QColor::fromRgbF(0.55f, 0.3f, 0.78f)
                                                                   : QColor::fromRgbF(0.95f, 0.2f, 0.5f);
        x += paintBadge(painter, QPointF(x, y), markHeight, *text.surface, markFont, ink, 0.12) + 6;
    }
    const QFont smallFont = monoFont(7);
    // The recipient comes first and so gets the room before the media type does.
    for (const auto &[piece, ink] : {std::pair{text.recipient, palette::textSecondary()},
                                     std::pair{text.mediaType, palette::textMuted()}}) {
        if (!piece)
            continue;
        const qreal room = std::max<qreal>(0, inner.right() - x);
        painter.setFont(smallFont);
        painter.setPen(ink);
        const QString shown = QFontMetricsF(smallFont).elidedText(*piece, Qt::ElideRight, room);
        painter.drawText(QRectF(x, y, room, markHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
        // The advance uses the shortened text, not the full one, so the next piece follows what
        // was really drawn.
        x += QFontMetricsF(smallFont).horizontalAdvance(shown) + 6;
    }
    painter.restore();
}

// The candidate's picture from its signed storage address, else the address
// recorded with the capture; null when there is none or it cannot be had.
QCoro::Task<QImage> captureThumbnailImage(QPointer<OutcomesState> state, QPointer<TovelImageCache> images,
                                          ReviewQueueItem item)
{
    std::optional<QUrl> resolved;
    bool failed = false;
    if (state && item.thumbnailStoragePath && !item.thumbnailStoragePath->isEmpty()) {
        QCoro::Task<std::optional<QUrl>> signing = state->captureThumbnailURL(*item.thumbnailStoragePath);
        resolved = co_await std::move(signing);
        // An empty address can mean that signing was not tried or that it gave nothing. The flag
        // tells captureThumbnailAddress which of the two it was.
        failed = !resolved;
    }
    const std::optional<QUrl> address = captureThumbnailAddress(item, resolved, failed);
    // The cache is checked only here, after the wait for signing, because the pointer may have
    // become null in the meantime.
    if (!address || !images)
        co_return QImage();
    // The cache downloads without the session's token and caps what it keeps.
    QCoro::Task<QImage> downloading = images->image(address->toString(), std::nullopt);
    QImage image = co_await std::move(downloading);
    co_return image;
}

} // namespace review_queue

using namespace review_queue;

QRectF reviewQueueThumbnailFrame(const QRectF &row, const ReviewQueueItem &item)
{
    // A story is a portrait: 26 wide; anything else (a missing surface counts as a post) square.
    const bool story = item.mediaSurface.value_or(QStringLiteral("feed_post")) == QLatin1String("story");
    const qreal width = story ? 26 : kQueueThumbSide;
    // Both shapes start 16 pixels in and are centred on the row's height: in a row 80 high the
    // picture runs from 20 to 60.
    return QRectF(row.left() + 16, row.center().y() - kQueueThumbSide / 2.0, width, kQueueThumbSide);
}

void OutcomesReviewModel::setItems(const QList<ReviewQueueItem> &items)
{
    // A reset makes attached views drop their selection, so a refresh that brings the same items
    // changes nothing.
    if (items == m_items)
        return;
    beginResetModel();
    m_items = items;
    endResetModel();
}

// The pointer leads into m_items and holds only until the next setItems that changes the list.
// Rows out of range, such as the -1 of an invalid index, give null.
const ReviewQueueItem *OutcomesReviewModel::item(int row) const
{
    return row >= 0 && row < m_items.size() ? &m_items.at(row) : nullptr;
}

int OutcomesReviewModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant OutcomesReviewModel::data(const QModelIndex &index, int role) const
{
    const ReviewQueueItem *i = item(index.row());
    if (!i)
        return {};
    // The id names the item itself, so a row can be recognised even after its position has
    // changed.
    if (role == kTableRowIdRole)
        return uuidText(i->id);
    // The rows are painted by hand, so the headline is given as accessible text as well, for
    // screen readers.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return reviewHeadline(*i);
    return {};
}

} // namespace orvo
