/*
 * Turns an entry of the unassigned list into a seat request that carries only the ids identifying
 * it.
 */
#include "events/records/SeatingParams.h"

namespace orvo {

AssignSeatParam AssignSeatParam::forUnassigned(const QUuid &layoutId, const QUuid &seatId,
                                               const UnassignedGuest &entry)
{
    AssignSeatParam param{layoutId, seatId, std::nullopt, std::nullopt, std::nullopt};
    // Tested first, because a companion entry can also hold its guest's id and would otherwise
    // seat the guest.
    if (entry.legacyCompanionId) {
        param.pLegacyCompanionId = entry.legacyCompanionId;
        param.pLegacyGuestId = entry.legacyGuestId;
    } else if (entry.legacyGuestId) {
        param.pLegacyGuestId = entry.legacyGuestId;
    } else {
        param.pGuestId = entry.guestId;
    }
    return param;
}

} // namespace orvo
