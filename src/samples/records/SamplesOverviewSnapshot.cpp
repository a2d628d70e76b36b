/*
 * Generates the JSON decoding of both Overview records and turns an answer body into a snapshot
 * through the shared decodeAnswer.
 */
#include "samples/records/SamplesOverviewSnapshot.h"

#include "samples/records/SamplesWire.h"

namespace orvo {

ORVO_WIRE_DEFINE_DECODING(SamplesOverviewItem)
ORVO_WIRE_DEFINE_DECODING(SamplesOverviewSnapshot)

SamplesOverviewSnapshot decodeSamplesOverviewSnapshot(QByteArrayView body)
{
    return samples_wire::decodeAnswer<SamplesOverviewSnapshot>(body);
}

} // namespace orvo
