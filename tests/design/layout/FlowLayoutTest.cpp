/*
 * Runs FlowLayout::arrange over a table of item sizes and compares the item positions and the
 * total height it reports through the pointer.
 */
#include "design/layout/FlowLayout.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <gtest/gtest.h>

#include <limits>

namespace orvo {
namespace {

TEST(FlowLayoutTest, WrapsInOrderAndKeepsIdealSizes)
{
    struct Case
    {
        qreal width;
        qreal spacing;
        QList<QSizeF> sizes;
        QList<QPointF> positions;
        qreal height;
    };
    // For three 40-wide items in 100: 40 + 4 + 40 = 84 fits, 84 + 4 + 40 = 128 does not, so the
    // third starts a row at y 20 + 4 = 24.
    const Case cases[] = {
        {100, 4, {}, {}, 0},
        {100, 4, {{40, 20}, {40, 20}, {40, 20}}, {{0, 0}, {44, 0}, {0, 24}}, 44},
        {84, 4, {{40, 20}, {40, 20}}, {{0, 0}, {44, 0}}, 20},
        {50, 4, {{80, 20}, {10, 20}}, {{0, 0}, {0, 24}}, 44},
        {100, 4, {{20, 20}, {30, 30}, {60, 10}}, {{0, 0}, {24, 0}, {0, 34}}, 44},
        // No width limit: one row.
        {std::numeric_limits<qreal>::infinity(), 4, {{40, 20}, {40, 20}, {40, 20}}, {{0, 0}, {44, 0}, {88, 0}}, 20},
        // Zero-width items with no gap never wrap.
        {0, 0, {{0, 10}, {0, 10}}, {{0, 0}, {0, 0}}, 10},
    };
    for (const Case &c : cases) {
        // Starts at -1, which no case expects, so a height left unwritten fails.
        qreal height = -1;
        EXPECT_EQ(FlowLayout::arrange(c.sizes, c.width, c.spacing, &height), c.positions) << c.width;
        EXPECT_DOUBLE_EQ(height, c.height) << c.width;
    }
}

} // namespace
} // namespace orvo
