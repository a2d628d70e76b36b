#include "events/EventsModule.h"

#include "events/EventsState.h"

#include <QPointer>

namespace orvo {

ModuleEntry eventsModule(EventsState &store)
{
    ModuleEntry entry;
    entry.resetWhenInactive = [weak = QPointer<EventsState>(&store)] {
        if (!weak)
            return;
        weak->isSeatingFullscreen = false;
        weak->isDoorModeFullscreen = false;
        weak->isSeatingPanelCollapsed = false;
        weak->selectedEventId.reset();
        weak->selectedEvent.reset();
        weak->stopRealtime();
        weak->clearEventDetail();
        weak->publish();
    };
    return entry;
}

} // namespace orvo
