#include "directory/records/LegacyContact.h"

#include "platform/json/FastJsonReader.h"
#include "platform/json/WireRecord.h"

namespace orvo {

// A contact book holds tens of thousands of these (with std::optional<QString>
// texts one was about 1.4 KB before any text was stored).
static_assert(sizeof(LegacyContact) <= 512, "a legacy contact's optional texts stay compact");

ORVO_WIRE_DEFINE_CODING(LegacyContact)
ORVO_WIRE_DEFINE_FAST_DECODING(LegacyContact)

void LegacyContact::writeJson(JsonTextWriter &writer) const
{
    wire::writeText(writer, *this);
}

size_t qHash(const LegacyContact &contact, size_t seed)
{
    return wire::hashOfEncoding(contact, seed);
}

ORVO_WIRE_DEFINE_ENCODING(LegacyListParams)
ORVO_WIRE_DEFINE_ENCODING(LegacyCreateParams)
ORVO_WIRE_DEFINE_ENCODING(LegacyUpdateParams)
ORVO_WIRE_DEFINE_CODING(LegacyContactCreateResult)
ORVO_WIRE_DEFINE_CODING(LegacyContactDuplicate)
ORVO_WIRE_DEFINE_CODING(LegacyContactCounts)

} // namespace orvo
