/*
 * Runs a table of row counts, current rows and steps through neighbourRow, where nullopt as the
 * answer means there is no row to move to.
 */
#include "design/table/RowStep.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(NeighbourRowTest, StepsWithoutWrapping)
{
    struct Case
    {
        int rows;
        std::optional<int> current;
        int step;
        std::optional<int> expected;
    };
    // With no current row, step 1 enters at row 0, while -1 and 0 enter at the last.
    const Case cases[] = {
        {0, std::nullopt, 1, std::nullopt}, {3, std::nullopt, 1, 0},      {3, std::nullopt, -1, 2},
        {3, std::nullopt, 0, 2},            {3, 0, -1, std::nullopt},      {3, 2, 1, std::nullopt},
        {3, 1, 1, 2},                       {3, 1, -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(neighbourRow(c.rows, c.current, c.step), c.expected)
            << c.rows << " rows, step " << c.step;
}

} // namespace
} // namespace orvo
