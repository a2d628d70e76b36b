/*
 * Supplies outlines, colour blends, offscreen effects and short text wrapping to painting code
 * through free functions that keep no state between calls. Shadows and glows share one path: the
 * shape is painted into a transparent image with room around it, blurred by repeated box passes,
 * then drawn back at its place. Offscreen layers are sized in the target's device pixels, while
 * callers give sizes and positions in the painter's own units. The blur relies on premultiplied
 * ARGB, so clear pixels add no colour of their own.
 */
#include "design/theme/Drawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <array>
#include <cmath>
#include <vector>

namespace orvo {

QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    if (radius <= 0 || rect.isEmpty()) {
        path.addRect(rect);
        return path;
    }
    // Each corner curve begins 1.528 × radius from the corner (clamped to half
    // the shorter side); its handles sit 0.155 of that length from the corner,
    // which keeps the cut-off area close to a circular corner of the radius.
    const qreal reach = std::min({radius * 1.528, rect.width() / 2, rect.height() / 2});
    // A 100 × 34 rectangle with radius 12 asks for 18.3 but gets 17, half its height, so handle is
    // about 2.6 and the straight parts of the short sides shrink to nothing.
    const qreal handle = reach * 0.155;
    const qreal l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    path.moveTo(l + reach, t);
    path.lineTo(r - reach, t);
    path.cubicTo(r - handle, t, r, t + handle, r, t + reach);
    path.lineTo(r, b - reach);
    path.cubicTo(r, b - handle, r - handle, b, r - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + handle, b, l, b - handle, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + handle, l + handle, t, l + reach, t);
    path.closeSubpath();
    return path;
}

