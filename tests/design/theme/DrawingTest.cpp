#include "design/theme/Drawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace orvo {
namespace {

// The largest difference in any channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// A translucent shape goes through a layer of its own; it must land where Qt
// draws the same path and colour, blended alike, wherever and however scaled
// the painter is.
TEST(SolidPaths, DrawTheSamePixelsAsThePainterWould)
{
    const QPainterPath plate = continuousRoundedRect(QRectF(0.5, 0.5, 300, 44), 14);
    const struct
    {
        const char *name;
        QColor colour;
        qreal strokeWidth;
        QPoint offset;
        qreal pixelRatio;
        qreal painterScale;
        int tolerance;
    } cases[] = {
        {"a dimmed plate", QColor(160, 160, 160, 77), 0, {3, 4}, 1, 1, 2},
        // Qt blends the pixel two segments of a translucent hairline share
        // twice; the layer once.
        {"a hairline", QColor(40, 40, 40, 153), 1, {0, 0}, 1, 1, 16},
        {"a focus ring", QColor(0, 0, 0, 140), 2, {7, 2}, 1, 1, 2},
        {"a focus ring at two pixels a point", QColor(255, 255, 255, 128), 2, {1, 5}, 2, 1, 2},
        {"a scaled painter", QColor(0, 90, 200, 100), 0, {2, 2}, 1, 1.5, 2},
        {"an opaque colour", QColor(20, 120, 60), 2, {6, 1}, 1, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size = (QSizeF(320, 60) * c.pixelRatio * c.painterScale).toSize();
        const auto draw = [&](bool solid) {
            QImage image(size, QImage::Format_RGB32);
            image.setDevicePixelRatio(c.pixelRatio);
            image.fill(QColor(230, 200, 90));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(c.painterScale, c.painterScale);
            painter.translate(c.offset);
            if (solid) {
                drawSolidPath(painter, plate, c.colour, c.strokeWidth);
            } else {
                painter.setPen(c.strokeWidth > 0 ? QPen(c.colour, c.strokeWidth) : QPen(Qt::NoPen));
                painter.setBrush(c.strokeWidth > 0 ? QBrush(Qt::NoBrush) : QBrush(c.colour));
                painter.drawPath(plate);
            }
            painter.end();
            return image;
        };
        const QImage expected = draw(false);
        const QImage drawn = draw(true);
        EXPECT_LE(largestDifference(drawn, expected), c.tolerance);
    }
}

} // namespace
} // namespace orvo
