/*
 * Builds the module entry from three callbacks that hold the store through a QPointer, so that
 * once it has gone they do nothing or make no view.
 */
#include "outcomes/OutcomesModule.h"

#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesModuleView.h"

#include <QPointer>

namespace orvo {

ModuleEntry outcomesModule(OutcomesState &store, TenantContext context, std::function<TovelImageCache *()> images)
{
    ModuleEntry entry;
    QPointer<OutcomesState> weak(&store);
    entry.applySubpage = [weak](const TovelDestination &destination, std::optional<TovelModule>) {
        if (!weak || !destination.subpage)
            return;
        // A subpage name that doesn't parse leaves the current sub-area as it was.
        if (const std::optional<OutcomesSubarea> page = outcomesSubareaFromRawValue(*destination.subpage))
            weak->setSubarea(*page);
    };
    entry.resetWhenInactive = [weak] {
        if (weak)
            weak->clearSelection();
    };
    entry.makeView = [weak, context, images](QWidget *parent) -> QWidget * {
        if (!weak)
            return nullptr;
        return new OutcomesModuleView(*weak, context, parent, images ? images() : nullptr);
    };
    return entry;
}

} // namespace orvo
