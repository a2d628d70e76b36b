#pragma once

// What the moodboard view's own files share; nothing outside them includes it.

#include "design/theme/Palette.h"
#include "publishing/references/EditorialAssetRecords.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class QMimeData;
class QVBoxLayout;
class QWidget;

namespace orvo {

class EditorialMoodboardState;

namespace moodboard_parts {

// The view's column, in order.
enum Slot { headerSlot, contentSlot, gridSlot, statusSlot, tailSlot };

DynamicColor ink();
DynamicColor muted();

// A reference by the name of its selected version, "Reference" without one.
QString referenceName(const EditorialAssetReference &reference);

// Starts a change of the store; its end shows through the store.
template <typename T>
void start(QObject *context, QCoro::Task<T> task)
{
    QCoro::connect(std::move(task), context, [](auto &&...) {});
}

// A section's column: no margins, its own spacing.
QVBoxLayout *column(QWidget *section, int spacing);

// The plain-text item a drag of a tile carries, or none.
QStringList dropItems(const QMimeData *data);

// Makes `target` a drop target of the main collection (no folder) or of one
// folder: it takes a drop only when the store reads a reference out of it
// for that target, and says while a drag hovers over it.
void acceptReferenceDrops(EditorialMoodboardState &state, std::optional<QUuid> folder, QWidget *target,
                          std::function<void(bool hovered)> hovered = {});

} // namespace moodboard_parts

} // namespace orvo
