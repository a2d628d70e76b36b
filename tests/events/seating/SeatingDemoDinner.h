#pragma once

#include "events/seating/editor/SeatingEditorModel.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/state/EventsStateTestSupport.h"

#include <optional>

namespace orvo::test {

// The demo workspace's seated dinner (tables, a stage and rows, some guests
// seated), opened on its Seating tab and loaded; none when the demo has no
// such event.
inline std::optional<EventRow> openSeatingDemoDinner(EventsState &store)
{
    await(store.loadEvents(true), kStandInFinishes);
    std::optional<EventRow> dinner;
    for (const EventRow &event : store.events) {
        if (event.eventType == QStringLiteral("dinner") && event.title.contains(QStringLiteral("Collectors")))
            dinner = event;
    }
    if (!dinner)
        return std::nullopt;
    store.openEvent(dinner->id, EventDetailTab::seating);
    await(store.refreshEvent(dinner->id, false), kStandInFinishes);
    await(store.loadEventDetail(dinner->id, false), kStandInFinishes);
    return dinner;
}

// Shows an editor at 1400 × 860 and waits until it has put its viewport in
// place (restored, or fitted); a fit's animated scroll may still run.
inline bool showSeatingEditor(SeatingEditorView &view)
{
    view.resize(1400, 860);
    view.show();
    return waitUntil([&] { return view.model().hasRestoredCanvasState() && !view.model().isRestoringCanvas(); },
                     kStandInFinishes);
}

} // namespace orvo::test
