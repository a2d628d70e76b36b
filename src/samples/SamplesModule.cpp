#include "samples/SamplesModule.h"

#include "samples/SamplesState.h"
#include "samples/views/SamplesFrame.h"

#include <QPointer>

namespace orvo {

ModuleEntry samplesModule(SamplesState &store)
{
    ModuleEntry entry;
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
    entry.makeView = [weak](QWidget *parent) -> QWidget * { return makeSamplesModuleView(weak.data(), parent); };
    return entry;
}

} // namespace orvo
