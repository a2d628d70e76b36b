#pragma once

#include "samples/records/SamplesCatalogue.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvo {

class SamplesState;

// The drag and the "Move earlier in collection" command of an inventory row:
// it only checks the gesture and names the move; the store checks it again,
// keeps it as the order draft and writes it.
namespace samples_reorder {

inline constexpr QLatin1StringView kDragPrefix{"orvo-sample-piece:"};

// The text a row's drag carries: the prefix, then the workspace, the
// operator and the piece, each in upper case, joined by ":".
QString dragText(const QUuid &tenant, const QUuid &actor, const QUuid &piece);
// The dragged piece, when the text is one drag of this workspace and operator;
// ids compared as exact text, the piece in either letter case, never braced.
std::optional<QUuid> readDragText(const QString &text, const QUuid &tenant, const std::optional<QUuid> &actor);

// Rows carry drag, drop and the menu only while the store's reorder gate is
// open (`SamplesState::canReorderInventory`).
bool gateOpen(const SamplesState &state);
bool decorates(const SamplesState &state, const SamplesStockUnit &unit);

// The dragged piece when dropping `texts` on `row` is allowed: one item, our
// payload, another piece loaded in the row's collection.
std::optional<QUuid> dropPiece(const SamplesState &state, const SamplesStockUnit &row, const QStringList &texts);
// Stages and sends the move; `y` is the drop's height in a row `height`
// tall, and only the lower half (strictly below the middle) places after.
bool drop(SamplesState &state, const SamplesStockUnit &row, const QStringList &texts, double y, double height);

// The unit of the piece before the row's piece in its collection, if any.
std::optional<SamplesStockUnit> previousPiece(const SamplesState &state, const SamplesStockUnit &row);
// Moves the row's piece in front of the one before it.
bool moveEarlier(SamplesState &state, const SamplesStockUnit &row);

// The count under the inventory's title, given how many units are shown.
QString countLine(const SamplesState &state, qsizetype visible);

} // namespace samples_reorder
} // namespace orvo