QPainterPath capsulePath(const QRectF &rect)
{
    QPainterPath path;
    // Half the shorter side makes the ends semicircles: 80 × 20 gets radius 10, and a square
    // becomes a circle.
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QColor mixColor(const QColor &from, const QColor &to, qreal t)
{
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // Channels blend unpremultiplied: opaque white halfway to transparent black gives mid grey at
    // half alpha.
    auto lerp = [t](float x, float y) { return x + float(t) * (y - x); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

QPixmap tintedPixmap(const QIcon &icon, const QSize &size, const QColor &color, qreal devicePixelRatio)
{
    QPixmap pixmap = icon.pixmap(size, devicePixelRatio);
    if (pixmap.isNull())
        return pixmap;
    QPainter p(&pixmap);
    // SourceIn keeps the icon's alpha as a mask and replaces its colour; a translucent colour
    // thins the result further.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    return pixmap;
}

void paintWithOpacity(QPainter &painter, const QSize &size, qreal opacity,
                      const std::function<void(QPainter &)> &paint)
{
    if (opacity >= 1.0) {
        paint(painter);
        return;
    }
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // An empty size gives a null image, and then paint is not run at all.
    QImage layer((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        // Only the render hints carry over. On the layer, paint starts with a default pen, brush,
        // font and transform, so it must set what it uses, and whatever it draws outside size is
        // cut off.
        p.setRenderHints(painter.renderHints());
        paint(p);
    }
    painter.save();
    // Multiplied, so nested fades combine: 0.5 inside 0.5 draws at 0.25.
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(QPointF(0, 0), layer);
    painter.restore();
}

namespace {

// One horizontal and one vertical box pass of the given half-width over
// premultiplied ARGB.
void boxPass(QImage &image, int half)
{
    if (half <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    const int window = 2 * half + 1;
    // A copy of the row or column, because the running sum still needs source pixels that the
    // output has already overwritten.
    std::vector<quint32> line(size_t(std::max(w, h)));
    auto blurLine = [&](auto get, auto set, int n) {
        std::array<int, 4> sum{};
        for (int i = 0; i < n; ++i)
            line[size_t(i)] = get(i);
        auto channel = [](quint32 px, int c) { return int((px >> (8 * c)) & 0xff); };
        // Fills the window around pixel 0. Positions outside the image add nothing, yet the
        // division is by the full window, so edges fade: with half 1, a row of 255s starts at 510
        // / 3 = 170.
        for (int i = -half; i <= half; ++i) {
            if (i < 0 || i >= n)
                continue;
            for (int c = 0; c < 4; ++c)
                sum[size_t(c)] += channel(line[size_t(i)], c);
        }
        for (int i = 0; i < n; ++i) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c)
                out |= quint32(std::clamp(sum[size_t(c)] / window, 0, 255)) << (8 * c);
            set(i, out);
            // Slides the window to the next pixel by one subtraction and one addition, so the cost
            // does not grow with the blur width.
            const int leaving = i - half;
            const int entering = i + half + 1;
            for (int c = 0; c < 4; ++c) {
                if (leaving >= 0)
                    sum[size_t(c)] -= channel(line[size_t(leaving)], c);
                if (entering < n)
                    sum[size_t(c)] += channel(line[size_t(entering)], c);
            }
        }
    };
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        blurLine([row](int i) { return row[i]; }, [row](int i, quint32 v) { row[i] = v; }, w);
    }
    for (int x = 0; x < w; ++x) {
        blurLine([&image, x](int i) { return reinterpret_cast<const quint32 *>(image.constScanLine(i))[x]; },
                 [&image, x](int i, quint32 v) { reinterpret_cast<quint32 *>(image.scanLine(i))[x] = v; }, h);
    }
}

} // namespace

QImage blurredImage(const QImage &source, qreal radius)
{
    // The conversion may share pixels with source; the first scanLine call in boxPass detaches
    // them, so source stays as it was.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes approximate a Gaussian with sigma = radius / 2.
    const qreal sigma = radius / 2;
    // Radius 12 gives sigma 6, then √145 / 2 − 0.5 ≈ 5.5, rounded to 6: a window of 13 pixels.
    // Below a radius of about 1.73 this is 0 and the image comes back unblurred.
    const int half = int(std::lround(std::sqrt(12 * sigma * sigma / 3 + 1) / 2 - 0.5));
    for (int i = 0; i < 3; ++i)
        boxPass(image, half);
    return image;
}

namespace {

template <typename Fill>
void drawBlurred(QPainter &painter, const QRectF &bounds, qreal blurRadius, const QPointF &offset, Fill fill)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Three passes spread ink by three half-widths, 18 pixels for radius 12 at ratio 1; the margin
    // of 26 keeps that fade from being cut.
    const qreal margin = std::ceil(blurRadius * 2) + 2;
    const QRectF area = bounds.adjusted(-margin, -margin, margin, margin);
    QImage image((area.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        // Puts the area's corner at pixel 0, so fill draws in the caller's coordinates.
        p.translate(-area.topLeft());
        fill(p);
    }
    // The blur counts image pixels, hence the scaled radius; the ratio is set afterwards so the
    // image draws at its size in points.
    image = blurredImage(image, blurRadius * dpr);
    image.setDevicePixelRatio(dpr);
    painter.drawImage(area.topLeft() + offset, image);
}

} // namespace

void drawBlurredShape(QPainter &painter, const QPainterPath &shape, const QColor &color, qreal blurRadius,
                      const QPointF &offset)
{
    drawBlurred(painter, shape.boundingRect(), blurRadius, offset, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(shape);
    });
}

void drawBlurredStroke(QPainter &painter, const QPainterPath &shape, qreal width, const QBrush &brush,
                       qreal blurRadius)
{
    // Half the stroke lies outside the path, so the bounds grow before the blur margin is added.
    drawBlurred(painter, shape.boundingRect().adjusted(-width, -width, width, width), blurRadius, {},
                [&](QPainter &p) {
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(brush, width));
                    p.drawPath(shape);
                });
}

QStringList twoLinesWithin(const QString &raw, const QFont &font, qreal width)
{
    QStringList lines;
    if (width <= 0)
        return lines;
    QString text = raw;
    // One character replaces one, so "\r\n" leaves two spaces.
    for (const QChar breaks : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(breaks, QLatin1Char(' '));
    QTextLayout layout(text, font);
    QTextOption option;
    // A run without spaces breaks where it must, as one with them does.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line has no extent until its width is set; textLength below depends on it.
        line.setLineWidth(width);
        if (!lines.isEmpty()) {
            // Takes all the remaining text, not just this line's share, so the ellipsis appears
            // only when the rest does not fit.
            lines.append(QFontMetricsF(font).elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace orvo
