// The canvas backdrop written pixel by pixel: grid lines where the document's
// 40-point grid falls at the zoom and scroll, the outline at the document's
// edge, the plain backdrop around it.

#include "events/views/seating/SeatingBackdrop.h"

#include <gtest/gtest.h>

namespace {

using namespace orvo;

constexpr QRgb kBase = 0xFF101010;

SeatingBackdropKey backdropKey(double zoom, QPointF scroll, qreal ratio = 1)
{
    SeatingBackdropKey key;
    key.devicePixels = QSize(400, 300) * ratio;
    key.devicePixelRatio = ratio;
    key.documentToViewport = QTransform::fromScale(zoom, zoom) * QTransform::fromTranslate(-scroll.x(), -scroll.y());
    key.backdrop = QColor::fromRgb(kBase);
    key.grid = QColor(255, 255, 255, 128);
    key.outline = QColor(0, 0, 255);
    return key;
}

struct BackdropCase
{
    const char *name;
    double zoom;
    QPointF scroll;
    qreal ratio;
    QPoint pixel; // in device pixels
    QRgb expected;
};

constexpr QRgb kGrid = 0xFF888888; // half white over the base, rounded
constexpr QRgb kOutline = 0xFF0000FF;

TEST(SeatingBackdrop, PaintsGridOutlineAndBackdropWhereTheyFall)
{
    const BackdropCase cases[] = {
        // At zoom 1 with no scroll the document's corner is the image's.
        {"between lines", 1, {}, 1, {20, 20}, kBase},
        {"vertical line", 1, {}, 1, {40, 20}, kGrid},
        {"horizontal line", 1, {}, 1, {20, 80}, kGrid},
        {"outline on the left edge", 1, {}, 1, {0, 20}, kOutline},
        // Half size: a line every 20 pixels.
        {"half zoom line", 0.5, {}, 1, {60, 10}, kGrid},
        {"half zoom gap", 0.5, {}, 1, {50, 10}, kBase},
        // Scrolled 10 pixels: the line at 40 shows at 30.
        {"scrolled line", 1, {10, 10}, 1, {30, 15}, kGrid},
        {"scrolled gap", 1, {10, 10}, 1, {40, 15}, kBase},
        // Scrolled past the right edge (5200 points): the outline, then the
        // plain backdrop with no grid.
        {"right outline", 1, {5000, 0}, 1, {200, 15}, kOutline},
        {"beyond the document", 1, {5000, 0}, 1, {280, 15}, kBase},
        {"beyond the document on a grid row", 1, {5000, 0}, 1, {280, 40}, kBase},
        // Two device pixels a point: lines fall on even pixels, still one
        // pixel wide.
        {"hi-dpi line", 1, {}, 2, {80, 30}, kGrid},
        {"hi-dpi next to the line", 1, {}, 2, {81, 30}, kBase},
    };
    for (const BackdropCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = renderSeatingBackdrop(backdropKey(c.zoom, c.scroll, c.ratio));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.devicePixelRatio(), c.ratio);
        EXPECT_EQ(QColor(image.pixel(c.pixel)).name(), QColor(c.expected).name());
    }
}

TEST(SeatingBackdrop, AnEmptyViewportGivesAnEmptyImage)
{
    SeatingBackdropKey key = backdropKey(1, {});
    key.devicePixels = QSize(0, 0);
    EXPECT_TRUE(renderSeatingBackdrop(key).isNull());
}

} // namespace
