/*
 * Builds the registry entry whose makeView callback creates the events screen. The callback holds
 * the store weakly, so once the store is gone it returns null, not a dangling view.
 */
#include "events/EventsViewsEntry.h"

#include "events/EventsState.h"
#include "events/views/EventsModuleView.h"

#include <QPointer>

namespace orvo {

ModuleEntry eventsViewsModule(EventsState &store, TenantContext context, std::function<TovelImageCache *()> images)
{
    ModuleEntry entry;
    QPointer<EventsState> weak(&store);
    entry.makeView = [weak, context, images](QWidget *parent) -> QWidget * {
        if (!weak)
            return nullptr;
        auto *view = new EventsModuleView(*weak, context, parent);
        view->setImageCache(images);
        return view;
    };
    return entry;
}

} // namespace orvo
