#pragma once

#include <QList>
#include <QWidget>

#include <functional>

namespace orvo {

// Keeps Tab walking `owner`'s blocks in the order `blocks` gives (the page's
// reading order), each block's own stops in the order they already had.
// Qt's chain follows when a widget was made or moved, so a card built after
// its neighbour, or moved to another column, would otherwise be reached out
// of turn. The order is made again whenever a widget comes, goes or moves
// inside.
void keepTabBlocks(QWidget &owner, std::function<QList<QWidget *>()> blocks);

} // namespace orvo
