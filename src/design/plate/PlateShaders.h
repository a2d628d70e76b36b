#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>

namespace orvo {

// The procedural surface layers of the widget plate. Each one colours an
// area of `size` points the way a per-pixel colour effect over an opaque
// white rectangle would, and answers the result as a premultiplied ARGB image
// (device pixel ratio set) to draw over that area. Results are cached by
// their inputs; GUI thread only.

// Fine horizontal grain, light and dark streaks at `intensity` opacity.
QImage brushedSurface(QSizeF size, float intensity, qreal devicePixelRatio = 1.0);

// Soft light falling from `lightUV` (0–1 from the top left) over a faint
// fibre structure; shaded away from the light. Strength `intensity`.
QImage cardStructure(QSizeF size, QPointF lightUV, float intensity, qreal devicePixelRatio = 1.0);

// A diagonal band of light centred at `progress` along the top-left to
// bottom-right diagonal (0 and 1 are the corners) at `strength` opacity.
QImage hoverSheen(QSizeF size, float progress, float strength, qreal devicePixelRatio = 1.0);

} // namespace orvo
