/*
 * Turns answer bodies into the share, thread and receipt records; only the share may be absent.
 */
#include "samples/records/SamplesShare.h"

#include "samples/records/SamplesWire.h"

namespace orvo {

ORVO_WIRE_DEFINE_DECODING(SamplesShareReference)
ORVO_WIRE_DEFINE_DECODING(SamplesShareEvidence)
ORVO_WIRE_DEFINE_DECODING(SamplesShareItem)
ORVO_WIRE_DEFINE_DECODING(SamplesShareLook)
ORVO_WIRE_DEFINE_DECODING(SamplesShare)
ORVO_WIRE_DEFINE_DECODING(SamplesContextMessage)
ORVO_WIRE_DEFINE_DECODING(SamplesContext)
ORVO_WIRE_DEFINE_DECODING(SamplesContextReceipt)

bool SamplesShareEvidence::isVerified() const
{
    // An absent trust equals neither word, so it counts as not verified; case matters.
    return trust == QLatin1String("verified") || trust == QLatin1String("orvo_verified");
}

std::optional<SamplesShare> decodeSamplesShare(QByteArrayView body)
{
    // Tested first because decodeAnswer throws on the very bodies that mean no share here.
    if (samples_wire::isNullAnswer(body))
        return std::nullopt;
    return samples_wire::decodeAnswer<SamplesShare>(body);
}

SamplesContext decodeSamplesContext(QByteArrayView body)
{
    return samples_wire::decodeAnswer<SamplesContext>(body);
}

SamplesContextReceipt decodeSamplesContextReceipt(QByteArrayView body)
{
    return samples_wire::decodeAnswer<SamplesContextReceipt>(body);
}

} // namespace orvo
