#pragma once

#include <optional>

namespace orvo {

// The row an arrow key lands on: with no current row the first (down) or the
// last (up) row; otherwise the neighbour, never wrapping. None when nothing moves.
std::optional<int> neighbourRow(int rowCount, std::optional<int> current, int step);

} // namespace orvo
