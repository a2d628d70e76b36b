/*
 * Works out the row a step lands on, or none beyond either end: of 5 rows, 4 plus 1 gives none.
 */
#include "design/table/RowStep.h"

namespace orvo {

std::optional<int> neighbourRow(int rowCount, std::optional<int> current, int step)
{
    // Checked first, or the last row of an empty table would come out as -1.
    if (rowCount <= 0)
        return std::nullopt;
    if (!current)
        return step > 0 ? 0 : rowCount - 1;
    const int next = *current + step;
    if (next < 0 || next >= rowCount)
        return std::nullopt;
    return next;
}

} // namespace orvo
