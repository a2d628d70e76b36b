#pragma once

// What the Samples records share: a key that is read (as optional text, so a
// mistyped value still fails the record) and then dropped, and the reading of
// an answer body into a record, whose every failure is "response_unreadable".

#include "platform/json/WireField.h"
#include "samples/records/SamplesValues.h"

#include <QByteArrayView>
#include <QHashFunctions>

#include <cstddef>

namespace orvo {

class JsonReader;
class FastJsonReader;

// A key the record checks and does not keep; it takes no part in equality.
struct SamplesDroppedText
{
    bool operator==(const SamplesDroppedText &) const { return true; }
};
inline size_t qHash(const SamplesDroppedText &, size_t seed = 0) { return seed; }

// The failure every unreadable answer is: an empty body, the literal null, or
// a body that does not decode into the record. Keeps the operation.
SamplesFailure samplesUnreadable();

// The answer of a read that found a record but flagged it not loaded: the
// read failed, and no retry of the same request will do better.
SamplesFailure samplesNotLoaded();

} // namespace orvo
