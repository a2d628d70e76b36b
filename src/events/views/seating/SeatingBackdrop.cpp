/*
 * Renders the seating canvas's background as an opaque image: the backdrop colour, the grid lines
 * and the document's outline. The document's rectangle is first mapped to device pixels, and
 * everything is then drawn as filled pixel spans. Translucent colours are mixed with the backdrop
 * beforehand, so a span simply overwrites, and crossing lines do not darken each other. The
 * outline comes last and covers the grid along the edges.
 */
#include "events/views/seating/SeatingBackdrop.h"

#include "events/seating/SeatingGeometry.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// A translucent colour laid over an opaque one.
QRgb seatingOver(const QColor &top, const QColor &under)
{
    // Only the upper colour's alpha counts. Black at alpha 0.2 over white gives 204 in each
    // channel.
    const double a = top.alphaF();
    const auto mix = [a](int t, int u) { return int(std::lround(t * a + u * (1 - a))); };
    return qRgb(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}

// Fills from left and top up to, but not including, right and bottom, clipped to the image. Writes
// whole QRgb values, so the image must have 32 bits per pixel.
void seatingFillSpan(QImage &image, int left, int right, int top, int bottom, QRgb colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.width());
    bottom = std::min(bottom, image.height());
    for (int y = top; y < bottom; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Clipping can leave right below left; the maximum then makes the range empty instead of
        // reversed.
        std::fill(line + left, line + std::max(left, right), colour);
    }
}

} // namespace

QImage renderSeatingBackdrop(const SeatingBackdropKey &key)
{
    QImage image(key.devicePixels, QImage::Format_RGB32);
    // An empty size or a failed allocation gives a null image, which the caller receives as it is.
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(key.devicePixelRatio);
    const QColor backdrop = key.backdrop.toRgb();
    const QRgb base = qRgb(backdrop.red(), backdrop.green(), backdrop.blue());
    image.fill(base);

    // Qt applies the left matrix first: document to viewport, then viewport to device pixels.
    const QTransform toPixels = key.documentToViewport * QTransform::fromScale(key.devicePixelRatio, key.devicePixelRatio);
    const QRectF document = toPixels.mapRect(QRectF(0, 0, seating::kCanvasWidth, seating::kCanvasHeight));
    const int docLeft = int(std::lround(document.left()));
    const int docTop = int(std::lround(document.top()));
    const int docRight = int(std::lround(document.right()));
    const int docBottom = int(std::lround(document.bottom()));
    // With the document wholly outside, the plain backdrop is the result.
    if (docRight <= 0 || docBottom <= 0 || docLeft >= image.width() || docTop >= image.height())
        return image;

    const QRgb grid = seatingOver(key.grid.toRgb(), backdrop);
    const double scaleX = toPixels.m11();
    const double scaleY = toPixels.m22();
    // Only the lines inside the image: the document can be far larger.
    if (scaleX > 0) {
        const double step = seating::kGridStep * scaleX;
        // The first line at or after the image's left edge: with the document at -250 and a step
        // of 40, k starts at 7, which is x = 30.
        const long first = std::max(0L, long(std::ceil((0 - document.left()) / step)));
        for (long k = first;; ++k) {
            // Computed from k each time, so rounding errors do not add up across the lines.
            const double x = document.left() + k * step;
            if (x > std::min(document.right(), double(image.width())))
                break;
            const int px = int(std::floor(x));
            seatingFillSpan(image, px, px + 1, docTop, docBottom, grid);
        }
    }
    if (scaleY > 0) {
        const double step = seating::kGridStep * scaleY;
        const long first = std::max(0L, long(std::ceil((0 - document.top()) / step)));
        for (long k = first;; ++k) {
            const double y = document.top() + k * step;
            if (y > std::min(document.bottom(), double(image.height())))
                break;
            const int py = int(std::floor(y));
            seatingFillSpan(image, docLeft, docRight, py, py + 1, grid);
        }
    }

    // The outline keeps two logical pixels at every zoom, centred on the edge.
    const QRgb outline = seatingOver(key.outline.toRgb(), backdrop);
    // Ratio 1 gives 2 pixels, 1.5 gives 3 and 2 gives 4. With an odd width the extra pixel falls
    // on the right or lower side.
    const int width = std::max(1, int(std::lround(2 * key.devicePixelRatio)));
    const int half = width / 2;
    // Each side runs past the corners by the outline's overhang, so the corners are filled without
    // gaps.
    seatingFillSpan(image, docLeft - half, docRight - half + width, docTop - half, docTop - half + width, outline);
    seatingFillSpan(image, docLeft - half, docRight - half + width, docBottom - half, docBottom - half + width, outline);
    seatingFillSpan(image, docLeft - half, docLeft - half + width, docTop - half, docBottom - half + width, outline);
    seatingFillSpan(image, docRight - half, docRight - half + width, docTop - half, docBottom - half + width, outline);
    return image;
}

} // namespace orvo
