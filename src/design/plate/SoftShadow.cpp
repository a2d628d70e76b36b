/*
 * Renders a shape once into a transparent image, blurs it, and keeps the result in a short list
 * that softShadow() searches before rendering anything. draw() only places a finished image, so
 * position, offset and opacity can change on each frame without another blur.
 */
#include "design/plate/SoftShadow.h"

#include "design/theme/Drawing.h"

#include <QByteArray>
#include <QList>
#include <QPainter>

#include <cmath>
#include <utility>

namespace orvo {

void SoftShadow::draw(QPainter &painter, QPointF shapeTopLeft, QPointF offset, qreal opacity) const
{
    if (image.isNull() || opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    // The image begins one margin above and left of the shape, so subtracting the margin puts the
    // silhouette itself at shapeTopLeft + offset.
    painter.drawImage(shapeTopLeft + offset - QPointF(margin, margin), image);
    painter.restore();
}

SoftShadow softShadow(SoftShape shape, QSizeF size, qreal cornerRadius, qreal blurRadius, QColor opaqueColor,
                      qreal dpr)
{
    static QList<std::pair<QByteArray, SoftShadow>> cache;
    constexpr int capacity = 16;

    QByteArray key;
    for (double v : {double(shape), size.width(), size.height(), cornerRadius, blurRadius, dpr})
        key += QByteArray::number(v, 'g', 8) + ',';
    key += QByteArray::number(opaqueColor.rgba());
    for (int i = 0; i < cache.size(); ++i) {
        if (cache.at(i).first == key) {
            // A hit moves to the front, so the entry dropped at the end of the list is the one
            // unused longest.
            cache.move(i, 0);
            return cache.first().second;
        }
    }

    SoftShadow shadow;
    // A blur of 9 leaves 2 × 9 + 2 = 20 points on each side.
    shadow.margin = std::ceil(blurRadius * 2) + 2;
    const QSizeF area(size.width() + 2 * shadow.margin, size.height() + 2 * shadow.margin);
    QImage image((area * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) {
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(dpr, dpr);
            p.setPen(Qt::NoPen);
            p.setBrush(opaqueColor);
            const QRectF rect(QPointF(shadow.margin, shadow.margin), size);
            if (shape == SoftShape::ellipse)
                p.drawEllipse(rect);
            else
                p.drawPath(continuousRoundedRect(rect, cornerRadius));
        }
        // The image is still measured in device pixels here, hence the scaled radius; the ratio
        // set next makes it draw at its size in points.
        shadow.image = blurredImage(image, blurRadius * dpr);
        shadow.image.setDevicePixelRatio(dpr);
    }
    cache.prepend({key, shadow});
    while (cache.size() > capacity)
        cache.removeLast();
    return shadow;
}

} // namespace orvo
