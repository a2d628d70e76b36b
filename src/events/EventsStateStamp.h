#pragma once

// An event's `updated_at` as the operator sees it, for the checks of lost
// answers: a row read back that does not hold what a write sent, and whose
// stamp moved since, may hold a colleague's change made after the write.
#include "events/EventsState.h"

#include <optional>

namespace orvo::events_state_stamp {

struct ShownStamp
{
    bool shown = false; // the event is shown (open, or on the list)
    std::optional<QString> value;
};

// The open event's stamp, else the list's.
inline ShownStamp shownStampOf(const EventsState &state, QUuid eventId)
{
    if (state.selectedEvent && state.selectedEvent->id == eventId)
        return {true, state.selectedEvent->updatedAt};
    for (const EventRow &event : state.events) {
        if (event.id == eventId)
            return {true, event.updatedAt};
    }
    return {};
}

// Whether the row read back was changed since the operator's view of it.
inline bool changedSince(const ShownStamp &stamp, const EventRow &row)
{
    return stamp.shown && row.updatedAt != stamp.value;
}

} // namespace orvo::events_state_stamp
