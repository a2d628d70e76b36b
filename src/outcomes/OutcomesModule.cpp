/*
 * Builds the Outcomes module entry, whose two callbacks hold the store through a weak pointer and
 * so do nothing once it is gone.
 */
#include "outcomes/OutcomesModule.h"

#include "outcomes/OutcomesState.h"

#include <QPointer>

namespace orvo {

ModuleEntry outcomesModule(OutcomesState &store)
{
    ModuleEntry entry;
    QPointer<OutcomesState> weak(&store);
    entry.applySubpage = [weak](const TovelDestination &destination, std::optional<TovelModule>) {
        if (!weak || !destination.subpage)
            return;
        // A name that matches no subarea leaves the current one in place.
        if (const std::optional<OutcomesSubarea> page = outcomesSubareaFromRawValue(*destination.subpage))
            weak->setSubarea(*page);
    };
    entry.resetWhenInactive = [weak] {
        if (weak)
            weak->clearSelection();
    };
    return entry;
}

} // namespace orvo
