#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace orvo {

// The blurred silhouette of a shape in an opaque colour, with room for the
// blur around it (`margin` points on every side); cached by its inputs so a
// hover animation redraws shadows without blurring again. GUI thread only.
struct SoftShadow
{
    QImage image;
    qreal margin = 0;

    // Draws the shadow of a shape placed at `shapeTopLeft`, moved by `offset`,
    // at `opacity`.
    void draw(QPainter &painter, QPointF shapeTopLeft, QPointF offset, qreal opacity) const;
};

enum class SoftShape { continuousRoundedRect, ellipse };

SoftShadow softShadow(SoftShape shape, QSizeF size, qreal cornerRadius, qreal blurRadius, QColor opaqueColor,
                      qreal devicePixelRatio);

} // namespace orvo
