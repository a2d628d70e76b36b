/*
 * Fills a ModuleEntry with three callbacks: one moves the desk to a sub-area, one answers whether
 * a route is allowed, and one makes the module's view.
 */
#include "samples/SamplesModule.h"

#include "appstate/AppState.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesFrame.h"

#include <QPointer>

namespace orvo {

ModuleEntry samplesModule(SamplesState &store, AppState &app)
{
    ModuleEntry entry;
    // The callbacks may outlive the desk, so they hold a guarded pointer. Once it is null,
    // applySubpage does nothing and allowsRoute answers true.
    QPointer<SamplesState> weak(&store);
    entry.applySubpage = [weak](const TovelDestination &destination, std::optional<TovelModule> current) {
        if (!weak || !destination.subpage)
            return;
        if (const std::optional<SamplesArea> area = samplesAreaFromRawValue(*destination.subpage)) {
            if (weak->allowsRoute(destination, current))
                weak->setArea(*area);
        }
    };
    entry.allowsRoute = [weak](const TovelDestination &destination, std::optional<TovelModule> current) {
        return !weak || weak->allowsRoute(destination, current);
    };
    entry.makeView = [weak, gate = QPointer<AppState>(&app)](QWidget *parent) -> QWidget * {
        return makeSamplesModuleView(weak.data(), parent, gate.data());
    };
    return entry;
}

} // namespace orvo
