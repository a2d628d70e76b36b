#include "directory/DirectoryModule.h"

#include "directory/DirectoryState.h"

#include <QPointer>

namespace orvo {

ModuleEntry directoryModule(DirectoryState &store)
{
    ModuleEntry entry;
    entry.resetWhenInactive = [weak = QPointer<DirectoryState>(&store)] {
        if (!weak)
            return;
        weak->setSelection(std::nullopt);
    };
    return entry;
}

} // namespace orvo
