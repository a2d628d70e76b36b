/*
 * Decodes the bodies of catalogue answers into records, and decides whether a dropped inventory
 * row makes a valid move. The stock list takes the fast page path, the single records the ordinary
 * answer path.
 */
#include "samples/records/SamplesCatalogue.h"

#include "samples/records/SamplesWire.h"

namespace orvo {

ORVO_WIRE_DEFINE_DECODING(SamplesStockUnit)
ORVO_WIRE_DEFINE_FAST_DECODING(SamplesStockUnit)
ORVO_WIRE_DEFINE_DECODING(SamplesUnitDetail)
ORVO_WIRE_DEFINE_DECODING(SamplesWriteResult)
ORVO_WIRE_DEFINE_DECODING(SamplesFileHead)

size_t qHash(const SamplesStockUnit &unit, size_t seed)
{
    return wire::hashFields(unit, seed);
}

SamplesPage<SamplesStockUnit> decodeSamplesStockPage(QByteArrayView body)
{
    return samples_wire::decodeFastPage<SamplesPage<SamplesStockUnit>>(body);
}

SamplesUnitDetail decodeSamplesUnitDetail(QByteArrayView body)
{
    SamplesUnitDetail detail = samples_wire::decodeAnswer<SamplesUnitDetail>(body);
    // A body can decode and still say it is not loaded; throwing here keeps such a detail from
    // reaching a caller.
    if (!detail.loaded)
        throw samplesNotLoaded();
    return detail;
}

SamplesWriteResult decodeSamplesWriteResult(QByteArrayView body)
{
    return samples_wire::decodeAnswer<SamplesWriteResult>(body);
}

SamplesFileHead decodeSamplesFileHead(QByteArrayView body)
{
    return samples_wire::decodeAnswer<SamplesFileHead>(body);
}

std::optional<SamplesOrderDraft> samplesOrderDraft(const SamplesStockUnit &dragged, const SamplesStockUnit &target,
                                                   bool after)
{
    // Comparing pieces rather than units also refuses a drop between two units of one piece. The
    // revision check must pass before the dereference below.
    if (!dragged.orderRevision || dragged.collectionId != target.collectionId || dragged.pieceId == target.pieceId)
        return std::nullopt;
    return SamplesOrderDraft{dragged.pieceId, target, after, *dragged.orderRevision};
}

} // namespace orvo
