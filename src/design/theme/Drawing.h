#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QStringList>

#include <functional>

class QFont;
class QPainter;

namespace orvo {

// A rounded rectangle with continuous ("squircle") corners: each corner is one
// smooth curve that starts about 1.53 × radius from the corner, so the
// curvature has no step where the straight edge ends.
QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius);
// A rectangle with fully rounded ends.
QPainterPath capsulePath(const QRectF &rect);

// `text` as a painted row draws it in `width`: two lines at most, each
// starting at the leading edge whatever the script, a run without spaces
// broken where it must, the second line cut with "…" when the text goes on;
// line breaks typed in the text read as spaces.
QStringList twoLinesWithin(const QString &text, const QFont &font, qreal width);

// from blended toward to by t (0 … 1), channel by channel with opacity.
QColor mixColor(const QColor &from, const QColor &to, qreal t);

// The icon's pixels in one colour (symbols take the colour of their text).
QPixmap tintedPixmap(const QIcon &icon, const QSize &size, const QColor &color, qreal devicePixelRatio);

// Runs paint on an offscreen layer of size and draws the layer at opacity, so
// overlapping parts (a label on its plate) fade as one group rather than each
// on its own. At full opacity paint draws directly.
void paintWithOpacity(QPainter &painter, const QSize &size, qreal opacity,
                      const std::function<void(QPainter &)> &paint);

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
