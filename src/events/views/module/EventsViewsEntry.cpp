/*
 * Gives the module's host a factory for the events screen; the factory holds the store weakly and
 * answers null once the store has gone.
 */
#include "events/EventsViewsEntry.h"

#include "events/EventsState.h"
#include "events/views/module/EventsModuleView.h"

#include <QPointer>

namespace orvo {

ModuleEntry eventsViewsModule(EventsState &store, TenantContext context)
{
    ModuleEntry entry;
    QPointer<EventsState> weak(&store);
    entry.makeView = [weak, context](QWidget *parent) -> QWidget * {
        if (!weak)
            return nullptr;
        return new EventsModuleView(*weak, context, parent);
    };
    return entry;
}

} // namespace orvo
