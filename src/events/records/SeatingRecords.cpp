/*
 * Reads a table's end-seat count out of optional metadata, and separates an answer without a
 * layout from one that must decode.
 */
#include "events/records/SeatingRecords.h"

#include <algorithm>

namespace orvo {

qint64 SeatingElement::endSeats() const
{
    if (!elementType || *elementType != QStringLiteral("rect_table") || !metadata)
        return 0;
    const auto entry = metadata->constFind(QStringLiteral("end_seats"));
    if (entry == metadata->constEnd())
        return 0;
    const std::optional<qint64> count = entry->intValue();
    // A stored 5 gives 2 and -1 gives 0; a value without an integer reading also gives 0.
    return count ? std::clamp<qint64>(*count, 0, 2) : 0;
}

std::optional<SeatingLayout> decodeSeatingLayoutAnswer(QByteArrayView body)
{
    if (body.isEmpty() || body == QByteArrayView("null") || body == QByteArrayView("[]"))
        return std::nullopt;
    return event_wire::decodeObject<SeatingLayout>(event_wire::parseAnswer(body));
}

} // namespace orvo
