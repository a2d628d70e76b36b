#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <functional>

class QPainter;

namespace orvo {

// A rounded rectangle with continuous ("squircle") corners: each corner is one
// smooth curve that starts about 1.53 × radius from the corner, so the
// curvature has no step where the straight edge ends.
QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius);
// A rectangle with fully rounded ends.
QPainterPath capsulePath(const QRectF &rect);

// from blended toward to by t (0 … 1), channel by channel with opacity.
QColor mixColor(const QColor &from, const QColor &to, qreal t);

// The icon's pixels in one colour (symbols take the colour of their text).
QPixmap tintedPixmap(const QIcon &icon, const QSize &size, const QColor &color, qreal devicePixelRatio);

// Runs paint on an offscreen layer of size and draws the layer at opacity, so
// overlapping parts (a label on its plate) fade as one group rather than each
// on its own. At full opacity paint draws directly.
void paintWithOpacity(QPainter &painter, const QSize &size, qreal opacity,
                      const std::function<void(QPainter &)> &paint);

// Whether painter draws on Qt's raster engine a whole number of device pixels
// a unit, without rotation, shear or a fraction of a pixel's offset: a layer
// of the scale's pixels drawn there lands pixel for pixel.
bool drawsOnPixelGrid(QPainter &painter);
// Runs paint on a transparent layer over area (its painter in painter's units,
// without painter's transform; pixels at painter's device scale) and draws the
// layer there at opacity. For a painter that draws on the pixel grid.
void paintOnLayer(QPainter &painter, const QRect &area, qreal opacity, const std::function<void(QPainter &)> &paint);
// Fills path (strokeWidth 0) or strokes it strokeWidth wide in one colour.
// Qt's raster engine splits a translucent blend of 96 spans or more (a focus
// ring, a dimmed plate) over a thread pool of its own, whose threads then stay
// resident for half a minute; an opaque one it writes on the calling thread.
// So a translucent colour is drawn opaque onto a layer, laid on at the
// colour's opacity: the same pixels within a level of rounding.
void drawSolidPath(QPainter &painter, const QPainterPath &path, const QColor &color, qreal strokeWidth = 0);

// A Gaussian-like blur (three box passes) of an ARGB32 premultiplied image.
QImage blurredImage(const QImage &image, qreal radius);
// Draws the blurred silhouette of shape in color, moved by offset: the soft
// shadows and glows of the design. blurRadius is in device-independent pixels.
void drawBlurredShape(QPainter &painter, const QPainterPath &shape, const QColor &color, qreal blurRadius,
                      const QPointF &offset = {});
// Same for the outline of shape stroked width wide.
void drawBlurredStroke(QPainter &painter, const QPainterPath &shape, qreal width, const QBrush &brush,
                       qreal blurRadius);

} // namespace orvo
