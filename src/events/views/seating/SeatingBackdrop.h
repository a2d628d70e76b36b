#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QTransform>

namespace orvo {

// What the seating canvas's backdrop depends on: the viewport in device
// pixels, how document points map to logical viewport pixels, and the looks.
struct SeatingBackdropKey
{
    QSize devicePixels;
    qreal devicePixelRatio = 1;
    QTransform documentToViewport;
    QColor backdrop;
    QColor grid;
    QColor outline;

    bool operator==(const SeatingBackdropKey &) const = default;
};

// The backdrop of the seating canvas for one viewport: the backdrop colour,
// the document's 40-point grid in one-pixel lines and its two-pixel outline,
// written straight into an opaque image. The grid is a few hundred lines; the
// raster engine fills each long line in its thread pool, which cost more than
// the room itself, so the canvas keeps this image and only blits it.
QImage renderSeatingBackdrop(const SeatingBackdropKey &key);

} // namespace orvo
