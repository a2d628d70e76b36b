#pragma once

// The keys under which the desk keeps the saved request of an unconfirmed
// write: a kind prefix and the record ids in upper-case text. The prefixes
// say which desk area the open write holds.

#include "samples/records/SamplesValues.h"

#include <QString>
#include <QStringList>
#include <QUuid>

namespace orvo {

namespace samples_key {
inline constexpr char piece[] = "piece:";
inline constexpr char unit[] = "unit:";
inline constexpr char brand[] = "brand:";
inline constexpr char collection[] = "collection:";
inline constexpr char create[] = "create-";
inline constexpr char addUnit[] = "add-unit:";
inline constexpr char prepareImage[] = "prepare-image:";
inline constexpr char exposure[] = "exposure:";
// Not a pending prefix: the reorder holds the desk through its draft.
inline constexpr char inventoryOrder[] = "inventory:order:";
} // namespace samples_key

// The prefixes whose open writes make `area` pending.
const QStringList &samplesPendingPrefixes(SamplesArea area);

// `prefix` followed by the id in upper-case text.
QString samplesOperationKey(const char *prefix, const QUuid &id);

} // namespace orvo
